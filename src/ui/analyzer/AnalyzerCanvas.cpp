#include "ui/analyzer/AnalyzerCanvas.h"

#include "dsp/AvxClones.h"
#include "ui/analyzer/AnalyzerRadialGlow.h"
#include "ui/theme/PaintTarget.h"
#include "ui/theme/PremultipliedPixels.h"

#include <cmath>
#include <cstring>

namespace
{
    // JUCE's own pixel arithmetic, so that pictures blended here equal the ones JUCE draws to the
    // bit.
    using namespace PremultipliedPixels;

    TULMARA_AVX2_CLONES void blendConstant (juce::uint32* __restrict row, juce::uint32 low, juce::uint32 high, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            row[i] = over (row[i], low, high);
    }

    // Packs a row of ARGB words into JUCE's 3-byte RGB pixels; returns whether every pixel was
    // opaque.
    TULMARA_AVX2_CLONES bool packOpaqueRow (juce::uint8* __restrict to, const juce::uint32* __restrict from, int count) noexcept
    {
        auto alphas = 0xffu;

        for (int i = 0; i < count; ++i)
        {
            const auto p = from[i];
            alphas &= p >> 24;
            to[3 * i + juce::PixelRGB::indexR] = (juce::uint8) (p >> 16);
            to[3 * i + juce::PixelRGB::indexG] = (juce::uint8) (p >> 8);
            to[3 * i + juce::PixelRGB::indexB] = (juce::uint8) p;
        }

        return alphas == 0xffu;
    }

    TULMARA_AVX2_CLONES void blendScaledSource (juce::uint32* __restrict row, const juce::uint32* __restrict source, juce::uint32 alpha,
                                                int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            juce::uint32 low, high;
            scaled (source[i], alpha, low, high);
            row[i] = over (row[i], low, high);
        }
    }

    TULMARA_AVX2_CLONES bool isOpaqueRow (const juce::uint32* row, int count) noexcept
    {
        auto alphas = 0xffu;

        for (int i = 0; i < count; ++i)
            alphas &= row[i] >> 24;

        return alphas == 0xffu;
    }

    TULMARA_AVX2_CLONES void blendSource (juce::uint32* __restrict row, const juce::uint32* __restrict source, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const auto s = source[i];
            row[i] = over (row[i], s);
        }
    }

    // Puts a row of `source` over `row`: the pixels between the row's ends are copied when they
    // are all opaque (an opaque pixel over anything is itself), anything else is blended.
    void putOver (juce::uint32* row, const juce::uint32* source, int count) noexcept
    {
        if (count <= 2 || ! isOpaqueRow (source + 1, count - 2))
        {
            blendSource (row, source, count);
            return;
        }

        row[0] = over (row[0], source[0]);
        std::memcpy (row + 1, source + 1, (size_t) (count - 2) * sizeof (juce::uint32));
        row[count - 1] = over (row[count - 1], source[count - 1]);
    }

    using Blend = AnalyzerCanvas::Blend;

    // Fills an edge table's spans with one colour per row, the row's colour of a vertical
    // gradient, in the interface EdgeTable::iterate calls.
    struct VerticalGradientFill
    {
        VerticalGradientFill (const juce::Image::BitmapData& bitmap, juce::Point<int> bitmapOrigin, const juce::PixelARGB* table,
                              int entries, float top, float bottom)
            : pixels (bitmap), origin (bitmapOrigin), lookup (table), lastEntry (entries - 1)
        {
            // Rows map to table entries in 12-bit fixed point, as in JUCE's own gradient fill,
            // so that every row takes the same entry as there.
            // A gradient of no height takes its first colour everywhere.
            if (std::abs (bottom - top) >= 0.001f)
            {
                step = (juce::int64) std::llround ((double) ((juce::int64) lastEntry << 12) / (double) (bottom - top));
                start = juce::roundToInt (top * (float) step);
            }
        }

        const juce::Image::BitmapData& pixels;
        juce::Point<int> origin;
        const juce::PixelARGB* lookup;
        int lastEntry;
        juce::int64 step = 0, start = 0;
        juce::uint32* line = nullptr;
        juce::uint32 colour = 0;

        void setEdgeTableYPos (int y) noexcept
        {
            line = reinterpret_cast<juce::uint32*> (pixels.getLinePointer (y - origin.y)) - origin.x;
            colour = lookup[(int) juce::jlimit ((juce::int64) 0, (juce::int64) lastEntry, ((juce::int64) y * step - start) >> 12)].getNativeARGB();
        }

        // JUCE's gradient fill scales a pixel's colour by its coverage, and a run's only when the
        // run is partly covered; the same here keeps the pictures equal to the bit.
        void handleEdgeTablePixel (int x, int alpha) const noexcept { Blend::constantRow (line + x, colour, alpha, 1); }
        void handleEdgeTablePixelFull (int x) const noexcept { Blend::constantRow (line + x, colour, 1); }
        void handleEdgeTableLine (int x, int width, int alpha) const noexcept
        {
            if (alpha < 255)
                Blend::constantRow (line + x, colour, alpha, width);
            else
                Blend::constantRow (line + x, colour, width);
        }
        void handleEdgeTableLineFull (int x, int width) const noexcept { Blend::constantRow (line + x, colour, width); }
    };

    // Fills an edge table's spans with one colour, with the rounding of JUCE's solid fill: a
    // partly covered run takes the colour scaled by (coverage + 1) / 256, a single pixel by
    // coverage / 256, and an opaque run replaces what is there.
    struct SolidFill
    {
        const juce::Image::BitmapData& pixels;
        juce::Point<int> origin;
        juce::uint32 colour;
        juce::uint32* line = nullptr;

        void setEdgeTableYPos (int y) noexcept
        {
            line = reinterpret_cast<juce::uint32*> (pixels.getLinePointer (y - origin.y)) - origin.x;
        }

        void handleEdgeTablePixel (int x, int alpha) const noexcept { Blend::constantRow (line + x, colour, alpha, 1); }
        void handleEdgeTablePixelFull (int x) const noexcept { Blend::constantRow (line + x, colour, 1); }
        void handleEdgeTableLine (int x, int width, int alpha) const noexcept { run (x, width, scaledForRun (colour, alpha)); }
        void handleEdgeTableLineFull (int x, int width) const noexcept { run (x, width, colour); }

        void run (int x, int width, juce::uint32 c) const noexcept
        {
            if ((c >> 24) == 0xffu)
                std::fill (line + x, line + x + width, c);
            else
                Blend::constantRow (line + x, c, width);
        }

        static juce::uint32 scaledForRun (juce::uint32 c, int alpha) noexcept
        {
            const auto m = (juce::uint32) juce::jlimit (0, 255, alpha) + 1;
            return ((m * ((c >> 8) & lowChannels)) & 0xff00ff00u) | (((m * (c & lowChannels)) >> 8) & lowChannels);
        }
    };
} // namespace

//==============================================================================
void AnalyzerCanvas::Blend::constantRow (juce::uint32* row, juce::uint32 colour, int count) noexcept
{
    const auto low = colour & lowChannels, high = (colour >> 8) & lowChannels;

    if (count == 1)
        *row = over (*row, low, high);
    else
        blendConstant (row, low, high, count);
}

void AnalyzerCanvas::Blend::constantRow (juce::uint32* row, juce::uint32 colour, int alpha, int count) noexcept
{
    juce::uint32 low, high;
    scaled (colour, (juce::uint32) juce::jlimit (0, 255, alpha), low, high);

    if (count == 1)
        *row = over (*row, low, high);
    else
        blendConstant (row, low, high, count);
}

void AnalyzerCanvas::Blend::imageRow (juce::uint32* row, const juce::uint32* source, int count) noexcept
{
    blendSource (row, source, count);
}

void AnalyzerCanvas::Blend::imageRow (juce::uint32* row, const juce::uint32* source, int alpha, int count) noexcept
{
    blendScaledSource (row, source, (juce::uint32) juce::jlimit (0, 255, alpha), count);
}

//==============================================================================
bool AnalyzerCanvas::suits (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    if (! enabled || bounds.isEmpty())
        return false;

    auto& context = g.getInternalContext();

    if (context.isVectorDevice() || std::abs (context.getPhysicalPixelScaleFactor() - 1.0f) > 1.0e-4f)
        return false;

    const auto clip = g.getClipBounds().getIntersection (bounds);
    return 2 * (juce::int64) clip.getWidth() * clip.getHeight() >= (juce::int64) bounds.getWidth() * bounds.getHeight();
}

juce::Graphics& AnalyzerCanvas::begin (const juce::Image& background, juce::Rectangle<int> bounds, juce::Graphics& screen)
{
    jassert (! graphicsInUse.has_value());

    // In the window's image only the part of the view that the paint shows is composed.
    const auto shown = bounds.getIntersection (screen.getClipBounds());
    const auto inWindow = PaintTarget::imageUnder (screen, shown);
    inPlace = inWindow.has_value();
    area = inPlace ? shown : bounds;

    if (inPlace)
    {
        drawing = *inWindow;
    }
    else
    {
        if (image.getWidth() != bounds.getWidth() || image.getHeight() != bounds.getHeight())
            image = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), false, juce::SoftwareImageType());

        drawing = image;
    }

    pixels.emplace (drawing, juce::Image::BitmapData::readWrite);

    const juce::Image::BitmapData from (background, juce::Image::BitmapData::readOnly);
    jassert (from.pixelFormat == juce::Image::ARGB && from.width >= bounds.getWidth() && from.height >= bounds.getHeight());
    const auto offset = area.getPosition() - bounds.getPosition();

    // In the window the background goes over what is behind the view (it is opaque but for the
    // panel's smoothed edges, and an opaque pixel over anything is itself).
    for (int y = 0; y < pixels->height; ++y)
    {
        auto* to = reinterpret_cast<juce::uint32*> (pixels->getLinePointer (y));
        const auto* row = reinterpret_cast<const juce::uint32*> (from.getPixelPointer (offset.x, offset.y + y));

        if (inPlace)
            putOver (to, row, pixels->width);
        else
            std::memcpy (to, row, (size_t) pixels->width * 4);
    }

    graphicsInUse.emplace (drawing);
    graphicsInUse->setOrigin (-area.getPosition());
    return *graphicsInUse;
}

void AnalyzerCanvas::fillPath (const juce::Path& path, juce::Colour colour, juce::Rectangle<int> clip)
{
    jassert (pixels.has_value());
    const auto bounds = area.getIntersection (clip);

    if (bounds.isEmpty() || colour.isTransparent())
        return;

    const juce::EdgeTable edges (bounds, path, {});
    SolidFill fill { *pixels, area.getPosition(), colour.getPixelARGB().getNativeARGB() };
    edges.iterate (fill);
}

void AnalyzerCanvas::fillEdgeTable (const juce::EdgeTable& edges, juce::Colour colour, juce::Rectangle<int> clip)
{
    jassert (pixels.has_value());
    const auto bounds = area.getIntersection (clip);

    if (colour.isTransparent() || ! bounds.intersects (edges.getMaximumBounds()))
        return;

    SolidFill fill { *pixels, area.getPosition(), colour.getPixelARGB().getNativeARGB() };

    if (bounds.contains (edges.getMaximumBounds()))
    {
        edges.iterate (fill);
        return;
    }

    auto clipped = edges;
    clipped.clipToRectangle (bounds);
    clipped.iterate (fill);
}

void AnalyzerCanvas::fillPath (const juce::Path& path, const juce::ColourGradient& gradient, juce::Rectangle<int> clip)
{
    jassert (pixels.has_value());
    jassert (std::abs (gradient.point1.x - gradient.point2.x) < 0.001f);
    const auto bounds = area.getIntersection (clip);

    if (bounds.isEmpty())
        return;

    const auto entries = gradient.createLookupTable ({}, lookup);
    const juce::EdgeTable edges (bounds, path, {});
    // JUCE samples a gradient at pixel corners, half a pixel before the centres.
    VerticalGradientFill fill (*pixels, area.getPosition(), lookup.get(), entries, gradient.point1.y - 0.5f,
                               gradient.point2.y - 0.5f);
    edges.iterate (fill);
}

void AnalyzerCanvas::drawImageAt (const juce::Image& source, int x, int y, int opacity, juce::Rectangle<int> clip)
{
    jassert (pixels.has_value());
    const auto target = juce::Rectangle<int> (x, y, source.getWidth(), source.getHeight()).getIntersection (area).getIntersection (clip);

    if (target.isEmpty() || opacity <= 0)
        return;

    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    jassert (from.pixelFormat == juce::Image::ARGB);

    // JUCE draws an image at 254/255 or more as if opaque.
    for (auto row = target.getY(); row < target.getBottom(); ++row)
    {
        auto* to = reinterpret_cast<juce::uint32*> (pixels->getPixelPointer (target.getX() - area.getX(), row - area.getY()));
        const auto* sourceRow = reinterpret_cast<const juce::uint32*> (from.getPixelPointer (target.getX() - x, row - y));

        if (opacity < 0xfe)
            Blend::imageRow (to, sourceRow, opacity, target.getWidth());
        else
            Blend::imageRow (to, sourceRow, target.getWidth());
    }
}

void AnalyzerCanvas::fillRadialGlow (float cx, float cy, float radius, juce::Colour colour, float intensity, juce::Rectangle<int> clip)
{
    jassert (pixels.has_value());
    const auto origin = area.getPosition().toFloat();
    AnalyzerRadialGlow::fill (drawing, clip.getIntersection (area) - area.getPosition(), cx - origin.x, cy - origin.y, radius, colour, intensity);
}

void AnalyzerCanvas::finish (juce::Graphics& g)
{
    jassert (graphicsInUse.has_value());
    graphicsInUse.reset();

    if (inPlace)
    {
        pixels.reset();
        drawing = {};
        return;
    }

    // JUCE copies an opaque RGB image into any target pixel by pixel without blending, several
    // times faster than it blends an ARGB one. Between the view's rounded top and bottom, the
    // rows are opaque but for their outermost pixels (the panel's smoothed edges): those rows go
    // out as RGB, the rest as ARGB.
    const auto w = pixels->width, h = pixels->height;
    const auto inner = w - 2;
    const auto line = [this] (int y) { return reinterpret_cast<const juce::uint32*> (pixels->getLinePointer (y)) + 1; };
    int first = 0, end = h;

    if (inner > 0)
    {
        while (first < h && ! isOpaqueRow (line (first), inner))
            ++first;

        while (end > first && ! isOpaqueRow (line (end - 1), inner))
            --end;
    }

    auto opaque = inner > 0 && end > first;

    if (opaque)
    {
        if (opaqueRows.getWidth() != inner || opaqueRows.getHeight() < end - first)
            opaqueRows = juce::Image (juce::Image::RGB, inner, h, false, juce::SoftwareImageType());

        const juce::Image::BitmapData to (opaqueRows, juce::Image::BitmapData::writeOnly);

        for (int y = first; y < end && opaque; ++y)
            opaque = packOpaqueRow (to.getLinePointer (y - first), line (y), inner);
    }

    pixels.reset();

    // drawImageAt takes the current colour's alpha as the opacity.
    g.setOpacity (1.0f);

    // A translucent row between opaque ones (none in the analyser's own pictures) sends the
    // whole picture out as ARGB.
    if (! opaque)
    {
        g.drawImageAt (image, area.getX(), area.getY());
        return;
    }

    const auto drawPart = [&] (juce::Rectangle<int> part)
    {
        if (! part.isEmpty())
            g.drawImageAt (image.getClippedImage (part), area.getX() + part.getX(), area.getY() + part.getY());
    };

    g.drawImageAt (opaqueRows.getClippedImage ({ 0, 0, inner, end - first }), area.getX() + 1, area.getY() + first);
    drawPart ({ 0, 0, w, first });
    drawPart ({ 0, end, w, h - end });
    drawPart ({ 0, first, 1, end - first });
    drawPart ({ w - 1, first, 1, end - first });
}
