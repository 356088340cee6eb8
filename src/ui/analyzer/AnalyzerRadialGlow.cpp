#include "ui/analyzer/AnalyzerRadialGlow.h"

#include "dsp/AvxClones.h"
#include "ui/analyzer/AnalyzerCanvas.h"
#include "ui/theme/ThemeDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // The nearest whole number, halves to the even one, as juce::roundToInt gives it: adding
    // 1.5 * 2^52 pushes the fraction out of the double, which rounds it in the default mode and
    // leaves the whole number in the low 32 bits.
    inline int nearestWhole (double value) noexcept
    {
        const auto shifted = value + 6755399441055744.0;
        std::uint64_t bits;
        std::memcpy (&bits, &shifted, sizeof (bits));
        return (int) (juce::uint32) bits;
    }

    // The table entries of `count` pixels of a row from column x on: a pixel's distance to the
    // centre, in entries, rounded to the nearest; the last entry at the radius and beyond.
    // `rowSquared` is the squared distance of the row to the centre.
    TULMARA_AVX2_CLONES void tableEntries (int* __restrict entries, int x, int count, double centreX, double rowSquared,
                                           double squaredRadius, double entriesPerUnit, int lastEntry) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const auto dx = (double) (x + i) - centreX;
            const auto squared = dx * dx + rowSquared;
            const auto near = std::min (lastEntry, nearestWhole (std::sqrt (squared) * entriesPerUnit));
            entries[i] = squared >= squaredRadius ? lastEntry : near;
        }
    }

    // Fills an edge table's runs with the glow, in the interface EdgeTable::iterate calls.
    // JUCE's gradient fill scales a colour by the coverage for partly covered single pixels
    // and runs, and takes it as it is for fully covered ones; so does this.
    struct RadialFill
    {
        const juce::Image::BitmapData& pixels;
        const juce::uint32* table;
        int lastEntry;
        double centreX, centreY, squaredRadius, entriesPerUnit;
        juce::uint32* line = nullptr;
        double rowSquared = 0.0;

        void setEdgeTableYPos (int y) noexcept
        {
            line = reinterpret_cast<juce::uint32*> (pixels.getLinePointer (y));
            const auto dy = (double) y - centreY;
            rowSquared = dy * dy;
        }

        // A run in pieces that stay in the first level cache: their table entries, their colours
        // picked from the table, and the blend, the colours scaled by alpha (0..255) or, at 256,
        // taken as they are.
        void blend (int x, int width, juce::uint32 alpha) const noexcept
        {
            constexpr int piece = 256;
            int entries[piece];
            juce::uint32 colours[piece];

            for (int done = 0; done < width; done += piece)
            {
                const auto count = std::min (piece, width - done);
                tableEntries (entries, x + done, count, centreX, rowSquared, squaredRadius, entriesPerUnit, lastEntry);

                for (int i = 0; i < count; ++i)
                    colours[i] = table[entries[i]];

                if (alpha > 255)
                    AnalyzerCanvas::Blend::imageRow (line + x + done, colours, count);
                else
                    AnalyzerCanvas::Blend::imageRow (line + x + done, colours, (int) alpha, count);
            }
        }

        void handleEdgeTablePixel (int x, int alpha) const noexcept { blend (x, 1, (juce::uint32) alpha); }
        void handleEdgeTablePixelFull (int x) const noexcept { blend (x, 1, 256u); }
        void handleEdgeTableLine (int x, int width, int alpha) const noexcept { blend (x, width, alpha < 0xff ? (juce::uint32) alpha : 256u); }
        void handleEdgeTableLineFull (int x, int width) const noexcept { blend (x, width, 256u); }
    };
} // namespace

void AnalyzerRadialGlow::fill (juce::Image& image, juce::Rectangle<int> clip, float cx, float cy, float radius, juce::Colour colour,
                               float intensity)
{
    if (radius <= 0.5f || juce::jlimit (0.0f, 0.92f, intensity) <= 0.004f)
        return;

    clip = clip.getIntersection (image.getBounds());

    juce::Path circle;
    circle.addEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);

    if (clip.isEmpty() || ! circle.getBounds().getSmallestIntegerContainer().intersects (clip))
        return;

    // JUCE samples a gradient at pixel corners, half a pixel before the centres; its table and
    // its distances come from the shifted points.
    auto gradient = TulmaraTheme::radialGlowGradient (cx, cy, radius, colour, intensity);
    const auto shift = juce::AffineTransform::translation (-0.5f, -0.5f);
    gradient.point1.applyTransform (shift);
    gradient.point2.applyTransform (shift);

    juce::HeapBlock<juce::PixelARGB> entries;
    const auto numEntries = gradient.createLookupTable ({}, entries);
    juce::HeapBlock<juce::uint32> table ((size_t) numEntries);

    for (int i = 0; i < numEntries; ++i)
        table[i] = entries[i].getNativeARGB();

    // The squared radius in float, then widened, as JUCE has it.
    const auto towardEdge = gradient.point1 - gradient.point2;
    const float squaredRadius = towardEdge.x * towardEdge.x + towardEdge.y * towardEdge.y;
    const auto lastEntry = numEntries - 1;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    jassert (pixels.pixelFormat == juce::Image::ARGB && pixels.pixelStride == 4);

    RadialFill radialFill { pixels,
                            table.get(),
                            lastEntry,
                            (double) gradient.point1.x,
                            (double) gradient.point1.y,
                            (double) squaredRadius,
                            lastEntry / std::sqrt ((double) squaredRadius) };

    const juce::EdgeTable edges (clip, circle, {});
    edges.iterate (radialFill);
}
