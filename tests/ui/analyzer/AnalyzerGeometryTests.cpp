// Pixel mappings of the plot, the handle geometry shared by drawing and hit testing, node labels,
// frequency texts and the hover help lookup.

#include "AnalyzerTestSupport.h"

#include "ui/theme/FontTable.h"

#include <cmath>
#include <vector>

using namespace AnalyzerTestSupport;
using namespace AnalyzerGeometry;

// Checks the analyzer plot's geometry without a view: the plot rectangle taken from a window size,
// the frequency, gain, level, reduction and ceiling mappings between values and pixels, the handle
// and badge layout that hit testing must agree with, node picking by radius, label and readout
// texts, and the placement of marker and gain labels so that they neither overlap nor cover a
// node. Every geometry call takes the rectangle from plotArea, so each case derives it from a view
// size first and then compares positions against fractions of that rectangle. The last test drives
// a real view through ViewFixture to check that getHelpAt picks the entry of the topmost region
// and changes no state.
TEST (AnalyzerGeometry, MappingsSpanThePlotAndClampAtItsEdges)
{
    // Default, minimum and maximum window sizes, and one too small for any plot.
    const juce::Point<float> sizes[] = { { 922, 392 }, { 642, 232 }, { 1702, 932 }, { 50, 40 } };

    for (const auto size : sizes)
    {
        SCOPED_TRACE (size.toString());
        const auto p = plotArea (size.x, size.y);
        // The plot keeps 46 px on the left, 10 on the right, 32 at the top and 28 at the bottom,
        // and it never gets a negative size. For 922 by 392 it is (46, 32, 866, 332).
        EXPECT_EQ (p, juce::Rectangle<float> (46.0f, 32.0f, std::max (0.0f, size.x - 56.0f), std::max (0.0f, size.y - 60.0f)));

        struct FrequencyCase { float hz, norm; };
        // Frequencies map on a log scale from 20 Hz to 20 kHz, one decade per third of the width.
        // 5 Hz and 30 kHz lie outside that range and must clamp to the edges.
        const FrequencyCase frequencies[] = { { 5.0f, 0.0f }, { 20.0f, 0.0f }, { 200.0f, 1.0f / 3.0f }, { 2000.0f, 2.0f / 3.0f },
                                              { 20000.0f, 1.0f }, { 30000.0f, 1.0f } };

        for (const auto& f : frequencies)
        {
            const auto x = frequencyToX (f.hz, p);
            // The tolerance grows with the width but never drops below 1e-3 px, so in the
            // zero-width plot every frequency must map onto its left edge.
            EXPECT_NEAR (x, p.getX() + f.norm * p.getWidth(), 1.0e-3f * std::max (1.0f, p.getWidth())) << f.hz;

            // A plot one pixel wide or less cannot be inverted in any useful way, so the round
            // trip is checked only for real plots.
            if (p.getWidth() > 1.0f)
            {
                // Going back from x gives the clamped frequency within 0.2 percent: 5 Hz returns
                // 20 Hz and 30 kHz returns 20 kHz.
                EXPECT_NEAR (xToFrequency (x, p), juce::jlimit (20.0f, 20000.0f, f.hz), 0.002f * f.hz) << f.hz;
            }
        }

        // Points left or right of the plot clamp too. At the right edge half a hertz of float
        // error is allowed near 20 kHz.
        EXPECT_FLOAT_EQ (xToFrequency (p.getX() - 30.0f, p), 20.0f);
        EXPECT_NEAR (xToFrequency (p.getRight() + 30.0f, p), 20000.0f, 0.5f);

        struct GainCase { float db, norm; };
        // Gain is linear from +12 dB at the top to -12 dB at the bottom, so 6 dB sits a quarter of
        // the way down and 0 dB in the middle. 30 dB and -40 dB clamp to the edges.
        const GainCase gains[] = { { 12.0f, 0.0f }, { 30.0f, 0.0f }, { 6.0f, 0.25f }, { 0.0f, 0.5f }, { -12.0f, 1.0f }, { -40.0f, 1.0f } };

        for (const auto& g : gains)
        {
            EXPECT_NEAR (gainToY (g.db, p), p.getY() + g.norm * p.getHeight(), 1.0e-3f) << g.db;

            if (p.getHeight() > 1.0f)
            {
                EXPECT_NEAR (yToGain (gainToY (g.db, p), p), juce::jlimit (-12.0f, 12.0f, g.db), 1.0e-3f) << g.db;
            }
        }

        // Pointer positions beyond the top or bottom edge read as the end values of the gain
        // range.
        EXPECT_FLOAT_EQ (yToGain (p.getY() - 5.0f, p), 12.0f);
        EXPECT_FLOAT_EQ (yToGain (p.getBottom() + 5.0f, p), -12.0f);

        struct LevelCase { float db, levelNorm, reductionNorm; };
        // Level puts 0 dB at the top and -42 dB halfway, so a linear scale through these points
        // reaches the bottom at -84 dB; -100 dB clamps there and louder levels stay at the top.
        // Reduction runs downward from 0 dB, with 3 dB a sixth and 9 dB half the height, so 18 dB
        // reaches the bottom and 30 dB clamps.
        const LevelCase levels[] = { { 3.0f, 0.0f, 1.0f / 6.0f }, { 0.0f, 0.0f, 0.0f }, { -42.0f, 0.5f, 0.0f },
                                     { -100.0f, 1.0f, 0.0f }, { 9.0f, 0.0f, 0.5f }, { 30.0f, 0.0f, 1.0f } };

        for (const auto& l : levels)
        {
            EXPECT_NEAR (levelToY (l.db, p), p.getY() + l.levelNorm * p.getHeight(), 1.0e-3f) << l.db;
            EXPECT_NEAR (reductionToY (l.db, p), p.getY() + l.reductionNorm * p.getHeight(), 1.0e-3f) << l.db;
        }
    }
}

TEST (AnalyzerGeometry, DisplayPointsLieAtTheirTrueFrequencyAtEverySampleRate)
{
    const auto p = plotArea (922.0f, 392.0f);

    for (const auto rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        // The highest display frequency is 48 percent of the sample rate, capped at 20 kHz. 22050
        // Hz gives 10584 Hz, while 44100 Hz and above give 20000 Hz.
        const auto top = std::min (0.48f * rate, 20000.0f);

        for (const int j : { 0, 42, 100, 127 })
        {
            const auto hz = displayPointFrequency (j, top);
            // Points are spaced evenly in log frequency from 20 Hz to top, so index j lies j/127
            // of the way between log 20 and log top.
            EXPECT_NEAR (std::log (hz), std::log (20.0f) + (float) j / 127.0f * std::log (top / 20.0f), 1.0e-4f);
            // The point's x is that of its frequency on the grid, not j / 127 of the width.
            EXPECT_NEAR (frequencyToX (hz, p), p.getX() + frequencyToNorm (hz) * p.getWidth(), 1.0e-3f);
        }

        // The last point lands on the top frequency itself. At low sample rates the curve
        // therefore ends before the right edge instead of being stretched to reach it.
        EXPECT_NEAR (frequencyToX (displayPointFrequency (127, top), p), frequencyToX (top, p), 0.01f);
    }
}

TEST (AnalyzerGeometry, HandlesAndNodesAreHitStrictlyInsideTheirRadii)
{
    const auto p = plotArea (922.0f, 392.0f);
    AnalyzerGeometry::NodeTable nodes {};
    // Node 3 is the reference node for most of the handle cases.
    nodes[3] = makeActiveEqNode (EqNodeType::bell, 1000.0f, 0.0f, 1.2f);
    nodes[5] = makeActiveEqNode (EqNodeType::bell, 1000.0f, -11.5f, 8.0f); // in the lowest 34 px
    nodes[7] = makeActiveEqNode (EqNodeType::bell, 3000.0f, 0.0f, 2.0f);
    nodes[9] = nodes[7]; // two nodes at one place: equal distances

    const auto n3 = nodePosition (nodes[3], p);
    const auto h3 = handleLayout (nodes[3], p);
    // Node 5 sits near the bottom edge, so its layout is expected to flip its badges.
    const auto h5 = handleLayout (nodes[5], p);

    struct Case
    {
        const char* name;
        juce::Point<float> point;
        int index;
        NodeHandle expected;
    };

    // A badge is hit up to 8 px from its centre and a width handle up to 10 px, both inclusive, as
    // the 8.01 and 10.01 px cases show. The node's centre yields no handle, and neither does an
    // inactive slot or an index beyond the table.
    const Case handles[] = {
        { "solo badge centre", h3.solo, 3, NodeHandle::soloButton },
        { "bypass badge 22.5 px below", n3 + juce::Point<float> (0.0f, 22.5f), 3, NodeHandle::bypassButton },
        { "delete badge at 8 px", h3.remove + juce::Point<float> (8.0f, 0.0f), 3, NodeHandle::deleteButton },
        { "delete badge just past 8 px", h3.remove + juce::Point<float> (8.01f, 0.0f), 3, NodeHandle::none },
        { "low width handle at 10 px", h3.lowWidth + juce::Point<float> (0.0f, -10.0f), 3, NodeHandle::lowWidth },
        { "high width handle past 10 px", h3.highWidth + juce::Point<float> (0.0f, -10.01f), 3, NodeHandle::none },
        { "node body is never a handle", n3, 3, NodeHandle::none },
        { "a low node's badges sit above it", h5.bypass, 5, NodeHandle::bypassButton },
        { "not below it", nodePosition (nodes[5], p) + juce::Point<float> (0.0f, 22.5f), 5, NodeHandle::none },
        { "inactive node", h3.solo, 4, NodeHandle::none },
        { "index outside the table", h3.solo, 12, NodeHandle::none },
    };

    for (const auto& c : handles)
        EXPECT_EQ (hitTestHandle (nodes, c.point, c.index, p), c.expected) << c.name;

    // A direction of -1 marks the flipped layout, which puts the badges above the node.
    EXPECT_LT (h5.bypass.y, nodePosition (nodes[5], p).y);
    EXPECT_FLOAT_EQ (h5.direction, -1.0f);

    // A narrow node keeps its width handles 16 px away; handles stay 4 px inside the plot.
    EXPECT_FLOAT_EQ (handleLayout (nodes[5], p).lowWidth.x, nodePosition (nodes[5], p).x - 16.0f);
    // At 21 Hz the node is about 6 px from the left edge, and Q 0.3 spreads its handles far apart,
    // so this node exercises the clamp.
    auto edge = makeActiveEqNode (EqNodeType::bell, 21.0f, 0.0f, 0.3f);
    EXPECT_FLOAT_EQ (handleLayout (edge, p).lowWidth.x, p.getX() + 4.0f);

    struct NearCase
    {
        const char* name;
        juce::Point<float> point;
        float radius;
        int expected;
    };

    const auto n7 = nodePosition (nodes[7], p);
    // The hover radius of 16 px is exclusive, while the press and wheel radii reach at least 16.5
    // and 17.5 px. The 3-4-5 offset puts the point exactly 5 px from node 7 and from its copy in
    // slot 9, and the lower index wins. With a large radius the nearest node is chosen, here node
    // 3 over node 5 at the same frequency.
    const NearCase near[] = {
        { "exactly 16 px is outside", n3 + juce::Point<float> (0.0f, -16.0f), hoverRadius, -1 },
        { "just inside 16 px", n3 + juce::Point<float> (0.0f, -15.99f), hoverRadius, 3 },
        { "16.5 px counts for a press", n3 + juce::Point<float> (0.0f, -16.5f), pressRadius, 3 },
        { "17.5 px counts for the wheel", n3 + juce::Point<float> (0.0f, -17.5f), wheelRadius, 3 },
        { "equal distance: lower index", n7 + juce::Point<float> (-3.0f, 4.0f), hoverRadius, 7 },
        { "nearer wins", n3 + juce::Point<float> (2.0f, 0.0f), 1000.0f, 3 },
    };

    for (const auto& c : near)
        EXPECT_EQ (nearestNode (nodes, c.point, c.radius, p), c.expected) << c.name;
}

TEST (AnalyzerGeometry, NodeLabelsAndFrequencyTexts)
{
    struct LabelCase { int index; EqNodeType type; const char* expected; };
    // In these cases slots 0 to 3 with their usual types are named SUB, F1, F2 and AIR. Other
    // combinations get a type letter, N for a bell, H for a high shelf and S for a low cut,
    // followed by the one-based slot number.
    const LabelCase labels[] = { { 0, EqNodeType::lowCut, "SUB" }, { 1, EqNodeType::bell, "F1" }, { 2, EqNodeType::bell, "F2" },
                                 { 3, EqNodeType::highShelf, "AIR" }, { 4, EqNodeType::bell, "N5" }, { 0, EqNodeType::bell, "N1" },
                                 { 3, EqNodeType::bell, "N4" }, { 0, EqNodeType::highShelf, "H1" }, { 11, EqNodeType::lowCut, "S12" } };

    for (const auto& l : labels)
        EXPECT_EQ (nodeLabel (l.index, (int) l.type), l.expected);

    // A type number beyond the enumeration gets the bell's letter.
    EXPECT_EQ (nodeLabel (6, 9), "N7");

    struct TextCase { float hz; const char* expected; };
    // From 10 kHz up the text shows kHz with one decimal, from 1 kHz with two, and below that a
    // rounded integer. The style is chosen before rounding, so 9999.6 Hz reads 10.00K and 999.6 Hz
    // reads 1000 instead of switching to the next style.
    const TextCase texts[] = { { 12500.0f, "12.5K" }, { 3400.0f, "3.40K" }, { 480.0f, "480" }, { 480.5f, "481" },
                               { 9999.6f, "10.00K" }, { 999.6f, "1000" }, { 20.0f, "20" } };

    for (const auto& t : texts)
        EXPECT_EQ (frequencyText (t.hz), t.expected) << t.hz;
}

TEST (AnalyzerGeometry, PointerReadoutTextsFollowTheGrid)
{
    struct Case
    {
        juce::Point<float> viewSize;
        float xN, yN;
        const char* frequency;
        const char* gain;
    };

    // The pointer is placed at fractions of the plot. Halfway across is the log midpoint of 20 Hz
    // and 20 kHz, about 632 Hz, and 90 percent across is about 10024 Hz, shown as 10.0K. Positive
    // gains carry a plus sign, and 0.99 of the height gives 12 - 23.76 = -11.76, shown as -11.8.
    const Case cases[] = {
        { { 922, 392 }, 0.0f, 0.0f, "20", "+12.0" },
        { { 922, 392 }, 1.0f / 3.0f, 0.25f, "200", "+6.0" },
        { { 922, 392 }, 0.5f, 0.5f, "632", "0.0" },
        { { 922, 392 }, 0.5f, 0.501f, "632", "0.0" }, // -0.02 dB shows no sign
        { { 922, 392 }, 2.0f / 3.0f, 0.75f, "2.00K", "-6.0" },
        { { 922, 392 }, 0.9f, 0.99f, "10.0K", "-11.8" },
        { { 642, 232 }, 0.0f, 0.0f, "20", "+12.0" },
        { { 642, 232 }, 2.0f / 3.0f, 0.25f, "2.00K", "+6.0" },
        { { 1702, 932 }, 1.0f / 3.0f, 0.75f, "200", "-6.0" },
    };

    for (const auto& c : cases)
    {
        const auto p = plotArea (c.viewSize.x, c.viewSize.y);
        const auto readout = pointerReadout ({ p.getX() + c.xN * p.getWidth(), p.getY() + c.yN * p.getHeight() }, p);
        EXPECT_EQ (readout.frequency, juce::String (c.frequency)) << c.viewSize.toString() << " at " << c.xN;
        EXPECT_EQ (readout.gain, juce::String (c.gain)) << c.viewSize.toString() << " at " << c.yN;
    }
}

TEST (AnalyzerGeometry, MarkerLabelsNeverOverlap)
{
    // Where each marker's label is expected to end up, relative to its preferred spot above the
    // marker.
    enum Where { atPlace, above, below, leftOut };

    struct Marker
    {
        // Strength decides which of two colliding labels gives way.
        float hz, levelDb, strength;
        Where where;
    };

    struct Case
    {
        const char* name;
        juce::Point<float> viewSize;
        std::vector<Marker> markers;
    };

    const juce::Point<float> standard { 922, 392 };
    // At 531 and 581 Hz the markers are about 11 px apart, close enough for their 36 px labels to
    // collide, so the stronger label keeps its place. The 90 px window leaves a plot only 30 px
    // tall, where the second label finds no free spot.
    const Case cases[] = {
        { "apart, both at their places", standard, { { 200.0f, -30.0f, 0.5f, atPlace }, { 5000.0f, -30.0f, 0.4f, atPlace } } },
        { "531 and 581 Hz: the weaker moves up", standard, { { 531.0f, -30.0f, 0.4f, above }, { 581.0f, -31.0f, 0.7f, atPlace } } },
        { "equal strength: the earlier slot stays", standard, { { 1100.0f, -40.0f, 0.5f, atPlace }, { 1310.0f, -40.0f, 0.5f, above } } },
        { "a cluster stacks up", standard,
          { { 1000.0f, -40.0f, 0.9f, atPlace }, { 1040.0f, -40.0f, 0.7f, above }, { 1080.0f, -40.0f, 0.5f, above },
            { 1120.0f, -40.0f, 0.3f, above } } },
        { "at the top: below the diamond", standard, { { 3000.0f, 0.0f, 0.8f, atPlace }, { 3100.0f, 0.0f, 0.2f, below } } },
        { "no room: the weaker is left out", { 922, 90 }, { { 3000.0f, -40.0f, 0.8f, atPlace }, { 3100.0f, -40.0f, 0.2f, leftOut } } },
        { "at the plot's right edge", standard, { { 19000.0f, -20.0f, 0.3f, above }, { 20000.0f, -20.0f, 0.6f, atPlace } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto p = plotArea (c.viewSize.x, c.viewSize.y);
        MarkerPlaces places {};

        for (size_t i = 0; i < c.markers.size(); ++i)
            places[i + 2] = markerPlace (c.markers[i].hz, c.markers[i].levelDb, c.markers[i].strength, p);

        const auto boxes = markerLabelBoxes (places, p);

        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const auto& box = boxes[i];

            // An empty box means the label is not drawn. Every drawn label must belong to a shown
            // place, lie fully inside the plot and overlap no later box.
            if (box.isEmpty())
                continue;

            EXPECT_TRUE (places[i].shown) << i;
            EXPECT_TRUE (p.contains (box)) << i << ": " << box.toString();
            EXPECT_FLOAT_EQ (box.getWidth(), 36.0f);
            EXPECT_FLOAT_EQ (box.getHeight(), 13.0f);
            // Labels are 36 by 13 px, centred on the marker's x but kept 2 px inside either side
            // of the plot, so at 20 kHz the box is pushed left to p.getRight() - 38.
            EXPECT_FLOAT_EQ (box.getX(), juce::jlimit (p.getX() + 2.0f, p.getRight() - 38.0f, places[i].centre.x - 18.0f)) << i;

            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE (box.intersects (boxes[j])) << i << " and " << j;
        }

        for (size_t i = 0; i < c.markers.size(); ++i)
        {
            const auto& m = places[i + 2];
            const auto& box = boxes[i + 2];
            // The preferred top of a label is 16 px above the marker's upper extent, but never
            // closer than 3 px to the top of the plot.
            const auto place = std::max (m.centre.y - m.halfSize - 16.0f, p.getY() + 3.0f);

            switch (c.markers[i].where)
            {
                case atPlace: EXPECT_FLOAT_EQ (box.getY(), place) << i; break;
                // "Above" means wholly above the preferred spot, and "below" means starting under
                // the marker's lower extent.
                case above:   EXPECT_LT (box.getBottom(), place) << i; break;
                case below:   EXPECT_GT (box.getY(), m.centre.y + m.halfSize) << i; break;
                case leftOut: EXPECT_TRUE (box.isEmpty()) << i; break;
            }
        }
    }
}

TEST (AnalyzerGeometry, GainLabelsStayClearOfANodeAtThePlotsEdge)
{
    // The five gain grid rows from top to bottom, in the same order as gainGridDb and the returned
    // boxes.
    const char* texts[] = { "+12", "+6", "0 DB", "-6", "-12" };
    const auto sub = makeActiveEqNode (EqNodeType::lowCut, 20.0f, 0.0f, 1.0f);
    auto inactive = sub;
    inactive.active = false;

    struct Case
    {
        const char* name;
        juce::Point<float> viewSize;
        EqNode node;
        int movedLabel; // -1: none
    };

    // A low cut at 20 Hz and 0 dB sits at the left edge on the 0 dB row, so only that label has to
    // narrow, and at 100 Hz the node is clear of every label. Bells at 20 Hz move the label on
    // their row, and between rows +5 dB moves the +6 label while -1 dB moves the 0 DB label.
    const Case cases[] = {
        { "SUB at 20 Hz", { 922, 392 }, sub, 2 },
        { "SUB at 20 Hz, smallest window", { 642, 232 }, sub, 2 },
        { "SUB at 20 Hz, largest window", { 1702, 932 }, sub, 2 },
        { "SUB at 100 Hz", { 922, 392 }, makeActiveEqNode (EqNodeType::lowCut, 100.0f, 0.0f, 1.0f), -1 },
        { "bell at 20 Hz, +6 dB", { 922, 392 }, makeActiveEqNode (EqNodeType::bell, 20.0f, 6.0f, 1.0f), 1 },
        { "bell at 20 Hz, -12 dB", { 922, 392 }, makeActiveEqNode (EqNodeType::bell, 20.0f, -12.0f, 1.0f), 4 },
        { "bell at 20 Hz, +5 dB, between the rows", { 922, 392 }, makeActiveEqNode (EqNodeType::bell, 20.0f, 5.0f, 1.0f), 1 },
        { "bell at 21 Hz, -1 dB, between the rows", { 922, 392 }, makeActiveEqNode (EqNodeType::bell, 21.0f, -1.0f, 1.0f), 2 },
        { "inactive node at 20 Hz", { 922, 392 }, inactive, -1 },
    };

    TulmaraTheme::HardwareLookAndFeel lf;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto p = plotArea (c.viewSize.x, c.viewSize.y);
        NodeTable nodes {};
        nodes[5] = c.node;
        const auto boxes = gainLabelBoxes (nodes, p);

        for (size_t i = 0; i < boxes.size(); ++i)
        {
            // A label that is not moved is a 36 by 16 box at x 2, centred on its grid line, with
            // its top truncated to an integer.
            const juce::Rectangle<int> standard { 2, (int) (gainToY (gainGridDb[i], p) - 8.0f), 36, 16 };

            if ((int) i != c.movedLabel)
            {
                EXPECT_EQ (boxes[i], standard) << texts[i];
                continue;
            }

            // Clear of the disc even while the node is dragged, on the same line, its text still
            // readable in the narrower box at every typeface and the largest font scale.
            const auto discLeft = nodePosition (c.node, p).x - draggedNodeRadius - 0.5f * nodeOutlineWidth;
            EXPECT_LT ((float) boxes[i].getRight(), discLeft) << texts[i];
            EXPECT_EQ (boxes[i].getX(), standard.getX());
            EXPECT_EQ (boxes[i].getY(), standard.getY());
            EXPECT_EQ (boxes[i].getHeight(), standard.getHeight());

            lf.fontScale = 4.0f;

            for (int font = 0; font < TulmaraTheme::numFonts; ++font)
            {
                lf.fontIndex = font;
                // The fitted font asks for 8.6 px, and in the narrowed box each typeface must keep
                // at least 8 px.
                const auto fitted = lf.makeFittedFont (texts[i], (float) boxes[i].getWidth(), (float) boxes[i].getHeight(), 8.6f);
                EXPECT_GE (fitted.getHeight(), 8.0f) << texts[i] << " in font " << font;
            }
        }
    }
}

TEST (AnalyzerGeometry, CeilingLineHeight)
{
    const auto p = plotArea (922.0f, 392.0f); // top 32, height 332, bottom 364
    const auto tiny = plotArea (922.0f, 64.0f); // height 4

    struct Case
    {
        float ceilingDb;
        juce::Rectangle<float> plot;
        float y;
    };

    // Ceiling lines drop 18 dB over the full height from the top, so -9 dB lies halfway at 198 and
    // -12 dB two thirds of the way down. Ceilings above -3 dB stay at the -3 dB position a sixth
    // down, and those below about -17.8 dB stop 3 px above the bottom at 361. In the 4 px plot the
    // case expects 35 rather than the halfway 34.
    const Case cases[] = {
        { 6.0f, p, 32.0f + 332.0f / 6.0f },
        { -3.0f, p, 32.0f + 332.0f / 6.0f },
        { -9.0f, p, 198.0f },
        { -12.0f, p, 32.0f + 332.0f * 2.0f / 3.0f },
        { -18.0f, p, 361.0f },
        { -30.0f, p, 361.0f },
        { -9.0f, tiny, 35.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (ceilingToY (c.ceilingDb, c.plot), c.y, 1.0e-3f) << c.ceilingDb << " in " << c.plot.toString();
}

TEST (AnalyzerHelp, EachRegionGivesItsEntry)
{
    // The node table edited here is the processor's own, and the view reads it for its help
    // lookup.
    ViewFixture f;
    auto& v = *f.view;
    auto& nodes = f.processor->eqNodes;
    nodes[1] = makeActiveEqNode (EqNodeType::bell, 480.0f, 3.0f, 1.2f);
    nodes[6] = makeActiveEqNode (EqNodeType::bell, 4000.0f, 6.0f, 2.5f);
    nodes[8] = makeActiveEqNode (EqNodeType::bell, 200.0f, 11.0f, 1.0f);
    const auto p = f.plot();
    const auto n1 = nodePosition (nodes[1], p);
    const auto h1 = handleLayout (nodes[1], p);
    const auto n8 = nodePosition (nodes[8], p);

    // A node right under the DETECT button, to show the button wins.
    nodes[9] = makeActiveEqNode (EqNodeType::bell, xToFrequency (230.0f, p), 12.0f, 1.0f);

    // Badges and width handles are offered only for the selected node, so node 1 is selected
    // before the lookups.
    v.selectedNode = 1;

    struct Case
    {
        const char* name;
        juce::Point<int> point;
        juce::String title;
    };

    // Node titles carry the label, the rounded frequency and Q with two decimals. Points exactly
    // 16 px from a node fall back to the plot's general entry.
    const Case cases[] = {
        { "DETECT over a node", { 230, 20 }, "ON-DEMAND RESONANCE & HARSHNESS DETECTOR" },
        { "FREEZE left edge", { 268, 5 }, "FREEZE / UNFREEZE DETECTED FREQUENCIES" },
        { "FREEZE right edge is outside", { 324, 10 }, "GRAPHIC RESONANCE EQUALIZER" },
        { "selected node's bypass 22.5 px away", n1.translated (0.0f, 22.5f).roundToInt(), "NODE BYPASS (O)" },
        { "its delete badge", h1.remove.roundToInt(), "DELETE NODE (X)" },
        { "its solo badge", h1.solo.roundToInt(), "RESONANCE AUDITION SOLO (S)" },
        { "its width handle", h1.highWidth.roundToInt(), "NODE WIDTH HANDLE (Q 1.20)" },
        { "selected node itself", n1.roundToInt(), "NODE F1 (480 HZ  |  Q 1.20)" },
        { "another node within 16 px", (n8 + juce::Point<float> (5.0f, 0.0f)).roundToInt(), "NODE N9 (200 HZ  |  Q 1.00)" },
        { "exactly 16 px from a node", (n8 + juce::Point<float> (0.0f, 16.0f)).roundToInt(), "GRAPHIC RESONANCE EQUALIZER" },
        { "empty plot", { 860, 300 }, "GRAPHIC RESONANCE EQUALIZER" },
    };

    // A copy of the table, kept to show that the lookups move no node.
    const auto before = nodes;

    for (const auto& c : cases)
        EXPECT_EQ (v.getHelpAt (c.point).title, c.title) << c.name;

    // Another node's badges are not asked for while node 1 has the focus.
    const auto h6 = handleLayout (nodes[6], p);
    // Node 6's bypass position is a real badge spot, yet it yields the plot entry because node 6
    // is not the selected node.
    EXPECT_EQ (v.getHelpAt (h6.bypass.roundToInt()).title, "GRAPHIC RESONANCE EQUALIZER");

    // Looking up help must change neither the selection nor the hover state.
    EXPECT_EQ (v.selectedNode, 1);
    EXPECT_EQ (v.hoverNode, -1);

    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ (nodes[i].freq, before[i].freq);
}
