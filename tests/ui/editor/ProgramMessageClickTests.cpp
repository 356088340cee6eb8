// Clicks around a program message, delivered through a real window's peer as the windowing system
// delivers them: a click beside the bubble reaches the control there, a click on it puts it away.
// Without an X display the tests skip; the host tests run this program in a private virtual display.

#include "EditorTestAccess.h"

#include "ui/editor/EditorLayout.h"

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

    /** A press and release of the left button at a point of the editor. */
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

    /** A point of the control off the bubble, inside the bubble's box (around the bubble's
        outline) where the control has one. */
    static juce::Point<int> pointBeside (juce::Component& control, juce::CallOutBox& box)
    {
        std::optional<juce::Point<int>> outsideTheBox;

        for (int y = control.getY() + 2; y < control.getBottom() - 2; ++y)
            for (int x = control.getX() + 2; x < control.getRight() - 2; ++x)
            {
                const auto local = juce::Point<int> (x, y) - box.getPosition();

                if (! box.getLocalBounds().contains (local))
                {
                    if (! outsideTheBox)
                        outsideTheBox = juce::Point<int> (x, y);
                }
                else if (! box.hitTest (local.x, local.y))
                {
                    return { x, y };
                }
            }

        return outsideTheBox.value_or (control.getBounds().getCentre());
    }

    juce::int64 eventMs = juce::Time::currentTimeMillis();
    juce::TextButton options { "Options" };
    juce::Component frameWindow;
};

TEST_F (ProgramMessageClicks, ClicksBesideTheMessageReachTheControlsAndOneClickOnItPutsItAway)
{
    struct Case
    {
        const char* name;
        juce::Component* target; // nullptr: the SETTINGS button
    };

    const Case cases[] = { { "pointing at the Options button", &options }, { "pointing at SETTINGS", nullptr } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Three stops of the device.
        for (const auto* text : { "NO AUDIO IS PASSING: ONE", "NO AUDIO IS PASSING: TWO", "NO AUDIO IS PASSING: THREE" })
            editor->showProgramMessage (text, "audio device", c.target);

        auto shown = shownBubbles();
        ASSERT_EQ (shown.size(), 1u);
        auto& box = *shown[0];

        for (auto* control : std::initializer_list<juce::Button*> { &A::bypass (*editor), &A::autoGain (*editor), &A::delta (*editor),
                                                                    &A::hard (*editor), &A::tips (*editor) })
        {
            SCOPED_TRACE (control->getButtonText());
            const auto wasOn = control->getToggleState();
            const auto at = pointBeside (*control, box);

            clickAt (at);
            EXPECT_NE (control->getToggleState(), wasOn) << "a click at " << at.toString() << " did not reach the control";

            clickAt (at);
            EXPECT_EQ (control->getToggleState(), wasOn);
            EXPECT_EQ (shownBubbles().size(), 1u) << "a click beside the message put it away";
        }

        clickAt (box.getBounds().getCentre());
        EXPECT_TRUE (shownBubbles().empty());
    }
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
