// The program's messages in the window, headless: the window as the standalone program shows it
// (under a title bar that holds JUCE's Options button), one message at a time, withdrawn when it
// no longer holds, its bubble inside the window and its arrow on its target at every size, and
// the message for a preset file that could not be loaded.

#include "EditorTestAccess.h"

#include "processor/UserPresets.h"
#include "ui/editor/EditorLayout.h"
#include "ui/overlays/OverlayPopups.h"
#include "ui/overlays/ProgramMessages.h"

namespace
{
const juce::String audioTopic = "audio device";
const juce::String settingsTopic = "settings read";

struct ProgramMessageWindow : EditorFixture
{
    static constexpr int titleBarHeight = 28;

    ProgramMessageWindow()
    {
        options.setBounds (8, 6, 60, titleBarHeight - 8);
        frameWindow.addAndMakeVisible (options);
        frameWindow.addAndMakeVisible (*editor);
        setWidth (TulmaraEditor::defaultWidth);
    }

    void setWidth (int width)
    {
        // JUCE's standalone window draws a 4 px border around the editor.
        frameWindow.setSize (width + 8, titleBarHeight + TulmaraEditor::defaultHeight + 4);
        editor->setBounds (4, titleBarHeight, width, TulmaraEditor::defaultHeight);
    }

    std::vector<juce::CallOutBox*> bubbles() const
    {
        std::vector<juce::CallOutBox*> found;

        for (auto* child : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
                found.push_back (box);

        return found;
    }

    juce::String shownText() const
    {
        const auto shown = bubbles();
        auto* content = shown.size() == 1 ? dynamic_cast<OverlayPopups::MessageBubble*> (shown[0]->getChildComponent (0)) : nullptr;
        return content != nullptr ? content->message : juce::String();
    }

    /** The point of the bubble's outline (its body and arrow) nearest to an area, in the
        window's coordinates. */
    static juce::Point<int> nearestOutlinePoint (juce::CallOutBox& shown, juce::Rectangle<int> area)
    {
        auto& box = dynamic_cast<ProgramMessages::Bubble&> (shown);

        juce::Point<int> nearest;
        auto best = std::numeric_limits<int>::max();

        for (int y = 0; y < box.getHeight(); ++y)
            for (int x = 0; x < box.getWidth(); ++x)
                if (const auto p = box.getPosition() + juce::Point<int> (x, y); box.covers (p))
                {
                    const auto dx = std::max ({ 0, area.getX() - p.x, p.x - area.getRight() });
                    const auto dy = std::max ({ 0, area.getY() - p.y, p.y - area.getBottom() });

                    if (dx * dx + dy * dy < best)
                    {
                        best = dx * dx + dy * dy;
                        nearest = p;
                    }
                }

        return nearest;
    }

    juce::TextButton options { "Options" };
    juce::Component frameWindow;
};

TEST_F (ProgramMessageWindow, OneMessageShowsAtATimeAndOneWithdrawnGivesWayToTheOneBefore)
{
    editor->showProgramMessage ("THE SETTINGS COULD NOT BE READ", settingsTopic);
    EXPECT_EQ (shownText(), "THE SETTINGS COULD NOT BE READ");

    // The device stops three times while the first message is still up.
    for (const auto* text : { "NO AUDIO IS PASSING: ONE", "NO AUDIO IS PASSING: TWO", "NO AUDIO IS PASSING: THREE" })
    {
        editor->showProgramMessage (text, audioTopic, &options);
        EXPECT_EQ (bubbles().size(), 1u) << text;
        EXPECT_EQ (shownText(), text);
    }

    // Audio passes again.
    editor->withdrawProgramMessage (audioTopic);
    EXPECT_EQ (shownText(), "THE SETTINGS COULD NOT BE READ");

    editor->withdrawProgramMessage (settingsTopic);
    EXPECT_TRUE (bubbles().empty());

    // A topic with no message changes nothing.
    editor->showProgramMessage ("NO AUDIO IS PASSING: FOUR", audioTopic, &options);
    editor->withdrawProgramMessage (settingsTopic);
    EXPECT_EQ (shownText(), "NO AUDIO IS PASSING: FOUR");

    // The window's popups and messages go together (as the window closes).
    OverlayPopups::closePopupsOf (*editor);
    EXPECT_TRUE (bubbles().empty());
}

TEST_F (ProgramMessageWindow, TheBubbleFollowsTheWindowWithItsArrowOnItsTarget)
{
    const juce::String message = "THE SETTINGS COULD NOT BE READ - STARTED FROM DEFAULTS. THE OLD FILE IS KEPT AS "
                                 "~/.config/Tulmara.settings.unreadable-20261214-235959-2";

    struct Case
    {
        const char* name;
        juce::Component* target; // nullptr: the SETTINGS button
    };

    const Case cases[] = { { "pointing at the Options button above the window", &options }, { "pointing at SETTINGS", nullptr } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setWidth (TulmaraEditor::defaultWidth);
        editor->showProgramMessage (message, "a topic", c.target);
        std::map<int, int> heights;

        for (const auto width : { TulmaraEditor::defaultWidth, TulmaraEditor::minWidth, TulmaraEditor::maxWidth, TulmaraEditor::defaultWidth })
        {
            SCOPED_TRACE (width);
            setWidth (width);

            const auto shown = bubbles();
            ASSERT_EQ (shown.size(), 1u);
            auto& box = *shown[0];
            auto& text = *box.getChildComponent (0);
            EXPECT_TRUE (editor->getLocalBounds().contains (box.getBounds())) << box.getBounds().toString();
            EXPECT_TRUE (box.getLocalBounds().contains (text.getBounds())) << text.getBounds().toString();
            EXPECT_EQ (shownText(), message);

            // The arrow's tip: on the SETTINGS button's edge, or on the window's top edge under the
            // Options button.
            const auto target = editor->getLocalArea (c.target != nullptr ? c.target : &A::settings (*editor),
                                                      (c.target != nullptr ? c.target : &A::settings (*editor))->getLocalBounds());
            const auto tip = nearestOutlinePoint (box, target);
            EXPECT_GE (tip.x, target.getX());
            EXPECT_LE (tip.x, target.getRight());

            if (c.target != nullptr)
                EXPECT_LE (tip.y, 1);
            else
                EXPECT_LE (std::min (std::abs (tip.y - target.getY()), std::abs (tip.y - target.getBottom())), 2);

            heights[width] = text.getHeight();
        }

        // Wrapped where the window is narrow, one line where it is wide.
        EXPECT_GT (heights[TulmaraEditor::minWidth], heights[TulmaraEditor::maxWidth]);
        EXPECT_EQ (heights[TulmaraEditor::defaultWidth], heights[TulmaraEditor::maxWidth]);
        editor->withdrawProgramMessage ("a topic");
    }
}

TEST_F (EditorFixture, APresetFileThatCannotBeLoadedIsNamedInTheMessage)
{
    ASSERT_TRUE (processor.saveUserPreset ("Mixed Case"));
    const auto file = Tulmara::findUserPresetFile (Tulmara::getUserPresetFolder(), "Mixed Case");
    ASSERT_TRUE (file.existsAsFile());
    const auto homeFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto shownPath = "~/" + file.getRelativePathFrom (homeFolder);
    ASSERT_TRUE (shownPath.contains ("Mixed Case")) << shownPath;

    struct Case
    {
        const char* name;
        std::function<void()> breakIt;
        juce::String message;
    };

    const Case cases[] = {
        { "unreadable", [&] { file.replaceWithText ("not a preset"); }, "COULD NOT READ THE PRESET FILE " + shownPath + " - NOTHING LOADED" },
        { "gone", [&] { file.deleteFile(); }, "THE PRESET FILE " + shownPath + " IS GONE - NOTHING LOADED" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor->refreshPresetMenu ({});
        c.breakIt();
        A::presetBox (*editor).setSelectedId (100, juce::sendNotificationSync);

        juce::String shown;

        for (auto* child : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                if (auto* bubble = dynamic_cast<OverlayPopups::MessageBubble*> (box->getChildComponent (0)))
                    shown = bubble->message;

        EXPECT_EQ (shown, c.message);
        OverlayPopups::closePopupsOf (*editor);
    }
}
} // namespace
