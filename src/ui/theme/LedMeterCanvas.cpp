#include "ui/theme/LedMeterCanvas.h"

#include "dsp/AvxClones.h"
#include "ui/theme/PaintTarget.h"
#include "ui/theme/PremultipliedPixels.h"

#include <cstring>

namespace TulmaraTheme
{
    namespace
    {
        // JUCE's own pixel arithmetic, so that a composed frame equals JUCE's layers to the bit.
        using namespace PremultipliedPixels;

        // Blends a rectangle of w x h source pixels over the destination's, row by row.
        TULMARA_AVX2_CLONES void blendRect (juce::uint8* __restrict d, int destStride, const juce::uint8* __restrict s, int sourceStride,
                                            int w, int h) noexcept
        {
            for (int y = 0; y < h; ++y)
            {
                auto* to = reinterpret_cast<juce::uint32*> (d + (size_t) y * (size_t) destStride);
                const auto* from = reinterpret_cast<const juce::uint32*> (s + (size_t) y * (size_t) sourceStride);

                for (int x = 0; x < w; ++x)
                    to[x] = over (to[x], from[x]);
            }
        }

        TULMARA_AVX2_CLONES void blendCoveredRow (juce::uint32* __restrict d, const juce::uint32* __restrict s,
                                                  const juce::uint16* __restrict cover, int count) noexcept
        {
            for (int i = 0; i < count; ++i)
                d[i] = over (d[i], scaled (s[i], cover[i]));
        }

        // A row of a linear gradient's colours: entry (x * scale - start) / 4096 of the table at
        // pixel x, within the table. Returns the colours or'ed together (0: all clear).
        TULMARA_AVX2_CLONES juce::uint32 gradientRow (juce::uint32* __restrict to, const juce::uint32* __restrict table, int last, int scale,
                                                      int start, int count) noexcept
        {
            auto any = 0u;

            for (int x = 0; x < count; ++x)
            {
                to[x] = table[std::clamp ((x * scale - start) >> 12, 0, last)];
                any |= to[x];
            }

            return any;
        }

        TULMARA_AVX2_CLONES void packRgbRow (juce::uint8* __restrict to, const juce::uint32* __restrict from, int count) noexcept
        {
            for (int i = 0; i < count; ++i)
            {
                to[3 * i + juce::PixelRGB::indexR] = (juce::uint8) (from[i] >> 16);
                to[3 * i + juce::PixelRGB::indexG] = (juce::uint8) (from[i] >> 8);
                to[3 * i + juce::PixelRGB::indexB] = (juce::uint8) from[i];
            }
        }

        // Records the coverage of an edge table per pixel: 256 where JUCE blends a gradient's
        // colour whole, else the level it scales the colour by.
        struct CoverageRecorder
        {
            juce::uint16* mask;
            int width;
            juce::uint16* line = nullptr;

            void setEdgeTableYPos (int y) noexcept { line = mask + (size_t) y * (size_t) width; }
            void handleEdgeTablePixel (int x, int alpha) const noexcept { line[x] = (juce::uint16) alpha; }
            void handleEdgeTablePixelFull (int x) const noexcept { line[x] = 256; }
            void handleEdgeTableLine (int x, int w, int alpha) const noexcept
            {
                std::fill (line + x, line + x + w, (juce::uint16) (alpha < 255 ? alpha : 256));
            }
            void handleEdgeTableLineFull (int x, int w) const noexcept { std::fill (line + x, line + x + w, (juce::uint16) 256); }
        };
    } // namespace

    void LedMeterCanvas::begin (int w, int h, bool opaque, juce::Graphics& screen)
    {
        if (width != w || height != h)
        {
            coverage.assign ((size_t) w * (size_t) h, 0);
            colours.assign ((size_t) w, 0);
            width = w;
            height = h;
        }

        // Each row is replaced before anything is blended over it: an opaque frame does not
        // depend on what the window's image held there. One that is not opaque is blended over
        // what lies under it, so it is composed apart and drawn out.
        opaqueFrame = opaque;
        const juce::Rectangle<int> meter (w, h);
        const auto inWindow = opaque && screen.getClipBounds().contains (meter) ? PaintTarget::imageUnder (screen, meter)
                                                                               : std::nullopt;
        inPlace = inWindow.has_value();

        if (inPlace)
        {
            drawing = *inWindow;
        }
        else
        {
            if (picture.getWidth() != w || picture.getHeight() != h)
            {
                picture = juce::Image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
                opaquePicture = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
            }

            drawing = picture;
        }

        pixels.emplace (drawing, juce::Image::BitmapData::readWrite);
    }

    juce::Graphics& LedMeterCanvas::layers()
    {
        // A renderer made on the frame's image itself lays out paths and gradients at the meter's
        // own coordinates. The context of the window's sub-image would draw in the whole window's
        // image, moved to the meter's place, where JUCE's curves and gradients round a little
        // differently at some pixels.
        if (! layerGraphics.has_value())
        {
            layerRenderer = std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (drawing);
            layerGraphics.emplace (*layerRenderer);
        }

        return *layerGraphics;
    }

    juce::uint32* LedMeterCanvas::row (int y) const noexcept
    {
        return reinterpret_cast<juce::uint32*> (pixels->getLinePointer (y));
    }

    void LedMeterCanvas::copyRows (const juce::Image& from, int y0, int y1)
    {
        const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);

        for (int y = std::max (0, y0); y < std::min (height, y1); ++y)
            std::memcpy (row (y), source.getLinePointer (y), (size_t) width * 4);
    }

    void LedMeterCanvas::blendImage (const juce::Image& from, int x, int y, int y0, int y1)
    {
        const auto area = juce::Rectangle<int> (x, y, from.getWidth(), from.getHeight())
                              .getIntersection ({ 0, std::max (0, y0), width, std::min (height, y1) - std::max (0, y0) });

        if (area.isEmpty())
            return;

        const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
        blendRect (pixels->getPixelPointer (area.getX(), area.getY()), pixels->lineStride,
                   source.getPixelPointer (area.getX() - x, area.getY() - y), source.lineStride, area.getWidth(), area.getHeight());
    }

    void LedMeterCanvas::blendImagePart (const juce::Image& from, juce::Rectangle<int> area)
    {
        area = area.getIntersection ({ width, height }).getIntersection (from.getBounds());

        if (area.isEmpty())
            return;

        const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
        blendRect (pixels->getPixelPointer (area.getX(), area.getY()), pixels->lineStride,
                   source.getPixelPointer (area.getX(), area.getY()), source.lineStride, area.getWidth(), area.getHeight());
    }

    void LedMeterCanvas::setGlassShape (const juce::Path& shape)
    {
        std::fill (coverage.begin(), coverage.end(), (juce::uint16) 0);
        const juce::EdgeTable edges ({ width, height }, shape, {});
        CoverageRecorder recorder { coverage.data(), width };
        edges.iterate (recorder);
    }

    void LedMeterCanvas::fillGlass (const juce::ColourGradient& gradient)
    {
        // JUCE samples a gradient at pixel corners, half a pixel before the centres, with the
        // entries of its lookup table in 12-bit fixed point.
        const auto p1 = gradient.point1 - juce::Point<float> (0.5f, 0.5f);
        const auto p2 = gradient.point2 - juce::Point<float> (0.5f, 0.5f);
        const auto last = gradient.createLookupTable ({}, lookup) - 1;
        tableWords.resize ((size_t) last + 1);

        for (int i = 0; i <= last; ++i)
            tableWords[(size_t) i] = lookup[i].getNativeARGB();

        const auto* table = tableWords.data();

        if (std::abs (p1.x - p2.x) < 0.001f)
        {
            jassertfalse; // the meter's glass has no vertical gradients
            return;
        }

        const auto horizontal = std::abs (p1.y - p2.y) < 0.001f;
        double grad = 0.0, yTerm = 0.0;
        int scale, start = 0;

        if (horizontal)
        {
            scale = juce::roundToInt ((double) ((juce::int64) last << 12) / (double) (p2.x - p1.x));
            start = juce::roundToInt (p1.x * (float) scale);
            gradientRow (colours.data(), table, last, scale, start, width);
        }
        else
        {
            grad = (p2.y - p1.y) / (double) (p1.x - p2.x);
            yTerm = p1.y - p1.x / grad;
            scale = juce::roundToInt ((double) ((juce::int64) last << 12) / (yTerm * grad - (p2.y * grad - p2.x)));
            grad *= scale;
        }

        for (int y = 0; y < height; ++y)
        {
            const auto* cover = coverage.data() + (size_t) y * (size_t) width;

            if (! horizontal)
            {
                start = juce::roundToInt ((y - yTerm) * grad);

                // The entries run one way along a row: a row whose two ends take the same clear
                // entry is clear throughout.
                const auto left = std::clamp (-start >> 12, 0, last);
                const auto right = std::clamp (((width - 1) * scale - start) >> 12, 0, last);

                if (left == right && table[left] == 0)
                    continue;

                if (gradientRow (colours.data(), table, last, scale, start, width) == 0)
                    continue;
            }

            blendCoveredRow (row (y), colours.data(), cover, width);
        }
    }

    void LedMeterCanvas::fillGlassRadial (const juce::ColourGradient& gradient, int y0, int y1)
    {
        // JUCE's radial gradient: the table entry nearest the distance from the centre (taken
        // at pixel corners), and the last entry at and beyond the radius.
        const auto centre = gradient.point1 - juce::Point<float> (0.5f, 0.5f);
        const auto edge = gradient.point2 - juce::Point<float> (0.5f, 0.5f);
        const auto last = gradient.createLookupTable ({}, lookup) - 1;
        const auto diff = centre - edge;
        const double maxDist = diff.x * diff.x + diff.y * diff.y;
        const auto invScale = last / std::sqrt (maxDist);
        const auto outside = lookup[last].getNativeARGB();

        for (int y = std::max (0, y0); y < std::min (height, y1); ++y)
        {
            const auto dy = ((double) y - (double) centre.y) * ((double) y - (double) centre.y);
            auto any = 0u;

            for (int x = 0; x < width; ++x)
            {
                const auto dx = (double) x - (double) centre.x;
                const auto d = dx * dx + dy;
                any |= (colours[(size_t) x] = d >= maxDist ? outside : lookup[juce::roundToInt (std::sqrt (d) * invScale)].getNativeARGB());
            }

            if (any != 0)
                blendCoveredRow (row (y), colours.data(), coverage.data() + (size_t) y * (size_t) width, width);
        }
    }

    void LedMeterCanvas::finish (juce::Graphics& g)
    {
        layerGraphics.reset();
        layerRenderer.reset();

        if (inPlace)
        {
            pixels.reset();
            drawing = {};
            return;
        }

        g.setOpacity (1.0f);

        if (! opaqueFrame)
        {
            pixels.reset();
            g.drawImageAt (picture, 0, 0);
            return;
        }

        {
            const juce::Image::BitmapData to (opaquePicture, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < height; ++y)
                packRgbRow (to.getLinePointer (y), row (y), width);
        }

        pixels.reset();
        g.drawImageAt (opaquePicture, 0, 0);
    }

    size_t LedMeterCanvas::memoryBytes() const
    {
        // The canvas's own images are made only for a frame that is not composed in a window.
        const auto ownImages = (size_t) picture.getWidth() * (size_t) picture.getHeight() * (4 + 3);
        return ownImages + coverage.size() * sizeof (juce::uint16) + (colours.capacity() + tableWords.capacity()) * 4;
    }
} // namespace TulmaraTheme
