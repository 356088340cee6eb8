#include "platform/QuitSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include <unistd.h>

namespace
{
using namespace Tulmara;

struct QuitSignalCase
{
    const char* label;
    int signalNumber;
    void (*actionBefore) (int);
    int expectedRequests;
};

// A hang-up is a quit request like the others, unless the program was started under nohup.
const QuitSignalCase quitSignalCases[] = {
    { "Interrupt", SIGINT, SIG_DFL, 1 },
    { "Terminate", SIGTERM, SIG_DFL, 1 },
    { "HangUp", SIGHUP, SIG_DFL, 1 },
    { "HangUpUnderNohup", SIGHUP, SIG_IGN, 0 },
};

void PrintTo (const QuitSignalCase& quit, std::ostream* out) { *out << quit.label; }

class QuitSignalTest : public testing::TestWithParam<QuitSignalCase>
{
protected:
    void SetUp() override { GTEST_FLAG_SET (death_test_style, "threadsafe"); }
};

bool actionIs (int signalNumber, void (*handler) (int))
{
    struct sigaction current {};
    sigaction (signalNumber, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == handler;
}

// In a fresh copy of the program: a signal that the pipe does not take ends it (or is ignored).
// The exit code is the number of quit requests read back; 100 and up name what went wrong.
TEST_P (QuitSignalTest, ASignalBecomesAQuitRequestAndItsActionComesBackAfterwards)
{
    const auto& quit = GetParam();

    EXPECT_EXIT (
        {
            std::signal (quit.signalNumber, quit.actionBefore);

            if (Platform::installQuitSignalPipe() < 0)
                _exit (100);

            std::raise (quit.signalNumber);
            const auto requests = Platform::drainQuitSignalPipe();
            Platform::uninstallQuitSignalPipe();

            if (! actionIs (quit.signalNumber, quit.actionBefore))
                _exit (101);

            _exit (requests);
        },
        testing::ExitedWithCode (quit.expectedRequests),
        "");
}

INSTANTIATE_TEST_SUITE_P (Signals, QuitSignalTest, testing::ValuesIn (quitSignalCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.label); });
} // namespace
