// The hover dispatch needs a window on screen (the bubble shows only while the window is showing),
// so these tests open a real window; without an X display they skip. The host tests run this
// program again in a private virtual display.

#include "EditorTestAccess.h"

namespace juce
{
// JUCE's own message pump on Linux (juce_events); the build allows no modal loops, so the tests
// drive the queue with it directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
struct EditorHover : EditorFixture
{
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display";

        // The tests move the pointer with events of their own. The display's own pointer is put
        // in a corner the window never covers before the window maps: a window mapped under it,
        // or the pointer warped off it later, gets crossing events with the display's position,
        // and the display delivers them whenever it gets to them, in the middle of a later step.
        const auto corner = juce::Desktop::getInstance().getDisplays().getTotalBounds (false).getBottomRight() - juce::Point<int> (1, 1);
        juce::Desktop::setMousePosition (corner);
        ASSERT_EQ (juce::Desktop::getMousePosition(), corner) << "the display's pointer moved";

        editor->setClocks ([this] { return nowMs; }, [this] { return wallMs; });
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        closePopups();

        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
    }

    /** Delivers every message posted so far (and those they post in turn). */
    static void pumpMessages()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    juce::CallOutBox* callOut()
    {
        for (auto* child : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                return box;

        return nullptr;
    }

    void closePopups()
    {
        juce::PopupMenu::dismissAllActiveMenus();

        if (editor != nullptr)
            if (auto* box = callOut())
                box->dismiss();

        pumpMessages();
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

    /** A press, a drag step or a release through the window's peer; the button state is set as
        the windowing system's events set it. */
    void pointerWith (juce::Point<int> p, juce::ModifierKeys buttons)
    {
        juce::ModifierKeys::currentModifiers = buttons;
        eventMs += 20;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), buttons,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, eventMs);
    }

    void waitMs (juce::int64 ms)
    {
        wallMs += ms;
        frame();
    }

    /** The help the window gives for a point, as the bubble shows it. */
    juce::String helpTitleAt (juce::Point<int> p) const
    {
        auto& settings = A::settingsOverlay (*editor);
        const auto help = settings.isVisible() ? settings.getHelpAt (p - settings.getPosition()) : editor->getHelpAt (p);
        return help.title.toUpperCase();
    }

    bool bubbleIsHiddenAndEmpty()
    {
        auto& bubble = A::popover (*editor);
        return ! bubble.isVisible() && bubble.title.isEmpty() && bubble.body.isEmpty();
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

TEST_F (EditorHover, PopupsHoldTheHelpBackUntilThePointerRestsAgainInTheWindow)
{
    using Control = std::function<juce::Component&()>;

    struct Case
    {
        const char* name;
        Control opener;                  // the control that opens it, where the pointer rests first
        std::function<void()> open;
        bool isCallOut;                  // a call-out box inside the window (else a menu window)
        bool leaveWhileOpen;             // the pointer leaves the window while it is open
    };

    auto& e = *editor;
    const auto showMenuOf = [] (juce::ComboBox& box) { return [&box] { box.showPopup(); }; };

    // clang-format off
    const Case cases[] = {
        { "glow colour picker",       [&e]() -> juce::Component& { return A::glowSwatch (e); }, [&e] { e.openGlowColorPicker(); },      true,  false },
        { "logo colour picker",       [&e]() -> juce::Component& { return A::logo (e); },       [&e] { e.pickLogoColor(); },            true,  false },
        { "save popup",               [&e]() -> juce::Component& { return A::save (e); },       [&e] { e.openSaveUserPresetPopup(); },  true,  false },
        { "save popup, left behind",  [&e]() -> juce::Component& { return A::save (e); },       [&e] { e.openSaveUserPresetPopup(); },  true,  true },
        { "theme list",               [&e]() -> juce::Component& { return A::themeBox (e); },   showMenuOf (A::themeBox (e)),           false, false },
        { "presets menu",             [&e]() -> juce::Component& { return A::presetBox (e); },  showMenuOf (A::presetBox (e)),          false, false },
        { "presets menu, left behind",[&e]() -> juce::Component& { return A::presetBox (e); },  showMenuOf (A::presetBox (e)),          false, true },
        { "ceiling list in settings", [&e]() -> juce::Component& { return A::settingsOverlay (e).ceilingBox; },
                                      showMenuOf (A::settingsOverlay (e).ceilingBox),                                                   false, false },
    };
    // clang-format on

    auto& bubble = A::popover (*editor);
    const auto elsewhere = A::knob (*editor, 2).getBounds().getCentre();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto isInSettings = &c.opener() == &A::settingsOverlay (*editor).ceilingBox;

        if (isInSettings)
            A::settings (*editor).onClick();

        const auto anchor = editor->getLocalPoint (&c.opener(), c.opener().getLocalBounds().getCentre());
        pointerTo (anchor);
        waitMs (300);
        ASSERT_TRUE (bubble.isVisible()) << "the opener has help of its own";

        c.open();
        frame();
        EXPECT_TRUE (bubbleIsHiddenAndEmpty()) << "opening hides the bubble and empties it";
        ASSERT_GT (juce::Component::getNumCurrentlyModalComponents(), 0) << "it opened";

        waitMs (1000);
        EXPECT_TRUE (bubbleIsHiddenAndEmpty()) << "a pointer resting on the opener brings no help over it";

        if (c.isCallOut)
        {
            // Pointing into the popup brings up nothing from under it.
            auto* box = callOut();
            ASSERT_NE (box, nullptr);
            pointerTo (box->getBounds().getCentre());
            waitMs (300);
            EXPECT_TRUE (bubbleIsHiddenAndEmpty()) << "nothing from under the popup";
        }

        if (c.leaveWhileOpen)
        {
            pointerTo ({ editor->getWidth() + 30, 40 });
            waitMs (300);
        }

        // Closed, it gives help again only after a new rest, for what is under the pointer as
        // the window last saw it (in the window or not).
        const auto lastSeen = c.leaveWhileOpen ? juce::Point<int> (editor->getWidth() + 30, 40)
                                               : (c.isCallOut ? callOut()->getBounds().getCentre() : anchor);
        closePopups();
        ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        frame();
        EXPECT_TRUE (bubbleIsHiddenAndEmpty()) << "not at once when it closes";
        waitMs (200);
        EXPECT_TRUE (bubbleIsHiddenAndEmpty()) << "not before a new rest";
        waitMs (30);

        if (c.leaveWhileOpen)
        {
            EXPECT_TRUE (bubbleIsHiddenAndEmpty()) << "not with the pointer outside the window";
        }
        else
        {
            EXPECT_TRUE (bubble.isVisible());
            EXPECT_EQ (bubble.title, helpTitleAt (lastSeen));
        }

        // Back in the window the pointer rests anew; a shown bubble follows it.
        A::settingsOverlay (*editor).setVisible (false);
        pointerTo (elsewhere);

        if (c.leaveWhileOpen)
        {
            waitMs (200);
            EXPECT_FALSE (bubble.isVisible());
            waitMs (30);
        }

        ASSERT_TRUE (bubble.isVisible());
        EXPECT_EQ (bubble.title, helpTitleAt (elsewhere));

        pointerTo ({ 5, editor->getHeight() - 5 });
        waitMs (300);
    }
}

// The same after a node is dragged is a test of the pointer tests, which may rest the pointer on a
// node (its dragging-hand cursor is one a sanitizer's build cannot load).
TEST_F (EditorHover, AfterAPressHelpWaitsForARestWhereThePointerIsReleased)
{
    struct Case
    {
        const char* name;
        int releaseOnKnob; // the press is on knob 4
        juce::int64 quietAfterReleaseMs;
    };

    const Case cases[] = {
        { "a knob turned, released over the next", 5, 220 },
        { "a click", 4, 820 },
    };

    auto& bubble = A::popover (*editor);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto from = A::knob (*editor, 4).getBounds().getCentre();
        const auto to = A::knob (*editor, c.releaseOnKnob).getBounds().getCentre();
        pointerTo (from.translated (0, 20));
        pointerTo (from);
        waitMs (300);
        ASSERT_TRUE (bubble.isVisible());

        pointerWith (from, left);
        EXPECT_TRUE (bubbleIsHiddenAndEmpty()) << "a press hides the bubble";

        if (to != from)
        {
            pointerWith ((from + to) / 2, left);
            waitMs (1000);
            EXPECT_FALSE (bubble.isVisible()) << "not while the button is held";
            pointerWith (to, left);
            waitMs (1000);
        }

        pointerWith (to, {});
        frame();
        EXPECT_FALSE (bubble.isVisible()) << "not at once after the release";
        waitMs (c.quietAfterReleaseMs - 10);
        EXPECT_FALSE (bubble.isVisible());
        waitMs (20);
        ASSERT_TRUE (bubble.isVisible());
        EXPECT_EQ (bubble.title, helpTitleAt (to)) << "the help of what is under the pointer now";
        EXPECT_EQ (bubble.getX() + bubble.arrowX, juce::jlimit (bubble.getX() + 18, bubble.getRight() - 18, to.x))
            << "next to the pointer";
    }
}
} // namespace
