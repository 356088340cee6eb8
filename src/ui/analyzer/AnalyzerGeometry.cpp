/*
 * Maps the analyser's frequency, gain, level and reduction values to positions in the plot
 * rectangle and back, and places the EQ nodes, their handles, readouts and labels from those
 * positions. Frequencies use a log scale, and gains, levels and reductions use linear scales over
 * fixed dB ranges. Every position goes through plotArea's rectangle, so drawing and hit testing
 * agree as long as both pass the same plot. The label and colour helpers below the namespace
 * decide a node's name and colour from its slot index, type and state.
 */
#include "ui/analyzer/AnalyzerGeometry.h"

#include "ui/theme/ThemeTable.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace AnalyzerGeometry
{
    juce::Rectangle<float> plotArea (float viewWidth, float viewHeight) noexcept
    {
        // Margins of 46 left, 32 top, 10 right and 28 bottom; a view smaller than the margins
        // gives an empty plot rather than a negative size.
        return { 46.0f, 32.0f, std::max (0.0f, viewWidth - 56.0f), std::max (0.0f, viewHeight - 60.0f) };
    }

    bool isInsidePlot (juce::Point<float> p, juce::Rectangle<float> plot) noexcept
    {
        // Half-open: the left and top edges are inside, the right and bottom edges are not.
        return p.x >= plot.getX() && p.x < plot.getRight() && p.y >= plot.getY() && p.y < plot.getBottom();
    }

    float frequencyToNorm (float hz) noexcept
    {
        if (hz > maxFrequency)
            return 1.0f;

        // Frequencies below the minimum map to 0. A NaN also ends at the minimum here, since
        // std::max returns its first argument when the comparison fails.
        return (std::log10 (std::max (minFrequency, hz)) - log10MinFrequency) / decades;
    }

    float frequencyToX (float hz, juce::Rectangle<float> plot) noexcept
    {
        return plot.getX() + frequencyToNorm (hz) * plot.getWidth();
    }

    float xToFrequency (float x, juce::Rectangle<float> plot) noexcept
    {
        // Width is taken as at least 1 so that an empty plot does not divide by zero. Both the
        // position and the result are clamped, so pointers outside the plot read as the end
        // frequencies.
        const auto norm = juce::jlimit (0.0f, 1.0f, (x - plot.getX()) / std::max (1.0f, plot.getWidth()));
        return juce::jlimit (minFrequency, maxFrequency, std::pow (10.0f, log10MinFrequency + decades * norm));
    }

    float gainToY (float gainDb, juce::Rectangle<float> plot) noexcept
    {
        // +12 dB is at the top, -12 dB at the bottom and 0 dB in the middle; for example, +6 dB
        // gives (12 - 6) / 24 = 0.25 of the height down.
        return plot.getY() + juce::jlimit (0.0f, 1.0f, (12.0f - gainDb) / 24.0f) * plot.getHeight();
    }

    float yToGain (float y, juce::Rectangle<float> plot) noexcept
    {
        const auto norm = (y - plot.getY()) / std::max (1.0f, plot.getHeight());

        if (norm > 1.0f)
            return -12.0f;
        if (norm < 0.0f)
            return 12.0f;

        return juce::jlimit (-12.0f, 12.0f, 12.0f - 24.0f * norm);
    }

    float levelToY (float levelDb, juce::Rectangle<float> plot) noexcept
    {
        // 0 dB at the top down to -84 dB at the bottom; for example, -42 dB lands halfway, and
        // positive levels stay at the top.
        return plot.getY() + juce::jlimit (0.0f, 1.0f, levelDb / -84.0f) * plot.getHeight();
    }

    float reductionToY (float reductionDb, juce::Rectangle<float> plot) noexcept
    {
        // Reduction is a positive dB amount: 0 at the top, 18 dB or more at the bottom.
        return plot.getY() + juce::jlimit (0.0f, 1.0f, reductionDb / 18.0f) * plot.getHeight();
    }

    float displayPointFrequency (int j, float topHz) noexcept
    {
        const auto top = std::isfinite (topHz) ? juce::jlimit (minFrequency, maxFrequency, topHz) : maxFrequency;
        // Geometric spacing over 128 points: j = 0 gives minFrequency and j = 127 gives the
        // clamped top. A non-finite top falls back to maxFrequency.
        return minFrequency * std::pow (top / minFrequency, (float) j / 127.0f);
    }

    juce::Point<float> nodePosition (const EqNode& node, juce::Rectangle<float> plot) noexcept
    {
        // Low-cut nodes have no gain to show, so they sit at the vertical middle.
        const auto y = node.type == EqNodeType::lowCut ? plot.getY() + 0.5f * plot.getHeight()
                                                       : gainToY (node.gain, plot);
        return { frequencyToX (node.freq, plot), y };
    }

    float handleBandwidthOctaves (float q) noexcept
    {
        // Q below 0.3 counts as 0.3. For example, Q = 1 gives 1 octave, and Q = 0.3 gives 3.33,
        // which is clamped to 2.2.
        return juce::jlimit (0.14f, 2.2f, 1.0f / std::max (q, 0.3f));
    }

    HandleLayout handleLayout (const EqNode& node, juce::Rectangle<float> plot) noexcept
    {
        HandleLayout h;
        h.node = nodePosition (node, plot);
        // Within 34 px of the plot's bottom the badges flip above the node so that they stay in
        // view.
        h.direction = h.node.y > plot.getBottom() - 34.0f ? -1.0f : 1.0f;

        const auto nx = h.node.x, ny = h.node.y, d = h.direction;
        h.solo = { nx - 15.5f, ny + 16.5f * d };
        h.bypass = { nx, ny + 22.5f * d };
        h.remove = { nx + 15.5f, ny + 16.5f * d };

        // Each width handle sits half the bandwidth away. For Q = 1 at 1 kHz, halfBand = 2^0.5 ≈
        // 1.414, giving about 707 Hz and 1414 Hz. Each handle is kept at least 16 px from the
        // node, but the 4 px inset from the plot edge wins over that.
        const auto halfBand = std::pow (2.0f, 0.5f * handleBandwidthOctaves (node.q));
        const auto fLo = std::max (minFrequency, node.freq / halfBand);
        const auto fHi = std::min (maxFrequency, node.freq * halfBand);
        h.lowWidth = { std::max (plot.getX() + 4.0f, std::min (frequencyToX (fLo, plot), nx - 16.0f)), ny };
        h.highWidth = { std::min (plot.getRight() - 4.0f, std::max (frequencyToX (fHi, plot), nx + 16.0f)), ny };
        return h;
    }

    NodeHandle hitTestHandle (const NodeTable& nodes, juce::Point<float> p, int index, juce::Rectangle<float> plot) noexcept
    {
        if (index < 0 || index >= numEqNodes || ! nodes[(size_t) index].active)
            return NodeHandle::none;

        const auto h = handleLayout (nodes[(size_t) index], plot);

        // A press on the node itself is never a handle, even where a badge's circle overlaps it;
        // the order of the checks below sets priority among overlapping handles.
        if (p.getDistanceFrom (h.node) <= hotNodeRadius + 0.5f * nodeOutlineWidth)
            return NodeHandle::none;

        if (p.getDistanceFrom (h.solo) <= badgeHitRadius)
            return NodeHandle::soloButton;
        if (p.getDistanceFrom (h.bypass) <= badgeHitRadius)
            return NodeHandle::bypassButton;
        if (p.getDistanceFrom (h.remove) <= badgeHitRadius)
            return NodeHandle::deleteButton;
        if (p.getDistanceFrom (h.lowWidth) <= widthHandleHitRadius)
            return NodeHandle::lowWidth;
        if (p.getDistanceFrom (h.highWidth) <= widthHandleHitRadius)
            return NodeHandle::highWidth;

        return NodeHandle::none;
    }

    int nearestNode (const NodeTable& nodes, juce::Point<float> p, float radius, juce::Rectangle<float> plot) noexcept
    {
        auto best = -1;
        auto bestDistance = radius;

        for (int i = 0; i < numEqNodes; ++i)
        {
            if (! nodes[(size_t) i].active)
                continue;

            const auto distance = p.getDistanceFrom (nodePosition (nodes[(size_t) i], plot));

            // Strict comparison: a node exactly at `radius` is not picked, and on equal distances
            // the lower index wins. The result is -1 when no active node is in reach.
            if (distance < bestDistance)
            {
                best = i;
                bestDistance = distance;
            }
        }

        return best;
    }

    juce::String frequencyText (float hz)
    {
        // 12500 Hz shows as "12.5K", 2500 Hz as "2.50K", and 440.5 Hz as "441".
        if (hz >= 10000.0f)
            return juce::String (hz / 1000.0f, 1) + "K";
        if (hz >= 1000.0f)
            return juce::String (hz / 1000.0f, 2) + "K";

        // juce::roundToInt rounds halves to even; the readouts round them away from zero.
        return juce::String ((int) std::lround (hz));
    }

    GainLabelBoxes gainLabelBoxes (const NodeTable& nodes, juce::Rectangle<float> plot)
    {
        const auto reach = draggedNodeRadius + 0.5f * nodeOutlineWidth;
        GainLabelBoxes boxes;

        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const auto y = gainToY (gainGridDb[i], plot);
            // By default a label box ends at x = 38. Any active node within 8 px plus its drawn
            // radius of the grid line pulls the box's right edge to 2 px short of that node's
            // outline.
            auto right = 38.0f;

            for (const auto& node : nodes)
            {
                const auto n = nodePosition (node, plot);

                if (node.active && std::abs (n.y - y) < 8.0f + reach)
                    right = std::min (right, std::floor (n.x - reach - 2.0f));
            }

            // A 16 px tall box centred on the grid line; its width never goes below zero when a
            // node crowds it.
            boxes[i] = { 2, (int) (y - 8.0f), std::max (0, (int) right - 2), 16 };
        }

        return boxes;
    }

    PointerReadout pointerReadout (juce::Point<float> p, juce::Rectangle<float> plot)
    {
        const auto gain = yToGain (p.y, plot);
        // Gains within 0.05 dB of zero read "0.0", so -0.04 does not show as "-0.0"; the "+" sign
        // appears only above that band.
        const auto shown = std::abs (gain) < 0.05f ? 0.0f : gain;
        return { frequencyText (xToFrequency (p.x, plot)), (gain > 0.05f ? "+" : "") + juce::String (shown, 1) };
    }

    ReadoutTags readoutTags (juce::Point<float> p, juce::Rectangle<float> plot, float gainTextWidth) noexcept
    {
        // The frequency tag stays within the plot's width (its point still at the pointer), which
        // also keeps it clear of the gain tag left of the plot.
        const auto t = plot.getBottom() + 2.0f;
        // The std::max keeps jlimit's bounds ordered when the plot is narrower than 42 px.
        const auto centre = juce::jlimit (plot.getX() + 21.0f, std::max (plot.getX() + 21.0f, plot.getRight() - 21.0f), p.x);
        return { { centre - 21.0f, t - 3.5f, 42.0f, 18.5f }, { 3.0f, p.y - 7.5f, gainTextWidth + 6.0f, 15.0f } };
    }

    MarkerPlace markerPlace (float frequencyHz, float levelDb, float strength, juce::Rectangle<float> plot) noexcept
    {
        // Markers are kept between 8 % and 88 % of the plot's height so that they and their labels
        // do not touch its edges.
        const auto yN = juce::jlimit (0.08f, 0.88f, levelDb / -84.0f);
        return { true, { frequencyToX (frequencyHz, plot), plot.getY() + yN * plot.getHeight() }, 1.8f * strength + 4.6f, strength };
    }

    MarkerLabelBoxes markerLabelBoxes (const MarkerPlaces& markers, juce::Rectangle<float> plot)
    {
        constexpr float width = 36.0f, height = 13.0f, step = height + 2.0f;
        const auto top = plot.getY() + 3.0f;

        std::array<size_t, 12> order;
        std::iota (order.begin(), order.end(), size_t { 0 });
        // Stronger markers claim label positions first, and the stable sort keeps index order
        // among equal strengths.
        std::stable_sort (order.begin(), order.end(),
                          [&markers] (size_t a, size_t b) { return markers[a].strength > markers[b].strength; });

        MarkerLabelBoxes boxes {};

        for (const auto i : order)
        {
            const auto& m = markers[i];

            if (! m.shown)
                continue;

            const auto x = juce::jlimit (plot.getX() + 2.0f, std::max (plot.getX() + 2.0f, plot.getRight() - 38.0f), m.centre.x - 18.0f);
            const auto placeAt = [&] (float y)
            {
                const juce::Rectangle<float> box (x, y, width, height);

                // Boxes still empty are unplaced slots. A new box also needs a 1 px gap from each
                // placed box.
                for (const auto& placed : boxes)
                    if (! placed.isEmpty() && box.intersects (placed.expanded (1.0f)))
                        return false;

                boxes[i] = box;
                return true;
            };

            auto placed = false;

            // Candidate positions go upward from just above the marker in steps of 15 px to the
            // plot's top, then downward below the marker. A marker that fits nowhere keeps an
            // empty box.
            for (auto y = std::max (m.centre.y - m.halfSize - 16.0f, top); y >= top && ! placed; y -= step)
                placed = placeAt (y);

            for (auto y = m.centre.y + m.halfSize + 3.0f; y + height <= plot.getBottom() && ! placed; y += step)
                placed = placeAt (y);
        }

        return boxes;
    }

    float ceilingToY (float ceilingDb, juce::Rectangle<float> plot) noexcept
    {
        // Ceilings below -18 dB sit at the bottom and those above -3 dB at one sixth of the
        // height; for example, -9 dB gives 0.5. The result is then kept 3 px inside the plot.
        const auto f = ceilingDb < -18.0f ? 1.0f : (ceilingDb > -3.0f ? 1.0f / 6.0f : ceilingDb / -18.0f);
        const auto top = plot.getY() + 3.0f;
        return juce::jlimit (top, std::max (top, plot.getBottom() - 3.0f), plot.getY() + f * plot.getHeight());
    }
} // namespace AnalyzerGeometry

juce::String nodeLabel (int index, int type)
{
    const auto lowCut = (int) EqNodeType::lowCut, bell = (int) EqNodeType::bell, highShelf = (int) EqNodeType::highShelf;

    // The four first slots have fixed names only while they keep their expected types; any other
    // combination gets a letter for the type and a 1-based index, such as "N6" for a bell in slot
    // 5.
    if (index == 0 && type == lowCut)
        return "SUB";
    if (index == 1 && type == bell)
        return "F1";
    if (index == 2 && type == bell)
        return "F2";
    if (index == 3 && type == highShelf)
        return "AIR";

    const auto* letter = type == lowCut ? "S" : (type == highShelf ? "H" : "N");
    return juce::String (letter) + juce::String (index + 1);
}

juce::Colour nodeColour (const EqNode& node, int index, juce::Colour accent, juce::Colour analyserAccent, bool live)
{
    // Precedence: grey when not live or bypassed, then solo, then type, then slot. Slots from 4 on
    // mix 45 % of the analyser accent into the accent.
    if (! live || node.bypassed)
        return juce::Colour (0xFF525B6B);
    if (node.solo)
        return TulmaraTheme::statusRose;
    if (node.type == EqNodeType::highShelf)
        return analyserAccent;
    if (node.type == EqNodeType::lowCut)
        return TulmaraTheme::statusGreen;
    if (index < 4)
        return accent;

    return accent.interpolatedWith (analyserAccent, 0.45f);
}
