#include "TemporaryHome.h"

#include "platform/Desktop.h"
#include "platform/FileWriting.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

    EXPECT_TRUE (getOperatingSystemName().startsWith ("Linux ")) << getOperatingSystemName();
}

TEST (CpuBrand, ReadsRegistersUpToTheFirstZeroAndTrims)
{
    const std::pair<const char*, const char*> cases[] = {
        { "       Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz" },
        { "AMD Ryzen 9 5950X 16-Core Processor             ", "AMD Ryzen 9 5950X 16-Core Processor" },
        { "", "" },
        { "123456789012345678901234567890123456789012345678", "123456789012345678901234567890123456789012345678" },
    };

    for (const auto& [raw, expected] : cases)
    {
        uint32_t registers[12] {};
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
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + record.getFullPathName() + ".part\"\n"
                                "mv \"" + record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
                                false, false, nullptr);
        script.setExecutePermission (true);

        if (const auto* path = std::getenv ("PATH"))
            previousPath = path;

        setenv ("PATH", (binFolder.getFullPathName() + ":/usr/bin:/bin").toRawUTF8(), 1);
    }

    ~FakeFileBrowser() { setenv ("PATH", previousPath.c_str(), 1); }

    /** The recorded arguments, once the browser has run (it is not waited for). */
    juce::StringArray waitForArguments() const
    {
        for (int i = 0; i < 500 && ! record.existsAsFile(); ++i)
            juce::Thread::sleep (10);

        return juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
    }

    const juce::File binFolder;
    const juce::File record;

private:
    std::string previousPath;
};

TEST (RevealFolder, PassesThePathAsOneArgumentWithoutAShellAndLeavesNoChild)
{
    TemporaryHome home;
    const FakeFileBrowser browser (home.getFolder());
    const auto folder = home.getFolder().getChildFile ("it's \"$(touch injected)\" `touch injected`; a b");
    folder.createDirectory();

    ASSERT_TRUE (revealFolderInFileBrowser (folder));

    const auto arguments = browser.waitForArguments();
    ASSERT_EQ (arguments.size(), 2) << arguments.joinIntoString ("|");
    EXPECT_EQ (arguments[0], "1");
    EXPECT_EQ (arguments[1], folder.getFullPathName());

    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());
    EXPECT_FALSE (folder.getChildFile ("injected").exists());

    // The intermediate process is reaped before the call returns and the browser is not ours.
    errno = 0;
    EXPECT_EQ (waitpid (-1, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
}

TEST (RevealFolder, FailsWithoutXdgOpen)
{
    TemporaryHome home;
    const FakeFileBrowser browser (home.getFolder());
    browser.binFolder.getChildFile ("xdg-open").deleteFile();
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
    const auto longText = juce::String::repeatedString ("line of a report\n", 4000);

    ASSERT_TRUE (replaceFileWithText (target, "first"));
    EXPECT_EQ (target.loadFileAsString(), "first");
    EXPECT_EQ (target.getSize(), 5);

    struct Case
    {
        const char* name;
        juce::File target;
        rlim_t sizeLimit; // RLIM_INFINITY: no limit
        bool written;
    };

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
        const auto before = target.loadFileAsString();
        const auto text = longText + c.name;
        bool written = false;

        if (c.sizeLimit == RLIM_INFINITY)
        {
            written = replaceFileWithText (c.target, text);
        }
        else
        {
            ScopedFileSizeLimit full (c.sizeLimit);
            ASSERT_TRUE (full.active);
            written = replaceFileWithText (c.target, text);
        }

        EXPECT_EQ (written, c.written);
        EXPECT_EQ (target.loadFileAsString(), c.written ? text : before) << "all or nothing";
        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 1)
            << "no temporary file left behind";
    }
}

TEST (Clipboard, WithoutADisplayReportsFailure)
{
    std::string previousDisplay;

    if (const auto* display = std::getenv ("DISPLAY"))
        previousDisplay = display;

    unsetenv ("DISPLAY");
    EXPECT_FALSE (copyTextToSystemClipboard ("report"));

    if (! previousDisplay.empty())
        setenv ("DISPLAY", previousDisplay.c_str(), 1);
}
} // namespace
