// The one-pass halo must look like the stack of strokes it replaces.

#include "AnalyzerTestSupport.h"

#include "ui/analyzer/AnalyzerCanvas.h"
#include "ui/analyzer/AnalyzerGlowHalo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
    constexpr int width = 420, height = 200;
    const juce::Rectangle<int> plot { 30, 20, 360, 160 };

    // An opaque backdrop with colour in every channel, so that blending errors show in each.
    juce::Image backdrop()
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF1A2330), 0.0f, 0.0f, juce::Colour (0xFF503828), (float) width,
                                                 (float) height, false));
        g.fillAll();
        return image;
    }

    // A curve of 128 points across the plot, y given per point (0 top, 1 bottom of the plot).
    juce::Path curve (const std::function<float (int)>& y, float roundness)
    {
        juce::Point<float> points[AnalyzerFrame::numPoints];

        for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
            points[j] = { (float) plot.getX() + (float) plot.getWidth() * (float) j / 127.0f,
                          (float) plot.getY() + (float) plot.getHeight() * y (j) };

        juce::Path path;
        AnalyzerPaths::buildSmoothPath (path, points, roundness);
        return path;
    }

    struct Shape
    {
        const char* name;
        juce::Path path;
        bool cornered; // bends sharper than the stroke is wide
    };

    // The stacked halo strokes composited exactly: each pass's coverage as the stroker gives it,
    // the passes stacked in floating point. Drawing them one after the other into 8-bit pixels
    // drops up to one step at each blend (half a step on average, so several steps for a halo
    // of eight or twelve passes); the one-pass halo blends once and so is compared with the
    // exact stack.
    juce::Image exactlyStacked (const juce::Path& path, const AnalyzerPaths::Halo& halo, juce::Colour colour,
                                juce::Rectangle<int> clip)
    {
        auto image = backdrop();
        std::vector<float> clear ((size_t) (width * height), 1.0f);

        for (int m = 0; m < halo.count; ++m)
        {
            juce::Image coverage (juce::Image::SingleChannel, width, height, true);
            {
                juce::Graphics g (coverage);
                g.reduceClipRegion (clip);
                g.setColour (juce::Colours::white);
                g.strokePath (path, juce::PathStrokeType (halo.passes[(size_t) m].width, juce::PathStrokeType::curved,
                                                          juce::PathStrokeType::rounded));
            }

            const auto alpha = (float) halo.passes[(size_t) m].alpha / 255.0f;
            const juce::Image::BitmapData covered (coverage, juce::Image::BitmapData::readOnly);

            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    clear[(size_t) (y * width + x)] *= 1.0f - alpha * covered.getPixelColour (x, y).getFloatAlpha();
        }

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto below = pixels.getPixelColour (x, y);
                const auto t = clear[(size_t) (y * width + x)];
                const auto mix = [t] (juce::uint8 b, juce::uint8 c) { return (juce::uint8) std::lround ((float) b * t + (float) c * (1.0f - t)); };
                pixels.setPixelColour (x, y, juce::Colour (mix (below.getRed(), colour.getRed()), mix (below.getGreen(), colour.getGreen()),
                                                           mix (below.getBlue(), colour.getBlue()), (juce::uint8) 255));
            }
        }

        return image;
    }

    struct Comparison
    {
        int largest = 0;     // largest channel difference
        int touched = 0;     // pixels the reference halo changed
        int aboveThree = 0;  // of those, pixels more than three steps apart
        juce::Point<int> where;
    };

    Comparison compare (const juce::Image& reference, const juce::Image& picture)
    {
        const auto below = backdrop();
        const juce::Image::BitmapData r (reference, juce::Image::BitmapData::readOnly), p (picture, juce::Image::BitmapData::readOnly),
            b (below, juce::Image::BitmapData::readOnly);
        Comparison result;

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto d = AnalyzerTestSupport::pixelDistance (r.getPixelColour (x, y), p.getPixelColour (x, y));
                result.touched += r.getPixelColour (x, y) != b.getPixelColour (x, y) ? 1 : 0;
                result.aboveThree += d > 3 ? 1 : 0;

                if (d > result.largest)
                {
                    result.largest = d;
                    result.where = { x, y };
                }
            }
        }

        return result;
    }
} // namespace

TEST (AnalyzerGlowHalo, LooksLikeTheStackedStrokes)
{
    const Shape shapes[] = {
        { "flat", curve ([] (int) { return 0.4f; }, 0.5f), false },
        { "rising across the whole plot", curve ([] (int j) { return 1.0f - (float) j / 127.0f; }, 0.7f), false },
        { "steep ramp", curve ([] (int j) { return juce::jlimit (0.0f, 1.0f, (float) (j - 60) / 6.0f); }, 0.0f), true },
        { "jagged", curve ([] (int j) { return 0.45f + 0.3f * std::sin (0.9f * (float) j) * (j % 3 == 0 ? 1.0f : -0.6f); }, 0.32f), true },
        { "clamped at the top and bottom edges", curve ([] (int j) { return j < 40 ? 0.0f : (j < 90 ? 0.5f + 0.02f * (float) (j % 5) : 1.0f); }, 1.0f), true },
    };

    struct Look
    {
        int haloMode;
        float intensity;
        float strokeWidth;
        juce::uint32 colour;
    };

    const Look looks[] = {
        { 2, 1.0f, 1.85f, 0xFF00E5FF },
        { 1, 1.0f, 1.85f, 0xFFE84F73 },
        { 1, 2.0f, 2.0f, 0xFFFFC040 },
        { 2, 0.3f, 1.85f, 0xFF34D399 },
    };

    // One pass measures each pixel's distance to the curve where the stroker measures the part of
    // the pixel inside each stroke, and composites once: up to a step apart for each of the edge
    // smoothing, the rounding of the premultiplied colour and the truncating blend, three in all.
    // At a bend sharper than the stroke is wide, the stroker's joints of the wide passes reach a
    // little beyond the stroke's width (a few pixels a bend, up to 8 steps); the one-pass halo is
    // exactly as wide as the stroke there.
    constexpr int alongTheCurve = 3, atSharpBends = 8;
    constexpr double shareAtSharpBends = 0.03;

    // As the curtain draws it: clipped to the plot less its top row, the curve ending on the
    // clip's left and right edges.
    const auto clip = plot.withTrimmedTop (1);

    for (const auto& shape : shapes)
    {
        for (const auto& look : looks)
        {
            SCOPED_TRACE (juce::String (shape.name) + ", halo mode " + juce::String (look.haloMode) + ", intensity "
                          + juce::String (look.intensity));

            const auto halo = AnalyzerPaths::glowHalo (look.intensity, look.haloMode, look.strokeWidth);
            ASSERT_GT (halo.count, 0);

            auto onePass = backdrop();
            {
                AnalyzerGlowHalo glow;
                juce::Graphics g (onePass);
                g.reduceClipRegion (clip);
                g.setColour (juce::Colours::white.withAlpha (0.2f)); // a leftover colour must not fade the halo
                glow.draw (g, shape.path, juce::Colour (look.colour), halo, clip);
            }

            const auto result = compare (exactlyStacked (shape.path, halo, juce::Colour (look.colour), clip), onePass);

            // Drawn one pass after the other into 8-bit pixels, the strokes lose up to a step at
            // each blend: the picture they leave is darker than the exact stack by up to one step
            // a pass, and the one-pass halo stays within that (plus one) of it.
            auto drawnStack = backdrop();
            {
                juce::Graphics g (drawnStack);
                g.reduceClipRegion (clip);

                for (int m = 0; m < halo.count; ++m)
                {
                    g.setColour (juce::Colour (look.colour).withAlpha (halo.passes[(size_t) m].alpha));
                    g.strokePath (shape.path, juce::PathStrokeType (halo.passes[(size_t) m].width, juce::PathStrokeType::curved,
                                                                    juce::PathStrokeType::rounded));
                }
            }

            const auto againstDrawn = compare (drawnStack, onePass);
            EXPECT_LE (againstDrawn.largest, halo.count + 1) << "at " << againstDrawn.where.x << ", " << againstDrawn.where.y;

            // The halo is really there: thousands of pixels near the curve.
            EXPECT_GT (result.touched, 3000);

            if (shape.cornered)
            {
                EXPECT_LE (result.largest, atSharpBends) << "at " << result.where.x << ", " << result.where.y;
                EXPECT_LE ((double) result.aboveThree, shareAtSharpBends * (double) result.touched);
            }
            else
            {
                EXPECT_LE (result.largest, alongTheCurve) << "at " << result.where.x << ", " << result.where.y;
            }
        }
    }
}

namespace
{
    // A polyline through the given points.
    juce::Path lines (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path path;
        path.startNewSubPath (*points.begin());

        for (auto p = points.begin() + 1; p != points.end(); ++p)
            path.lineTo (*p);

        return path;
    }

    // The halo drawn by `glow` over the backdrop, limited to the curtain's clip: directly, or
    // through a canvas of the whole picture.
    juce::Image drawn (AnalyzerGlowHalo& glow, const juce::Path& path, const AnalyzerPaths::Halo& halo, bool throughCanvas)
    {
        const auto clip = plot.withTrimmedTop (1);
        const juce::Colour colour (0xFF00E5FF);
        auto picture = backdrop();
        juce::Graphics g (picture);

        if (! throughCanvas)
        {
            g.reduceClipRegion (clip);
            glow.draw (g, path, colour, halo, clip);
            return picture;
        }

        AnalyzerCanvas canvas;
        auto& inCanvas = canvas.begin (picture, { 0, 0, width, height }, g);
        inCanvas.reduceClipRegion (clip);
        glow.draw (inCanvas, path, colour, halo, clip, &canvas);
        canvas.finish (g);
        return picture;
    }

    // The halo computed pixel by pixel as the one-pass halo defines it: the squared distance
    // from the pixel's centre to the nearest segment of the curve, flattened as the stroker
    // flattens it, looked up in the table of the passes' stacked opacity, and blended once, by
    // the canvas's arithmetic or by JUCE drawing the image within the clip.
    juce::Image straightforward (const juce::Path& path, const AnalyzerPaths::Halo& halo, juce::Colour colour, bool throughCanvas)
    {
        std::vector<juce::Point<float>> points;

        for (juce::PathFlatteningIterator it (path, {}, juce::Path::defaultToleranceForMeasurement); it.next();)
        {
            if (points.empty())
                points.push_back ({ it.x1, it.y1 });

            points.push_back ({ it.x2, it.y2 });
        }

        const auto reach = 0.5f * halo.passes[0].width + 0.5f;
        const auto steps = AnalyzerGlowHalo::profileSteps;
        std::vector<juce::uint32> profile ((size_t) std::ceil (reach * reach * (float) steps) + 2);

        for (size_t i = 0; i < profile.size(); ++i)
        {
            const auto d = std::sqrt (((float) i + 0.5f) / (float) steps);
            auto clear = 1.0f;

            for (int m = 0; m < halo.count; ++m)
                clear *= 1.0f - (float) halo.passes[(size_t) m].alpha / 255.0f
                                    * juce::jlimit (0.0f, 1.0f, 0.5f * halo.passes[(size_t) m].width + 0.5f - d);

            const auto scaled = [opacity = 1.0f - clear] (juce::uint8 v) { return (juce::uint8) std::lround ((float) v * opacity); };
            profile[i] = juce::PixelARGB (scaled (255), scaled (colour.getRed()), scaled (colour.getGreen()), scaled (colour.getBlue()))
                             .getNativeARGB();
        }

        juce::Image shades (juce::Image::ARGB, width, height, true);
        const auto clip = plot.withTrimmedTop (1);
        {
            const juce::Image::BitmapData pixels (shades, juce::Image::BitmapData::writeOnly);

            // Every segment within reach of a column, in order, found once for all of its rows.
            std::vector<size_t> inReach;

            for (int x = clip.getX(); x < clip.getRight(); ++x)
            {
                const auto cx = (float) x + 0.5f;
                inReach.clear();

                for (size_t k = 0; k + 1 < points.size(); ++k)
                    if (std::max ({ 0.0f, std::min (points[k].x, points[k + 1].x) - cx, cx - std::max (points[k].x, points[k + 1].x) }) < reach)
                        inReach.push_back (k);

                for (int y = clip.getY(); y < clip.getBottom(); ++y)
                {
                    auto nearest = reach * reach;

                    for (const auto k : inReach)
                    {
                        const auto a = points[k], b = points[k + 1];
                        const auto dx = b.x - a.x, dy = b.y - a.y, lengthSquared = dx * dx + dy * dy;
                        const auto inverse = lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f;
                        const auto px = cx - a.x, py = (float) y + 0.5f - a.y;
                        const auto along = (px * dx + py * dy) * inverse;
                        const auto t = along < 0.0f ? 0.0f : (along > 1.0f ? 1.0f : along);
                        const auto ex = px - dx * t, ey = py - dy * t;
                        nearest = std::min (nearest, ex * ex + ey * ey);
                    }

                    *reinterpret_cast<juce::uint32*> (pixels.getPixelPointer (x, y))
                        = profile[(size_t) std::min ((int) (nearest * (float) steps), (int) profile.size() - 1)];
                }
            }
        }

        auto picture = backdrop();

        if (throughCanvas)
        {
            const juce::Image::BitmapData to (picture, juce::Image::BitmapData::readWrite);
            const juce::Image::BitmapData from (shades, juce::Image::BitmapData::readOnly);

            for (int y = 0; y < height; ++y)
                AnalyzerCanvas::Blend::imageRow (reinterpret_cast<juce::uint32*> (to.getLinePointer (y)),
                                                 reinterpret_cast<const juce::uint32*> (from.getLinePointer (y)), width);
        }
        else
        {
            juce::Graphics g (picture);
            g.reduceClipRegion (clip);
            g.drawImageAt (shades, 0, 0);
        }

        return picture;
    }
} // namespace

// Leaving out the segments that cannot be nearest, measuring a tile of columns at once, and
// compositing and clearing only the rows near the curve must change no pixel: each picture is
// compared with the straightforward computation. One halo draws every shape in turn, so that a
// pixel left over from the previous curve shows too.
TEST (AnalyzerGlowHalo, EqualsTheStraightforwardComputation)
{
    const Shape shapes[] = {
        { "steep cuts and a vertical run, starting inside the clip",
          lines ({ { 61.0f, 150.0f }, { 100.0f, 150.0f }, { 101.0f, 40.0f }, { 200.0f, 40.0f }, { 200.2f, 170.0f },
                   { 300.0f, 170.0f }, { 300.0f, 60.0f }, { 420.0f, 60.0f } }), true },
        { "flat with a spike one column wide",
          lines ({ { 0.0f, 100.0f }, { 180.0f, 100.0f }, { 180.5f, 25.0f }, { 181.0f, 100.0f }, { 420.0f, 100.0f } }), true },
        { "leaving the clip at every edge",
          []
          {
              auto path = curve ([] (int j) { return 0.5f + 0.9f * std::sin (0.21f * (float) j); }, 0.6f);
              path.applyTransform (juce::AffineTransform::scale (1.2f, 1.0f, (float) plot.getCentreX(), 0.0f));
              return path;
          }(), false },
        { "gentle slope", curve ([] (int j) { return 0.8f - 0.5f * (float) j / 127.0f; }, 0.7f), false },
        { "jagged", curve ([] (int j) { return 0.45f + 0.3f * std::sin (0.9f * (float) j) * (j % 3 == 0 ? 1.0f : -0.6f); }, 0.32f), true },
    };

    // The widest reach and a narrow one.
    const AnalyzerPaths::Halo halos[] = { AnalyzerPaths::glowHalo (2.0f, 1, 2.0f), AnalyzerPaths::glowHalo (0.5f, 2, 1.85f) };

    for (const auto throughCanvas : { false, true })
    {
        for (const auto& halo : halos)
        {
            AnalyzerGlowHalo kept;

            for (const auto& shape : shapes)
            {
                SCOPED_TRACE (juce::String (shape.name) + (throughCanvas ? ", through a canvas" : ", directly") + ", reach "
                              + juce::String (halo.passes[0].width));

                const auto picture = drawn (kept, shape.path, halo, throughCanvas);
                const auto expected = straightforward (shape.path, halo, juce::Colour (0xFF00E5FF), throughCanvas);

                int differing = 0, touched = 0;
                juce::Point<int> first;
                const auto below = backdrop();
                const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly), p (picture, juce::Image::BitmapData::readOnly),
                    b (below, juce::Image::BitmapData::readOnly);

                for (int y = 0; y < height; ++y)
                {
                    for (int x = 0; x < width; ++x)
                    {
                        touched += e.getPixelColour (x, y) != b.getPixelColour (x, y) ? 1 : 0;

                        // Drawn directly, the halo's image is limited to the outline of its
                        // band, and JUCE weighs the last pixel of each row of that outline a
                        // little differently than within a rectangle: up to two steps on the
                        // clip's right edge, where the halo is not clear.
                        const auto d = AnalyzerTestSupport::pixelDistance (p.getPixelColour (x, y), e.getPixelColour (x, y));
                        const auto allowed = ! throughCanvas && x == plot.getRight() - 1 ? 2 : 0;

                        if (d > allowed && differing++ == 0)
                            first = { x, y };
                    }
                }

                EXPECT_GT (touched, 3000);
                EXPECT_EQ (differing, 0) << "first at " << first.x << ", " << first.y;
            }
        }
    }
}
