// Clicks around a program message, delivered through a real window's peer as the windowing system
// delivers them: every click reaches the control under the pointer, also under the message, and
// puts the message away.
// Without an X display the tests skip; the host tests run this program in a private virtual display.

#include "EditorTestAccess.h"

#include "standalone/StandaloneAudio.h"
#include "ui/editor/EditorLayout.h"
#include "ui/overlays/ProgramMessages.h"

namespace juce
{
// JUCE's own message pump on Linux (juce_events); the build allows no modal loops, so the tests
// drive the queue with it directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** The editor in a window of its own under a title bar with an Options button, as JUCE's
    standalone window holds it. */
struct ProgramMessageClicks : EditorFixture
{
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display";

        // The tests move the pointer with events of their own. The display's own pointer starts
        // in the middle of the screen, where the window maps: the display then sends the window
        // a crossing event at that point whenever it gets to it, which under load can be in the
        // middle of a later step, moving the tests' pointer there. It is put in a corner the
        // window never covers before the window maps.
        const auto corner = juce::Desktop::getInstance().getDisplays().getTotalBounds (false).getBottomRight() - juce::Point<int> (1, 1);
        juce::Desktop::setMousePosition (corner);
        ASSERT_EQ (juce::Desktop::getMousePosition(), corner) << "the display's pointer moved";

        options.setBounds (8, 6, 60, 20);
        frameWindow.addAndMakeVisible (options);
        frameWindow.addAndMakeVisible (*editor);
        frameWindow.setSize (TulmaraEditor::defaultWidth + 8, TulmaraEditor::defaultHeight + 32);
        editor->setBounds (4, 28, TulmaraEditor::defaultWidth, TulmaraEditor::defaultHeight);
        frameWindow.addToDesktop (0);
        frameWindow.setVisible (true);
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};

        if (frameWindow.isOnDesktop())
            frameWindow.removeFromDesktop();

        frameWindow.removeAllChildren();
    }

    static void pumpQueue()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    std::vector<juce::CallOutBox*> shownBubbles() const
    {
        std::vector<juce::CallOutBox*> found;

        for (auto* child : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
                found.push_back (box);

        return found;
    }

    /** A move of the pointer with no button down to a point of the editor. */
    void pointerTo (juce::Point<int> inEditor)
    {
        eventMs += 20;
        frameWindow.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                                 frameWindow.getLocalPoint (editor.get(), inEditor).toFloat(), {},
                                                 juce::MouseInputSource::defaultPressure,
                                                 juce::MouseInputSource::defaultOrientation, eventMs);
        pumpQueue();
    }

    /** A press and release of the left button at a point of the editor (or above it). */
    void clickAt (juce::Point<int> inEditor)
    {
        const auto p = frameWindow.getLocalPoint (editor.get(), inEditor).toFloat();
        auto* peer = frameWindow.getPeer();

        for (const auto buttons : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        {
            juce::ModifierKeys::currentModifiers = buttons;
            eventMs += 20;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, buttons, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, eventMs);
        }

        pumpQueue();
    }

    juce::int64 eventMs = juce::Time::currentTimeMillis();
    juce::TextButton options { "Options" };
    juce::Component frameWindow;
};

TEST_F (ProgramMessageClicks, EveryClickReachesItsControlAlsoUnderTheMessageAndPutsTheMessageAway)
{
    const auto message = Tulmara::Standalone::StandaloneAudio::describeInWindow ("PipeWire Sound Server (ALSA) stopped");
    int underTheBubble = 0;

    for (auto* control : std::initializer_list<juce::Button*> { &A::hard (*editor), &A::delta (*editor), &A::autoGain (*editor),
                                                                &A::bypass (*editor), &A::tips (*editor) })
    {
        SCOPED_TRACE (control->getButtonText());

        // Three stops of the device.
        for (int i = 0; i < 3; ++i)
            editor->showProgramMessage (message + juce::String (i), "audio device", &options);

        const auto shown = shownBubbles();
        ASSERT_EQ (shown.size(), 1u);
        const auto at = control->getBounds().getCentre();
        underTheBubble += dynamic_cast<ProgramMessages::Bubble&> (*shown[0]).covers (at) ? 1 : 0;

        const auto wasOn = control->getToggleState();
        clickAt (at);
        EXPECT_NE (control->getToggleState(), wasOn) << "the click did not reach the control";
        EXPECT_TRUE (shownBubbles().empty()) << "one click did not put the message away";
    }

    // Some of those controls were under the message.
    EXPECT_GT (underTheBubble, 0);
}

TEST_F (ProgramMessageClicks, AClickOnTheWindowAroundPutsAwayTheShownMessageAndTheOneBeforeShows)
{
    editor->showProgramMessage ("THE SETTINGS COULD NOT BE READ - STARTED FROM DEFAULTS. CHANGES ARE NOT SAVED", "settings read");
    editor->showProgramMessage ("NO AUDIO IS PASSING", "audio device", &options);

    const auto titleBar = editor->getLocalPoint (&frameWindow, juce::Point<int> (frameWindow.getWidth() / 2, 10));
    clickAt (titleBar);
    const auto shown = shownBubbles();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (dynamic_cast<OverlayPopups::MessageBubble*> (shown[0]->getChildComponent (0))->message,
               "THE SETTINGS COULD NOT BE READ - STARTED FROM DEFAULTS. CHANGES ARE NOT SAVED");

    clickAt (titleBar);
    EXPECT_TRUE (shownBubbles().empty());
}

TEST_F (ProgramMessageClicks, OverTheMessageNoHelpShows)
{
    editor->showProgramMessage ("THE SETTINGS COULD NOT BE READ - STARTED FROM DEFAULTS. CHANGES ARE NOT SAVED");
    const auto shown = shownBubbles();
    ASSERT_EQ (shown.size(), 1u);
    auto& help = A::popover (*editor);

    const std::pair<const char*, juce::Point<int>> rests[] = {
        { "on the message", shown[0]->getBounds().getCentre() },
        { "beside it", A::bypass (*editor).getBounds().getCentre() },
        { "on the message again", shown[0]->getBounds().getCentre() + juce::Point<int> (20, 0) },
    };

    for (const auto& [name, at] : rests)
    {
        SCOPED_TRACE (name);
        ASSERT_FALSE (editor->getHelpAt (at).title.isEmpty()) << "the window has help for this point";
        pointerTo (at);
        frame (400.0);
        frame();
        EXPECT_EQ (help.isVisible(), juce::String (name) == "beside it");
    }
}
} // namespace
