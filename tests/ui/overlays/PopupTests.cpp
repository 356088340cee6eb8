// The save-preset popup and the colour picker in real call-out boxes. Needs a display: ctest
// starts this program under xvfb-run.

#include "OverlayTestSupport.h"

#include "processor/TulmaraAudioProcessor.h"
#include "processor/UserPresets.h"
#include "ui/editor/TulmaraAudioProcessorEditor.h"
#include "ui/overlays/OverlayPopups.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace juce
{
// JUCE's own message pump on Linux (juce_events); the build allows no modal loops, so the tests
// drive the queue with it directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using namespace OverlayTest;

/** Delivers every message posted so far (and those they post in turn). */
void pumpMessages()
{
    // Passing true makes the call return false once the queue is empty. The cap of 1000 stops a
    // message that keeps posting another from hanging the test.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** A stand-in for the editor window: a component with its own look and feel, owning nothing but
    the call-out boxes JUCE places on it. */
struct Window : public juce::Component
{
    Window()
    {
        // Any theme works here. What matters is that this look and feel outlives the call-out
        // boxes placed on the window.
        lookAndFeel.applyTheme (1, juce::Colour (0xff00e5ff));
        setLookAndFeel (&lookAndFeel);
        setSize (900, 600);
    }

    ~Window() override { setLookAndFeel (nullptr); }

    // The launchers place their box on this window, so nullptr here means no popup is open, or it
    // has already been deleted.
    juce::CallOutBox* openBox()
    {
        for (auto* child : getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                return box;

        return nullptr;
    }

    // Accepts any component, including nullptr or a popup's parent. Anything that is not a
    // CallOutBox is ignored.
    static void dismiss (juce::Component* box)
    {
        if (auto* callOut = dynamic_cast<juce::CallOutBox*> (box))
            callOut->dismiss();
    }

    template <typename Content>
    Content* openContent()
    {
        auto* box = openBox();
        // The popup is the box's first child. The cast gives nullptr if the open box holds another
        // kind of content.
        return box != nullptr ? dynamic_cast<Content*> (box->getChildComponent (0)) : nullptr;
    }

    TulmaraTheme::HardwareLookAndFeel lookAndFeel;
};

class SavePopupOnPresetFolder : public testing::Test
{
protected:
    // Declared first, so HOME is redirected before the processor is built and restored only after
    // it is destroyed.
    UniqueHome home;
    TulmaraAudioProcessor processor;
    // Held by unique_ptr so that a test can destroy the window while a popup is still open.
    std::unique_ptr<Window> window = std::make_unique<Window>();
    juce::File folder;
    int saves = 0, deletes = 0;

    void SetUp() override
    {
        folder = Tulmara::getUserPresetFolder();
        // Stops the test if the preset folder does not lie under the temporary HOME, so the user's
        // real presets are never touched.
        ASSERT_TRUE (folder.isAChildOf (home.getFolder()));
    }

    void TearDown() override
    {
        // The box is dismissed and the queue pumped so it is gone before the window and processor
        // are destroyed.
        if (window != nullptr)
            if (auto* box = window->openBox())
                box->dismiss();

        pumpMessages();
        // Undoes a read-only folder left by a test, so that UniqueHome can delete it.
        folder.setReadOnly (false, true);
    }

    SavePresetPopup* open (const juce::File& current)
    {
        // Each handler counts its calls before doing the real save or delete, so a test can tell
        // whether the popup reached them at all.
        OverlayPopups::launchSavePresetPopup (
            *window, { 400, 10, 60, 24 }, current,
            [this] (const juce::String& name) { ++saves; return OverlayPopups::savePreset (processor, name).result; },
            [this] (const juce::File& file) { ++deletes; return OverlayPopups::deletePresetFile (file); });
        // The open box is looked up only after the queued messages have been delivered.
        pumpMessages();
        return window->openContent<SavePresetPopup>();
    }

    juce::StringArray fileNames() const
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (f.getFileName());

        // A case-sensitive sort gives the expected strings a fixed order, for example "Lead
        // Bright.tulmpreset,Pads.tulmpreset".
        names.sort (false);
        return names;
    }

    juce::File writePreset (const juce::String& fileName, const juce::String& presetName)
    {
        const auto file = folder.getChildFile (fileName);
        // A minimal preset holding only presetName, which the tests read back to see whether a
        // save replaced it.
        EXPECT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<TulmaraState presetName=\"" + presetName + "\"/>\n", false, false, "\n"));
        return file;
    }
};

TEST_F (SavePopupOnPresetFolder, SavesWhatCanBeSavedAndSaysWhyNotOtherwise)
{
    // For each case, typed is what the user enters. "  Lead: Bright!  " is saved as "Lead Bright".
    // "pads" replaces Pads.tulmpreset and stores "pads" in it. Blanks close the popup and write
    // nothing. ":/!.*" leaves no name, so the popup stays open with a failure.
    struct Case
    {
        const char* name;
        const char* typed;
        bool closes;
        const char* expectedFiles; // after the save, comma separated, sorted
        bool failureShown;
        const char* padsPresetName; // what Pads.tulmpreset holds afterwards
    };

    // clang-format off
    const Case cases[] = {
        { "trimmed and cleaned",       "  Lead: Bright!  ", true,  "Lead Bright.tulmpreset,Pads.tulmpreset", false, "Pads" },
        { "same name in another case", "pads",              true,  "Pads.tulmpreset",                        false, "pads" },
        { "only blanks",               "    ",              true,  "Pads.tulmpreset",                        false, "Pads" },
        { "sanitises to nothing",      ":/!.*",             false, "Pads.tulmpreset",                        true,  "Pads" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from a folder holding only Pads.tulmpreset.
        folder.deleteRecursively();
        folder = Tulmara::getUserPresetFolder();
        writePreset ("Pads.tulmpreset", "Pads");

        auto* popup = open ({});
        ASSERT_NE (popup, nullptr);
        // The SafePointer turns null once the box is deleted, which is how closing is detected.
        juce::Component::SafePointer<juce::Component> box (window->openBox());

        popup->nameEditor.setText (c.typed);
        popup->commit();
        pumpMessages();

        EXPECT_EQ (box == nullptr, c.closes);
        EXPECT_EQ (fileNames().joinIntoString (","), juce::String (c.expectedFiles));
        EXPECT_EQ (Tulmara::readUserPresetFile (folder.getChildFile ("Pads.tulmpreset")).getProperty ("presetName").toString(),
                   juce::String (c.padsPresetName));

        if (c.failureShown)
        {
            EXPECT_TRUE (popup->getFailureMessage().isNotEmpty());
            // A failing case leaves its box open. It is closed here so that the next case's
            // openBox finds the new box.
            Window::dismiss (box);
            pumpMessages();
        }
    }
}

TEST_F (SavePopupOnPresetFolder, ANewPresetCarriesItsCleanedName)
{
    auto* popup = open ({});
    ASSERT_NE (popup, nullptr);
    // With no current file, the default name is offered and delete is disabled.
    EXPECT_EQ (popup->nameEditor.getText(), juce::String ("My Tulm Preset"));
    EXPECT_FALSE (popup->deletePresetButton.isEnabled());

    popup->nameEditor.setText ("  Lead: Bright!  ");
    popup->commit();
    pumpMessages();

    const auto tree = Tulmara::readUserPresetFile (folder.getChildFile ("Lead Bright.tulmpreset"));
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getProperty ("presetName").toString(), juce::String ("Lead Bright"));
    // The saved file holds the processor's state, EqNodes included, not just the name.
    EXPECT_TRUE (tree.getChildWithName ("EqNodes").isValid());
}

TEST_F (SavePopupOnPresetFolder, AFailedWriteChangesNothingAndIsShown)
{
    const auto pads = writePreset ("Pads.tulmpreset", "Pads");
    const auto before = pads.loadFileAsString();

    // Covers both replacing the current preset and writing a new one.
    for (const auto typed : { "Pads", "Brand New" })
    {
        SCOPED_TRACE (typed);
        auto* popup = open (pads);
        ASSERT_NE (popup, nullptr);
        popup->nameEditor.setText (typed);

        {
            // A full disk; stops root as well as anyone.
            ScopedFileSizeLimit full (0);
            // If the limit could not be set, the write would not fail and the test would prove
            // nothing.
            ASSERT_TRUE (full.active);
            popup->commit();
        }

        // The queue is pumped only after the limit has been lifted.
        pumpMessages();
        ASSERT_NE (window->openBox(), nullptr) << "the popup stays open to show the failure";
        EXPECT_TRUE (popup->getFailureMessage().contains ("NOTHING SAVED"));
        EXPECT_EQ (fileNames().joinIntoString (","), juce::String ("Pads.tulmpreset"));
        // The existing preset is byte for byte unchanged.
        EXPECT_EQ (pads.loadFileAsString(), before);
        window->openBox()->dismiss();
        pumpMessages();
    }

    // A folder without write permission (stops everyone but root, whom the limit above stops).
    if (geteuid() != 0)
    {
        // Root ignores the permission bit, so this part runs only for other users.
        ASSERT_TRUE (folder.setReadOnly (true));
        auto* popup = open (pads);
        ASSERT_NE (popup, nullptr);
        popup->nameEditor.setText ("Another");
        popup->commit();
        pumpMessages();
        EXPECT_NE (window->openBox(), nullptr);
        EXPECT_TRUE (popup->getFailureMessage().isNotEmpty());
        EXPECT_EQ (fileNames().joinIntoString (","), juce::String ("Pads.tulmpreset"));
    }
}

TEST_F (SavePopupOnPresetFolder, APresetLinkedToWhatIsNotAFileIsNotWrittenThrough)
{
    // The preset in the folder is a link to a FIFO, a device node, a socket or a folder elsewhere.
    const auto link = folder.getChildFile ("Pads.tulmpreset");
    const auto special = home.getFolder().getChildFile ("special");

    for (const auto& c : specialFiles())
    {
        SCOPED_TRACE (c.name);

        if (skipHostileFile (c))
            continue;

        ASSERT_TRUE (c.make (special));
        // Pads.tulmpreset becomes a symbolic link to the special file created just before.
        ASSERT_EQ (::symlink (special.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
        // The special file's status is captured so the test can show that the save left it
        // untouched.
        const auto before = fileStatus (special);

        auto* popup = open (link);
        ASSERT_NE (popup, nullptr);
        popup->nameEditor.setText ("Pads");
        popup->commit();
        pumpMessages();

        ASSERT_NE (window->openBox(), nullptr) << "the popup stays open to show the failure";
        EXPECT_EQ (popup->getFailureMessage(), juce::String ("COULD NOT WRITE THE PRESET FILE - NOTHING SAVED"));
        EXPECT_EQ (fileStatus (special), before) << "what the link names stays, untouched";
        EXPECT_TRUE (link.isSymbolicLink());
        // FollowSymlinks::no counts the link itself. Exactly one entry means no temporary file was
        // left beside it.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 1)
            << "nothing but the link, no temporary file";
        window->openBox()->dismiss();
        pumpMessages();

        ::unlink (link.getFullPathName().toRawUTF8());
        // Folders are removed recursively and anything else is unlinked, so the next case can
        // create "special" again.
        special.isDirectory() ? (void) special.deleteRecursively() : (void) ::unlink (special.getFullPathName().toRawUTF8());
    }
}

TEST_F (SavePopupOnPresetFolder, DeleteRemovesExactlyTheFileBehindTheItem)
{
    // Two files that differ only in case: the box shows both as "PADS", each item keeps its file.
    const auto lower = writePreset ("Pads.tulmpreset", "Pads");
    writePreset ("PADS.tulmpreset", "PADS");
    // Both files are listed under the same shown name, and their order is not relied on. The item
    // backed by Pads.tulmpreset is picked by its file name.
    const auto entries = processor.listUserPresets();
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].name, juce::String ("PADS"));
    EXPECT_EQ (entries[1].name, juce::String ("PADS"));
    const auto item = entries[0].file.getFileName() == "Pads.tulmpreset" ? entries[0] : entries[1];
    ASSERT_EQ (item.file, lower);

    auto* popup = open (item.file);
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->nameEditor.getText(), juce::String ("Pads")) << "the name as it is on disk";
    EXPECT_TRUE (popup->deletePresetButton.isEnabled());

    // A successful delete closes the box and removes only the file behind the item.
    popup->deleteCurrent();
    pumpMessages();
    EXPECT_EQ (window->openBox(), nullptr);
    EXPECT_EQ (fileNames().joinIntoString (","), juce::String ("PADS.tulmpreset"));

    // The same item again, its file now gone: nothing is deleted and the popup says so.
    popup = open (item.file);
    ASSERT_NE (popup, nullptr);
    popup->deleteCurrent();
    pumpMessages();
    EXPECT_NE (window->openBox(), nullptr);
    EXPECT_TRUE (popup->getFailureMessage().contains ("NOTHING DELETED"));
    EXPECT_EQ (fileNames().joinIntoString (","), juce::String ("PADS.tulmpreset"));
}

TEST_F (SavePopupOnPresetFolder, DeleteNeverReachesOutsideThePresetFolder)
{
    // A file inside the temporary HOME but outside the preset folder.
    const auto outside = home.getFolder().getChildFile ("Keep.tulmpreset");
    ASSERT_TRUE (outside.replaceWithText ("x"));

    auto* popup = open (outside);
    ASSERT_NE (popup, nullptr);
    popup->deleteCurrent();
    pumpMessages();
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (popup->getFailureMessage().isNotEmpty());
}

TEST_F (SavePopupOnPresetFolder, ClosingTheWindowFirstLeavesTheFilesAlone)
{
    const auto pads = writePreset ("Pads.tulmpreset", "Pads");
    auto* popup = open (pads);
    ASSERT_NE (popup, nullptr);
    juce::Component::SafePointer<juce::CallOutBox> box (window->openBox());

    // The window goes first. The box lingers until its next message, but the handlers must no
    // longer run, which the zero count of saves plus deletes below shows.
    window.reset();

    popup->nameEditor.setText ("Fresh");
    popup->commit();
    popup->deleteCurrent();
    EXPECT_EQ (saves + deletes, 0);
    EXPECT_EQ (fileNames().joinIntoString (","), juce::String ("Pads.tulmpreset"));
    EXPECT_TRUE (popup->getFailureMessage().isNotEmpty());

    // The box may already have been deleted by the time this runs.
    if (box != nullptr)
        box->dismiss();

    pumpMessages();
}

/** The field keeps to what a preset name may hold, so the name seen is the name saved; typing and
    pasting both insert at the caret through the field's filter. */
TEST_F (SavePopupOnPresetFolder, TheFieldHoldsOnlyWhatANameMayHoldAndSavesItAsShown)
{
    // The field drops characters that are not allowed, such as "/", ":", "!", tabs, line breaks
    // and "É". Letters, digits, spaces, "_", "(", ")" and "-" are kept, and the text is cut to 48
    // characters.
    struct Case
    {
        const char* name;
        juce::String entered;
        const char* shown;
    };

    // clang-format off
    const Case cases[] = {
        { "a folder separator",         "Drums/Overheads",                            "DrumsOverheads" },
        { "punctuation and an accent",  juce::CharPointer_UTF8 ("\xc3\x89mile/Mix:2!"), "mileMix2" },
        { "every allowed kind",         "Bass_2 (old)-B",                             "Bass_2 (old)-B" },
        { "a tab and a line break",     "Lead\tPad\nX",                               "LeadPadX" },
        { "56 characters",              "Long Ambient Pad With Slow Attack And Shimmer Tail 0123",
                                        "Long Ambient Pad With Slow Attack And Shimmer Ta" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* popup = open ({});
        ASSERT_NE (popup, nullptr);

        popup->nameEditor.selectAll();
        popup->nameEditor.insertTextAtCaret (c.entered);
        EXPECT_EQ (popup->nameEditor.getText(), juce::String (c.shown));

        // Only the truncated case reaches 48 characters, the limit, so only there is a further
        // insertion checked to be refused.
        if (juce::String (c.shown).length() == 48)
        {
            popup->nameEditor.insertTextAtCaret ("Z");
            EXPECT_EQ (popup->nameEditor.getText(), juce::String (c.shown)) << "a full field takes no more";
        }

        popup->commit();
        pumpMessages();
        EXPECT_EQ (window->openBox(), nullptr);
        // The file name is exactly the text the field showed.
        EXPECT_TRUE (folder.getChildFile (juce::String (c.shown) + ".tulmpreset").existsAsFile()) << "saved under the name shown";
    }
}

TEST_F (SavePopupOnPresetFolder, OpenedOnAPresetPutThereByHandTheFieldOffersItsCleanedName)
{
    struct Case
    {
        // A hand-placed file's name is cleaned the same way as typed text: trimmed, "Lead:
        // Bright!" becomes "Lead Bright", and long names are cut to 48 characters.
        const char* fileName;
        const char* offered;
    };

    // clang-format off
    const Case cases[] = {
        { "Lead: Bright!.tulmpreset",                                           "Lead Bright" },
        { "  Pads  .tulmpreset",                                                "Pads" },
        { "Long Ambient Pad With Slow Attack And Shimmer Tail 0123.tulmpreset", "Long Ambient Pad With Slow Attack And Shimmer Ta" },
        { "Bass_2 (old)-B.tulmpreset",                                          "Bass_2 (old)-B" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        folder.deleteRecursively();
        folder = Tulmara::getUserPresetFolder();
        const auto placed = writePreset (c.fileName, "by hand");

        auto* popup = open (placed);
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->nameEditor.getText(), juce::String (c.offered));

        // What is offered is what saving keeps.
        popup->commit();
        pumpMessages();
        EXPECT_EQ (window->openBox(), nullptr);
        EXPECT_EQ (Tulmara::readUserPresetFile (folder.getChildFile (juce::String (c.offered) + ".tulmpreset")).getProperty ("presetName").toString(),
                   juce::String (c.offered));
    }
}

TEST_F (SavePopupOnPresetFolder, SaysWhenSavingReplacesAPresetOfThatName)
{
    // For each case, typed is checked against this existing preset. "mIX 12" and "  Mix 12 " match
    // it, and "Mix 1/2" also matches because the field drops the slash. "Mix 1" and "Mix 13" do
    // not.
    writePreset ("Mix 12.tulmpreset", "Mix 12");

    struct Case
    {
        const char* name;
        const char* typed;
        bool replaces;
    };

    // clang-format off
    const Case cases[] = {
        { "the same name",                "Mix 12",   true },
        { "another case",                 "mIX 12",   true },
        { "blanks around it",             "  Mix 12 ", true },
        { "a slash the field refuses",    "Mix 1/2",  true },
        { "a shorter name",               "Mix 1",    false },
        { "a new name",                   "Mix 13",   false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* popup = open ({});
        ASSERT_NE (popup, nullptr);
        EXPECT_FALSE (popup->replacesExistingPreset()) << "the default name is new";
        const auto plainHeight = popup->getHeight();

        popup->nameEditor.selectAll();
        popup->nameEditor.insertTextAtCaret (c.typed);
        // A TextEditor reports text changes through a posted message, so the queue is pumped
        // before the popup's reaction is checked.
        pumpMessages();

        EXPECT_EQ (popup->replacesExistingPreset(), c.replaces);
        const auto l = popup->currentLayout();
        EXPECT_EQ (l.notice.text, c.replaces ? juce::String (SavePresetPopup::replaceNotice) : juce::String());

        if (c.replaces)
        {
            // The notice line adds height and sits between the name field and the save button.
            EXPECT_GT (popup->getHeight(), plainHeight) << "the popup grows for the line";
            EXPECT_GE (l.notice.box.getY(), (float) l.nameEditor.getBottom());
            EXPECT_LE (l.notice.box.getBottom(), (float) l.saveButton.getY());
        }

        // Saving still replaces the file, as the name says.
        const auto saved = popup->nameEditor.getText().trim();
        popup->commit();
        pumpMessages();
        // A replacing save leaves one file; a new name adds a second file.
        EXPECT_EQ (fileNames().size(), c.replaces ? 1 : 2);
        EXPECT_EQ (Tulmara::readUserPresetFile (folder.getChildFile ("Mix 12.tulmpreset")).getProperty ("presetName").toString(),
                   c.replaces ? saved : juce::String ("Mix 12"));

        // The extra file is removed and Mix 12 rewritten, so every case starts from the same
        // folder.
        if (! c.replaces)
        {
            EXPECT_TRUE (folder.getChildFile (saved + ".tulmpreset").deleteFile());
        }

        writePreset ("Mix 12.tulmpreset", "Mix 12");
    }

    // Opening on the selected preset: saving it again replaces it, and the popup says so at once.
    auto* popup = open (folder.getChildFile ("Mix 12.tulmpreset"));
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->replacesExistingPreset());
}

/** A key as the windowing system delivers it: to the focused component, then to its parents
    until one uses it. */
void press (juce::Component& focused, const juce::KeyPress& key)
{
    // The loop stops at the first component whose keyPressed returns true.
    for (auto* c = &focused; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed (key))
            break;

    pumpMessages();
}

void type (juce::Component& focused, const juce::String& text)
{
    // Each character is sent as its own key press, carrying that character as both key code and
    // text, so it passes through the field's filter like real typing.
    for (auto t = text.getCharPointer(); ! t.isEmpty(); ++t)
        press (focused, juce::KeyPress ((int) *t, {}, *t));
}

TEST_F (SavePopupOnPresetFolder, TypingReplacesTheOfferedName)
{
    const auto pads = writePreset ("Pads.tulmpreset", "Pads");

    for (const auto& current : { juce::File(), pads })
    {
        SCOPED_TRACE (current.getFileName());
        auto* popup = open (current);
        ASSERT_NE (popup, nullptr);
        const auto offered = popup->nameEditor.getText();
        // The whole offered name is selected, so the first typed character replaces it.
        EXPECT_EQ (popup->nameEditor.getHighlightedRegion(), juce::Range<int> (0, offered.length())) << "all of it selected";

        type (popup->nameEditor, "Vocal/1");
        // The slash is refused by the filter as it is typed.
        EXPECT_EQ (popup->nameEditor.getText(), juce::String ("Vocal1"));

        // Return commits, saves and closes the box.
        press (popup->nameEditor, juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (window->openBox(), nullptr);
        EXPECT_TRUE (folder.getChildFile ("Vocal1.tulmpreset").existsAsFile());
        folder.getChildFile ("Vocal1.tulmpreset").deleteFile();
    }
}

TEST_F (SavePopupOnPresetFolder, EscapeCancelsWhereverTheFocusIs)
{
    struct Case
    {
        const char* name;
        std::function<juce::Component&(SavePresetPopup&)> focused;
    };

    const Case cases[] = {
        { "the name field", [] (SavePresetPopup& p) -> juce::Component& { return p.nameEditor; } },
        { "SAVE PRESET", [] (SavePresetPopup& p) -> juce::Component& { return p.savePresetButton; } },
        { "the popup", [] (SavePresetPopup& p) -> juce::Component& { return p; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* popup = open ({});
        ASSERT_NE (popup, nullptr);

        type (popup->nameEditor, "Gone");
        // The key goes to the chosen component and then up through its parents, so Escape must be
        // handled from each of the three.
        press (c.focused (*popup), juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_EQ (window->openBox(), nullptr) << "closed";
        EXPECT_EQ (saves, 0) << "nothing saved";
        // Typed text alone writes nothing; only a commit does.
        EXPECT_TRUE (fileNames().isEmpty());
    }
}

TEST (PopupLifetime, ThePopupsCloseWithTheWindow)
{
    UniqueHome home;
    TulmaraAudioProcessor processor;
    // A full editor, held by unique_ptr so it can be destroyed while both popups are open.
    auto editor = std::make_unique<TulmaraAudioProcessorEditor> (processor);

    editor->openSaveUserPresetPopup();
    editor->openGlowColorPicker();
    pumpMessages();

    std::vector<juce::Component::SafePointer<juce::Component>> popups;

    // The SafePointers turn null when the popups are deleted, so each one's lifetime can be
    // checked after the editor is gone.
    for (auto* child : editor->getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
            popups.emplace_back (box->getChildComponent (0));

    ASSERT_EQ (popups.size(), 2u);
    EXPECT_EQ (&popups[0]->getLookAndFeel(), &editor->getLookAndFeel()) << "the popup draws in the window's look";

    // Destroying the editor must delete the popups synchronously. The checks run before any pump.
    editor.reset();

    // At once, not at some later message: no popup, look and feel or modal box is left behind.
    for (const auto& popup : popups)
        EXPECT_EQ (popup, nullptr);

    // No modal component may be left behind.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    pumpMessages();
}

//==============================================================================
class ColourPickerBox : public testing::Test
{
protected:
    TulmaraAudioProcessor processor;
    std::unique_ptr<Window> window = std::make_unique<Window>();
    std::vector<juce::uint32> reported;

    void TearDown() override
    {
        if (window != nullptr)
            if (auto* box = window->openBox())
                box->dismiss();

        pumpMessages();
    }

    GlowPickerPopup* open (juce::Colour initial)
    {
        // The handler does what the window's glow handler does: store the colour in the processor.
        OverlayPopups::launchColourPicker (*window, { 500, 10, 30, 24 }, "Tron glow color", initial,
                                           [this] (juce::Colour c)
                                           {
                                               reported.push_back (c.getARGB());
                                               processor.uiGlowArgb = (int) c.getARGB();
                                           });
        pumpMessages();
        return window->openContent<GlowPickerPopup>();
    }
};

TEST_F (ColourPickerBox, ReportsRealChangesOnlyWithFullAlpha)
{
    // Half alpha on purpose; opening must not report it.
    auto* popup = open (juce::Colour (0x80112233));
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (reported.empty()) << "opening shows the colour without reporting it";
    // Consistent with 10 px margins around the 252 px selector: 10 + 252 + 10 = 272.
    EXPECT_EQ (popup->getBounds().getWidth(), 272);

    popup->swatches[7].onClick(); // Pure Ice
    pumpMessages();
    ASSERT_EQ (reported.size(), 1u);
    EXPECT_EQ (reported[0], 0xffe8f7ffu);

    popup->swatches[7].onClick();
    pumpMessages();
    // Only a change of colour is reported.
    EXPECT_EQ (reported.size(), 1u) << "the same colour again is no change";

    // Picked with alpha 0x40, the colour is reported and stored with alpha 0xff.
    popup->selector.setCurrentColour (juce::Colour (0x40445566), juce::sendNotification);
    pumpMessages();
    ASSERT_EQ (reported.size(), 2u);
    EXPECT_EQ (reported[1], 0xff445566u);
    EXPECT_EQ ((juce::uint32) processor.uiGlowArgb.load(), 0xff445566u);
}

TEST_F (ColourPickerBox, AfterTheWindowIsGoneAPickChangesNothing)
{
    juce::Component::SafePointer<GlowPickerPopup> popup (open (juce::Colour (0xffffa024)));
    ASSERT_NE (popup, nullptr);
    const auto glowBefore = processor.uiGlowArgb.load();

    // The window goes first. The popup stays alive until the box's next message, which is
    // delivered only when the queue is pumped.
    window.reset();

    // The box outlives the window until its next message; a pick in that moment, delivered at
    // once while the popup is still there, is ignored.
    ASSERT_NE (popup, nullptr);
    popup->swatches[1].onClick();
    // Sends the selector's change message at once instead of queuing it, so it reaches the popup
    // while it still exists.
    popup->selector.sendSynchronousChangeMessage();
    // Set without notification, so only the explicit synchronous message that follows carries the
    // new colour.
    popup->selector.setCurrentColour (juce::Colour (0xff123456), juce::dontSendNotification);
    popup->selector.sendSynchronousChangeMessage();

    EXPECT_TRUE (reported.empty());
    EXPECT_EQ (processor.uiGlowArgb.load(), glowBefore);

    // The popup may already be gone. If not, its box is dismissed.
    if (popup != nullptr)
        Window::dismiss (popup->getParentComponent());

    pumpMessages();
}
} // namespace
