// Drags on the window as the X server delivers them, with the window embedded in a host's window
// as a plug-in's window is. A host's message thread often reads a whole gesture at once (a quick
// flick, or one made while the thread was busy): by then the button is up again on the server,
// and the window must still see the press, the moves and the release in their order. xdotool
// makes the gestures; without an X display the tests skip.

#include "host/RealWindowFixture.h"
#include "host/X11TestWindows.h"

namespace
{
struct EditorPointer : RealWindowFixture
{
    /** Runs xdotool with these arguments and waits until it is done (its events are then queued
        for the window, which reads them only when the test runs the message loop). */
    static void xdotool (const juce::StringArray& arguments)
    {
        juce::ChildProcess child;
        ASSERT_TRUE (child.start ("xdotool " + arguments.joinIntoString (" ")));
        ASSERT_TRUE (child.waitForProcessToFinish (10000));
        ASSERT_EQ (child.getExitCode(), 0u) << child.readAllProcessOutput();
    }

    juce::StringArray moveTo (juce::Point<int> p) const
    {
        return { "mousemove", "--window", juce::String (X11TestWindows::windowOf (*editor)), juce::String (p.x), juce::String (p.y) };
    }

    /** Moves the pointer to `from` and rests it there until a frame has run (the hover help looks
        at the pointer every frame), then presses, moves in two steps by `by` and releases at one
        go. */
    void quickDrag (juce::Point<int> from, juce::Point<int> by)
    {
        xdotool (moveTo (from.translated (0, 10)));
        xdotool (moveTo (from));
        runFor (100.0);
        ASSERT_TRUE (runUntilAFrame());

        auto gesture = juce::StringArray { "mousedown", "1" };
        gesture.addArray (moveTo (from + by / 2));
        gesture.addArray (moveTo (from + by));
        gesture.addArray ({ "mouseup", "1" });
        xdotool (gesture);
        runFor (300.0);
    }

    void setTips (bool on)
    {
        auto s = processor.userSettings;
        s.hoverGuidancePopouts = on;
        editor->settingsChanged (s);
    }

    void embedIn (unsigned long hostWindow)
    {
        editor->addToDesktop (0, (void*) hostWindow);
        editor->setVisible (true);
        runFor (300.0);
    }

    juce::Point<float> nodeInWindow (int index)
    {
        auto& view = A::analyzer (*editor);
        return AnalyzerGeometry::nodePosition (processor.eqNodes[(size_t) index], view.getPlotArea()) + view.getPosition().toFloat();
    }
};

TEST_F (EditorPointer, AQuickDragMovesANode)
{
    X11TestWindows::HostWindow host (editor->getWidth(), editor->getHeight());
    embedIn (host.id);

    struct Case
    {
        const char* name;
        bool tips;
        bool hideAndShowFirst; // as a host does when the user closes and opens the window again
    };

    const Case cases[] = {
        { "help on", true, false },
        { "help off", false, false },
        { "help on, after the window was hidden and shown again", true, true },
    };

    const auto node = 1;
    const juce::Point<int> by { 60, -40 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setTips (c.tips);

        if (c.hideAndShowFirst)
        {
            X11TestWindows::setMapped (host.id, false);
            runFor (500.0);
            X11TestWindows::setMapped (host.id, true);
            runFor (300.0);
        }

        const auto from = nodeInWindow (node).roundToInt();
        quickDrag (from, by);
        const auto to = nodeInWindow (node);
        EXPECT_NEAR (to.x, (float) (from + by).x, 1.0f);
        EXPECT_NEAR (to.y, (float) (from + by).y, 1.0f);
        EXPECT_EQ (A::analyzer (*editor).selectedNode, node);
    }

    editor->removeFromDesktop(); // before the host's window goes, as a host closes a plug-in's view
}

TEST_F (EditorPointer, AQuickDragTurnsAKnob)
{
    X11TestWindows::HostWindow host (editor->getWidth(), editor->getHeight());
    embedIn (host.id);
    setTips (true);

    auto& depth = A::knob (*editor, 0);
    const auto before = depth.getValue();
    quickDrag (depth.getBounds().getCentre(), { 0, -50 });
    EXPECT_GT (depth.getValue(), before) << "dragging up turns the knob up";

    editor->removeFromDesktop();
}

TEST_F (EditorPointer, AfterADragHelpShowsOnlyOnceThePointerRestsAndForWhatIsUnderIt)
{
    // The hover dwell on a hand-driven wall clock; frames and events as the X server paces them.
    juce::int64 wallMs = 100000;
    editor->setClocks ([] { return juce::Time::getMillisecondCounterHiRes(); }, [&wallMs] { return wallMs; });

    X11TestWindows::HostWindow host (editor->getWidth(), editor->getHeight());
    embedIn (host.id);
    setTips (true);

    auto& bubble = A::popover (*editor);
    const auto restFor = [&] (juce::int64 ms)
    {
        runFor (50.0);
        wallMs += ms;
        EXPECT_TRUE (runUntilAFrame());
    };

    // A node dragged away: the help must not be that of the graph the press left.
    const auto node = 2;
    const auto from = nodeInWindow (node).roundToInt();
    const juce::Point<int> by { -70, 50 };

    xdotool (moveTo (from.translated (0, 12)));
    xdotool (moveTo (from));
    restFor (300);
    ASSERT_TRUE (bubble.isVisible());
    EXPECT_TRUE (bubble.title.startsWith ("NODE "));

    xdotool ({ "mousedown", "1" });
    xdotool (moveTo (from + by / 2));
    restFor (2000);
    EXPECT_FALSE (bubble.isVisible()) << "not while the button is held";

    xdotool (moveTo (from + by));
    xdotool ({ "mouseup", "1" });
    restFor (0);
    ASSERT_NEAR (nodeInWindow (node).x, (float) (from + by).x, 1.0f) << "the node moved";
    EXPECT_FALSE (bubble.isVisible()) << "not before the pointer rests after the release";

    restFor (300);
    ASSERT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.title, editor->getHelpAt (from + by).title.toUpperCase());
    EXPECT_TRUE (bubble.title.startsWith ("NODE ")) << "the node just moved, not the graph it left";
    EXPECT_NEAR (bubble.getX() + bubble.arrowX, (from + by).x, 1) << "beside the pointer where it rests";

    editor->removeFromDesktop();
}
} // namespace
