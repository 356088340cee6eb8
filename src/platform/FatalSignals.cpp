#include "FatalSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tulmara::Platform
{
namespace
{
    constexpr int fatalSignals[] = { SIGSEGV, SIGABRT, SIGFPE, SIGILL };
    constexpr size_t numFatalSignals = sizeof (fatalSignals) / sizeof (fatalSignals[0]);

    // Written by installation before the actions are registered and only read afterwards, from
    // the handler; the atomic keeps the hand-over to another thread's handler well defined.
    std::atomic<FatalSignalHandler> installedHandler { nullptr };
    static_assert (std::atomic<FatalSignalHandler>::is_always_lock_free);

    struct sigaction previousActions[numFatalSignals] {};
    bool registered[numFatalSignals] {};

    int indexOfSignal (int signalNumber) noexcept
    {
        for (size_t i = 0; i < numFatalSignals; ++i)
            if (fatalSignals[i] == signalNumber)
                return (int) i;

        return -1;
    }

    void dispatchFatalSignal (int signalNumber, siginfo_t*, void*)
    {
        const auto savedErrno = errno;

        if (auto handler = installedHandler.load())
            handler (signalNumber);
        else
            restorePreviousActionAndRaise (signalNumber);

        errno = savedErrno;
    }

    bool isOurs (const struct sigaction& action) noexcept
    {
        return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == dispatchFatalSignal;
    }

    /** The alternate stack this thread was given, taken away and freed when the thread ends. */
    struct AlternateStack
    {
        // Room for the handler (it writes a few hundred bytes) and for the sanitizers' own.
        static constexpr size_t size = 64 * 1024;

        void* memory = nullptr;
        bool checked = false;

        ~AlternateStack()
        {
            if (memory == nullptr)
                return;

            stack_t current {};

            if (sigaltstack (nullptr, &current) == 0 && current.ss_sp == memory)
            {
                stack_t none {};
                none.ss_flags = SS_DISABLE;

                // While the handler runs on it the stack cannot be taken away, nor freed.
                if (sigaltstack (&none, nullptr) != 0)
                    return;
            }

            munmap (memory, size);
        }
    };

    thread_local AlternateStack alternateStack;
} // namespace

bool installFatalSignalHandlers (FatalSignalHandler handler) noexcept
{
    installedHandler.store (handler);
    useAlternateSignalStack();

    struct sigaction action {};
    action.sa_sigaction = dispatchFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset (&action.sa_mask);

    for (size_t i = 0; i < numFatalSignals; ++i)
    {
        if (registered[i])
            continue;

        if (sigaction (fatalSignals[i], &action, &previousActions[i]) != 0)
            return false;

        registered[i] = true;
    }

    return true;
}

bool useAlternateSignalStack() noexcept
{
    auto& stack = alternateStack;

    if (stack.checked)
        return true;

    if (installedHandler.load() == nullptr)
        return false;

    stack_t current {};

    if (sigaltstack (nullptr, &current) != 0)
        return false;

    if ((current.ss_flags & SS_DISABLE) == 0)
    {
        stack.checked = true;
        return true;
    }

    auto* memory = mmap (nullptr, AlternateStack::size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);

    if (memory == MAP_FAILED)
        return false;

    stack_t ours {};
    ours.ss_sp = memory;
    ours.ss_size = AlternateStack::size;

    if (sigaltstack (&ours, nullptr) != 0)
    {
        munmap (memory, AlternateStack::size);
        return false;
    }

    stack.memory = memory;
    stack.checked = true;
    return true;
}

void uninstallFatalSignalHandlers() noexcept
{
    for (size_t i = 0; i < numFatalSignals; ++i)
    {
        if (! registered[i])
            continue;

        struct sigaction current {};

        if (sigaction (fatalSignals[i], nullptr, &current) == 0 && isOurs (current))
            sigaction (fatalSignals[i], &previousActions[i], nullptr);

        registered[i] = false;
    }
}

bool areFatalSignalHandlersInstalled() noexcept
{
    for (auto signalNumber : fatalSignals)
    {
        struct sigaction current {};

        if (sigaction (signalNumber, nullptr, &current) == 0 && isOurs (current))
            return true;
    }

    return false;
}

void restorePreviousActionAndRaise (int signalNumber) noexcept
{
    const auto index = indexOfSignal (signalNumber);

    if (index >= 0 && registered[index])
    {
        sigaction (signalNumber, &previousActions[index], nullptr);
    }
    else
    {
        struct sigaction defaultAction {};
        defaultAction.sa_handler = SIG_DFL;
        sigemptyset (&defaultAction.sa_mask);
        sigaction (signalNumber, &defaultAction, nullptr);
    }

    raise (signalNumber);
}

bool writeFileSignalSafe (const char* path, const ByteRange* pieces, size_t numPieces) noexcept
{
    if (path == nullptr || path[0] == '\0')
        return false;

    int fd;

    // Non-blocking, so that a FIFO at the path cannot hold the crashing process in open(); not
    // truncated here, so that a device is never touched. Only a regular file is then written.
    do
        fd = open (path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    while (fd < 0 && errno == EINTR);

    if (fd < 0)
        return false;

    struct stat info {};
    bool complete = fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && ftruncate (fd, 0) == 0;

    for (size_t p = 0; p < numPieces && complete; ++p)
    {
        auto* data = pieces[p].data;
        auto remaining = pieces[p].size;

        while (remaining > 0)
        {
            const auto written = write (fd, data, remaining);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                complete = false;
                break;
            }

            if (written == 0)
            {
                complete = false;
                break;
            }

            data += written;
            remaining -= (size_t) written;
        }
    }

    // close is not retried on EINTR: on Linux the descriptor is released either way.
    if (close (fd) != 0)
        complete = false;

    return complete;
}
} // namespace Tulmara::Platform
