// The presets box as a user works it: picks through JUCE's own popup menu and the message the
// window shows in a call-out box. The menu is a window of its own, so these tests need a display;
// without one they skip. The host tests run this program in a private virtual display.

#include "EditorTestAccess.h"

#include "ui/overlays/OverlayPopups.h"

namespace juce
{
// JUCE's own message pump on Linux (juce_events); the build allows no modal loops, so the tests
// drive the queue with it directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
namespace Ids = Tulmara::ParamIds;

struct PresetBoxOnScreen : EditorFixture
{
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display";

        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();

        if (auto* box = callOut())
            box->dismiss();

        pumpMessages();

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

    /** Opens the box's menu and presses Return in it: the item the box shows is the one the menu
        opens on, so this picks it again. */
    void pickTheShownItem()
    {
        auto& box = A::presetBox (*editor);
        box.showPopup();

        juce::Component* menu = nullptr;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != editor.get() && c->isVisible())
                menu = c;

        ASSERT_NE (menu, nullptr) << "the menu did not open";
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages();
        EXPECT_FALSE (box.isPopupActive());
    }

    juce::CallOutBox* callOut()
    {
        for (auto* child : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                return box;

        return nullptr;
    }

    juce::String shownMessage()
    {
        pumpMessages();
        auto* box = callOut();
        auto* bubble = box != nullptr ? dynamic_cast<OverlayPopups::MessageBubble*> (box->getChildComponent (0)) : nullptr;
        return bubble != nullptr ? bubble->message : juce::String();
    }
};

TEST_F (PresetBoxOnScreen, PickingTheItemTheBoxShowsAppliesItAgain)
{
    auto& box = A::presetBox (*editor);
    setParameter (Ids::depth, 1.2f);
    ASSERT_TRUE (processor.saveUserPreset ("Warm"));

    struct Case
    {
        const char* name;
        int itemId;
    };

    const Case cases[] = { { "factory program", 3 }, { "user preset", 100 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor->refreshPresetMenu ({});
        box.setSelectedId (c.itemId, juce::sendNotificationSync);
        const auto loaded = parameter (Ids::depth);

        setParameter (Ids::depth, loaded > 1.0f ? 0.3f : 1.9f);
        processor.pushUndoSnapshot();
        const auto entries = processor.history.size();

        pickTheShownItem();
        EXPECT_EQ (box.getSelectedId(), c.itemId);
        EXPECT_NEAR (parameter (Ids::depth), loaded, 1.0e-6f);
        EXPECT_EQ (processor.history.size(), entries + 1) << "one undo entry, as for any pick";
    }
}

TEST_F (PresetBoxOnScreen, AFailedLoadLeavesTheBoxAsItWasAndSaysTheFileIsGone)
{
    auto& box = A::presetBox (*editor);
    setParameter (Ids::depth, 1.25f);
    ASSERT_TRUE (processor.saveUserPreset ("Alpha"));
    ASSERT_TRUE (processor.saveUserPreset ("Gone"));

    struct Case
    {
        const char* name;
        int shownId; // what the box shows before the failed pick
    };

    const Case cases[] = { { "after a factory program", 2 }, { "after a user preset", 100 }, { "after INIT", 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (processor.saveUserPreset ("Gone"));
        editor->refreshPresetMenu ({});

        if (c.shownId == 0)
            A::init (*editor).onClick();
        else
            box.setSelectedId (c.shownId, juce::sendNotificationSync);

        frame();
        const auto shownText = box.getText();
        setParameter (Ids::depth, 0.7f);
        processor.pushUndoSnapshot();
        const auto entries = processor.history.size();

        // The file goes away outside the program; the box still lists it.
        ASSERT_TRUE (Tulmara::getUserPresetFolder().getChildFile ("Gone.tulmpreset").deleteFile());
        ASSERT_EQ (box.getItemText (7), "GONE");
        box.setSelectedId (101, juce::sendNotificationSync);
        frame();

        EXPECT_EQ (box.getSelectedId(), c.shownId);
        EXPECT_EQ (box.getText(), shownText);
        EXPECT_EQ (box.getNumItems(), 7) << "the list is read again";
        EXPECT_NEAR (parameter (Ids::depth), 0.7f, 1.0e-6f);
        EXPECT_EQ (processor.history.size(), entries);
        const auto gone = Tulmara::getUserPresetFolder().getChildFile ("Gone.tulmpreset");
        EXPECT_EQ (shownMessage(), "THE PRESET FILE ~/" + gone.getRelativePathFrom (juce::File::getSpecialLocation (juce::File::userHomeDirectory))
                                       + " IS GONE - NOTHING LOADED");

        if (auto* open = callOut())
            open->dismiss();

        pumpMessages();
    }
}

TEST_F (PresetBoxOnScreen, ASavedPresetStaysSelectedAndIsTheOneTheNextSaveOffers)
{
    auto& box = A::presetBox (*editor);
    const auto openSavePopup = [this]
    {
        editor->openSaveUserPresetPopup();
        pumpMessages();
        auto* open = callOut();
        return open != nullptr ? dynamic_cast<SavePresetPopup*> (open->getChildComponent (0)) : nullptr;
    };

    for (const auto shownBefore : { 4, 0 }) // a factory program, and INIT
    {
        SCOPED_TRACE (shownBefore);

        if (shownBefore == 0)
            A::init (*editor).onClick();
        else
            box.setSelectedId (shownBefore, juce::sendNotificationSync);

        frame();
        auto* popup = openSavePopup();
        ASSERT_NE (popup, nullptr);
        popup->nameEditor.setText ("Mine", false);
        popup->commit();
        pumpMessages();

        for (int i = 0; i < 3; ++i)
            frame();

        EXPECT_EQ (box.getText(), "MINE");
        EXPECT_EQ (processor.getCurrentProgram(), -1);

        popup = openSavePopup();
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->currentPreset.getFileName(), "Mine.tulmpreset");
        EXPECT_TRUE (popup->deletePresetButton.isEnabled());
        callOut()->dismiss();
        pumpMessages();
    }
}
} // namespace
