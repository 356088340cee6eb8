/*
 * Tests of user preset files: name sanitising, saving the state as CR LF XML under the user's
 * music folder, and listing, loading and deleting presets. They also check that broken, hostile or
 * unwritable files are rejected. The UserPresetFiles fixture points HOME at a fresh temporary
 * directory before each test and puts the old value back afterwards, so getUserPresetFolder
 * resolves inside it. A load must change only parameters and nodes and push one undo entry,
 * leaving host bypass, UI attributes and settings alone. A failed load or save must leave both the
 * processor and the folder unchanged.
 */
#include "StateTestSupport.h"
#include "diagnostics/TemporaryHome.h"
#include "support/HostileFiles.h"

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
using namespace StateTest;

/** Points the user's music folder at a fresh temporary home for the length of one test, so the
    real one is never touched. JUCE finds the music folder through HOME (and the XDG user-dirs
    file inside it, which the temporary home does not have). */
class UserPresetFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // The optional tells an unset HOME apart from a set one, so TearDown can unset it again
        // rather than set it.
        if (const auto* previous = std::getenv ("HOME"))
            previousHome = previous;

        const auto* tmp = std::getenv ("TMPDIR");
        // TMPDIR is used only when it is set and non-empty, and /tmp otherwise.
        std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/tulmara-home-XXXXXX";
        // mkdtemp creates the directory and rewrites the XXXXXX in the buffer in place, so pattern
        // holds the real path afterwards. It returns null on failure.
        ASSERT_NE (mkdtemp (pattern.data()), nullptr);
        home = juce::File (pattern);

        ASSERT_EQ (setenv ("HOME", pattern.c_str(), 1), 0);
        // Guards that JUCE really resolves the music folder inside the temporary home before any
        // test writes to it.
        ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userMusicDirectory).isAChildOf (home));

        folder = Tulmara::getUserPresetFolder();
        // The call is expected to create the folder, because a fresh home has none.
        ASSERT_TRUE (folder.isDirectory());
        ASSERT_EQ (folder, home.getChildFile ("Music/ViridireDozor/Tulmara/UserPresets"));
    }

    void TearDown() override
    {
        if (previousHome)
            setenv ("HOME", previousHome->c_str(), 1);
        else
            unsetenv ("HOME");

        // Removing the whole temporary home also removes every preset a test left behind.
        if (home.isDirectory())
            home.deleteRecursively();
    }

    juce::Array<juce::File> allFilesUnderHome() const
    {
        // Searches recursively without following links into directories, so a link is counted as a
        // single entry.
        return home.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
    }

    void writeFile (const juce::String& name, const juce::String& content) const
    {
        // A fatal assertion inside a helper returns only from the helper, and the test body
        // carries on after it.
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (content));
    }

    std::optional<std::string> previousHome;
    juce::File home, folder;
};

//==============================================================================
TEST (PresetNames, SanitisedToTheAllowedCharacters)
{
    // Sixty characters, which the sanitiser cuts to 48. Elsewhere, "A", 47 spaces and "B" are cut
    // to "A" plus 47 spaces and then trimmed to "A". The cases drop non-ASCII, slashes, colons,
    // backslashes, dots, control characters and "!", and keep spaces, "_", "-" and brackets.
    const juce::String sixty = juce::String::repeatedString ("abcdefghij", 6);

    // clang-format off
    const std::pair<juce::String, juce::String> cases[] = {
        { "  My Tulm Preset!!  ",                        "My Tulm Preset" },
        { sixty,                                         sixty.substring (0, 48) },
        { "A" + juce::String::repeatedString (" ", 47) + "B", "A" },
        { juce::CharPointer_UTF8 ("\xc3\x89mile/Mix:2"), "mileMix2" },
        { "../../etc/passwd",                            "etcpasswd" },
        { "..\\..\\x",                                   "x" },
        { "a\tb\nc\x01" "d\x7f",                         "abcd" },
        { " _(Keep)-This_ ",                             "_(Keep)-This_" },
        { " . / : ",                                     "" },
        { "   ",                                         "" },
    };
    // clang-format on

    for (const auto& [typed, expected] : cases)
        EXPECT_EQ (Tulmara::sanitisePresetName (typed), expected) << typed;
}

//==============================================================================
TEST_F (UserPresetFiles, SaveWritesTheParametersAndNodesUnderTheSanitisedName)
{
    TulmaraAudioProcessor processor;
    processor.setParameterValue ("depth", 1.25f);
    processor.eqNodes[6].active = true;
    processor.eqNodes[6].freq = 777.0f;
    // Solo is set only to show that it is not written to the file.
    processor.eqNodes[6].solo = true;
    processor.publishEqNodes();

    // "!!" sanitises to an empty name, so the save fails.
    EXPECT_FALSE (processor.saveUserPreset ("!!"));
    EXPECT_EQ (processor.getCurrentProgram(), 6) << "a failed save changes nothing";
    ASSERT_TRUE (processor.saveUserPreset ("  My Tulm Preset!!  "));
    EXPECT_EQ (processor.getCurrentProgram(), -1) << "the state is that user preset now";

    // The file name is the sanitised name plus the .tulmpreset extension.
    const auto file = folder.getChildFile ("My Tulm Preset.tulmpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    const auto text = file.loadFileAsString();
    // The file opens with an XML declaration ending in CR LF, and children are indented by two
    // spaces.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n")) << "every line ends with CR LF";

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TulmaraState");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "My Tulm Preset");

    int params = 0;

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        ++params;

        if (child->getStringAttribute ("id") == "depth")
        {
            EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), 1.25f);
        }
    }

    EXPECT_EQ (params, 22);

    const auto* nodes = xml->getChildByName ("EqNodes");
    ASSERT_NE (nodes, nullptr);
    // The node elements are in table order, so child 6 is node 6.
    ASSERT_EQ (nodes->getNumChildElements(), 12);
    EXPECT_EQ (nodes->getChildElement (6)->getDoubleAttribute ("freq"), 777.0);
    EXPECT_FALSE (nodes->getChildElement (6)->hasAttribute ("solo"));
    // User settings are never written to a preset.
    EXPECT_EQ (xml->getChildByName ("UserSettings"), nullptr);

    // Nothing to save under an empty name.
    EXPECT_FALSE (processor.saveUserPreset (" !!! "));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (UserPresetFiles, TypedNamesNeverLeaveTheFolder)
{
    TulmaraAudioProcessor processor;

    // Each name goes through the sanitiser. Some become empty and fail, while the rest must land
    // directly in the folder.
    for (auto* typed : { "../../Escape", "a/b/../c", "/etc/passwd", "..", "x\x01\t/y\n", "\\..\\evil", "~/home" })
        processor.saveUserPreset (typed);

    for (const auto& file : allFilesUnderHome())
        EXPECT_EQ (file.getParentDirectory(), folder) << file.getFullPathName();

    // "../../Escape" becomes "Escape" and "/etc/passwd" becomes "etcpasswd".
    EXPECT_TRUE (folder.getChildFile ("Escape.tulmpreset").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("etcpasswd.tulmpreset").existsAsFile());
    // ".." sanitises to an empty name, so there is nothing to delete.
    EXPECT_FALSE (processor.deleteUserPreset (".."));
}

TEST_F (UserPresetFiles, NamesMatchWhateverTheirCase)
{
    TulmaraAudioProcessor processor;
    processor.setParameterValue ("mix", 0.4f);
    ASSERT_TRUE (processor.saveUserPreset ("My Mixed Case"));

    processor.setParameterValue ("mix", 0.6f);
    // This name matches the first one regardless of case. The file keeps its first name on disk
    // but takes the newer content, with mix at 0.6.
    ASSERT_TRUE (processor.saveUserPreset ("my MIXED case"));

    auto list = processor.listUserPresets();
    ASSERT_EQ (list.size(), 1u);
    // The list shows the name upper-cased while the file keeps its original case.
    EXPECT_EQ (list[0].name, "MY MIXED CASE");
    EXPECT_EQ (list[0].file.getFileName(), "My Mixed Case.tulmpreset");
    EXPECT_EQ (list[0].file.getFileName(), folder.getChildFile ("My Mixed Case.tulmpreset").getFileName());

    processor.setParameterValue ("mix", 1.0f);
    // The loaded mix is 0.6, the value of the second save.
    ASSERT_TRUE (processor.loadUserPreset (list[0].file));
    EXPECT_FLOAT_EQ (parameter (processor, "mix"), 0.6f);

    // The list shows the name upper-cased; that text still finds the file.
    EXPECT_EQ (Tulmara::findUserPresetFile (folder, list[0].name), list[0].file);
    // Deleting by the upper-cased name works, and a second delete finds no file and fails.
    EXPECT_TRUE (processor.deleteUserPreset (list[0].name));
    EXPECT_TRUE (processor.listUserPresets().empty());
    EXPECT_FALSE (processor.deleteUserPreset (list[0].name));
}

TEST_F (UserPresetFiles, ListIsSortedIgnoringCaseAndHoldsOnlyPresetFiles)
{
    // A root element with nothing inside, enough for the file to be listed.
    const auto doc = juce::ValueTree ("TulmaraState").toXmlString();
    writeFile ("bass.tulmpreset", doc);
    writeFile ("Alpha.tulmpreset", doc);
    writeFile ("alpha 2.tulmpreset", doc);
    // The extension matches whatever its case. A .txt file, a name with nothing before the
    // extension, and a directory are all left out.
    writeFile ("Zed.TULMPRESET", doc);
    writeFile ("notes.txt", doc);
    writeFile (".tulmpreset", doc);
    ASSERT_TRUE (folder.getChildFile ("Folder.tulmpreset").createDirectory());

    TulmaraAudioProcessor processor;
    const auto list = processor.listUserPresets();

    juce::StringArray names;

    for (const auto& entry : list)
        names.add (entry.name);

    // The order matches a case-insensitive comparison of whole file names: at the sixth character,
    // the space in "alpha 2.tulmpreset" sorts before the dot in "Alpha.tulmpreset".
    EXPECT_EQ (names, juce::StringArray ({ "ALPHA 2", "ALPHA", "BASS", "ZED" }));
    // Entries point at the file with its name as found on disk.
    EXPECT_EQ (list[2].file, folder.getChildFile ("bass.tulmpreset"));
}

//==============================================================================
TEST_F (UserPresetFiles, LoadAppliesParametersAndNodesOnly)
{
    TulmaraAudioProcessor source;
    source.loadFactoryPreset (3);
    source.eqNodes[10].active = true;
    source.eqNodes[10].freq = 3333.0f;
    source.publishEqNodes();
    ASSERT_TRUE (source.saveUserPreset ("Vocal"));

    // UI attributes and settings in a file are carried along but never applied.
    auto tree = juce::ValueTree::fromXml (*juce::parseXML (folder.getChildFile ("Vocal.tulmpreset")));
    tree.setProperty ("uiThemeIndex", 11, nullptr);
    juce::ValueTree settings ("UserSettings");
    settings.setProperty ("fontIndex", 77, nullptr);
    tree.appendChild (settings, nullptr);
    ASSERT_TRUE (tree.createXml()->writeTo (folder.getChildFile ("Vocal.tulmpreset")));

    TulmaraAudioProcessor processor;
    // The host bypass is on before the load and must still be on after it.
    setHostBypass (processor, true);
    // The theme index 5 must survive the 11 that the file carries.
    processor.uiThemeIndex = 5;
    const auto entries = processor.history.size();

    ParameterChangeCounter counter (hostBypassParameter (processor));
    ASSERT_TRUE (processor.loadUserPreset (processor.listUserPresets().at (0).file));

    // Every parameter except host bypass must equal the source's value.
    for (const auto& definition : Tulmara::getParameterDefinitions())
    {
        if (definition.id != juce::String (Tulmara::ParamIds::hostBypass))
        {
            EXPECT_EQ (parameter (processor, definition.id), parameter (source, definition.id)) << definition.id;
        }
    }

    EXPECT_EQ (counter.changes, 0);
    EXPECT_TRUE (processor.makeDspParameters().bypass);
    EXPECT_EQ (processor.getCurrentProgram(), -1);
    EXPECT_EQ (processor.history.size(), entries + 1);
    // One entry is added, and the position points at it: the new entry sits at index entries,
    // counting from 0.
    EXPECT_EQ (processor.historyPos, (int) entries);
    EXPECT_EQ (processor.eqNodes[10].freq, 3333.0f);
    EXPECT_EQ (processor.makeDspParameters().nodes[10].freq, 3333.0f);
    EXPECT_EQ (processor.uiThemeIndex.load(), 5);
    // The fontIndex 77 from the file is not applied, so the setting stays 0.
    EXPECT_EQ (processor.userSettings.fontIndex, 0);

    // Undo goes back to the state before the preset, host bypass still on.
    ASSERT_TRUE (processor.undo());
    // Undo restores the default depth of 0, not factory preset 3's value.
    EXPECT_EQ (parameter (processor, "depth"), 0.0f);
    EXPECT_TRUE (processor.makeDspParameters().bypass);
}

TEST_F (UserPresetFiles, PresetWithoutNodesRebuildsThemFromItsParameters)
{
    TulmaraAudioProcessor source;
    source.setParameterValue ("bell2Freq", 4100.0f);
    source.setParameterValue ("highShelfGain", -4.0f);
    auto tree = source.apvts.copyState();
    // The root tag is lower-cased here, and copyState carries no EqNodes child. The load still
    // accepts the file, and the tree comes back named "TulmaraState".
    const auto doc = tree.createXml()->toString().replace ("<TulmaraState", "<tulmarastate").replace ("</TulmaraState>", "</tulmarastate>");
    writeFile ("Bare.tulmpreset", doc);

    TulmaraAudioProcessor processor;
    // Node 8 is made active beforehand, so the rebuild must switch it off.
    processor.eqNodes[8].active = true;
    processor.publishEqNodes();

    ASSERT_TRUE (processor.loadUserPreset (folder.getChildFile ("Bare.tulmpreset")));
    // Nodes 2 and 3 are rebuilt from bell2Freq and highShelfGain, and only the first four nodes
    // come back active.
    EXPECT_EQ (processor.eqNodes[2].freq, 4100.0f);
    EXPECT_EQ (processor.eqNodes[3].gain, -4.0f);

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (processor.eqNodes[(size_t) i].active) << i;

    for (int i = 4; i < numEqNodes; ++i)
        EXPECT_FALSE (processor.eqNodes[(size_t) i].active) << i;

    EXPECT_EQ (processor.apvts.state.getType().toString(), "TulmaraState");
}

TEST_F (UserPresetFiles, BrokenFilesLoadNothingAndPushNothing)
{
    writeFile ("Empty.tulmpreset", "");
    writeFile ("Garbage.tulmpreset", "\x01\x02\x03 <<<>>> &&&");
    writeFile ("Truncated.tulmpreset", "<?xml version=\"1.0\"?>\r\n<TulmaraState><PARAM id=\"depth\" value=\"1\"");
    writeFile ("Other.tulmpreset", "<OtherState><PARAM id=\"depth\" value=\"1\"/></OtherState>");
    // The cases are empty, not XML, unterminated, a wrong root, 200000 nested elements, bytes
    // outside UTF-8, a directory, and "Missing", which is never written.
    writeFile ("Deep.tulmpreset", "<TulmaraState>" + juce::String::repeatedString ("<a>", 200000) + "</TulmaraState>");
    // Written as raw data so the bytes reach the file as they are rather than being encoded as
    // text.
    ASSERT_TRUE (folder.getChildFile ("Utf.tulmpreset").replaceWithData ("<TulmaraState a=\"\xff\xfe\"/>", 23));
    ASSERT_TRUE (folder.getChildFile ("Dir.tulmpreset").createDirectory());

    for (auto* name : { "Empty", "Garbage", "Truncated", "Other", "Deep", "Utf", "Dir", "Missing" })
    {
        SCOPED_TRACE (name);
        TulmaraAudioProcessor processor;
        processor.setParameterValue ("depth", 0.25f);
        // The push gives two entries, and a failed load must not add a third.
        processor.pushUndoSnapshot();
        const auto before = stateBlock (processor);

        EXPECT_FALSE (processor.loadUserPreset (folder.getChildFile (juce::String (name) + ".tulmpreset")));
        // The saved block must stay byte for byte the same.
        EXPECT_EQ (stateBlock (processor), before);
        EXPECT_EQ (processor.history.size(), 2u);
        EXPECT_EQ (processor.getCurrentProgram(), 6);
    }

    // Numbers that are not finite are repaired on the way in.
    writeFile ("NotFinite.tulmpreset",
               "<TulmaraState><PARAM id=\"depth\" value=\"nan\"/><PARAM id=\"mix\" value=\"-inf\"/>"
               "<EqNodes><Node idx=\"4\" active=\"1\" freq=\"nan\" gain=\"inf\" q=\"nan\"/></EqNodes></TulmaraState>");
    TulmaraAudioProcessor processor;
    ASSERT_TRUE (processor.loadUserPreset (folder.getChildFile ("NotFinite.tulmpreset")));
    // The NaN depth and the -inf mix become 0 and 1, the values a fresh processor has. Node 4's
    // NaN frequency becomes 1000 Hz.
    EXPECT_EQ (parameter (processor, "depth"), 0.0f);
    EXPECT_EQ (parameter (processor, "mix"), 1.0f);
    EXPECT_EQ (processor.eqNodes[4].freq, 1000.0f);
    expectAllFinite (processor);
}

TEST_F (UserPresetFiles, HostileFilesAreNeitherListedNorLoadedAndNeverBlock)
{
    TulmaraAudioProcessor source;
    source.setParameterValue ("depth", 1.25f);
    ASSERT_TRUE (source.saveUserPreset ("Valid"));
    const auto valid = folder.getChildFile ("Valid.tulmpreset").loadFileAsString();
    // The valid text is kept as a template, and its file is removed so each case starts in an
    // empty folder.
    ASSERT_TRUE (folder.getChildFile ("Valid.tulmpreset").deleteFile());

    for (const auto& c : hostileFiles (Tulmara::maxUserPresetBytes, valid, "PARAM id=\"depth\""))
    {
        SCOPED_TRACE (c.name);

        // skipHostileFile decides, case by case, which cases are left out of this run.
        if (skipHostileFile (c))
            continue;

        const auto file = folder.getChildFile ("Hostile.tulmpreset");
        ASSERT_TRUE (c.make (file));

        // Listed only when it could be loaded: a regular file the user may read, within the limit.
        const auto listed = withinTimeLimit ("listing a " + juce::String (c.name), [] { return Tulmara::listUserPresets (Tulmara::getUserPresetFolder()); });
        // Listing checks the file's kind, permissions and size but not its content, so
        // content-only cases are listed. readUserPresetFile still rejects them.
        EXPECT_EQ (listed.size(), c.contentOnly ? 1u : 0u);

        const auto tree = withinTimeLimit ("reading a " + juce::String (c.name), [file] { return Tulmara::readUserPresetFile (file); });
        EXPECT_FALSE (tree.isValid());

        TulmaraAudioProcessor processor;
        const auto before = stateBlock (processor);
        EXPECT_FALSE (processor.loadUserPreset (file));
        EXPECT_EQ (stateBlock (processor), before);
        // Only the initial entry remains, so nothing was pushed.
        EXPECT_EQ (processor.history.size(), 1u);

        // Either form is removed, so the next case starts with an empty folder.
        ASSERT_TRUE (file.isDirectory() ? file.deleteRecursively() : file.deleteFile());
    }

    // The same text as a regular file within the limit, and through a link, loads.
    ASSERT_TRUE (folder.getChildFile ("Valid.tulmpreset").replaceWithText (valid, false, false, nullptr));
    // The relative target resolves inside the same folder, so the link is listed and loads the
    // same text.
    ASSERT_EQ (::symlink ("Valid.tulmpreset", folder.getChildFile ("Linked.tulmpreset").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (Tulmara::listUserPresets (folder).size(), 2u);

    for (const auto& entry : Tulmara::listUserPresets (folder))
    {
        TulmaraAudioProcessor processor;
        ASSERT_TRUE (processor.loadUserPreset (entry.file)) << entry.name;
        EXPECT_EQ (parameter (processor, "depth"), 1.25f);
    }
}

//==============================================================================
TEST_F (UserPresetFiles, FailedWriteLeavesTheOldFile)
{
    TulmaraAudioProcessor processor;
    processor.setParameterValue ("depth", 0.5f);
    ASSERT_TRUE (processor.saveUserPreset ("Keep"));
    const auto file = folder.getChildFile ("Keep.tulmpreset");
    juce::MemoryBlock original;
    ASSERT_TRUE (file.loadFileAsData (original));

    processor.setParameterValue ("depth", 1.5f);

    // 0 bytes: the first write fails outright. 100 bytes: the write is cut short, which the
    // file stream does not report as an error by itself.
    for (const rlim_t limit : { rlim_t (0), rlim_t (100) })
    {
        SCOPED_TRACE (testing::Message() << "limit " << limit);
        bool saved = true, savedNew = true;

        {
            ScopedFileSizeLimit noRoom (limit);
            ASSERT_TRUE (noRoom.active);
            // "keep" matches Keep.tulmpreset regardless of case, so this save would overwrite it.
            // "Brand New" would create a new file.
            saved = processor.saveUserPreset ("keep");
            savedNew = processor.saveUserPreset ("Brand New");
        }

        EXPECT_FALSE (saved);
        EXPECT_FALSE (savedNew);

        juce::MemoryBlock now;
        ASSERT_TRUE (file.loadFileAsData (now));
        // Neither failed save changed a byte of the old file.
        EXPECT_EQ (now, original);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no new file, no temporary left";
    }

    // A folder without write permission stops everyone but root (whom the limit above stops).
    if (geteuid() != 0)
    {
        // A folder without write permission makes both the overwrite and any temporary file
        // impossible.
        ASSERT_TRUE (folder.setReadOnly (true));
        EXPECT_FALSE (processor.saveUserPreset ("keep"));
        ASSERT_TRUE (folder.setReadOnly (false));

        juce::MemoryBlock now;
        ASSERT_TRUE (file.loadFileAsData (now));
        EXPECT_EQ (now, original);
    }

    // Without the limit the same save goes through.
    EXPECT_TRUE (processor.saveUserPreset ("keep"));
    ASSERT_EQ (processor.listUserPresets().size(), 1u);
    // The content now differs from the original: it holds depth 1.5.
    EXPECT_NE (file.loadFileAsString(), original.toString());
}

TEST_F (UserPresetFiles, FolderThatCannotBeCreatedFailsTheSave)
{
    // A regular file where the folder's parent should be: no folder can be made there, for
    // root as for anyone.
    ASSERT_TRUE (home.getChildFile ("Music").deleteRecursively());
    ASSERT_TRUE (home.getChildFile ("Music").replaceWithText ("not a folder"));

    TulmaraAudioProcessor processor;
    // With a file named Music, the preset folder cannot exist. Saving, listing and deleting all
    // find nothing, and that one file stays the only file under home.
    EXPECT_FALSE (Tulmara::getUserPresetFolder().isDirectory());
    EXPECT_FALSE (processor.saveUserPreset ("Anything"));
    EXPECT_TRUE (processor.listUserPresets().empty());
    EXPECT_FALSE (processor.deleteUserPreset ("Anything"));
    EXPECT_EQ (allFilesUnderHome().size(), 1);
}
} // namespace
