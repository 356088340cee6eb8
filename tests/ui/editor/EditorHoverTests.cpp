// The hover dispatch needs a window on screen (the bubble shows only while the window is showing),
// so these tests open a real window; without an X display they skip. The host tests run this
// program again in a private virtual display.

#include "EditorTestAccess.h"

namespace
{
struct EditorHover : EditorFixture
{
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display";

        editor->setClocks ([this] { return nowMs; }, [this] { return wallMs; });
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
    }

    void moveTo (juce::Point<int> p)
    {
        editor->mouseMove (mouseAt (p));
    }

    juce::MouseEvent mouseAt (juce::Point<int> p)
    {
        const auto position = p.toFloat();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, editor.get(), editor.get(), juce::Time::getCurrentTime(),
                                 position, juce::Time::getCurrentTime(), 1, false);
    }

    /** A pointer move delivered through the window's peer, as the windowing system delivers it:
        JUCE sends the enter, move and exit events to the components under the pointer. */
    void pointerTo (juce::Point<int> p)
    {
        eventMs += 20;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), {},
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, eventMs);
    }

    void waitMs (juce::int64 ms)
    {
        wallMs += ms;
        frame();
    }

    juce::int64 wallMs = 5000;
    juce::int64 eventMs = juce::Time::currentTimeMillis();
};

TEST_F (EditorHover, BubbleAppearsAfterTheDwellWithTheControlsHelpUpperCased)
{
    auto& bubble = A::popover (*editor);
    const auto hard = A::hard (*editor).getBounds().getCentre().translated (0, 40);

    moveTo (hard.translated (0, -40));
    waitMs (200);
    EXPECT_FALSE (bubble.isVisible()) << "not before 220 ms of rest";
    waitMs (30);
    ASSERT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.title, "HARD / SOFT KNEE MODE");
    EXPECT_EQ (bubble.body, bubble.body.toUpperCase());
    EXPECT_FALSE (bubble.isAboveCursor) << "no room above a header control";
    EXPECT_EQ (bubble.getY(), A::hard (*editor).getBounds().getCentreY() + 18);

    // While shown, a 5 px move takes the help along at once.
    const auto knob = A::knob (*editor, 6).getBounds().getCentre();
    moveTo (knob);
    EXPECT_EQ (bubble.title, "RELEASE TIME (MS)");
    EXPECT_TRUE (bubble.isAboveCursor);
    EXPECT_EQ (bubble.getBottom(), knob.y - 10);
}

TEST_F (EditorHover, SmallMovesKeepTheDwellAndPressesHoldTheBubbleBack)
{
    auto& bubble = A::popover (*editor);
    const auto p = A::autoGain (*editor).getBounds().getCentre();

    moveTo (p);
    waitMs (150);
    moveTo (p.translated (4, 0));
    waitMs (80);
    EXPECT_TRUE (bubble.isVisible()) << "a 4 px tremor does not restart the dwell";

    editor->mouseDown (mouseAt (p));
    EXPECT_FALSE (bubble.isVisible());
    waitMs (800);
    EXPECT_FALSE (bubble.isVisible()) << "no help for 820 ms after a press";
    waitMs (30);
    EXPECT_TRUE (bubble.isVisible());

    // A 5 px move restarts the dwell from a hidden bubble.
    editor->mouseDown (mouseAt (p));
    waitMs (1000);
    bubble.hideAndClear();
    moveTo (p.translated (5, 0));
    waitMs (100);
    EXPECT_FALSE (bubble.isVisible());
}

TEST_F (EditorHover, OverlaysDecideWhatHelpShows)
{
    auto& bubble = A::popover (*editor);

    A::manual (*editor).onClick();
    moveTo ({ 500, 300 });
    waitMs (300);
    EXPECT_FALSE (bubble.isVisible()) << "no help over the manual";

    A::settings (*editor).onClick();
    auto& panel = A::settingsOverlay (*editor);
    const auto row = panel.getPosition() + juce::Point<int> (panel.getWidth() / 2, 52 + 50 + 8);
    moveTo (row);
    waitMs (300);
    ASSERT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.title, "OUTPUT PEAK TRACE");

    // Leaving the window hides it.
    juce::MouseEvent outside (mouseAt ({ -5, -5 }));
    editor->mouseExit (outside);
    EXPECT_FALSE (bubble.isVisible());
}

TEST_F (EditorHover, LeavingTheWindowHidesTheBubbleWhicheverComponentSeesTheExit)
{
    auto& bubble = A::popover (*editor);
    const auto settingsRow = [this]
    {
        auto& panel = A::settingsOverlay (*editor);
        return panel.getPosition() + juce::Point<int> (panel.getWidth() / 2, 52 + 50 + 8);
    };

    struct Case
    {
        const char* name;
        bool openSettings;
        std::function<juce::Point<int>()> restAt;
    };

    const Case cases[] = {
        { "from a header control", false, [this] { return A::hard (*editor).getBounds().getCentre(); } },
        { "from a knob", false, [this] { return A::knob (*editor, 3).getBounds().getCentre(); } },
        { "from the open settings", true, settingsRow },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.openSettings)
            A::settings (*editor).onClick();

        pointerTo (c.restAt());
        waitMs (300);
        ASSERT_TRUE (bubble.isVisible());

        // A move onto another part of the window keeps the pointer inside.
        pointerTo (c.restAt().translated (0, 6));
        EXPECT_TRUE (bubble.isVisible());

        for (const auto outside : { juce::Point<int> (-4, 300), juce::Point<int> (editor->getWidth() + 3, 40) })
        {
            pointerTo (c.restAt());
            waitMs (300);
            ASSERT_TRUE (bubble.isVisible());

            pointerTo (outside);
            EXPECT_FALSE (bubble.isVisible());
            waitMs (300);
            EXPECT_FALSE (bubble.isVisible()) << "the next frames keep it hidden";
        }

        A::settingsOverlay (*editor).setVisible (false);
    }
}
} // namespace
