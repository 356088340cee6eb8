#include "TemporaryHome.h"

#include "diagnostics/CrashHandler.h"
#include "diagnostics/Diagnostics.h"
#include "platform/FatalSignals.h"
#include "platform/OutsideXml.h"
#include "processor/TulmaraAudioProcessor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <regex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Read by AddressSanitizer when the program is built with it. The death tests start like a host
// that installed no handler of its own, so the sanitizer must leave SIGSEGV and SIGFPE alone:
// its handlers would otherwise be the ones the crash handler finds, chains to and puts back.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:handle_sigfpe=0";
}

namespace
{
using namespace Tulmara;

void installForReal()
{
    setCrashHandlerInstallEnabled (true);
    installCrashHandler();
}

std::string readWhole (const juce::File& file)
{
    return file.loadFileAsString().toStdString();
}

std::string crashLogPattern (const std::string& signalName, const std::string& breadcrumbText)
{
    auto escape = [] (const std::string& text)
    {
        return std::regex_replace (text, std::regex (R"([.^$|()\[\]{}*+?\\/])"), R"(\$&)");
    };

    return "=== Tulmara Crash Diagnostic Report ===\n"
           "Signal: " + escape (signalName) + "\n"
           "Last Breadcrumb: " + breadcrumbText + "\n"
           "=== End Crash Report ===\n";
}

const std::string timeStamp = R"(\d\d:\d\d:\d\d - )";

// Every death test runs its statement in a freshly started copy of the test program, so the
// child starts with no handlers, no breadcrumbs and installation switched off, like a real host.
class CrashHandlerDeathTest : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET (death_test_style, "threadsafe"); }

    juce::File crashLog() const { return home.getDiagnosticsFolder().getChildFile ("last_crash.log"); }

    TemporaryHome home;
};

//==============================================================================
struct FatalCase
{
    const char* label;
    int signalNumber;
    const char* expectedName;
    void (*crash)();
};

// The undefined-behaviour sanitizer would stop the program at this store, before the signal
// that the tests are about. Out of line, because inlined it would take on its caller's checks.
__attribute__ ((noinline, no_sanitize ("null"))) void writeThroughNull()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

void callAbort() { std::abort(); }
void raiseFpe() { std::raise (SIGFPE); }
void raiseIll() { std::raise (SIGILL); }

const FatalCase fatalCases[] = {
    { "SegvFromInvalidWrite", SIGSEGV, "SIGSEGV (Invalid memory access)", writeThroughNull },
    { "AbrtFromAbort", SIGABRT, "SIGABRT (Abort / Assertion)", callAbort },
    { "FpeRaised", SIGFPE, "SIGFPE (Floating-point exception)", raiseFpe },
    { "IllRaised", SIGILL, "SIGILL (Illegal instruction)", raiseIll },
};

class FatalSignalDeathTest : public CrashHandlerDeathTest,
                             public testing::WithParamInterface<FatalCase>
{
};

TEST_P (FatalSignalDeathTest, DiesByTheSignalAndLogsItWithTheNewestBreadcrumb)
{
    const auto& fatal = GetParam();

    EXPECT_EXIT (
        {
            installForReal();
            addBreadcrumb ("Opened Settings");
            addBreadcrumb ("Updated Settings");
            fatal.crash();
        },
        testing::KilledBySignal (fatal.signalNumber),
        "");

    ASSERT_TRUE (crashLog().existsAsFile());
    EXPECT_TRUE (std::regex_match (readWhole (crashLog()),
                                   std::regex (crashLogPattern (fatal.expectedName, timeStamp + "Updated Settings"))))
        << readWhole (crashLog());

    struct stat info {};
    ASSERT_EQ (stat (crashLog().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0077, 0u) << "the log is for the user's eyes only";
}

INSTANTIATE_TEST_SUITE_P (Signals, FatalSignalDeathTest, testing::ValuesIn (fatalCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.label); });

// Each call takes a kilobyte of stack and never returns: the stack runs out.
__attribute__ ((noinline)) int recurseDeeply (int depth)
{
    volatile char frame[1024];
    frame[0] = (char) depth;
    return depth > 100000000 ? 0 : recurseDeeply (depth + 1) + frame[0];
}

TEST_F (CrashHandlerDeathTest, AStackOverflowLeavesACrashLog)
{
    // The handler cannot run on a stack that has run out: on the thread that installed it, and on
    // any thread that read XML from outside, it has a stack of its own.
    const std::pair<const char*, void (*)()> threads[] = {
        { "the installing thread", [] { recurseDeeply (0); } },
        { "a thread that read outside XML", []
          {
              std::thread reader ([]
                                  {
                                      Platform::parseOutsideXml ("<a/>");
                                      recurseDeeply (0);
                                  });
              reader.join();
          } },
    };

    for (const auto& [where, overflow] : threads)
    {
        SCOPED_TRACE (where);
        crashLog().deleteFile();

        EXPECT_EXIT (
            {
                installForReal();
                addBreadcrumb ("Went deep");
                overflow();
            },
            testing::KilledBySignal (SIGSEGV), "");

        EXPECT_TRUE (std::regex_match (readWhole (crashLog()),
                                       std::regex (crashLogPattern ("SIGSEGV (Invalid memory access)", timeStamp + "Went deep"))))
            << readWhole (crashLog());
    }
}

TEST_F (CrashHandlerDeathTest, CrashBeforeAnyBreadcrumbNamesPluginInitialized)
{
    EXPECT_EXIT ({ installForReal(); std::raise (SIGSEGV); }, testing::KilledBySignal (SIGSEGV), "");

    EXPECT_TRUE (std::regex_match (readWhole (crashLog()),
                                   std::regex (crashLogPattern ("SIGSEGV (Invalid memory access)", "Plugin initialized"))))
        << readWhole (crashLog());
}

TEST_F (CrashHandlerDeathTest, OverwritesAnEarlierLog)
{
    home.getDiagnosticsFolder().createDirectory();
    crashLog().replaceWithText (juce::String::repeatedString ("old crash\n", 200));

    EXPECT_EXIT ({ installForReal(); std::abort(); }, testing::KilledBySignal (SIGABRT), "");

    EXPECT_TRUE (std::regex_match (readWhole (crashLog()),
                                   std::regex (crashLogPattern ("SIGABRT (Abort / Assertion)", "Plugin initialized"))))
        << readWhole (crashLog());
}

/** A death-test child stuck in the crash handler (where every signal is blocked) is killed after
    30 s, by another signal than the crash's. */
void endStuckChild()
{
    std::thread ([]
    {
        std::this_thread::sleep_for (std::chrono::seconds (30));
        kill (getpid(), SIGKILL);
    }).detach();
}

TEST_F (CrashHandlerDeathTest, AFifoAtTheLogsPathIsLeftAloneAndTheProcessStillDies)
{
    home.getDiagnosticsFolder().createDirectory();
    const auto path = crashLog().getFullPathName().toStdString();

    // Each child runs this test again from the top and finds the FIFO already made.
    ASSERT_TRUE (mkfifo (path.c_str(), 0600) == 0 || errno == EEXIST);

    // No reader: an open that waits for one would wait forever.
    EXPECT_EXIT ({ endStuckChild(); installForReal(); std::abort(); }, testing::KilledBySignal (SIGABRT), "");

    // A reader: the report must not go to whatever reads the FIFO.
    const int reader = open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE (reader, 0);

    EXPECT_EXIT ({ endStuckChild(); installForReal(); std::abort(); }, testing::KilledBySignal (SIGABRT), "");

    char received[64];
    EXPECT_LE (read (reader, received, sizeof (received)), 0) << "the report went into the FIFO";
    close (reader);

    struct stat info {};
    ASSERT_EQ (lstat (path.c_str(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}

TEST_F (CrashHandlerDeathTest, ALinkAtTheLogsPathIsWrittenThroughToItsFile)
{
    const auto target = home.getFolder().getChildFile ("logs_kept_elsewhere.txt");
    home.getDiagnosticsFolder().createDirectory();
    const auto linkPath = crashLog().getFullPathName().toStdString();
    ASSERT_TRUE (symlink (target.getFullPathName().toRawUTF8(), linkPath.c_str()) == 0 || errno == EEXIST);

    EXPECT_EXIT ({ installForReal(); std::abort(); }, testing::KilledBySignal (SIGABRT), "");

    EXPECT_TRUE (crashLog().isSymbolicLink());
    EXPECT_TRUE (std::regex_match (readWhole (target),
                                   std::regex (crashLogPattern ("SIGABRT (Abort / Assertion)", "Plugin initialized"))))
        << readWhole (target);
}

//==============================================================================
char markerPath[1024];

void markingHandler (int signalNumber)
{
    const int fd = open (markerPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);

    if (fd >= 0)
    {
        const char text[] = "previous handler ran\n";
        [[maybe_unused]] auto written = write (fd, text, sizeof (text) - 1);
        close (fd);
    }

    signal (signalNumber, SIG_DFL);
    raise (signalNumber);
}

TEST_F (CrashHandlerDeathTest, HandlerInstalledBeforeUsStillRuns)
{
    const auto marker = home.getFolder().getChildFile ("marker.txt");

    EXPECT_EXIT (
        {
            std::strncpy (markerPath, marker.getFullPathName().toRawUTF8(), sizeof (markerPath) - 1);
            struct sigaction previous {};
            previous.sa_handler = markingHandler;
            sigemptyset (&previous.sa_mask);
            sigaction (SIGSEGV, &previous, nullptr);

            installForReal();
            addBreadcrumb ("Loaded Preset");
            writeThroughNull();
        },
        testing::KilledBySignal (SIGSEGV),
        "");

    EXPECT_EQ (marker.loadFileAsString(), "previous handler ran\n");
    EXPECT_TRUE (std::regex_match (readWhole (crashLog()),
                                   std::regex (crashLogPattern ("SIGSEGV (Invalid memory access)", timeStamp + "Loaded Preset"))));
}

void crashAgain (int) { raise (SIGSEGV); }

TEST_F (CrashHandlerDeathTest, ASecondCrashKeepsTheFirstCrashLog)
{
    // The handler that was there before us turns the floating-point exception into an invalid
    // memory access: the log must still describe the crash that started it all.
    EXPECT_EXIT (
        {
            signal (SIGFPE, crashAgain);
            installForReal();
            addBreadcrumb ("Changed Theme");
            std::raise (SIGFPE);
        },
        testing::KilledBySignal (SIGSEGV),
        "");

    EXPECT_TRUE (std::regex_match (readWhole (crashLog()),
                                   std::regex (crashLogPattern ("SIGFPE (Floating-point exception)", timeStamp + "Changed Theme"))))
        << readWhole (crashLog());
}

TEST_F (CrashHandlerDeathTest, LogPathTooLongForItsBufferWritesNothingAndStillDies)
{
    // Deep enough that the log's path passes 1023 bytes inside one of these folders: a path cut
    // there would name a file in a folder that exists.
    auto deepHome = home.getFolder();

    while (deepHome.getFullPathName().getNumBytesAsUTF8() < 1100)
        deepHome = deepHome.getChildFile (juce::String::repeatedString ("d", 100));

    home.moveTo (deepHome);

    EXPECT_EXIT ({ installForReal(); std::raise (SIGSEGV); }, testing::KilledBySignal (SIGSEGV), "");

    EXPECT_TRUE (deepHome.getChildFile (".config/ViridireDozor/Tulmara/Diagnostics").isDirectory());
    EXPECT_EQ (home.getFolder().findChildFiles (juce::File::findFiles, true).size(), 0)
        << "no file anywhere under the home folder";
}

TEST_F (CrashHandlerDeathTest, SecondProcessorNeitherReinstallsNorMovesTheLog)
{
    const auto otherHome = home.getFolder().getChildFile ("other");

    EXPECT_EXIT (
        {
            setCrashHandlerInstallEnabled (true);
            const auto countBefore = getDiagnosticsState().breadcrumbCount;

            TulmaraAudioProcessor first;
            const std::string pathAfterFirst = crashLogPath;
            home.moveTo (otherHome);
            TulmaraAudioProcessor second;

            if (std::string (crashLogPath) != pathAfterFirst)
                _exit (3);

            if (getDiagnosticsState().breadcrumbCount != countBefore + 2)
                _exit (4);

            std::abort();
        },
        testing::KilledBySignal (SIGABRT),
        "");

    EXPECT_TRUE (std::regex_match (readWhole (crashLog()),
                                   std::regex (crashLogPattern ("SIGABRT (Abort / Assertion)",
                                                                timeStamp + "TulmaraAudioProcessor constructed"))));
    EXPECT_FALSE (otherHome.getChildFile (".config/ViridireDozor/Tulmara/Diagnostics/last_crash.log").exists());
}

TEST_F (CrashHandlerDeathTest, SwitchedOffInstallationLeavesSignalsAlone)
{
    EXPECT_EXIT ({ setCrashHandlerInstallEnabled (false); installCrashHandler(); std::abort(); },
                 testing::KilledBySignal (SIGABRT), "");

    EXPECT_FALSE (crashLog().exists());
}

//==============================================================================
void otherHandler (int) {}
void yetAnotherHandler (int) {}

bool handlerIs (int signalNumber, void (*handler) (int))
{
    struct sigaction current {};
    sigaction (signalNumber, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == handler;
}

TEST_F (CrashHandlerDeathTest, UnloadPutsBackPreviousActionsOnlyWhereStillOurs)
{
    EXPECT_EXIT (
        {
            signal (SIGFPE, otherHandler);
            installForReal();

            if (! Platform::areFatalSignalHandlersInstalled() || handlerIs (SIGFPE, otherHandler))
                _exit (1);

            // Someone else takes SIGILL over after us: unloading must not undo that.
            signal (SIGILL, yetAnotherHandler);
            Platform::uninstallFatalSignalHandlers();

            if (! handlerIs (SIGFPE, otherHandler) || ! handlerIs (SIGILL, yetAnotherHandler)
                || ! handlerIs (SIGSEGV, SIG_DFL) || ! handlerIs (SIGABRT, SIG_DFL))
                _exit (2);

            if (Platform::areFatalSignalHandlersInstalled())
                _exit (3);

            _exit (0);
        },
        testing::ExitedWithCode (0),
        "");
}

//==============================================================================
struct CrashLogPresence
{
    const char* label;
    void (*make) (const juce::File& log);
    bool expected;
};

const CrashLogPresence presenceCases[] = {
    { "missing", [] (const juce::File&) {}, false },
    { "empty file", [] (const juce::File& log) { log.create(); }, false },
    { "one byte", [] (const juce::File& log) { log.replaceWithText ("x"); }, true },
    { "full log", [] (const juce::File& log) { log.replaceWithText ("=== Tulmara Crash Diagnostic Report ===\n"); }, true },
    { "directory", [] (const juce::File& log) { log.createDirectory(); log.getChildFile ("inside").replaceWithText ("x"); }, false },
};

TEST (HasCrashLog, CountsOnlyANonEmptyFile)
{
    for (const auto& presence : presenceCases)
    {
        TemporaryHome home;
        home.getDiagnosticsFolder().createDirectory();
        presence.make (home.getDiagnosticsFolder().getChildFile ("last_crash.log"));

        EXPECT_EQ (hasCrashLog(), presence.expected) << presence.label;
    }
}

TEST (HasCrashLog, CreatesTheDiagnosticsFolderWhenMissing)
{
    TemporaryHome home;
    EXPECT_FALSE (hasCrashLog());
    EXPECT_TRUE (home.getDiagnosticsFolder().isDirectory());
}
} // namespace
