#include "ui/analyzer/AnalyzerGlowHalo.h"

#include "ui/analyzer/AnalyzerCanvas.h"

#include "dsp/AvxClones.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr int tileWidth = AnalyzerGlowHalo::tileWidth;

    // Lowers each pixel's squared distance in a tile of the band (rows of tileWidth columns
    // centred on `centres`) to its squared distance to each segment's nearest point, for the
    // rows each segment is to measure.
    TULMARA_AVX2_CLONES void lowerSquaredDistances (float* __restrict tile, int tileTop, const float* centres,
                                                    const AnalyzerGlowHalo::Segment* segments,
                                                    const AnalyzerGlowHalo::Reach* reaches, size_t count) noexcept
    {
        for (size_t k = 0; k < count; ++k)
        {
            const auto& r = reaches[k];
            const auto& s = segments[r.segment];
            float px[tileWidth];

            for (int j = 0; j < tileWidth; ++j)
                px[j] = centres[j] - s.x;

            auto* nearest = tile + (r.top - tileTop) * tileWidth;

            for (int i = 0; i < r.count; ++i, nearest += tileWidth)
            {
                const auto py = (float) (r.top + i) + 0.5f - s.y;

                for (int j = 0; j < tileWidth; ++j)
                {
                    const auto along = (px[j] * s.dx + py * s.dy) * s.inverse;
                    const auto t = along < 0.0f ? 0.0f : (along > 1.0f ? 1.0f : along);
                    const auto ex = px[j] - s.dx * t, ey = py - s.dy * t;
                    nearest[j] = std::min (nearest[j], ex * ex + ey * ey);
                }
            }
        }
    }

    // Writes the halo's colour for `rows` rows of a tile's squared distances (`columns` of each),
    // a row of pixels at a time.
    TULMARA_AVX2_CLONES void shadeTile (juce::uint8* pixels, int lineStride, const float* __restrict nearest, int rows,
                                        int columns, const juce::uint32* __restrict profile, int lastStep) noexcept
    {
        const auto shade = [profile, lastStep] (float squaredDistance)
        {
            return profile[std::min ((int) (squaredDistance * (float) AnalyzerGlowHalo::profileSteps), lastStep)];
        };

        for (int i = 0; i < rows; ++i, pixels += lineStride, nearest += tileWidth)
        {
            auto* __restrict row = reinterpret_cast<juce::uint32*> (pixels);

            if (columns == tileWidth)
                for (int j = 0; j < tileWidth; ++j)
                    row[j] = shade (nearest[j]);
            else
                for (int j = 0; j < columns; ++j)
                    row[j] = shade (nearest[j]);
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
        profile[i] = juce::PixelARGB (scaled (255), scaled (colour.getRed()), scaled (colour.getGreen()), scaled (colour.getBlue()))
                         .getNativeARGB();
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

        // Blended in rows: a pixel the halo leaves clear blends to what was there, so each row
        // is blended only from its first written column to its last.
        for (int i = 0; i < inCanvas.getHeight(); ++i)
            if (runStarts[(size_t) i] < runEnds[(size_t) i])
                canvas->drawImageAt (image, inCanvas.getX(), inCanvas.getY(), 255,
                                     { inCanvas.getX() + runStarts[(size_t) i], inCanvas.getY() + i,
                                       runEnds[(size_t) i] - runStarts[(size_t) i], 1 });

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

juce::Range<int> AnalyzerGlowHalo::reachTile (juce::Rectangle<int> area, float left, float right, float reach, size_t first, size_t last)
{
    // How far down and up the curve reaches between the centres of the tile's first and last
    // columns, if it crosses all of them.
    auto lowest = std::numeric_limits<float>::lowest(), highest = std::numeric_limits<float>::max();

    for (auto k = first; k < last; ++k)
    {
        const auto& s = segments[k];

        if (s.left <= right && left <= s.right)
        {
            const auto from = s.dx != 0.0f ? juce::jlimit (0.0f, 1.0f, (left - s.x) / s.dx) : 0.0f;
            const auto to = s.dx != 0.0f ? juce::jlimit (0.0f, 1.0f, (right - s.x) / s.dx) : 1.0f;
            const auto y0 = s.y + s.dy * from, y1 = s.y + s.dy * to;
            lowest = std::max ({ lowest, y0, y1 });
            highest = std::min ({ highest, y0, y1 });
        }
    }

    const auto crossed = curveLeft <= left && right <= curveRight;

    // Where the curve crosses a column lies a point of the curve, between `highest` and
    // `lowest`, so no pixel of the column lies further from the curve than from that range. A
    // segment `outside` px to the side lies at least sqrt (outside^2 + gap^2) from a row whose
    // centre is `gap` above or below the segment's bounds, and is measured only on the rows
    // where that could be nearer. The bound is lowered by a twentieth of a square pixel, well
    // clear of the rounding of the measured distances, so that a segment left out is never the
    // nearest.
    constexpr auto margin = 0.05f;

    const auto reachSquared = reach * reach;
    juce::Range<int> span;
    reaches.clear();

    for (auto k = first; k < last; ++k)
    {
        const auto& segment = segments[k];
        const auto outside = std::max ({ 0.0f, segment.left - right, left - segment.right });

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

        // Above the curve: rows centred above `end`, for a segment reaching higher than the
        // curve's lowest point. Where the segment's top lies further above that than `outside`,
        // every row up to that distance above it; otherwise the rows above the segment where
        // q + (top - y)^2 < (lowest - y)^2.
        auto upperEnd = rows.getStart();

        if (segment.top < lowest)
        {
            const auto end = segment.top < lowest - std::sqrt (q) ? lowest - std::sqrt (q)
                                                                  : 0.5f * (lowest + segment.top) - q / (2.0f * (lowest - segment.top));
            upperEnd = (int) std::ceil (juce::jlimit ((float) rows.getStart(), (float) rows.getEnd(), end));
        }

        // Below the curve, the same mirrored about its highest point.
        auto lowerStart = rows.getEnd();

        if (segment.bottom > highest)
        {
            const auto start = segment.bottom > highest + std::sqrt (q) ? highest + std::sqrt (q)
                                                                        : 0.5f * (highest + segment.bottom) + q / (2.0f * (segment.bottom - highest));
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
    tile.resize (height * tileWidth);
    runStarts.assign (height, area.getWidth());
    runEnds.assign (height, 0);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    const auto reachSquared = reach * reach;
    const auto lastSegment = points.size() - 1;
    const auto lastStep = (int) profile.size() - 1;
    size_t first = 0, last = 0; // the segments within reach of the tile: [first, last)
    spans.clear();
    segments.clear();
    curveLeft = std::numeric_limits<float>::max();
    curveRight = std::numeric_limits<float>::lowest();

    for (size_t i = 0; i < lastSegment; ++i)
    {
        const auto a = points[i], b = points[i + 1];
        const auto lengthSquared = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        segments.push_back ({ a.x, a.y, b.x - a.x, b.y - a.y, lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f,
                              std::min (a.x, b.x), std::max (a.x, b.x), std::min (a.y, b.y), std::max (a.y, b.y) });
        curveLeft = std::min (curveLeft, segments.back().left);
        curveRight = std::max (curveRight, segments.back().right);
    }

    // A tile of columns at a time, so that the distances are measured across the columns at
    // once and the pixels written along the rows.
    for (auto x = area.getX(); x < area.getRight(); x += tileWidth)
    {
        float centres[tileWidth];

        for (int j = 0; j < tileWidth; ++j)
            centres[j] = (float) (x + j) + 0.5f;

        const auto columns = std::min (tileWidth, area.getRight() - x);
        const auto left = centres[0], right = centres[columns - 1];

        // The curve runs left to right, so the segments near a tile follow those near the
        // previous tile.
        while (first < lastSegment && segments[first].right < left - reach)
            ++first;

        last = std::max (last, first);

        while (last < lastSegment && segments[last].left <= right + reach)
            ++last;

        const auto span = reachTile (area, left, right, reach, first, last);
        spans.insert (spans.end(), (size_t) columns, span);

        if (span.isEmpty())
            continue;

        // Each segment lowers the squared distance of the rows it is to measure.
        std::fill (tile.begin(), tile.begin() + span.getLength() * tileWidth, reachSquared);
        lowerSquaredDistances (tile.data(), span.getStart(), centres, segments.data(), reaches.data(), reaches.size());

        const auto top = span.getStart() - area.getY(), columnInArea = x - area.getX();

        shadeTile (data.getPixelPointer (columnInArea, top), data.lineStride, tile.data(), span.getLength(), columns,
                   profile.data(), lastStep);

        for (auto i = (size_t) top; i < (size_t) (top + span.getLength()); ++i)
        {
            runStarts[i] = std::min (runStarts[i], columnInArea);
            runEnds[i] = columnInArea + columns;
        }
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
         + profile.capacity() * sizeof (juce::uint32)
         + (size_t) (image.getWidth() * image.getHeight()) * 4 + tile.capacity() * sizeof (float)
         + (runStarts.capacity() + runEnds.capacity()) * sizeof (int)
         + spans.capacity() * (sizeof (juce::Range<int>) + 12 * sizeof (float)); // the band: 4 points a column
}
