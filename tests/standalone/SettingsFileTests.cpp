/*
 * Checks that SettingsFile reads and writes the XML of JUCE's properties file, and that it keeps
 * aside or refuses files it cannot use. Each test works in a fresh temporary home, under its
 * ".config" folder. It builds or damages the settings file there, then loads it with one
 * acceptance predicate and one fixed time, and checks the load's outcome, what is on disk and what
 * a later save writes. JUCE's own PropertiesFile writes the starting files and reads back the
 * results, so compatibility is checked both ways. Some tests inject a clock or the flock and fsync
 * calls to drive timing and to interleave the saves of two copies.
 */
#include "diagnostics/TemporaryHome.h"

#include "platform/ReadingMarker.h"
#include "standalone/SettingsFile.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <thread>

#include <sys/file.h>
#include <sys/stat.h>

namespace
{
using Tulmara::Standalone::SettingsFile;
using Outcome = SettingsFile::LoadOutcome;

// Every load is given this one fixed time, so the name under which an unusable file is kept aside
// can be predicted by the tests. JUCE's month argument counts from zero.
const juce::Time loadTime (2026, 0, 2, 3, 4, 5, 0, true);

/** The files in the settings' folder, hidden ones too, but the save lock, which stays beside the
    settings once a save has taken it. */
int filesBesideTheLock (const juce::File& folder)
{
    // The lock file is matched by name alone. The listing is not recursive and does not follow
    // links, so a directory or link counts as one entry.
    int count = 0;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        if (f.getFileName() != "Tulmara.settings.lock")
            ++count;

    return count;
}

/** Settings as JUCE's standalone window keeps them: the plug-in's state (base-64 text), the audio
    setup (XML) and the window's place. */
juce::StringPairArray typicalSettings()
{
    juce::StringPairArray s;
    // A long text value, an XML value and plain numbers: together they exercise both ways a value
    // is written.
    s.set ("filterState", juce::String::repeatedString ("VC2!AAAAAAAAAAAAAAAA", 40));
    // Being XML, this value is written back as a child element of its VALUE, not as a val
    // attribute, as the expected text in the first test shows.
    s.set ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\"/>");
    s.set ("shouldMuteInput", "1");
    s.set ("windowX", "120");
    return s;
}

/** Writes the settings with JUCE's own properties file, as every earlier version did. */
void writeWithJuce (const juce::File& file, const juce::StringPairArray& settings)
{
    juce::PropertiesFile::Options options;
    // A negative wait turns off JUCE's timed saving, so the file is written only by the explicit
    // save() below.
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile juceFile (file, options);

    // Pairs are copied in order, so the file lists keys in the order typicalSettings sets them.
    for (int i = 0; i < settings.size(); ++i)
        juceFile.setValue (settings.getAllKeys()[i], settings.getAllValues()[i]);

    // An ASSERT in a void helper ends only the helper, not the calling test.
    ASSERT_TRUE (juceFile.save());
}

juce::StringPairArray readWithJuce (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    // Constructing the PropertiesFile reads the file, so the result is what JUCE's own reader
    // makes of it. The tests use it as the reference.
    juce::PropertiesFile juceFile (file, options);
    return juceFile.getAllProperties();
}

/** The kind of thing at the path, links not followed; 0 when there is nothing. */
mode_t kindOf (const juce::File& f)
{
    struct stat info {};
    // lstat does not follow a link, so a link reports S_IFLNK rather than what it points at.
    // S_IFMT masks off the permission bits; a failed lstat, such as for a missing path, gives 0.
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// The acceptance check passed to every load: a set whose filterState is exactly "damaged" is
// refused. This lets a test make a well-formed file that load must still keep aside.
bool refusesDamagedState (const juce::PropertySet& s) { return s.getValue ("filterState") != "damaged"; }

class SettingsFileTest : public testing::Test
{
protected:
    // Members are initialised in declaration order, so the temporary home exists before folder and
    // path are derived from it.
    TemporaryHome home;
    const juce::File folder = home.getFolder().getChildFile (".config");
    const juce::File path = folder.getChildFile ("Tulmara.settings");

    // A failed ASSERT in SetUp stops the test before its body runs.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }

    /** What the folder holds besides the file and the lock file its saves take. */
    juce::String othersBesideTheFile() const
    {
        juce::StringArray names;

        // The result joins the names with commas, so an empty string means no temporary,
        // kept-aside or other stray entry is left.
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            if (f != path && f != Tulmara::Platform::SaveLock::lockFileFor (path))
                names.add (f.getFileName());

        return names.joinIntoString (", ");
    }
};

TEST_F (SettingsFileTest, ReadsAndWritesTheFormatOfJucesPropertiesFile)
{
    writeWithJuce (path, typicalSettings());

    SettingsFile settings (path);
    // Loading a file JUCE wrote must give back every pair unchanged.
    ASSERT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
    EXPECT_EQ (settings.getAllProperties(), typicalSettings());
    // Reading alone does not count as a change.
    EXPECT_FALSE (settings.hasUnsavedChanges());

    // Written back in the same format, compactly: a value's element on its own line.
    settings.setValue ("windowX", 300);
    ASSERT_TRUE (settings.save());
    // The expected text has the declaration, a blank line, and one VALUE per line with two-space
    // indent, in the order the keys were set. Only windowX differs from what was read.
    EXPECT_EQ (path.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
               "  <VALUE name=\"filterState\" val=\"" + typicalSettings()["filterState"] + "\"/>\n"
               "  <VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\"/></VALUE>\n"
               "  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n"
               "  <VALUE name=\"windowX\" val=\"300\"/>\n"
               "</PROPERTIES>\n");

    auto expected = typicalSettings();
    expected.set ("windowX", "300");
    // JUCE's own reader must see the same settings, with only the changed value new.
    EXPECT_EQ (readWithJuce (path), expected);
}

TEST_F (SettingsFileTest, AFileItCannotUseIsKeptAsideAndTheSettingsStartEmpty)
{
    juce::String valid;
    {
        const auto source = home.getFolder().getChildFile ("valid.settings");
        writeWithJuce (source, typicalSettings());
        // The valid text comes from a file JUCE wrote, so the hostile variants are derived from a
        // genuine file.
        valid = source.loadFileAsString();
    }

    // The shared hostile cases are built from the size limit, the valid text and a value fragment.
    // The cases below are specific to this format.
    auto cases = hostileFiles (SettingsFile::maxBytes, valid, "VALUE name=\"x\"");
    // Well-formed XML that only the acceptance check refuses.
    cases.push_back ({ "damaged plug-in state", [] (const juce::File& f)
                       {
                           auto s = typicalSettings();
                           s.set ("filterState", "damaged");
                           writeWithJuce (f, s);
                           return f.existsAsFile();
                       } });
    // The audioSetup value here is escaped text that unescapes to markup with a processing
    // instruction. The file must be kept aside because JUCE's window would parse that value.
    cases.push_back ({ "hostile XML given as text", [valid] (const juce::File& f)
                       {
                           // JUCE's window reads this value as XML with JUCE's own reader.
                           return f.replaceWithText (valid.replace ("<VALUE name=\"shouldMuteInput\"",
                                                                    "<VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP&gt;&lt;?pi?&gt;text&lt;/DEVICESETUP&gt;\"/>\n"
                                                                    "<VALUE name=\"shouldMuteInput\""));
                       } });
    // A document type declaring an entity is put in front of the valid body. fromFirstOccurrenceOf
    // drops the original declaration up to its "?>".
    cases.push_back ({ "document type with entities", [valid] (const juce::File& f)
                       { return f.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES [<!ENTITY a \"aaaaaaaa\">]>\n"
                                                   + valid.fromFirstOccurrenceOf ("?>", false, false)); } });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (skipHostileFile (c))
            continue;

        // Each case starts from an empty folder. A file kept aside by an earlier case would
        // otherwise take the base name and push this one to "-2".
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (c.make (path));
        // The kind is recorded before the load, to check later that the very same thing was moved.
        const auto kind = kindOf (path);
        juce::MemoryBlock bytes;

        // Bytes are captured only for regular files the test can read; cases named "unreadable"
        // cannot be loaded here.
        if (kind == S_IFREG && ! juce::String (c.name).contains ("unreadable"))
        {
            ASSERT_TRUE (path.loadFileAsData (bytes));
        }

        SettingsFile settings (path);
        const auto loaded = withinTimeLimit (juce::String ("loading settings that are a ") + c.name,
                                             [&] { return settings.load (refusesDamagedState, loadTime); });

        // keptAside means the thing at the path was moved, not copied: the same kind now sits at
        // keptAs, nothing is left at the path, and the settings start empty.
        ASSERT_EQ (loaded.outcome, Outcome::keptAside);
        EXPECT_EQ (loaded.keptAs, folder.getChildFile ("Tulmara.settings.unreadable-20260102-030405"));
        EXPECT_EQ (kindOf (loaded.keptAs), kind) << "the very thing that was there, moved";
        EXPECT_EQ (kindOf (path), 0u);
        EXPECT_EQ (settings.getAllProperties().size(), 0);

        // When bytes were captured, the kept file must match them byte for byte.
        if (bytes.getSize() > 0)
        {
            juce::MemoryBlock kept;
            ASSERT_TRUE (loaded.keptAs.loadFileAsData (kept));
            EXPECT_EQ (kept, bytes);
        }

        // The next save makes a new file and leaves the kept one alone.
        settings.setValue ("windowX", 7);
        ASSERT_TRUE (settings.save());
        // The save makes a regular file even where a link or some other kind was before, since
        // that thing was moved away.
        EXPECT_EQ (kindOf (path), (mode_t) S_IFREG);
        EXPECT_EQ (readWithJuce (path)["windowX"], "7");
        EXPECT_EQ (kindOf (loaded.keptAs), kind);
    }

    // A second unusable file in the same second is kept under a name of its own.
    ASSERT_TRUE (path.replaceWithText ("cut <PROPERTIES"));
    // The last case's kept file still holds the base name, and the load time is the same. So this
    // one gets the suffix "-2".
    SettingsFile again (path);
    const auto second = again.load (refusesDamagedState, loadTime);
    EXPECT_EQ (second.outcome, Outcome::keptAside);
    EXPECT_EQ (second.keptAs.getFileName(), "Tulmara.settings.unreadable-20260102-030405-2");
    EXPECT_EQ (second.keptAs.loadFileAsString(), "cut <PROPERTIES");
}

TEST_F (SettingsFileTest, AByteOrderMarkAndEitherLineEndReadTheSame)
{
    const auto source = home.getFolder().getChildFile ("source.settings");
    writeWithJuce (source, typicalSettings());
    const auto crlf = source.loadFileAsString();
    // JUCE writes CRLF line ends; the assertion confirms this before the LF-only variant is
    // derived from it.
    ASSERT_TRUE (crlf.contains ("\r\n"));
    const auto lf = crlf.replace ("\r\n", "\n");
    // The UTF-8 byte-order mark, put in front of two of the variants.
    const juce::String bom (juce::CharPointer_UTF8 ("\xef\xbb\xbf"));

    const std::pair<const char*, juce::String> cases[] = {
        { "as JUCE writes it", crlf },
        { "line feeds only", lf },
        { "byte-order mark", bom + crlf },
        { "byte-order mark, line feeds only", bom + lf },
        { "no declaration", crlf.fromFirstOccurrenceOf ("?>", false, false) },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        // The raw UTF-8 bytes are written, so the byte-order mark lands unchanged at the very
        // start of the file.
        ASSERT_TRUE (path.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));

        SettingsFile settings (path);
        ASSERT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
        EXPECT_EQ (settings.getAllProperties(), typicalSettings());
        // One means only the settings file; a kept-aside copy would make it two.
        EXPECT_EQ (filesBesideTheLock (folder), 1) << "nothing kept aside";
    }
}

TEST_F (SettingsFileTest, ValuesThatAreHostileXmlAreLeftOutOfTheFile)
{
    // The writer parses every value to keep one that is XML as an element, and JUCE's window reads
    // a value as XML with JUCE's reader; a value that starts as markup the outside reader refuses
    // is left out, so that the file stays one the next start reads.
    SettingsFile settings (path);
    // With no file the settings start empty and the outcome is absent.
    ASSERT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::absent);

    for (const auto& [name, value] : hostileXml ("<a></a>", "b"))
        settings.setValue (name, value);

    juce::StringPairArray kept;
    kept.set ("audioSetup", typicalSettings()["audioSetup"]);
    // The angle brackets here are not at the start of the value, so it is plain text, not markup,
    // and it is kept.
    kept.set ("lastStateFile", "/home/user/a<b>.state");

    for (int i = 0; i < kept.size(); ++i)
        settings.setValue (kept.getAllKeys()[i], kept.getAllValues()[i]);

    ASSERT_TRUE (withinTimeLimit ("saving values that are hostile XML", [&] { return settings.save(); }));
    // audioSetup, a valid XML value, must still be written as an element.
    EXPECT_TRUE (path.loadFileAsString().contains ("<VALUE name=\"audioSetup\">")) << "a value that is XML stays an element";

    SettingsFile reread (path);
    ASSERT_EQ (reread.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
    // The reread holds only the kept pairs: the hostile values are left out of the file entirely.
    EXPECT_EQ (reread.getAllProperties(), kept);
}

TEST_F (SettingsFileTest, EveryFileItReadsIsWrittenBackAsAFileItReadsTheSame)
{
    const auto document = [] (const juce::String& values) { return "<PROPERTIES>" + values + "</PROPERTIES>"; };
    const auto repeated = [] (const juce::String& text, int times) { return juce::String::repeatedString (text, times); };
    // Fifty-eight nested a elements around 10,000 empty b elements. Counting PROPERTIES, VALUE and
    // each b, the deepest element sits at depth 1 + 1 + 58 + 1 = 61.
    const auto deep = repeated ("<a>", 58) + repeated ("<b/>", 10000) + repeated ("</a>", 58);

    struct Case
    {
        const char* name;
        juce::String text;
        juce::String value; // of the key "k"
    };

    // clang-format off
    const Case cases[] = {
        { "an element after text",            document ("<VALUE name=\"k\"><a>t<b><c/></b></a></VALUE>"),                      "<a>t<b><c/></b></a>" },
        { "a reference that must stay one",   document ("<VALUE name=\"k\" val=\"base64&#58;x\"/>"),                           "base64:x" },
        { "the same in a device setup",       document ("<VALUE name=\"k\"><DEVICESETUP audioOutputDeviceName=\"base64&#58;x\"/></VALUE>"),
                                              "<DEVICESETUP audioOutputDeviceName=\"base64&#58;x\"/>" },
        { "10,000 elements at depth 61",      document ("<VALUE name=\"k\">" + deep + "</VALUE>"),                            deep },
        { "markup given as text",             document ("<VALUE name=\"k\" val=\"&lt;DEVICESETUP  a = 'x' /&gt;\"/>"),           "<DEVICESETUP a=\"x\"/>" },
        { "text as a value's element",        document ("<VALUE name=\"k\">a &amp; b<c/></VALUE>"),                           "a &amp; b" },
        { "quotes of both kinds",             document ("<VALUE name=\"k\" val='say \"hi&apos;'/>"),                           "say \"hi'" },
        { "line ends in a value",             document ("<VALUE name=\"k\" val=\"a&#13;&#10;b\"/>"),                          "a\r\nb" },
        { "a key given twice: the last counts", document ("<VALUE name=\"k\" val=\"first\"/><VALUE name=\"j\" val=\"1\"/><VALUE name=\"k\" val=\"last\"/>"), "last" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (path.replaceWithText (c.text));

        SettingsFile first (path);
        ASSERT_EQ (first.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
        EXPECT_EQ (first.getValue ("k"), c.value);

        first.setValue ("windowX", 10);
        ASSERT_TRUE (first.save());
        // The rewrite may grow the file by at most 100 bytes, little more than the windowX line.
        // Putting each of the 10,000 b elements of the deep case on its own indented line would go
        // far past that.
        EXPECT_LE (path.getSize(), (juce::int64) c.text.getNumBytesAsUTF8() + 100) << "written compactly";
        // The reference that reads as "base64:" must stay written as a reference.
        EXPECT_FALSE (path.loadFileAsString().contains ("base64:"));

        SettingsFile second (path);
        ASSERT_EQ (second.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
        // The second load must give exactly what the first held, so each file read is written back
        // as one that reads the same.
        EXPECT_EQ (second.getAllProperties(), first.getAllProperties());
        // One means only the settings file: no kept-aside copy and no reading mark remain.
        EXPECT_EQ (filesBesideTheLock (folder), 1) << "nothing kept aside, no mark left";
    }
}

TEST_F (SettingsFileTest, SettingsThatCouldNotBeWrittenBackAreNotTaken)
{
    // Quotes the writer must write as references: read, these settings would make a file above
    // the limit, which no save could write.
    const auto quotes = juce::String::repeatedString ("\"", 1000);
    juce::MemoryOutputStream text;
    text << "<PROPERTIES>";

    // Each VALUE holds 1000 double quotes in a single-quoted attribute. Values are added until the
    // text reaches 900 KiB.
    for (int i = 0; text.getDataSize() < 900 * 1024; ++i)
        text << "<VALUE name=\"k" << i << "\" val='" << quotes << "'/>";

    text << "</PROPERTIES>";
    ASSERT_TRUE (path.replaceWithData (text.getData(), text.getDataSize()));
    SettingsFile settings (path);
    // Such a file is kept aside rather than loaded into settings that no save could write.
    EXPECT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::keptAside);
}

TEST_F (SettingsFileTest, APluginStateOfAnImpossibleSizeIsNotDecoded)
{
    // JUCE's decoder would allocate the size given, a negative one as nearly all of memory.
    const std::pair<const char*, bool> cases[] = {
        { "-468.VMjLgrYB", false },
        { "99999999999.VMjLgrYB", false },
        { "2000000.VMjLgrYB", false },
        { "VMjLgrYB", false },
    };

    // Each state here, with a size in front or none at all, must be refused.
    for (const auto& [state, usable] : cases)
    {
        SCOPED_TRACE (state);
        juce::PropertySet settings;
        settings.setValue ("filterState", state);
        EXPECT_EQ (Tulmara::Standalone::holdsUsablePluginState (settings), usable);
    }

    juce::PropertySet none;
    // A set without filterState counts as usable, so settings holding no plug-in state still load.
    EXPECT_TRUE (Tulmara::Standalone::holdsUsablePluginState (none));
}

TEST_F (SettingsFileTest, TheWorkOfALoadAndASaveGrowsInProportionToTheSettings)
{
    // Counted, not timed: the key operations of a load, one change and a save.
    const auto work = [this] (int count)
    {
        // Built in a stream: appending to a juce::String copies it whole at every step.
        juce::MemoryOutputStream text;
        text << "<PROPERTIES>";

        for (int i = 0; i < count; ++i)
            text << "<VALUE name=\"key" << i << "\" val=\"" << i << "\"/>";

        text << "</PROPERTIES>";
        EXPECT_TRUE (path.replaceWithData (text.getData(), text.getDataSize()));
        // The operation counter is shared and never reset here, so only the difference across this
        // one load, change and save is used.
        const auto before = SettingsFile::getKeyOperationCount();
        SettingsFile settings (path);
        EXPECT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
        EXPECT_EQ (settings.getAllProperties().size(), count);
        settings.setValue ("key0", "changed");
        EXPECT_TRUE (settings.save());
        return (double) (SettingsFile::getKeyOperationCount() - before);
    };

    const auto small = work (1000);
    const auto large = work (16000);
    // At least one counted operation per key.
    EXPECT_GE (small, 1000.0) << "every key is placed through the index";
    // Linear work gives a ratio of 16, and the test allows up to 24 to cover fixed costs. Work
    // growing with the square of the count would give about 256 and fail.
    EXPECT_LT (large / small, 16.0 * 1.5) << "16 times the settings, " << large / small << " times the work";
}

TEST_F (SettingsFileTest, AFileThatWasBeingReadWhenTheProgramDiedIsSetAsideAtTheNextStart)
{
    // The threadsafe style runs the death test in a fresh run of the test program, not a bare fork
    // of this one.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    writeWithJuce (path, typicalSettings());

    // The child's onReading hook aborts in the middle of the load, leaving that read's mark
    // behind. The parent expects a SIGABRT.
    EXPECT_EXIT (
        {
            SettingsFile dying (path);
            dying.onReading = [] { std::abort(); };
            dying.load (refusesDamagedState, loadTime);
        },
        testing::KilledBySignal (SIGABRT), "");

    SettingsFile next (path);
    // The next start finds the mark and keeps the file aside even though its content is valid.
    const auto loaded = next.load (refusesDamagedState, loadTime);
    ASSERT_EQ (loaded.outcome, Outcome::keptAside);
    EXPECT_EQ (loaded.keptAs, folder.getChildFile ("Tulmara.settings.unreadable-20260102-030405"));
    // The kept file is whole: JUCE still reads every setting from it.
    EXPECT_EQ (readWithJuce (loaded.keptAs), typicalSettings());

    // The start after that reads what this one saved: the mark went with the file it was for.
    next.setValue ("windowX", 5);
    ASSERT_TRUE (next.save());
    SettingsFile after (path);
    ASSERT_EQ (after.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
    EXPECT_EQ (after.getValue ("windowX"), "5");
    // Two: the newly saved file and the kept-aside one. The mark did not outlast its file.
    EXPECT_EQ (filesBesideTheLock (folder), 2);
}

TEST_F (SettingsFileTest, AReadInProgressInAnotherCopyIsNotTakenForACrash)
{
    writeWithJuce (path, typicalSettings());

    // This copy is reading; another starts meanwhile and waits for the read to end.
    std::optional<Tulmara::Platform::ReadingMarker> reading (std::in_place, path);
    ASSERT_FALSE (reading->wasLeftBehind());

    std::optional<SettingsFile::LoadResult> other;
    // The other copy's load runs on its own thread, where it is expected to block on the mark.
    std::thread start ([&]
                       {
                           SettingsFile settings (path);
                           other = settings.load (refusesDamagedState, loadTime);
                       });

    // The lock the other copy waits for shows in the system's table of locks, by its file's inode.
    struct stat mark {};
    ASSERT_EQ (::stat (folder.getChildFile (".Tulmara.settings.reading").getFullPathName().toRawUTF8(), &mark), 0);
    // /proc/locks gives each lock's file as device numbers and inode joined by colons. Matching
    // ":inode " ties a line to the mark file.
    const auto inode = ":" + juce::String ((juce::int64) mark.st_ino) + " ";
    const auto waiting = [&inode]
    {
        // In /proc/locks a request that is waiting for a lock is shown with "->".
        for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/locks").loadFileAsString()))
            if (line.contains ("->") && line.contains (inode))
                return true;

        return false;
    };

    // Polls for up to 1000 steps of 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && ! waiting(); ++i)
        juce::Thread::sleep (10);

    EXPECT_TRUE (waiting()) << "the other copy does not wait for the read in progress";
    // Dropping the mark releases the other load. The join must come before other is read.
    reading.reset();
    start.join();

    ASSERT_TRUE (other.has_value());
    EXPECT_EQ (other->outcome, Outcome::loaded);
    // The waiting load loaded normally and left no mark of its own.
    EXPECT_EQ (filesBesideTheLock (folder), 1) << "no mark left";
}

TEST_F (SettingsFileTest, AFileThatCannotBeMovedAsideIsNeverWrittenOver)
{
    // Every name the file could be kept under is taken, so it cannot be moved.
    ASSERT_TRUE (path.replaceWithText ("cut <PROPERTIES"));
    const auto base = path.getFileName() + ".unreadable-20260102-030405";

    // The base name, then "-2" to "-99": 99 names in all, each already taken.
    for (int n = 1; n < 100; ++n)
        ASSERT_TRUE (folder.getChildFile (n == 1 ? base : base + "-" + juce::String (n)).replaceWithText ("taken"));

    SettingsFile settings (path);
    // With no name free, the file is left where it is and the settings start empty.
    EXPECT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::leftInPlace);
    EXPECT_EQ (settings.getAllProperties().size(), 0);

    settings.setValue ("windowX", 1);
    // A save never writes over a file that could not be moved aside.
    EXPECT_FALSE (settings.save());
    EXPECT_EQ (path.loadFileAsString(), "cut <PROPERTIES");
}

TEST_F (SettingsFileTest, NoFileAndALinkToAFileNotMadeYetStartEmptyAndKeepNothingAside)
{
    SettingsFile none (path);
    EXPECT_EQ (none.load (refusesDamagedState, loadTime).outcome, Outcome::absent);
    EXPECT_FALSE (none.hasUnsavedChanges());

    const auto real = home.getFolder().getChildFile ("dotfiles/Tulmara.settings");
    ASSERT_TRUE (real.getParentDirectory().createDirectory());
    // The link points to a file in another folder that does not exist yet.
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(), path.getFullPathName().toRawUTF8()), 0);

    SettingsFile linked (path);
    // A link to nothing counts as no file: absent, and nothing is kept aside.
    EXPECT_EQ (linked.load (refusesDamagedState, loadTime).outcome, Outcome::absent);
    linked.setValue ("windowX", 5);
    ASSERT_TRUE (linked.save());
    // The save writes through the link: the link stays, and its target gets the settings.
    EXPECT_TRUE (path.isSymbolicLink());
    EXPECT_EQ (readWithJuce (real)["windowX"], "5");

    // Read back through the link, and written through it again.
    SettingsFile reread (path);
    ASSERT_EQ (reread.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
    EXPECT_EQ (reread.getValue ("windowX"), "5");
    reread.setValue ("windowX", 6);
    ASSERT_TRUE (reread.save());
    EXPECT_TRUE (path.isSymbolicLink());
    EXPECT_EQ (readWithJuce (real)["windowX"], "6");
}

TEST_F (SettingsFileTest, OnlyAChangeIsUnsavedAndAFailedWriteKeepsTheOldFile)
{
    writeWithJuce (path, typicalSettings());
    SettingsFile settings (path);
    ASSERT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);

    // The same value again is no change; a change taken back is none either.
    settings.setValue ("windowX", 120);
    EXPECT_FALSE (settings.hasUnsavedChanges());
    settings.setValue ("windowX", 121);
    EXPECT_TRUE (settings.hasUnsavedChanges());
    settings.setValue ("windowX", 120);
    EXPECT_FALSE (settings.hasUnsavedChanges());

    // Another copy of the program saves meanwhile; this one, unchanged, has nothing to write.
    {
        SettingsFile other (path);
        ASSERT_EQ (other.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
        other.setValue ("filterState", "newer");
        ASSERT_TRUE (other.save());
    }
    // The other copy's save does not mark this one as changed.
    EXPECT_FALSE (settings.hasUnsavedChanges());

    // When this one then moves its window, its write keeps the other's newer plug-in state.
    settings.setValue ("windowX", 300);
    ASSERT_TRUE (settings.save());
    EXPECT_EQ (readWithJuce (path)["filterState"], "newer");
    EXPECT_EQ (readWithJuce (path)["windowX"], "300");
    // audioSetup, unchanged in both copies, stays as it was.
    EXPECT_EQ (readWithJuce (path)["audioSetup"], typicalSettings()["audioSetup"]);

    // A write cut by a file-size limit (as a quota makes it) or a full disk leaves the file as it
    // was, and the change stays unsaved to be written again.
    settings.setValue ("filterState", juce::String::repeatedString ("0123456789", 600));
    juce::MemoryBlock before;
    ASSERT_TRUE (path.loadFileAsData (before));

    // With 2048 bytes, part of the file fits, so the write is cut in the middle. With 0, nothing
    // fits at all.
    for (const rlim_t limit : { rlim_t (2048), rlim_t (0) })
    {
        SCOPED_TRACE (testing::Message() << "file-size limit " << limit);
        bool saved = true;
        {
            // The limit is scoped so it is lifted before the checks and before the next save.
            ScopedFileSizeLimit noRoom (limit);
            ASSERT_TRUE (noRoom.active);
            saved = settings.save();
        }

        EXPECT_FALSE (saved);
        juce::MemoryBlock now;
        ASSERT_TRUE (path.loadFileAsData (now));
        EXPECT_EQ (now, before);
        EXPECT_TRUE (settings.hasUnsavedChanges());
        EXPECT_EQ (othersBesideTheFile(), "") << "no temporary file left";
    }

    // Without a limit, the same pending change now saves.
    ASSERT_TRUE (settings.save());
    EXPECT_FALSE (settings.hasUnsavedChanges());
    EXPECT_EQ (readWithJuce (path)["filterState"], settings.getValue ("filterState"));

    // Settings that would make a file the next start refuses to read are not written.
    settings.setValue ("filterState", juce::String::repeatedString ("x", (int) SettingsFile::maxBytes));
    EXPECT_FALSE (settings.save());
    EXPECT_EQ (readWithJuce (path)["filterState"], juce::String::repeatedString ("0123456789", 600));
}

TEST_F (SettingsFileTest, ChangesAreWrittenSoonHoweverLongTheyGoOnAndABurstCostsOneWrite)
{
    // The program asks whether a write is due on a timer; here four times a second of a clock the
    // test moves, which starts just before the millisecond counter wraps round.
    constexpr juce::uint32 tickMs = 250;
    // The limit on any change's wait: longestWaitMs plus one tick, because the timer asks only
    // every 250 ms.
    constexpr juce::uint32 bound = SettingsFile::longestWaitMs + tickMs;
    // The clock starts 7000 ms before the 32-bit counter wraps. Every case runs at least 10 s, so
    // its waits span the wrap.
    constexpr juce::uint32 start = 0xffffffffu - 7000;

    struct Case
    {
        const char* name;
        int changes;
        juce::uint32 spacingMs;
        int mostWrites;
    };

    // The last field is the most writes allowed. For 20 changes a second apart, writes due five
    // seconds after a first change give about four writes, plus one for the last change: 5.
    const Case cases[] = {
        { "a change every second for 20 s", 20, 1000, 5 },
        { "a change every 2.9 s for 30 s", 11, 2900, 6 },
        { "a burst of 50 changes in one second", 50, 20, 1 },
        { "one change", 1, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        path.deleteFile();
        juce::uint32 now = start;
        SettingsFile settings (path, [&now] { return now; });
        ASSERT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::absent);

        // Ten seconds after the last change, so its write falls due within the run.
        const auto end = (juce::uint32) (c.changes - 1) * c.spacingMs + 10000;
        int made = 0, onFile = -1, writes = 0;

        // Simulated time in steps of 10 ms.
        for (juce::uint32 t = 0; t <= end; t += 10)
        {
            now = start + t;

            // A change is made when t reaches made × spacing. With spacing 0, only t = 0 makes
            // one.
            if (made < c.changes && t == (juce::uint32) made * c.spacingMs)
                settings.setValue ("filterState", "change " + juce::String (made++));

            // Writes happen only on a tick, as the program's timer checks.
            if (t % tickMs == 0 && settings.isSaveDue())
            {
                ASSERT_TRUE (settings.save());
                ++writes;
                // The number of the change now on file.
                onFile = readWithJuce (path)["filterState"].fromFirstOccurrenceOf ("change ", false, false).getIntValue();
            }

            // The oldest change not on file yet waits no longer than the bound.
            if (onFile < made - 1)
            {
                // Change onFile + 1, the oldest not yet on file, was made at (onFile + 1) ×
                // spacing. Its age must stay within the bound.
                ASSERT_LE (t - (juce::uint32) (onFile + 1) * c.spacingMs, bound) << "at " << (int) t << " ms";
            }
        }

        EXPECT_EQ (onFile, c.changes - 1) << "the last change is written";
        EXPECT_LE (writes, c.mostWrites) << "not one write per change";
        // Once the last change is on file, nothing is due.
        EXPECT_FALSE (settings.isSaveDue());
    }

    // A change taken back before it is due leaves nothing to write.
    juce::uint32 now = start;
    SettingsFile settings (path, [&now] { return now; });
    // The previous case's file is still there, so this load finds it.
    ASSERT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
    const auto value = settings.getValue ("filterState");
    settings.setValue ("filterState", "other");
    settings.setValue ("filterState", value);
    now += 2 * SettingsFile::longestWaitMs;
    EXPECT_FALSE (settings.isSaveDue());
}

TEST_F (SettingsFileTest, TwoCopiesStartedAndQuitInAnyOrderKeepTheNewestWorkOfEach)
{
    for (const bool firstQuitsFirst : { true, false })
    {
        SCOPED_TRACE (firstQuitsFirst ? "the first copy quits first" : "the second copy quits first");
        writeWithJuce (path, typicalSettings());

        SettingsFile first (path);
        ASSERT_EQ (first.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
        first.setValue ("filterState", "first's work");

        // The second copy starts, and cleans up beside the file, while the first one's save is
        // still writing its temporary file.
        std::unique_ptr<SettingsFile> second;
        // The fsync hook runs while the first copy's temporary file is being written. The second
        // copy starts and loads in that moment.
        auto calls = Tulmara::Platform::FileWritingCalls::system();
        calls.fsync = [&] (int fd)
        {
            second = std::make_unique<SettingsFile> (path);
            second->load (refusesDamagedState, loadTime);
            return ::fsync (fd);
        };

        // The first save must succeed even though the second copy's load cleans up beside the file
        // during it.
        ASSERT_TRUE (first.save (SettingsFile::lockWaitWhileRunningMs, calls)) << "the save in progress was not taken away";
        ASSERT_NE (second, nullptr);
        // The second copy read the file as it was before the first's save finished.
        EXPECT_EQ (second->getValue ("filterState"), typicalSettings()["filterState"]);

        first.setValue ("filterState", "first's newest work");
        second->setValue ("windowX", 640);

        // Each copy saves only if it has changes, in the chosen quitting order.
        for (auto* copy : firstQuitsFirst ? std::vector<SettingsFile*> { &first, second.get() } : std::vector<SettingsFile*> { second.get(), &first })
            ASSERT_TRUE (! copy->hasUnsavedChanges() || copy->save());

        EXPECT_EQ (readWithJuce (path)["filterState"], "first's newest work");
        // Both copies' newest changes end on file, whichever quits first.
        EXPECT_EQ (readWithJuce (path)["windowX"], "640");
        EXPECT_EQ (othersBesideTheFile(), "") << "no temporary file left";
    }
}

TEST_F (SettingsFileTest, AWriteIsDueThreeSecondsAfterTheLastChangeOrFiveAfterTheFirst)
{
    struct Case
    {
        const char* name;
        std::vector<juce::uint32> changesAtMs;
        juce::uint32 dueAtMs;
    };

    // Due three seconds after the last change, but no later than five after the first. For 0 and
    // 1000 that is 4000. For 0 and 2900, 5900 is capped at 5000.
    const Case cases[] = {
        { "one change", { 0 }, 3000 },
        { "a second change a second later", { 0, 1000 }, 4000 },
        { "a change every second", { 0, 1000, 2000, 3000, 4000, 4999 }, 5000 },
        { "changes every 2.9 s", { 0, 2900 }, 5000 },
    };

    // From just before the millisecond counter wraps round.
    constexpr juce::uint32 start = 0xffffffffu - 2500;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        path.deleteFile();
        juce::uint32 now = start;
        SettingsFile settings (path, [&now] { return now; });
        ASSERT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::absent);
        size_t made = 0;

        // Each millisecond before the due time must report not due.
        for (juce::uint32 t = 0; t < c.dueAtMs; ++t)
        {
            now = start + t;

            if (made < c.changesAtMs.size() && c.changesAtMs[made] == t)
                settings.setValue ("filterState", "change " + juce::String ((int) made++));

            ASSERT_FALSE (settings.isSaveDue()) << "at " << (int) t << " ms";
        }

        now = start + c.dueAtMs;
        // Then exactly at the due time, a write is due.
        EXPECT_TRUE (settings.isSaveDue()) << "at " << (int) c.dueAtMs << " ms";
    }
}

/** Two copies of the program on one settings file, each with a change of its own, whose saves
    overlap: one copy's save is held in the flush of its temporary file (as a slow disk holds it)
    until the other has tried to take the file's lock or has saved. */
TEST_F (SettingsFileTest, SavesOfTwoCopiesAtTheSameMomentKeepTheWorkOfEach)
{
    using Tulmara::Platform::FileWritingCalls;
    // How long a held flush waits at most for the other copy.
    constexpr int heldFlushMs = 3000;

    struct Change
    {
        const char* key;
        const char* value;
    };

    struct Case
    {
        const char* name;
        Change first, second;
        bool secondStartsDuringFirstsFlush;
    };

    const Case cases[] = {
        { "the second quits with its window moved while the first's save is held",
          { "filterState", "first's edit" }, { "windowX", "640" }, true },
        { "the second quits with a depth edit while the first's save is held",
          { "windowX", "300" }, { "filterState", "second's depth edit" }, true },
        { "both quit at once", { "windowX", "300" }, { "filterState", "second's depth edit" }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeWithJuce (path, typicalSettings());

        struct Copy
        {
            SettingsFile settings;
            // Manual reset: once signalled, the event stays so, and later waits return at once.
            juce::WaitableEvent triedOrSaved { true };
            FileWritingCalls calls = FileWritingCalls::system();
            juce::WaitableEvent inFlush { true };
            bool saved = false;
        };

        // Each copy holds a SettingsFile on the same path.
        Copy copies[2] { { SettingsFile (path) }, { SettingsFile (path) } };

        for (int i = 0; i < 2; ++i)
        {
            auto& copy = copies[i];
            auto& other = copies[1 - i];
            ASSERT_EQ (copy.settings.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
            const auto& change = i == 0 ? c.first : c.second;
            copy.settings.setValue (change.key, change.value);

            copy.calls.flock = [&copy] (int fd, int operation)
            {
                const auto result = ::flock (fd, operation);

                // A non-blocking try that finds the lock taken signals that this copy has tried
                // it.
                if (result != 0 && errno == EWOULDBLOCK)
                    copy.triedOrSaved.signal();

                return result;
            };

            copy.calls.fsync = [&copy, &other] (int fd)
            {
                // Announces the flush, then holds it until the other copy has tried the lock or
                // saved, or until heldFlushMs. Both copies hook each other, so whichever flushes
                // first waits.
                copy.inFlush.signal();
                other.triedOrSaved.wait (heldFlushMs);
                return ::fsync (fd);
            };
        }

        const auto quit = [] (Copy& copy)
        {
            // Signalling after the save also frees the other's held flush when this copy never had
            // to try the lock.
            copy.saved = copy.settings.save (SettingsFile::lockWaitOnTheWayOutMs, copy.calls);
            copy.triedOrSaved.signal();
        };

        std::thread firstQuits ([&] { quit (copies[0]); });

        // In the first two cases, the second copy's save starts only once the first is in its
        // flush. In the third, both start without order.
        if (c.secondStartsDuringFirstsFlush)
        {
            ASSERT_TRUE (copies[0].inFlush.wait (10000));
        }

        quit (copies[1]);
        firstQuits.join();

        EXPECT_TRUE (copies[0].saved);
        // Both saves succeed, and each copy's own change is on file next to the other's.
        EXPECT_TRUE (copies[1].saved);
        const auto onFile = readWithJuce (path);
        EXPECT_EQ (onFile[c.first.key], juce::String (c.first.value));
        EXPECT_EQ (onFile[c.second.key], juce::String (c.second.value));
        EXPECT_EQ (onFile["audioSetup"], typicalSettings()["audioSetup"]);
        EXPECT_EQ (othersBesideTheFile(), "") << "no temporary file left";
    }
}

TEST_F (SettingsFileTest, ASaveWaitsBrieflyForAnotherCopysSaveAndFailsWithTheFileAsItWas)
{
    writeWithJuce (path, typicalSettings());
    juce::MemoryBlock before;
    ASSERT_TRUE (path.loadFileAsData (before));

    SettingsFile settings (path);
    ASSERT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
    settings.setValue ("windowX", 300);

    // Another copy stopped in the middle of its save keeps the lock.
    {
        // Holds the save lock, as another copy stopped in the middle of its save would.
        const Tulmara::Platform::SaveLock other (path, 0);
        ASSERT_TRUE (other.isHeld());

        // The save gives up after its wait while the lock is still held.
        EXPECT_FALSE (settings.save (SettingsFile::lockWaitWhileRunningMs));
        juce::MemoryBlock now;
        ASSERT_TRUE (path.loadFileAsData (now));
        // The file is left exactly as it was.
        EXPECT_EQ (now, before);
        EXPECT_TRUE (settings.hasUnsavedChanges()) << "to be tried again";
    }

    // Once it is gone, the next try writes.
    ASSERT_TRUE (settings.save (SettingsFile::lockWaitWhileRunningMs));
    EXPECT_EQ (readWithJuce (path)["windowX"], "300");

    // A lock file that is not a file of its own (here a link to the settings themselves) does
    // not stop the save, and is left as it is.
    const auto lockFile = Tulmara::Platform::SaveLock::lockFileFor (path);
    // The lock file left by earlier saves is removed so a link can take its place.
    ASSERT_TRUE (lockFile.deleteFile());
    ASSERT_EQ (::symlink (path.getFullPathName().toRawUTF8(), lockFile.getFullPathName().toRawUTF8()), 0);
    settings.setValue ("windowX", 400);
    ASSERT_TRUE (settings.save (SettingsFile::lockWaitWhileRunningMs));
    EXPECT_EQ (readWithJuce (path)["windowX"], "400");
    EXPECT_TRUE (lockFile.isSymbolicLink());
}

TEST_F (SettingsFileTest, ASettingThatWasRemovedIsNotWrittenBack)
{
    auto settings = typicalSettings();
    settings.set ("lastStateFile", "/home/someone/old.state");
    writeWithJuce (path, settings);

    SettingsFile file (path);
    ASSERT_EQ (file.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);
    // Removing a value counts as a change.
    file.removeValue ("lastStateFile");
    EXPECT_TRUE (file.hasUnsavedChanges());
    ASSERT_TRUE (file.save());

    const auto written = readWithJuce (path);
    EXPECT_FALSE (written.containsKey ("lastStateFile"));
    // Only the removed key goes; the rest stays.
    EXPECT_EQ (written["windowX"], "120") << "the rest stays";

    // Nor by a later save for another change.
    file.setValue ("windowX", 300);
    ASSERT_TRUE (file.save());
    EXPECT_FALSE (readWithJuce (path).containsKey ("lastStateFile"));
}

TEST_F (SettingsFileTest, LeftoversOfCutOffSavesAreRemovedAtTheStart)
{
    writeWithJuce (path, typicalSettings());

    // Leftovers of cut-off saves in the two name forms, with eight hex digits or a dot-prefixed
    // ".saving-" name.
    const juce::StringArray leftovers { "Tulmara_temp1a2b3c4d.settings", "Tulmara_tempffffffff.settings", ".Tulmara.settings.saving-Ab12Cd" };
    // Names close to those forms but not matching them; these user files must survive the cleanup.
    const juce::StringArray others { "Tulmara_template.settings", "Tulmara_temp.settings", "Tulmara_temp12.txt", "Tulmara_tempXYZ.settings", ".Tulmara.settings.old" };

    for (const auto& name : leftovers)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("cut"));

    for (const auto& name : others)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("the user's"));

    // A directory with a leftover-like name is not removed.
    ASSERT_TRUE (folder.getChildFile ("Tulmara_temp99.settings").createDirectory());

    SettingsFile settings (path);
    // The cleanup happens during the load.
    ASSERT_EQ (settings.load (refusesDamagedState, loadTime).outcome, Outcome::loaded);

    for (const auto& name : leftovers)
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;

    for (const auto& name : others)
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;

    EXPECT_TRUE (folder.getChildFile ("Tulmara_temp99.settings").isDirectory());
}
} // namespace
