// Node gestures with synthesised mouse events on a real processor: the node table, the four node
// parameters, the undo history after each gesture, and double-clicks that must add no node.

#include "AnalyzerTestSupport.h"

#include "processor/ParameterLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace AnalyzerTestSupport;
using namespace AnalyzerGeometry;

namespace
{
    // Drives the analyzer view with synthesised JUCE mouse events against a real processor and
    // checks what each gesture leaves behind: node positions and types, the values of the
    // parameters tied to the fixed slots, the undo history entries added and the change
    // notifications sent. GestureFixture turns the view's mouse callbacks into press, release,
    // drag, hover and click sequences, and it records the history size at construction so that
    // entries() counts only what a gesture added. Tests that seed nodes first push an undo
    // snapshot and reset that baseline. The last test listens to the parameters to check that
    // every write falls inside a host change gesture.
    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

    // Counts each onNodesChanged callback and remembers the history length at construction, so
    // that counting for a gesture starts from zero.
    struct GestureFixture : ViewFixture
    {
        GestureFixture()
        {
            view->onNodesChanged = [this] { ++notifications; };
            historyAtStart = processor->history.size();
        }

        float param (const char* id) const
        {
            // Reads the current plain value of a parameter by its ID.
            return processor->apvts.getRawParameterValue (id)->load();
        }

        juce::Point<float> nodeAt (int index) const
        {
            // Position of a slot's node in the view's current plot.
            return nodePosition (processor->eqNodes[(size_t) index], plot());
        }

        void press (juce::Point<float> p, juce::ModifierKeys mods = left, int clicks = 1)
        {
            // Each wrapper builds its event with mouseAt at a point in view coordinates and hands
            // it straight to the view's callback.
            view->mouseDown (mouseAt (*view, p, mods, clicks));
        }

        void release (juce::Point<float> p, juce::ModifierKeys mods = left, int clicks = 1)
        {
            view->mouseUp (mouseAt (*view, p, mods, clicks));
        }

        void hover (juce::Point<float> p)
        {
            view->mouseMove (mouseAt (*view, p, {}));
        }

        void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left)
        {
            // Both drag events carry the press point as their mouse-down position, and the
            // midpoint step lets the view see motion before the final position.
            press (from, mods);
            view->mouseDrag (mouseAt (*view, (from + to) * 0.5f, mods, 1, from));
            view->mouseDrag (mouseAt (*view, to, mods, 1, from));
            release (to, mods);
        }

        /** Clicks in a row as JUCE delivers them: each press and release carries its count, and
            every release from the second on is followed by a double-click event with that count. */
        void clicks (juce::Point<float> p, int count, juce::ModifierKeys mods = left)
        {
            for (int n = 1; n <= count; ++n)
            {
                press (p, mods, n);
                release (p, mods, n);

                if (n >= 2)
                    view->mouseDoubleClick (mouseAt (*view, p, mods, n));
            }
        }

        void doubleClick (juce::Point<float> p, juce::ModifierKeys mods = left) { clicks (p, 2, mods); }

        // History entries added since the baseline; tests that seed nodes move the baseline past
        // their setup.
        int entries() const { return (int) (processor->history.size() - historyAtStart); }

        int activeNodes() const
        {
            int n = 0;
            for (const auto& node : processor->eqNodes)
                n += node.active ? 1 : 0;
            return n;
        }

        size_t historyAtStart = 0;
        int notifications = 0;
    };

    namespace Ids = Tulmara::ParamIds;
} // namespace

TEST (AnalyzerGestures, DraggingMovesNodesAndWritesOnlyTheParameterNodes)
{
    struct Case
    {
        const char* name;
        int index;
        float toHz, toDb;
        const char* freqParam;
        float expectedParam;
    };

    // The cases expect bell 1's frequency parameter to stop at 2500 Hz and the low cut's at 500
    // Hz, so a drag beyond those values still moves the node but stores the limit. Slot 5 is tied
    // to no parameter.
    const Case cases[] = {
        { "bell 1 past its parameter range", 1, 3000.0f, -6.0f, Ids::bell1Freq, 2500.0f },
        { "low cut to 800 Hz stores 500 in its parameter", 0, 800.0f, 5.0f, Ids::lowCutHz, 500.0f },
        { "air shelf", 3, 12000.0f, 4.0f, Ids::highShelfHz, 12000.0f },
        { "free node 5 writes no parameter", 5, 700.0f, -3.0f, nullptr, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GestureFixture f;

        // Slot 5 is activated for its case, while the fixed slots keep the fixture's nodes.
        if (c.index == 5)
            f.processor->setEqNode (5, makeActiveEqNode (EqNodeType::bell, 2000.0f, 0.0f, 1.2f), false);

        const auto before = f.processor->eqNodes[(size_t) c.index];
        // Every frequency and gain parameter of the fixed slots, compared afterwards when a free
        // node is dragged.
        const float paramsBefore[] = { f.param (Ids::lowCutHz), f.param (Ids::bell1Freq), f.param (Ids::bell1Gain),
                                       f.param (Ids::bell2Freq), f.param (Ids::highShelfHz), f.param (Ids::highShelfGain) };

        // The target is where the requested frequency and gain would be drawn, so reading it back
        // gives the expected node values.
        const juce::Point<float> target { frequencyToX (c.toHz, f.plot()), gainToY (c.toDb, f.plot()) };
        f.drag (f.nodeAt (c.index), target);

        const auto& node = f.processor->eqNodes[(size_t) c.index];
        EXPECT_NEAR (node.freq, xToFrequency (target.x, f.plot()), 0.01f);
        // A low cut keeps 0 dB whatever the vertical movement.
        EXPECT_NEAR (node.gain, before.type == EqNodeType::lowCut ? 0.0f : yToGain (target.y, f.plot()), 1.0e-3f);
        EXPECT_EQ (node.type, before.type);
        // One drag, however many events it has, makes one history entry and one notification,
        // leaves the node selected and ends with no node being dragged.
        EXPECT_EQ (f.entries(), 1);
        EXPECT_EQ (f.notifications, 1);
        EXPECT_EQ (f.view->selectedNode, c.index);
        EXPECT_EQ (f.view->dragNode, -1);

        if (c.freqParam != nullptr)
        {
            // The stored value is checked within 2 percent of the expected one.
            EXPECT_NEAR (f.param (c.freqParam), c.expectedParam, 0.02f * c.expectedParam);
        }
        else
        {
            const float paramsAfter[] = { f.param (Ids::lowCutHz), f.param (Ids::bell1Freq), f.param (Ids::bell1Gain),
                                          f.param (Ids::bell2Freq), f.param (Ids::highShelfHz), f.param (Ids::highShelfGain) };
            // Dragging a free node must leave all six parameters unchanged.
            for (int i = 0; i < 6; ++i)
                EXPECT_FLOAT_EQ (paramsAfter[i], paramsBefore[i]);
        }
    }
}

// A hand hovers before it presses: the hovered node is then the press's focus, and its width
// handles reach into its disc at the plot's edges and with a narrow Q. Inside the drawn disc the
// press moves the node; a handle wins only outside it, and the hover cursor says which.
TEST (AnalyzerGestures, APressAfterHoverMovesTheNodeInsideItsDiscAndWidensOnlyOutside)
{
    struct Case
    {
        const char* name;
        int index;
        EqNode node;
        std::function<juce::Point<float> (const HandleLayout&)> where;
        bool viaCentre; // the pointer passes over the node's centre first, else arrives straight
        juce::Point<float> dragBy;
        juce::MouseCursor::StandardCursorType cursor;
        bool moves;
    };

    const auto sub = makeActiveEqNode (EqNodeType::lowCut, 20.0f, 0.0f, 1.0f);
    const auto air = makeActiveEqNode (EqNodeType::highShelf, 18000.0f, 3.0f, 1.0f);
    const auto narrow = makeActiveEqNode (EqNodeType::bell, 1000.0f, 0.0f, 4.0f);
    // The two cursors the hover must show: a dragging hand to move and a left-right arrow to
    // widen.
    const auto move = juce::MouseCursor::DraggingHandCursor, widen = juce::MouseCursor::LeftRightResizeCursor;
    const auto centre = [] (const HandleLayout& h) { return h.node; };
    // Builds a chooser for the point dx pixels right of the node's centre, or left of it for a
    // negative dx.
    const auto beside = [] (float dx) { return [dx] (const HandleLayout& h) { return h.node + juce::Point<float> (dx, 0.0f); }; };

    // Q 4 puts the width handles close to the node. Points up to 11.3 px from the centre, on the
    // outline ring, must still move the node, while 13 px and the handle centres widen it.
    const Case cases[] = {
        { "SUB at 20 Hz pressed at its centre", 0, sub, centre, true, { 80.0f, 0.0f }, move, true },
        { "AIR shelf at 18 kHz pressed at its centre", 3, air, centre, true, { -90.0f, 20.0f }, move, true },
        { "Q 4 pressed 7 px right of centre", 1, narrow, beside (7.0f), false, { 60.0f, -30.0f }, move, true },
        { "Q 4 pressed 7 px left of centre", 1, narrow, beside (-7.0f), true, { -60.0f, 30.0f }, move, true },
        { "Q 4 pressed on its outline ring, 10.6 px right", 1, narrow, beside (10.6f), false, { 50.0f, -20.0f }, move, true },
        { "Q 4 pressed on its outline ring, 11.3 px left", 1, narrow, beside (-11.3f), false, { -50.0f, 20.0f }, move, true },
        { "Q 4, its high handle outside the disc", 1, narrow, beside (13.0f), false, { 40.0f, 0.0f }, widen, false },
        { "Q 4, its low handle's centre", 1, narrow, [] (const HandleLayout& h) { return h.lowWidth; }, true, { -50.0f, 0.0f }, widen, false },
        { "SUB at 20 Hz, its high handle", 0, sub, [] (const HandleLayout& h) { return h.highWidth; }, true, { 40.0f, 0.0f }, widen, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GestureFixture f;
        f.processor->setEqNode (c.index, c.node, false);
        // The seeding is pushed as its own snapshot and the baseline moved past it, so the single
        // entry expected below belongs to the gesture.
        f.processor->pushUndoSnapshot();
        f.historyAtStart = f.processor->history.size();

        const auto before = f.processor->eqNodes[(size_t) c.index];
        const auto from = c.where (handleLayout (before, f.plot()));
        const auto to = from + c.dragBy;

        // Hovering the centre first puts the focus on the node before the pointer reaches the
        // press point.
        if (c.viaCentre)
            f.hover (f.nodeAt (c.index));

        f.hover (from);
        // By either route, the hover must focus this node and show the cursor of the action the
        // press will take.
        EXPECT_EQ (f.view->hoverNode, c.index);
        EXPECT_TRUE (f.view->getMouseCursor() == c.cursor);

        f.drag (from, to);
        const auto& after = f.processor->eqNodes[(size_t) c.index];

        if (c.moves)
        {
            // A move puts the node under the release point and keeps its Q.
            EXPECT_NEAR (after.freq, xToFrequency (to.x, f.plot()), 0.01f);
            EXPECT_FLOAT_EQ (after.q, before.q);
        }
        else
        {
            // A widening keeps the frequency, and Q follows the horizontal distance from the
            // unchanged node to the release point.
            const auto dx = std::abs (to.x - f.nodeAt (c.index).x);
            EXPECT_FLOAT_EQ (after.freq, before.freq);
            // In a plot 866 px wide, a 40 px distance gives 9.965784 * 40 / 866 ≈ 0.460 and so Q ≈
            // 1.09; results are clamped to 0.3 to 8.
            EXPECT_NEAR (after.q, juce::jlimit (0.3f, 8.0f, 0.5f / (9.965784f * dx / f.plot().getWidth())), 1.0e-3f);
        }

        EXPECT_EQ (f.entries(), 1);
    }
}

TEST (AnalyzerGestures, PressAndReleaseWithoutMovingMakesNoEntry)
{
    GestureFixture f;
    const auto n2 = f.nodeAt (2);
    // A click on a node selects it but changes nothing, so it adds no entry and sends no
    // notification.
    f.press (n2);
    f.release (n2);
    EXPECT_EQ (f.entries(), 0);
    EXPECT_EQ (f.notifications, 0);
    EXPECT_EQ (f.view->selectedNode, 2);

    // A drag that ends where it started: the history drops the equal snapshot.
    f.drag (n2, n2);
    EXPECT_EQ (f.entries(), 0);
}

TEST (AnalyzerGestures, WidthHandlesAltDragAndWheelSetQ)
{
    GestureFixture f;
    const auto w = f.plot().getWidth();

    struct WidthCase { float dx, expectedQ; };
    // Distances under 8 px count as 8, so a 4 px drag gives the Q for 8 px. 800 px would need a Q
    // below 0.3 and is clamped there.
    const WidthCase widths[] = {
        { 4.0f, juce::jlimit (0.3f, 8.0f, 0.5f / (9.965784f * 8.0f / w)) },
        { 40.0f, juce::jlimit (0.3f, 8.0f, 0.5f / (9.965784f * 40.0f / w)) },
        { 800.0f, 0.3f },
    };

    for (const auto& c : widths)
    {
        SCOPED_TRACE (c.dx);
        f.view->selectedNode = 2;
        const auto freq = f.processor->eqNodes[2].freq;
        const auto handle = handleLayout (f.processor->eqNodes[2], f.plot()).highWidth;
        const auto nx = f.nodeAt (2).x;
        // The handle is dragged sideways to dx pixels right of the node's centre.
        f.drag (handle, { nx + c.dx, handle.y });
        EXPECT_NEAR (f.processor->eqNodes[2].q, c.expectedQ, 1.0e-3f);
        EXPECT_FLOAT_EQ (f.processor->eqNodes[2].freq, freq) << "a width drag keeps the frequency";
    }

    const auto entriesBeforeAlt = f.entries();

    for (const auto precision : { false, true })
    {
        SCOPED_TRACE (precision);
        // The precision setting switches alt-drags and wheel steps to their finer rates.
        f.processor->userSettings.precisionScrollQ = precision;
        auto node = f.processor->eqNodes[1];
        node.q = 1.2f;
        f.processor->setEqNode (1, node, false);
        const auto start = f.nodeAt (1);
        // An alt-drag changes only Q, from the vertical movement. The 30 px sideways part is
        // ignored and the frequency kept.
        f.drag (start, start + juce::Point<float> (30.0f, -50.0f), left.withFlags (juce::ModifierKeys::altModifier));
        // Each pixel upward multiplies Q by 1.016, or by 1.0045 with precision, so 50 px take 1.2
        // to about 2.65, or to about 1.50.
        EXPECT_NEAR (f.processor->eqNodes[1].q, 1.2f * std::pow (precision ? 1.0045f : 1.016f, 50.0f), 1.0e-3f);
        EXPECT_FLOAT_EQ (f.processor->eqNodes[1].freq, node.freq);
    }

    // Each alt-drag adds one entry.
    EXPECT_EQ (f.entries() - entriesBeforeAlt, 2);

    // Wheel: one entry per accepted event; tiny deltas are ignored.
    struct WheelCase { bool precision; float deltaY; float factor; int entries; };
    // A step scales Q by 1.22 raised to deltaY times 4.2, or times 0.9 with precision. For -0.195
    // the factor is 1.22^-0.819, about 0.85. A deltaY of 0.00005 changes nothing and adds no
    // entry.
    const WheelCase wheels[] = {
        { false, 0.00005f, 1.0f, 0 },
        { true, 0.1f, std::pow (1.22f, 0.09f), 1 },
        { false, -0.195f, std::pow (1.22f, -0.195f * 4.2f), 1 },
    };

    for (const auto& c : wheels)
    {
        f.processor->userSettings.precisionScrollQ = c.precision;
        const auto q = f.processor->eqNodes[2].q;
        const auto entriesBefore = f.entries();
        // The fields are deltaX, deltaY, reversed, smooth and inertial.
        juce::MouseWheelDetails wheel { 0.0f, c.deltaY, false, false, false };
        // 17.5 px from the node lies inside the wheel radius but outside the hover radius.
        f.view->mouseWheelMove (mouseAt (*f.view, f.nodeAt (2) + juce::Point<float> (17.5f, 0.0f), {}), wheel);
        EXPECT_NEAR (f.processor->eqNodes[2].q, juce::jlimit (0.3f, 8.0f, q * c.factor), 1.0e-4f) << c.deltaY;
        EXPECT_EQ (f.entries() - entriesBefore, c.entries) << c.deltaY;
    }
}

TEST (AnalyzerGestures, BadgesSoloBypassAndDelete)
{
    GestureFixture f;
    auto& nodes = f.processor->eqNodes;
    // Node 5 is added and node 2 soloed before the baseline snapshot, so only the badge clicks are
    // counted.
    f.processor->setEqNode (5, makeActiveEqNode (EqNodeType::bell, 6000.0f, -4.0f, 2.0f), false);
    auto soloed = nodes[2];
    soloed.solo = true;
    f.processor->setEqNode (2, soloed, false);
    f.processor->pushUndoSnapshot();
    f.historyAtStart = f.processor->history.size();

    // Solo node 5: node 2 loses its solo; no entry.
    f.view->selectedNode = 5;
    // Soloing node 5 clears node 2's solo. Solo changes stay out of the history and send no
    // notification.
    f.press (handleLayout (nodes[5], f.plot()).solo);
    f.release (handleLayout (nodes[5], f.plot()).solo);
    EXPECT_TRUE (nodes[5].solo);
    EXPECT_FALSE (nodes[2].solo);
    EXPECT_EQ (f.entries(), 0);
    EXPECT_EQ (f.notifications, 0);

    // Bypassing the soloed node clears its solo; one entry.
    f.press (handleLayout (nodes[5], f.plot()).bypass);
    // Bypass is recorded and notified.
    EXPECT_TRUE (nodes[5].bypassed);
    EXPECT_FALSE (nodes[5].solo);
    EXPECT_EQ (f.entries(), 1);
    EXPECT_EQ (f.notifications, 1);

    // Soloing a bypassed node clears its bypass, again without an entry.
    f.press (handleLayout (nodes[5], f.plot()).solo);
    EXPECT_TRUE (nodes[5].solo);
    EXPECT_FALSE (nodes[5].bypassed);
    EXPECT_EQ (f.entries(), 1);

    // A click on empty space clears solos without an entry.
    f.press ({ 800.0f, 300.0f });
    EXPECT_FALSE (nodes[5].solo);
    // The click on empty space also clears the selection.
    EXPECT_EQ (f.view->selectedNode, -1);
    EXPECT_EQ (f.entries(), 1);

    // Delete badge of node 1: the parameters keep their values.
    const auto freqBefore = f.param (Ids::bell1Freq), gainBefore = f.param (Ids::bell1Gain);
    f.view->selectedNode = 1;
    // The delete badge only deactivates the slot and clears the selection; bell 1's parameters
    // keep their values.
    f.press (handleLayout (nodes[1], f.plot()).remove);
    EXPECT_FALSE (nodes[1].active);
    EXPECT_EQ (f.view->selectedNode, -1);
    EXPECT_FLOAT_EQ (f.param (Ids::bell1Freq), freqBefore);
    EXPECT_FLOAT_EQ (f.param (Ids::bell1Gain), gainBefore);
    EXPECT_EQ (f.entries(), 2);
    EXPECT_EQ (f.notifications, 2);
}

TEST (AnalyzerGestures, RightClickDeletesAndShiftClickCyclesTheType)
{
    GestureFixture f;
    auto& nodes = f.processor->eqNodes;
    const auto freqBefore = f.param (Ids::bell2Freq);

    // The fixture starts with four active slots, and a right click does something only with a node
    // under it.
    f.press ({ 800.0f, 300.0f }, right);
    EXPECT_EQ (f.entries(), 0) << "right click on empty space does nothing";
    EXPECT_EQ (f.activeNodes(), 4);

    f.view->selectedNode = 2;
    // A right click on a node deletes it in the same way as the badge, and the node's parameter
    // keeps its value.
    f.press (f.nodeAt (2), right);
    EXPECT_FALSE (nodes[2].active);
    EXPECT_EQ (f.view->selectedNode, -1);
    EXPECT_FLOAT_EQ (f.param (Ids::bell2Freq), freqBefore);
    EXPECT_EQ (f.entries(), 1);

    // High shelf -> low cut (gain 0, drawn at mid height) -> bell -> high shelf.
    auto shelf = nodes[3];
    // A nonzero shelf gain shows whether the type cycle resets the gain.
    shelf.gain = 5.0f;
    f.processor->setEqNode (3, shelf, false);
    const EqNodeType cycle[] = { EqNodeType::lowCut, EqNodeType::bell, EqNodeType::highShelf };

    for (const auto expected : cycle)
    {
        // Each shift-click advances the type by one; the release is sent without shift.
        f.press (f.nodeAt (3), left.withFlags (juce::ModifierKeys::shiftModifier));
        f.release (f.nodeAt (3));
        EXPECT_EQ (nodes[3].type, expected);
    }

    // Passing through the low cut zeroes the gain, which stays 0 through bell and shelf. One
    // delete plus three type changes make four entries.
    EXPECT_FLOAT_EQ (nodes[3].gain, 0.0f);
    EXPECT_EQ (f.entries(), 4);
    EXPECT_EQ (f.notifications, 4);
}

TEST (AnalyzerGestures, DoubleClicksResetOrAddButNeverAddStrayNodes)
{
    struct Case
    {
        const char* name;
        std::function<juce::Point<float> (GestureFixture&)> where;
        juce::ModifierKeys mods;
        int expectedActive;
        int expectedEntries;
    };

    // x 20 lies left of the plot, and the badge cases select node 1 first so that its badges
    // exist. A right double-click on a node deletes it with the first press and finds only empty
    // space for the second. On the bypass badge both presses toggle, leaving the node as it was
    // but adding two entries.
    const Case cases[] = {
        { "empty plot adds a bell in the first free slot", [] (GestureFixture&) { return juce::Point<float> (600.0f, 200.0f); }, left, 5, 1 },
        { "outside the plot does nothing", [] (GestureFixture&) { return juce::Point<float> (20.0f, 200.0f); }, left, 4, 0 },
        { "right double-click on a node deletes only", [] (GestureFixture& f) { return f.nodeAt (1); }, right, 3, 1 },
        { "right double-click on empty space adds nothing", [] (GestureFixture&) { return juce::Point<float> (600.0f, 200.0f); }, right, 4, 0 },
        { "on the delete badge deletes only",
          [] (GestureFixture& f) { f.view->selectedNode = 1; return handleLayout (f.processor->eqNodes[1], f.plot()).remove; }, left, 3, 1 },
        { "on the bypass badge toggles twice, adds nothing",
          [] (GestureFixture& f) { f.view->selectedNode = 1; return handleLayout (f.processor->eqNodes[1], f.plot()).bypass; }, left, 4, 2 },
        { "on a width handle adds nothing",
          [] (GestureFixture& f) { f.view->selectedNode = 1; return handleLayout (f.processor->eqNodes[1], f.plot()).highWidth; }, left, 4, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GestureFixture f;
        const auto point = c.where (f);
        f.doubleClick (point, c.mods);
        EXPECT_EQ (f.activeNodes(), c.expectedActive);
        EXPECT_EQ (f.entries(), c.expectedEntries);
        // Each history entry comes with one notification.
        EXPECT_EQ (f.notifications, c.expectedEntries);
    }

    // The added bell: first free slot, at the pointer, Q 1.35, no parameter written.
    GestureFixture f;
    const auto bellFreq = f.param (Ids::bell2Freq);
    // Slot 2 is freed first, so the added bell must go there rather than to a higher slot.
    f.doubleClick (f.nodeAt (2), right); // frees slot 2
    const juce::Point<float> at { 600.0f, 120.0f };
    // The bell takes its frequency and gain from the pointer and Q 1.35, and it writes nothing to
    // bell 2's parameters.
    f.doubleClick (at);
    const auto& added = f.processor->eqNodes[2];
    EXPECT_TRUE (added.active);
    EXPECT_EQ (added.type, EqNodeType::bell);
    EXPECT_NEAR (added.freq, xToFrequency (at.x, f.plot()), 0.01f);
    EXPECT_NEAR (added.gain, yToGain (at.y, f.plot()), 1.0e-3f);
    EXPECT_FLOAT_EQ (added.q, 1.35f);
    EXPECT_FLOAT_EQ (f.param (Ids::bell2Freq), bellFreq);
    EXPECT_EQ (f.view->selectedNode, 2);

    // A double-click on a node resets its gain and Q.
    auto node = f.processor->eqNodes[1];
    node.gain = -7.0f;
    node.q = 4.0f;
    f.processor->setEqNode (1, node, false);
    // The reset sets gain 0 and Q 1.2 and keeps the frequency.
    f.doubleClick (f.nodeAt (1));
    EXPECT_FLOAT_EQ (f.processor->eqNodes[1].gain, 0.0f);
    EXPECT_FLOAT_EQ (f.processor->eqNodes[1].q, 1.2f);
    EXPECT_FLOAT_EQ (f.processor->eqNodes[1].freq, node.freq);

    // With all twelve slots active nothing is added.
    for (int i = 0; i < numEqNodes; ++i)
        if (! f.processor->eqNodes[(size_t) i].active)
            f.processor->setEqNode (i, makeActiveEqNode (EqNodeType::bell, 100.0f + 50.0f * (float) i, 0.0f, 1.0f), false);

    const auto entries = f.entries();
    // With no free slot left, a double-click on the empty plot adds nothing and makes no entry.
    f.doubleClick ({ 880.0f, 340.0f });
    EXPECT_EQ (f.entries(), entries);
    EXPECT_EQ (f.activeNodes(), 12);
}

// A third click in a row arrives as another double-click: it must neither reset the node the
// second click added nor act on a node twice.
TEST (AnalyzerGestures, OnlyTheSecondClickOfARowAddsOrResets)
{
    struct Case
    {
        const char* name;
        bool onNode;
        int count;
    };

    const Case cases[] = {
        { "triple click on the empty plot", false, 3 },
        { "quadruple click on the empty plot", false, 4 },
        { "triple click on a node", true, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GestureFixture f;
        auto node = f.processor->eqNodes[1];
        node.q = 4.0f; // at 0 dB the reset leaves the node where the clicks land
        f.processor->setEqNode (1, node, false);
        f.processor->pushUndoSnapshot();
        // The seeding gets its own snapshot, so the one expected entry is the clicks' own.
        f.historyAtStart = f.processor->history.size();

        const juce::Point<float> empty { 600.0f, 120.0f };
        // clicks sends a double-click event after every release from the second one on, so longer
        // rows repeat the double-click, and only one of them may act.
        f.clicks (c.onNode ? f.nodeAt (1) : empty, c.count);

        EXPECT_EQ (f.entries(), 1);
        EXPECT_EQ (f.notifications, 1);
        // Clicks on the empty plot add one node, in slot 4, the first free slot while slots 0 to 3
        // are active. Clicks on node 1 only reset it.
        EXPECT_EQ (f.activeNodes(), c.onNode ? 4 : 5);

        if (! c.onNode)
        {
            const auto& added = f.processor->eqNodes[4];
            EXPECT_NEAR (added.gain, yToGain (empty.y, f.plot()), 1.0e-3f) << "the added node is not reset";
            EXPECT_FLOAT_EQ (added.q, 1.35f);
        }
    }
}

TEST (AnalyzerGestures, HoverKeepsTheFocusNodeOverItsBadgesAndSetsTheCursor)
{
    GestureFixture f;
    const auto n1 = f.nodeAt (1);

    struct Case
    {
        const char* name;
        int selected;
        juce::Point<float> point;
        int hoverNode;
        NodeHandle handle;
        juce::MouseCursor::StandardCursorType cursor;
    };

    // Hover takes the nearest node strictly within 16 px. With node 1 selected, its badges and
    // width handles keep it as the hover node and set the handle and cursor.
    const Case cases[] = {
        { "on a node", -1, n1 + juce::Point<float> (3.0f, 0.0f), 1, NodeHandle::body, juce::MouseCursor::DraggingHandCursor },
        { "exactly 16 px away", -1, n1 + juce::Point<float> (0.0f, -16.0f), -1, NodeHandle::none, juce::MouseCursor::NormalCursor },
        { "selected node's bypass 22.5 px below", 1, n1 + juce::Point<float> (0.0f, 22.5f), 1, NodeHandle::bypassButton,
          juce::MouseCursor::PointingHandCursor },
        { "its width handle", 1, handleLayout (f.processor->eqNodes[1], f.plot()).lowWidth, 1, NodeHandle::lowWidth,
          juce::MouseCursor::LeftRightResizeCursor },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        f.view->selectedNode = c.selected;
        // The hover node is cleared before each case so that no case inherits the previous one's
        // focus.
        f.view->hoverNode = -1;
        f.view->mouseMove (mouseAt (*f.view, c.point, {}));
        EXPECT_EQ (f.view->hoverNode, c.hoverNode);
        EXPECT_EQ (f.view->hoverHandle, c.handle);
        EXPECT_TRUE (f.view->mouseInPlot);
        EXPECT_TRUE (f.view->getMouseCursor() == c.cursor);
    }

    // Leaving the view clears both the in-plot flag and the hovered node.
    f.view->mouseExit (mouseAt (*f.view, n1, {}));
    EXPECT_FALSE (f.view->mouseInPlot);
    EXPECT_EQ (f.view->hoverNode, -1);
}

// Hosts record an edit by hand only between the begin and the end of its parameters' change
// gesture: every write of a node parameter must fall inside one, and each gesture must end.
TEST (AnalyzerGestures, EditsOfParameterNodesAreWrappedInHostGestures)
{
    // Counts writes, counts the writes made while no gesture is open for that parameter index, and
    // tracks the open gestures per index.
    struct GestureLog : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float) override
        {
            ++writes;
            // count is checked first so that the lookup does not insert an entry; an index with no
            // gesture yet counts as closed.
            if (open.count (index) == 0 || open[index] <= 0)
                ++writesOutsideGesture;
        }

        void parameterGestureChanged (int index, bool starting) override
        {
            // A begin adds one and an end subtracts one, so unmatched calls leave a nonzero count.
            open[index] += starting ? 1 : -1;
            begins += starting ? 1 : 0;
        }

        bool allEnded() const
        {
            // Each parameter that saw a gesture must be back at zero open gestures.
            return std::all_of (open.begin(), open.end(), [] (const auto& entry) { return entry.second == 0; });
        }

        std::map<int, int> open;
        int writes = 0, writesOutsideGesture = 0, begins = 0;
    };

    struct Case
    {
        const char* name;
        std::function<void (GestureFixture&)> edit;
        bool writesParameters;
    };

    const auto offset = juce::Point<float> (60.0f, -25.0f);
    // Drags, the reset and the wheel change nodes tied to parameters and must write inside
    // gestures. A type change on bell 1 and a click without movement must write nothing and open
    // no gesture. The last case destroys the view in the middle of a drag, and the gesture it
    // opened must still end.
    const Case cases[] = {
        { "drag of bell 1", [&] (GestureFixture& f) { f.drag (f.nodeAt (1), f.nodeAt (1) + offset); }, true },
        { "drag of the low cut", [&] (GestureFixture& f) { f.drag (f.nodeAt (0), f.nodeAt (0) + offset); }, true },
        { "double-click reset of bell 2", [] (GestureFixture& f) { f.doubleClick (f.nodeAt (2)); }, true },
        { "wheel over the air shelf",
          [] (GestureFixture& f)
          {
              juce::MouseWheelDetails wheel { 0.0f, 0.2f, false, false, false };
              f.view->mouseWheelMove (mouseAt (*f.view, f.nodeAt (3), {}), wheel);
          },
          true },
        { "shift-click turning bell 1 into a shelf",
          [] (GestureFixture& f) { f.press (f.nodeAt (1), left.withFlags (juce::ModifierKeys::shiftModifier)); f.release (f.nodeAt (1)); },
          false },
        { "press and release without a move", [] (GestureFixture& f) { f.press (f.nodeAt (1)); f.release (f.nodeAt (1)); }, false },
        { "view closed in the middle of a drag",
          [&] (GestureFixture& f)
          {
              f.press (f.nodeAt (2));
              f.view->mouseDrag (mouseAt (*f.view, f.nodeAt (2) + offset, left, 1, f.nodeAt (2)));
              f.view.reset();
          },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GestureFixture f;
        GestureLog log;

        // Only the seven frequency and gain parameters of the fixed slots are observed.
        for (auto* id : { Ids::lowCutHz, Ids::bell1Freq, Ids::bell1Gain, Ids::bell2Freq, Ids::bell2Gain,
                          Ids::highShelfHz, Ids::highShelfGain })
            f.processor->apvts.getParameter (id)->addListener (&log);

        c.edit (f);

        // Writes and begins must both appear exactly when the edit touches parameters, with no
        // write outside a gesture and no gesture left open.
        EXPECT_EQ (log.writes > 0, c.writesParameters);
        EXPECT_EQ (log.begins > 0, c.writesParameters);
        EXPECT_EQ (log.writesOutsideGesture, 0);
        EXPECT_TRUE (log.allEnded());

        // The listeners are removed while log still exists, because log is destroyed before the
        // fixture and its parameters.
        for (auto* p : f.processor->getParameters())
            p->removeListener (&log);
    }
}
