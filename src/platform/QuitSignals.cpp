/*
 * Makes a self-pipe for SIGINT, SIGTERM and SIGHUP. Install creates a non-blocking pipe, publishes
 * its write end through an atomic, and registers a handler for each signal while keeping the
 * previous action. The handler writes one byte per signal, drain reads the bytes back and counts
 * them, and uninstall restores the kept actions and closes both ends. All state is at file scope,
 * so a second install returns the existing read end.
 */
#include "QuitSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace Tulmara::Platform
{
namespace
{
    constexpr int quitSignals[] = { SIGINT, SIGTERM, SIGHUP };
    constexpr int numQuitSignals = (int) std::size (quitSignals);

    int pipeEnds[2] { -1, -1 };
    struct sigaction previousActions[numQuitSignals] {};
    // This marks which signals got the handler, so uninstall restores only those. A SIGHUP skipped
    // because it was ignored stays untouched.
    bool registered[numQuitSignals] {};

    // Read by the handler, which may run on any thread.
    std::atomic<int> writeEnd { -1 };
    // The handler's load is async-signal-safe only when the atomic is lock-free.
    static_assert (std::atomic<int>::is_always_lock_free);

    void handleQuitSignal (int)
    {
        // write may change errno, and the code the signal interrupted must find errno unchanged.
        const auto savedErrno = errno;
        const char byte = 1;

        if (const auto fd = writeEnd.load(); fd >= 0)
        {
            // A write that fails finds the pipe full, which already holds a quit request.
            [[maybe_unused]] const auto written = write (fd, &byte, 1);
        }

        errno = savedErrno;
    }
} // namespace

int installQuitSignalPipe() noexcept
{
    if (pipeEnds[0] >= 0)
        return pipeEnds[0];

    if (pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        pipeEnds[0] = pipeEnds[1] = -1;
        return -1;
    }

    // The write end is published before any handler is registered, so an early signal finds a
    // valid descriptor.
    writeEnd.store (pipeEnds[1]);

    struct sigaction action {};
    action.sa_handler = handleQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);

    for (int i = 0; i < numQuitSignals; ++i)
    {
        if (sigaction (quitSignals[i], nullptr, &previousActions[i]) != 0)
        {
            // This restores the signals already registered and closes the pipe.
            uninstallQuitSignalPipe();
            return -1;
        }

        // A program started under nohup keeps ignoring the hang-up, as it was asked to.
        if (quitSignals[i] == SIGHUP && (previousActions[i].sa_flags & SA_SIGINFO) == 0
            && previousActions[i].sa_handler == SIG_IGN)
            continue;

        if (sigaction (quitSignals[i], &action, nullptr) != 0)
        {
            uninstallQuitSignalPipe();
            return -1;
        }

        registered[i] = true;
    }

    return pipeEnds[0];
}

void uninstallQuitSignalPipe() noexcept
{
    for (int i = 0; i < numQuitSignals; ++i)
    {
        if (registered[i])
            sigaction (quitSignals[i], &previousActions[i], nullptr);

        registered[i] = false;
    }

    // The write end is cleared before the close, so a later handler writes nowhere instead of to a
    // closed descriptor.
    writeEnd.store (-1);

    for (auto& fd : pipeEnds)
    {
        if (fd >= 0)
            close (fd);

        fd = -1;
    }
}

int drainQuitSignalPipe() noexcept
{
    int count = 0;
    char bytes[64];

    if (pipeEnds[0] < 0)
        return 0;

    for (;;)
    {
        // Each byte stands for one signal, so two SIGINTs give 2. An empty pipe makes read fail
        // with EAGAIN, which ends the loop.
        const auto got = read (pipeEnds[0], bytes, sizeof (bytes));

        if (got > 0)
            count += (int) got;
        else if (got < 0 && errno == EINTR)
            continue;
        else
            return count;
    }
}
} // namespace Tulmara::Platform
