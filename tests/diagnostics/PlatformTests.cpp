/*
 * Exercises the platform helpers against real files, processes and environment variables. The
 * helpers cover the operating system name and CPU brand text, revealing a folder through xdg-open
 * found on PATH, and replacing a file through a temporary file that is mode-set, synced and
 * renamed. They also cover removing a cut-off save's leftovers under flock, reading user files
 * under a size limit, and the clipboard. The FileWritingCalls table lets tests swap single system
 * calls to record their order or make them fail. PATH and DISPLAY are process-wide, so the tests
 * that change them restore them before returning, and TemporaryHome gives each test its own
 * scratch folder.
 */
#include "TemporaryHome.h"

#include "platform/Desktop.h"
#include "platform/FileReading.h"
#include "platform/FileWriting.h"
#include "platform/SystemInfo.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{
using namespace Tulmara::Platform;

TEST (OperatingSystemName, KernelAndDistribution)
{
    struct Case
    {
        const char* kernelName;
        const char* release;
        const char* osRelease;
        const char* expected;
    };

    // PRETTY_NAME is accepted in double, single or no quotes, with backslash escapes undone. A
    // commented, empty or absent PRETTY_NAME leaves just "kernel release", and an empty kernel
    // name gives "Unknown OS" whatever os-release says.
    const Case cases[] = {
        { "Linux", "6.1.0-18-amd64", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
          "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))" },
        { "Linux", "6.5.0", "PRETTY_NAME='Single Quoted'\n", "Linux 6.5.0 (Single Quoted)" },
        { "Linux", "6.5.0", "PRETTY_NAME=Unquoted\n", "Linux 6.5.0 (Unquoted)" },
        { "Linux", "6.5.0", "PRETTY_NAME=\"Say \\\"hi\\\" for \\$5\"\n", "Linux 6.5.0 (Say \"hi\" for $5)" },
        { "Linux", "6.5.0", "# PRETTY_NAME=\"commented\"\nNAME=x\n", "Linux 6.5.0" },
        { "Linux", "6.5.0", "PRETTY_NAME=\"\"\n", "Linux 6.5.0" },
        { "Linux", "6.5.0", "", "Linux 6.5.0" },
        { "", "", "PRETTY_NAME=\"Debian\"\n", "Unknown OS" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describeOperatingSystem (c.kernelName, c.release, c.osRelease), c.expected) << c.osRelease;

    // Checked live on the running machine, which these tests assume is Linux.
    EXPECT_TRUE (getOperatingSystemName().startsWith ("Linux ")) << getOperatingSystemName();
}

TEST (CpuBrand, ReadsRegistersUpToTheFirstZeroAndTrims)
{
    // Twelve 32-bit registers hold 48 bytes. The cases are leading padding, trailing padding,
    // nothing at all, and exactly 48 characters with no zero byte anywhere, where the whole buffer
    // must be used.
    const std::pair<const char*, const char*> cases[] = {
        { "       Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz" },
        { "AMD Ryzen 9 5950X 16-Core Processor             ", "AMD Ryzen 9 5950X 16-Core Processor" },
        { "", "" },
        { "123456789012345678901234567890123456789012345678", "123456789012345678901234567890123456789012345678" },
    };

    for (const auto& [raw, expected] : cases)
    {
        uint32_t registers[12] {};
        // Copies at most 48 bytes; the rest stays zero from the {} initialisation and acts as the
        // terminator the parser stops at.
        std::memcpy (registers, raw, std::min (std::strlen (raw), sizeof (registers)));
        EXPECT_EQ (cpuBrandFromRegisters (registers), expected) << raw;
    }
}

//==============================================================================
/** Puts a stand-in "xdg-open" first on PATH that records its arguments, one per line. */
class FakeFileBrowser
{
public:
    explicit FakeFileBrowser (const juce::File& folder)
        : binFolder (folder.getChildFile ("bin")), record (folder.getChildFile ("arguments.txt"))
    {
        binFolder.createDirectory();
        const auto script = binFolder.getChildFile ("xdg-open");
        // Writes the argument count and then each argument on its own line into a .part file, then
        // renames it into place, so a poll never sees half a record. For one path argument the
        // record is "1" and then the path.
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + record.getFullPathName() + ".part\"\n"
                                "mv \"" + record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
                                false, false, nullptr);
        script.setExecutePermission (true);

        if (const auto* path = std::getenv ("PATH"))
            previousPath = path;

        // /usr/bin and /bin stay on PATH so the script's printf and mv still resolve; the
        // destructor puts the old value back, or an empty one if PATH was unset.
        setenv ("PATH", (binFolder.getFullPathName() + ":/usr/bin:/bin").toRawUTF8(), 1);
    }

    ~FakeFileBrowser() { setenv ("PATH", previousPath.c_str(), 1); }

    /** The recorded arguments, once the browser has run (it is not waited for). */
    juce::StringArray waitForArguments() const
    {
        // Polls up to 500 times at 10 ms, about five seconds, because the browser is started
        // without being waited for.
        for (int i = 0; i < 500 && ! record.existsAsFile(); ++i)
            juce::Thread::sleep (10);

        // trimEnd drops the last newline so fromLines yields no empty trailing entry.
        return juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
    }

    // Public so a test can delete the script or put only this folder on PATH.
    const juce::File binFolder;
    const juce::File record;

private:
    std::string previousPath;
};

TEST (RevealFolder, PassesThePathAsOneArgumentWithoutAShellAndLeavesNoChild)
{
    TemporaryHome home;
    const FakeFileBrowser browser (home.getFolder());
    // Quotes, $( ), backticks, a semicolon and spaces: any shell reading this name would create
    // "injected" or split the path into several arguments.
    const auto folder = home.getFolder().getChildFile ("it's \"$(touch injected)\" `touch injected`; a b");
    folder.createDirectory();

    ASSERT_TRUE (revealFolderInFileBrowser (folder));

    const auto arguments = browser.waitForArguments();
    // Exactly two lines, the count "1" and the path, prove the path arrived as a single argument.
    ASSERT_EQ (arguments.size(), 2) << arguments.joinIntoString ("|");
    EXPECT_EQ (arguments[0], "1");
    EXPECT_EQ (arguments[1], folder.getFullPathName());

    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());
    EXPECT_FALSE (folder.getChildFile ("injected").exists());

    // The intermediate process is reaped before the call returns and the browser is not ours.
    errno = 0;
    // waitpid(-1, ..., WNOHANG) fails with ECHILD only when this process has no children at all,
    // running or unreaped.
    EXPECT_EQ (waitpid (-1, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
}

TEST (RevealFolder, FailsWithoutXdgOpen)
{
    TemporaryHome home;
    const FakeFileBrowser browser (home.getFolder());
    browser.binFolder.getChildFile ("xdg-open").deleteFile();
    // With the script deleted and PATH holding only its empty folder, no xdg-open can be found.
    setenv ("PATH", browser.binFolder.getFullPathName().toRawUTF8(), 1);

    EXPECT_FALSE (revealFolderInFileBrowser (home.getFolder()));
}

TEST (RevealFolder, FindsOnlyExecutableFilesOnAbsolutePathEntries)
{
    TemporaryHome home;
    const auto a = home.getFolder().getChildFile ("a");
    const auto b = home.getFolder().getChildFile ("b");
    const auto c = home.getFolder().getChildFile ("c");

    for (const auto& folder : { a, b, c })
        ASSERT_TRUE (folder.createDirectory());

    ASSERT_TRUE (a.getChildFile ("tool").createDirectory());                 // a folder of that name
    ASSERT_TRUE (b.getChildFile ("tool").replaceWithText ("not executable")); // no execute permission
    ASSERT_TRUE (c.getChildFile ("tool").replaceWithText ("#!/bin/sh\n"));
    ASSERT_TRUE (c.getChildFile ("tool").setExecutePermission (true));

    // The search path starts with a relative entry and an empty one (the "::"), both to be
    // skipped. Folder a has a directory named tool and b an unexecutable file, so only c's file
    // qualifies; without c the result is an empty File, whose path is "".
    const auto searchPath = "relative/dir::" + a.getFullPathName() + ":" + b.getFullPathName() + ":" + c.getFullPathName();
    EXPECT_EQ (findProgramOnPath ("tool", searchPath).getFullPathName(), c.getChildFile ("tool").getFullPathName());
    EXPECT_EQ (findProgramOnPath ("tool", a.getFullPathName() + ":" + b.getFullPathName()).getFullPathName(), "");
}

TEST (ReplaceFileWithText, ReportsEveryFailedWriteAndLeavesTheOldFile)
{
    TemporaryHome home;
    const auto folder = home.getFolder().getChildFile ("reports");
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("report.txt");
    // 4000 × 17 characters is 68000 bytes, far beyond the 4096-byte limit, so the halfway case
    // fails after some data was written.
    const auto longText = juce::String::repeatedString ("line of a report\n", 4000);

    ASSERT_TRUE (replaceFileWithText (target, "first"));
    EXPECT_EQ (target.loadFileAsString(), "first");
    // A size of 5 shows the write added nothing beyond the text.
    EXPECT_EQ (target.getSize(), 5);

    struct Case
    {
        const char* name;
        juce::File target;
        rlim_t sizeLimit; // RLIM_INFINITY: no limit
        bool written;
    };

    // One success, then failures from a size limit of 0 and of 4096, a missing parent folder, and
    // a target that is itself a directory.
    const Case cases[] = {
        { "replaces",                  target,                                         RLIM_INFINITY, true },
        { "disk full at once",         target,                                         0,             false },
        { "disk full halfway",         target,                                         4096,          false },
        { "folder missing",            folder.getChildFile ("gone/report.txt"),        RLIM_INFINITY, false },
        { "a folder in the way",       folder,                                         RLIM_INFINITY, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Read on each pass because the successful case changes what the file holds.
        const auto before = target.loadFileAsString();
        const auto text = longText + c.name;
        bool written = false;

        if (c.sizeLimit == RLIM_INFINITY)
        {
            written = replaceFileWithText (c.target, text);
        }
        else
        {
            // The limit applies only inside this scope; active confirms it took effect, so the
            // failure really comes from the limit.
            ScopedFileSizeLimit full (c.sizeLimit);
            ASSERT_TRUE (full.active);
            written = replaceFileWithText (c.target, text);
        }

        EXPECT_EQ (written, c.written);
        EXPECT_EQ (target.loadFileAsString(), c.written ? text : before) << "all or nothing";
        // ignoreHiddenFiles is not passed, so hidden temporary files would be counted too; only
        // report.txt may remain.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 1)
            << "no temporary file left behind";
    }
}

TEST (ReplaceFileWithText, EachLateStepIsCheckedAndNoneIsLeftOut)
{
    TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("settings.txt");
    ASSERT_TRUE (replaceFileWithText (target, "old"));

    // The real calls, recorded: the mode is set and the data synced on the temporary file's own
    // descriptor, and only then is that file renamed over the target.
    {
        juce::StringArray steps;
        int chmodFd = -1, syncFd = -1;
        // Starts from the real system calls and replaces single members with lambdas that record
        // and then forward.
        auto calls = FileWritingCalls::system();
        calls.fchmod = [&] (int fd, mode_t mode) { steps.add ("fchmod"); chmodFd = fd; return ::fchmod (fd, mode); };
        calls.fsync = [&] (int fd) { steps.add ("fsync"); syncFd = fd; return ::fsync (fd); };
        calls.rename = [&] (const char* from, const char* to)
        {
            steps.add ("rename");
            // The temporary file sits beside the target and already holds the full text when
            // renamed, so the rename swaps in a complete file in one step.
            EXPECT_EQ (juce::File (from).getParentDirectory(), target.getParentDirectory());
            EXPECT_EQ (juce::File (from).loadFileAsString(), "new") << "the renamed file holds the whole text";
            EXPECT_EQ (juce::String (to), target.getFullPathName());
            return ::rename (from, to);
        };

        ASSERT_TRUE (replaceFileWithText (target, "new", calls));
        EXPECT_EQ (steps, juce::StringArray ({ "fchmod", "fsync", "rename" }));
        EXPECT_GE (syncFd, 0);
        // The same descriptor for fchmod and fsync shows both acted on the one open temporary
        // file.
        EXPECT_EQ (syncFd, chmodFd);
        EXPECT_EQ (target.loadFileAsString(), "new");
    }

    // Each of them failing fails the write, leaves the target and removes the temporary file.
    const auto failWith = [] (int error) { return [error] (auto...) { errno = error; return -1; }; };

    struct Case
    {
        const char* name;
        std::function<void (FileWritingCalls&)> plant;
    };

    const Case cases[] = {
        { "fchmod refused", [&] (FileWritingCalls& c) { c.fchmod = failWith (EPERM); } },
        { "fsync fails (the data never reached the disk)", [&] (FileWritingCalls& c) { c.fsync = failWith (EIO); } },
        { "rename fails", [&] (FileWritingCalls& c) { c.rename = failWith (EXDEV); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = FileWritingCalls::system();
        c.plant (calls);

        EXPECT_FALSE (replaceFileWithText (target, "lost", calls));
        EXPECT_EQ (target.loadFileAsString(), "new");
        // Only settings.txt may be visible, and no hidden entry matching ".*" may remain, since
        // temporary files start with a dot.
        EXPECT_EQ (home.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
        EXPECT_EQ (home.getFolder().findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";
    }
}

TEST (ReplaceFileWithText, KeepsTheModeAndWritesThroughLinks)
{
    TemporaryHome home;
    const auto folder = home.getFolder();
    const auto modeOf = [] (const juce::File& f)
    {
        struct stat info {};
        // lstat keeps links from being followed; the 07777 mask drops the file-type bits and keeps
        // permission, setuid, setgid and sticky bits, giving -1 when lstat fails.
        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    };

    // A new file is an ordinary one; a replaced one keeps its own mode, private or shared.
    const auto fresh = folder.getChildFile ("fresh.txt");
    ASSERT_TRUE (replaceFileWithText (fresh, "a"));
    EXPECT_EQ (modeOf (fresh), 0644);

    // Each mode set by chmod must survive a replace, which shows the new file takes the old file's
    // mode rather than a default one.
    for (const int mode : { 0600, 0640, 0664 })
    {
        ASSERT_EQ (::chmod (fresh.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        ASSERT_TRUE (replaceFileWithText (fresh, "b"));
        EXPECT_EQ (modeOf (fresh), mode);
    }

    // A link, relative or absolute, and a chain of them, as a dotfiles manager makes: the file
    // at the end is written, every link stays a link.
    const auto real = folder.getChildFile ("dotfiles/real.settings");
    ASSERT_TRUE (real.getParentDirectory().createDirectory());
    ASSERT_TRUE (real.replaceWithText ("old"));
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0600), 0);
    const auto absolute = folder.getChildFile ("absolute.settings");
    const auto relative = folder.getChildFile ("relative.settings");
    const auto chained = folder.getChildFile ("chained.settings");
    // An absolute link, a relative link resolved from folder, and a relative link to that relative
    // link, two hops to the real file.
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(), absolute.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("dotfiles/real.settings", relative.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("relative.settings", chained.getFullPathName().toRawUTF8()), 0);

    for (const auto& link : { absolute, relative, chained })
    {
        SCOPED_TRACE (link.getFileName());
        const auto text = "through " + link.getFileName();
        ASSERT_TRUE (replaceFileWithText (link, text));
        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (real.loadFileAsString(), text);
        // The real file keeps its private 0600 after each write through a link.
        EXPECT_EQ (modeOf (real), 0600);
    }

    // A link to a file not made yet makes that file.
    const auto dangling = folder.getChildFile ("dangling.settings");
    // Points at a not yet existing file inside the existing dotfiles folder.
    ASSERT_EQ (::symlink ("dotfiles/later.settings", dangling.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (replaceFileWithText (dangling, "made"));
    EXPECT_TRUE (dangling.isSymbolicLink());
    EXPECT_EQ (folder.getChildFile ("dotfiles/later.settings").loadFileAsString(), "made");
}

TEST (ReplaceFileWithText, LeftoversOfACutOffWriteAreRemovedAndNothingElse)
{
    TemporaryHome home;
    const auto folder = home.getFolder();
    const auto target = folder.getChildFile ("Tulmara.settings");
    ASSERT_TRUE (target.replaceWithText ("kept"));

    // What a write killed after mkstemp leaves, made the way the writer makes it.
    auto pattern = folder.getChildFile (".Tulmara.settings.saving-XXXXXX").getFullPathName().toStdString();
    // mkstemp replaces XXXXXX with six characters and creates the file, matching the writer's own
    // naming.
    const auto fd = mkstemp (pattern.data());
    ASSERT_GE (fd, 0);
    ::close (fd);
    const juce::File leftover { juce::String (pattern) };

    // Each name misses the pattern in one way (a seven-character suffix, no "saving-", another
    // base name, no leading dot), so all must survive.
    const juce::StringArray others { ".Tulmara.settings.saving-backup1", ".Tulmara.settings.backup", ".other.saving-abcdef", "Tulmara.settings.old" };

    for (const auto& name : others)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("user's"));

    // Its suffix has exactly six characters, so only the check for a regular file keeps it.
    const auto folderLookalike = folder.getChildFile (".Tulmara.settings.saving-folder");
    ASSERT_TRUE (folderLookalike.createDirectory());

    // Returns how many files it removed: here only the mkstemp file.
    EXPECT_EQ (removeLeftoverTemporaryFiles (target), 1);
    EXPECT_FALSE (leftover.exists());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_TRUE (folderLookalike.isDirectory());

    for (const auto& name : others)
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
}

TEST (ReplaceFileWithText, AnotherProgramsCleanupLeavesASaveInProgressAlone)
{
    TemporaryHome home;
    const auto folder = home.getFolder();
    const auto target = folder.getChildFile ("Tulmara.settings");
    ASSERT_TRUE (replaceFileWithText (target, "old"));

    // A second copy of the program starts (and cleans up) while the first is at each step after
    // its temporary file was made: written and being flushed, then closed and about to be renamed.
    struct Case
    {
        const char* name;
        std::function<void (FileWritingCalls&, std::function<void()>)> atStep;
    };

    // In both cases the other copy's cleanup must remove nothing and the save must still complete
    // with its text.
    const Case cases[] = {
        { "while the data is flushed", [] (FileWritingCalls& c, std::function<void()> cleanup)
          { c.fsync = [cleanup] (int fd) { cleanup(); return ::fsync (fd); }; } },
        { "after the close, before the rename", [] (FileWritingCalls& c, std::function<void()> cleanup)
          { c.rename = [cleanup] (const char* from, const char* to) { cleanup(); return ::rename (from, to); }; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int removedByOther = -1;
        auto calls = FileWritingCalls::system();
        c.atStep (calls, [&] { removedByOther = removeLeftoverTemporaryFiles (target); });

        EXPECT_TRUE (replaceFileWithText (target, c.name, calls));
        EXPECT_EQ (removedByOther, 0);
        EXPECT_EQ (target.loadFileAsString(), juce::String (c.name));
    }

    // A cleanup that comes between the making of the temporary file and its lock removes it: the
    // writer finds that the file it locked has lost its name, and writes another.
    {
        int removedByOther = -1;
        auto calls = FileWritingCalls::system();
        // The cleanup runs only at the first flock call, when the temporary file exists but is not
        // yet locked, so it is removed (1). The guard keeps the writer's retry from being
        // disturbed.
        calls.flock = [&] (int fd, int operation)
        {
            if (removedByOther < 0)
                removedByOther = removeLeftoverTemporaryFiles (target);

            return ::flock (fd, operation);
        };

        EXPECT_TRUE (replaceFileWithText (target, "after a cleanup", calls));
        EXPECT_EQ (removedByOther, 1);
        EXPECT_EQ (target.loadFileAsString(), "after a cleanup");
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";
    }

    // The same cleanup still removes what a killed writer left, whose lock went with it.
    auto pattern = folder.getChildFile (".Tulmara.settings.saving-XXXXXX").getFullPathName().toStdString();
    const auto fd = mkstemp (pattern.data());
    ASSERT_GE (fd, 0);
    // Closing the only descriptor releases the flock lock, as a killed process's would be, so the
    // file counts as a leftover.
    ASSERT_EQ (::flock (fd, LOCK_EX), 0);
    ::close (fd);
    EXPECT_EQ (removeLeftoverTemporaryFiles (target), 1);
    EXPECT_FALSE (juce::File (juce::String (pattern)).exists());
}

TEST (ReplaceFileWithText, WritesOnlyOverARegularFile)
{
    TemporaryHome home;
    const auto folder = home.getFolder();

    for (const auto& c : specialFiles())
    {
        SCOPED_TRACE (c.name);

        // Some special files cannot be made in every environment; those cases are skipped.
        if (skipHostileFile (c))
            continue;

        const auto special = folder.getChildFile ("special");
        const auto link = folder.getChildFile ("link.settings");
        ASSERT_TRUE (c.make (special));
        ASSERT_EQ (::symlink ("special", link.getFullPathName().toRawUTF8()), 0);
        // Taken once and compared after each attempt, both directly and through the link.
        const auto before = fileStatus (special);

        for (const auto& target : { special, link })
        {
            EXPECT_FALSE (replaceFileWithText (target, "text"));
            EXPECT_EQ (fileStatus (special), before) << "what was there stays, untouched";
        }

        EXPECT_TRUE (link.isSymbolicLink());
        // Exactly the special file and the link remain.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 2)
            << "no temporary file left behind";
        ::unlink (link.getFullPathName().toRawUTF8());
        // Directories need recursive deletion and anything else is unlinked, so the next case can
        // reuse both names.
        special.isDirectory() ? (void) special.deleteRecursively() : (void) ::unlink (special.getFullPathName().toRawUTF8());
    }
}

//==============================================================================
TEST (ReadUserFile, ReadsRegularFilesAndLinksToThemWhole)
{
    TemporaryHome home;
    const auto file = home.getFolder().getChildFile ("preset.xml");
    const auto link = home.getFolder().getChildFile ("link.xml");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    ASSERT_EQ (::symlink (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    for (const auto& f : { file, link })
    {
        // The limit of 10 equals the file size, so a file exactly at the limit is read whole.
        const auto contents = readUserFile (f, 10);
        EXPECT_EQ (contents.outcome, ReadOutcome::read);
        EXPECT_EQ (contents.data.toString(), "0123456789");
        EXPECT_TRUE (isReadableRegularFile (f, 10));
    }

    EXPECT_EQ (readUserFile (home.getFolder().getChildFile ("missing"), 10).outcome, ReadOutcome::missing);
    // A default juce::File, with an empty path, also reports missing.
    EXPECT_EQ (readUserFile (juce::File(), 10).outcome, ReadOutcome::missing);
}

TEST (ReadUserFile, RefusesHostileFilesWithoutBlocking)
{
    TemporaryHome home;
    constexpr size_t limit = 4096;

    for (const auto& c : hostileFiles (limit, "<valid/>"))
    {
        SCOPED_TRACE (c.name);

        if (skipHostileFile (c))
            continue;

        const auto file = home.getFolder().getChildFile (juce::File::createLegalFileName (c.name));
        ASSERT_TRUE (c.make (file));

        // Wrapped so a read that blocks fails the test instead of hanging it.
        const auto contents = withinTimeLimit (juce::String ("reading a ") + c.name, [&] { return readUserFile (file, limit); });

        // An empty or cut file is read as it is: what it holds is for the caller to refuse.
        const auto isRegularAndSmall = c.contentOnly;
        // Only cases marked contentOnly are read; every other case must be refused both by
        // readUserFile and by isReadableRegularFile.
        EXPECT_EQ (contents.outcome == ReadOutcome::read, isRegularAndSmall);
        EXPECT_EQ (isReadableRegularFile (file, limit), isRegularAndSmall);
        EXPECT_LE (contents.data.getSize(), limit);

        if (! isRegularAndSmall)
        {
            // A refused read returns no bytes at all, not a partial buffer.
            EXPECT_EQ (contents.data.getSize(), 0u);
        }
    }
}

TEST (ReadUserFile, StopsReadingAtTheLimitWhateverTheSizeSays)
{
    // A file in /proc says it is empty and yet holds text, as a file still growing holds more than
    // its size said when it was opened: the reader takes no more than the limit and one byte.
    const juce::File status ("/proc/self/status");
    ASSERT_EQ (status.getSize(), 0);

    // One MiB is enough to read the whole status text, which holds more than 64 bytes.
    const auto whole = readUserFile (status, 1 << 20);
    ASSERT_EQ (whole.outcome, ReadOutcome::read);
    ASSERT_GT (whole.data.getSize(), 64u);

    const auto cut = readUserFile (status, 64);
    // Past the limit the result is tooLarge with empty data, never a truncated read.
    EXPECT_EQ (cut.outcome, ReadOutcome::tooLarge);
    EXPECT_EQ (cut.data.getSize(), 0u);
}

TEST (Clipboard, WithoutADisplayReportsFailure)
{
    std::string previousDisplay;

    if (const auto* display = std::getenv ("DISPLAY"))
        previousDisplay = display;

    // Unset for the call and restored after it; a DISPLAY that was unset before stays unset.
    unsetenv ("DISPLAY");
    EXPECT_FALSE (copyTextToSystemClipboard ("report"));

    if (! previousDisplay.empty())
        setenv ("DISPLAY", previousDisplay.c_str(), 1);
}
} // namespace
