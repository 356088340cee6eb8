#include "ui/analyzer/AnalyzerGlowHalo.h"

#include "ui/analyzer/AnalyzerCanvas.h"

#include "dsp/AvxClones.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Lowers each row's squared distance in a column of the band to its squared distance to
    // each segment's nearest point, for the rows each segment reaches.
    TULMARA_AVX2_CLONES void lowerSquaredDistances (float* __restrict column, int columnTop, float cx,
                                                    const AnalyzerGlowHalo::Segment* segments,
                                                    const AnalyzerGlowHalo::Reach* reaches, size_t count) noexcept
    {
        for (size_t k = 0; k < count; ++k)
        {
            const auto& r = reaches[k];
            const auto& s = segments[r.segment];
            const auto px = cx - s.x;
            auto* nearest = column + (r.top - columnTop);

            for (int i = 0; i < r.count; ++i)
            {
                const auto py = (float) (r.top + i) + 0.5f - s.y;
                const auto along = (px * s.dx + py * s.dy) * s.inverse;
                const auto t = along < 0.0f ? 0.0f : (along > 1.0f ? 1.0f : along);
                const auto ex = px - s.dx * t, ey = py - s.dy * t;
                nearest[i] = std::min (nearest[i], ex * ex + ey * ey);
            }
        }
    }
} // namespace

void AnalyzerGlowHalo::buildProfile (juce::Colour colour, const AnalyzerPaths::Halo& halo)
{
    // A pass of width w covers a pixel whose centre lies d from the curve by the part of the
    // pixel's width inside the stroke's edge, w / 2 + 1/2 - d (limited to 0..1); the passes, all
    // of one colour, stack to an opacity of 1 - the product of (1 - their alpha x coverage). The
    // table is indexed by the squared distance, so that no root is taken per pixel: in its steps
    // the distance moves by about a hundredth of a pixel or less wherever a pass's edge lies (a
    // pass is more than 2 px wide). It is built again only when the look changed.
    if (colour == profileColour && halo.count == profileHalo.count
        && std::equal (halo.passes.begin(), halo.passes.begin() + halo.count, profileHalo.passes.begin(),
                       [] (const auto& a, const auto& b) { return a.width == b.width && a.alpha == b.alpha; }))
        return;

    profileColour = colour;
    profileHalo = halo;
    const auto reach = 0.5f * halo.passes[0].width + 0.5f;
    profile.resize ((size_t) std::ceil (reach * reach * (float) profileSteps) + 2);

    for (size_t i = 0; i < profile.size(); ++i)
    {
        const auto d = std::sqrt (((float) i + 0.5f) / (float) profileSteps);
        auto clear = 1.0f;

        for (int m = 0; m < halo.count; ++m)
        {
            const auto coverage = juce::jlimit (0.0f, 1.0f, 0.5f * halo.passes[(size_t) m].width + 0.5f - d);
            clear *= 1.0f - (float) halo.passes[(size_t) m].alpha / 255.0f * coverage;
        }

        // Premultiplied with rounding (the colour's own premultiplying truncates, a step lost).
        const auto opacity = 1.0f - clear;
        const auto scaled = [opacity] (juce::uint8 v) { return (juce::uint8) std::lround ((float) v * opacity); };
        profile[i] = juce::PixelARGB (scaled (255), scaled (colour.getRed()), scaled (colour.getGreen()), scaled (colour.getBlue()));
    }
}

void AnalyzerGlowHalo::draw (juce::Graphics& g, const juce::Path& path, juce::Colour colour, const AnalyzerPaths::Halo& halo,
                             juce::Rectangle<int> clip, AnalyzerCanvas* canvas)
{
    if (halo.count == 0)
        return;

    // The same flattening as the stroker's, so that both follow the same edges.
    points.clear();

    for (juce::PathFlatteningIterator it (path, {}, juce::Path::defaultToleranceForMeasurement); it.next();)
    {
        if (points.empty())
            points.push_back ({ it.x1, it.y1 });

        points.push_back ({ it.x2, it.y2 });
    }

    if (points.size() < 2)
        return;

    const auto reach = 0.5f * halo.passes[0].width + 0.5f;
    const auto area = path.getBounds().expanded (reach).getSmallestIntegerContainer().getIntersection (clip);

    if (area.isEmpty())
        return;

    buildProfile (colour, halo);

    if (canvas != nullptr && canvas->isDrawingInto (g))
    {
        const auto inCanvas = area.getIntersection (canvas->getBounds());

        if (inCanvas.isEmpty())
            return;

        renderArea (inCanvas, reach);

        // Written in columns, blended in rows: a pixel the halo leaves clear blends to what was
        // there, so each row is blended only from its first written column to its last.
        if (pruned)
        {
            for (int i = 0; i < inCanvas.getHeight(); ++i)
                if (runStarts[(size_t) i] < runEnds[(size_t) i])
                    canvas->drawImageAt (image, inCanvas.getX(), inCanvas.getY(), 255,
                                         { inCanvas.getX() + runStarts[(size_t) i], inCanvas.getY() + i,
                                           runEnds[(size_t) i] - runStarts[(size_t) i], 1 });
        }
        else
        {
            canvas->drawImageAt (image, inCanvas.getX(), inCanvas.getY(), 255, inCanvas);
        }

        clearWritten (inCanvas);
        return;
    }

    renderArea (area, reach);
    buildBand (area);

    // Only the band near the curve is drawn.
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (band);
        g.setOpacity (1.0f);
        g.drawImageAt (image, area.getX(), area.getY());
    }

    clearWritten (area);
}

juce::Range<int> AnalyzerGlowHalo::reachColumn (juce::Rectangle<int> area, float cx, float reach, size_t first, size_t last)
{
    // Where the curve crosses the column: from c0 down to c1 (a vertical run at the column
    // crosses it along its length).
    auto c0 = std::numeric_limits<float>::max(), c1 = std::numeric_limits<float>::lowest();

    for (auto k = first; k < last; ++k)
    {
        const auto& s = segments[k];

        if (s.left <= cx && cx <= s.right)
        {
            const auto t = s.dx != 0.0f ? juce::jlimit (0.0f, 1.0f, (cx - s.x) / s.dx) : 0.0f;
            const auto y0 = s.dx != 0.0f ? s.y + s.dy * t : s.top;
            const auto y1 = s.dx != 0.0f ? y0 : s.bottom;
            c0 = std::min (c0, y0);
            c1 = std::max (c1, y1);
        }
    }

    const auto crossed = pruned && c0 <= c1;

    // The crossing is a point of the curve, so no pixel lies further from the curve than from
    // it. A segment `outside` px to the side lies at least sqrt (outside^2 + gap^2) from a row
    // whose centre is `gap` above or below the segment's bounds, and is measured only on the
    // rows where that could be nearer than the crossing. The bound is lowered by a twentieth of
    // a square pixel, well clear of the rounding of the measured distances, so that a segment
    // left out is never the nearest.
    constexpr auto margin = 0.05f;
    const auto above = c0, below = c1;

    const auto reachSquared = reach * reach;
    juce::Range<int> span;
    reaches.clear();

    for (auto k = first; k < last; ++k)
    {
        const auto& segment = segments[k];
        const auto outside = std::max ({ 0.0f, segment.left - cx, cx - segment.right });

        if (outside >= reach)
            continue;

        const auto vertical = std::sqrt (reachSquared - outside * outside);
        const juce::Range<int> rows (std::max (area.getY(), (int) std::floor (segment.top - vertical)),
                                     std::min (area.getBottom(), (int) std::ceil (segment.bottom + vertical)));

        if (rows.isEmpty())
            continue;

        span = span.isEmpty() ? rows : span.getUnionWith (rows);
        const auto q = outside * outside - margin;

        if (! crossed || q <= 0.0f)
        {
            reaches.push_back ({ k, rows.getStart(), rows.getLength() });
            continue;
        }

        // Above the crossing: rows centred above `end`, for a segment reaching higher than it.
        // Where the segment's top lies further above the crossing than `outside`, every row up
        // to that distance above the crossing; otherwise the rows above the segment where
        // q + (top - y)^2 < (above - y)^2.
        auto upperEnd = rows.getStart();

        if (segment.top < above)
        {
            const auto end = segment.top < above - std::sqrt (q) ? above - std::sqrt (q)
                                                                 : 0.5f * (above + segment.top) - q / (2.0f * (above - segment.top));
            upperEnd = (int) std::ceil (juce::jlimit ((float) rows.getStart(), (float) rows.getEnd(), end));
        }

        // Below the crossing, the same mirrored.
        auto lowerStart = rows.getEnd();

        if (segment.bottom > below)
        {
            const auto start = segment.bottom > below + std::sqrt (q) ? below + std::sqrt (q)
                                                                      : 0.5f * (below + segment.bottom) + q / (2.0f * (segment.bottom - below));
            lowerStart = (int) std::floor (juce::jlimit ((float) rows.getStart(), (float) rows.getEnd(), start));
        }

        if (upperEnd >= lowerStart)
        {
            reaches.push_back ({ k, rows.getStart(), rows.getLength() });
            continue;
        }

        if (upperEnd > rows.getStart())
            reaches.push_back ({ k, rows.getStart(), upperEnd - rows.getStart() });

        if (lowerStart < rows.getEnd())
            reaches.push_back ({ k, lowerStart, rows.getEnd() - lowerStart });
    }

    return span;
}

void AnalyzerGlowHalo::renderArea (juce::Rectangle<int> area, float reach)
{
    if (image.getWidth() < area.getWidth() || image.getHeight() < area.getHeight())
        image = juce::Image (juce::Image::ARGB, std::max (image.getWidth(), area.getWidth()),
                             std::max (image.getHeight(), area.getHeight()), true);

    const auto height = (size_t) area.getHeight();
    column.resize (height);
    runStarts.assign (height, area.getWidth());
    runEnds.assign (height, 0);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    const auto reachSquared = reach * reach;
    const auto lastSegment = points.size() - 1;
    const auto lastStep = (int) profile.size() - 1;
    size_t first = 0, last = 0; // the segments within reach of the column: [first, last)
    spans.clear();

    segments.clear();

    for (size_t i = 0; i < lastSegment; ++i)
    {
        const auto a = points[i], b = points[i + 1];
        const auto lengthSquared = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        segments.push_back ({ a.x, a.y, b.x - a.x, b.y - a.y, lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f,
                              std::min (a.x, b.x), std::max (a.x, b.x), std::min (a.y, b.y), std::max (a.y, b.y) });
    }

    for (auto x = area.getX(); x < area.getRight(); ++x)
    {
        // The curve runs left to right, so the segments near a column follow those near the
        // previous column.
        const auto cx = (float) x + 0.5f;

        while (first < lastSegment && segments[first].right < cx - reach)
            ++first;

        last = std::max (last, first);

        while (last < lastSegment && segments[last].left <= cx + reach)
            ++last;

        const auto span = reachColumn (area, cx, reach, first, last);
        spans.push_back (span);

        if (span.isEmpty())
            continue;

        // Each segment lowers the squared distance of the rows it is to measure.
        std::fill (column.begin(), column.begin() + span.getLength(), reachSquared);
        lowerSquaredDistances (column.data(), span.getStart(), cx, segments.data(), reaches.data(), reaches.size());

        const auto top = span.getStart() - area.getY(), columnInArea = x - area.getX();
        auto* pixel = data.getPixelPointer (columnInArea, top);

        for (auto i = 0; i < span.getLength(); ++i, pixel += data.lineStride)
        {
            const auto step = std::min ((int) (column[(size_t) i] * (float) profileSteps), lastStep);
            *reinterpret_cast<juce::PixelARGB*> (pixel) = profile[(size_t) step];
        }

        for (auto i = (size_t) top; i < (size_t) (top + span.getLength()); ++i)
            runStarts[i] = std::min (runStarts[i], columnInArea);

        std::fill (runEnds.begin() + top, runEnds.begin() + top + span.getLength(), columnInArea + 1);
    }
}

void AnalyzerGlowHalo::clearWritten (juce::Rectangle<int> area)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int i = 0; i < area.getHeight(); ++i)
        if (runStarts[(size_t) i] < runEnds[(size_t) i])
            std::fill (reinterpret_cast<juce::uint32*> (data.getPixelPointer (runStarts[(size_t) i], i)),
                       reinterpret_cast<juce::uint32*> (data.getPixelPointer (runEnds[(size_t) i], i)), 0u);
}

void AnalyzerGlowHalo::buildBand (juce::Rectangle<int> area)
{
    // Along the tops of the columns' spans and back along their bottoms (an empty span adds no
    // area).
    band.clear();
    const auto topOf = [&] (size_t i) { return (float) (spans[i].isEmpty() ? area.getY() : spans[i].getStart()); };
    const auto bottomOf = [&] (size_t i) { return (float) (spans[i].isEmpty() ? area.getY() : spans[i].getEnd()); };
    band.startNewSubPath ((float) area.getX(), topOf (0));

    for (size_t i = 0; i < spans.size(); ++i)
    {
        const auto x = (float) (area.getX() + (int) i);
        band.lineTo (x, topOf (i));
        band.lineTo (x + 1.0f, topOf (i));
    }

    for (auto i = spans.size(); i-- > 0;)
    {
        const auto x = (float) (area.getX() + (int) i);
        band.lineTo (x + 1.0f, bottomOf (i));
        band.lineTo (x, bottomOf (i));
    }

    band.closeSubPath();
}

size_t AnalyzerGlowHalo::bytesKept() const noexcept
{
    return points.capacity() * sizeof (juce::Point<float>) + segments.capacity() * sizeof (Segment)
         + reaches.capacity() * sizeof (Reach)
         + profile.capacity() * sizeof (juce::PixelARGB)
         + (size_t) (image.getWidth() * image.getHeight()) * 4 + column.capacity() * sizeof (float)
         + (runStarts.capacity() + runEnds.capacity()) * sizeof (int)
         + spans.capacity() * (sizeof (juce::Range<int>) + 12 * sizeof (float)); // the band: 4 points a column
}
