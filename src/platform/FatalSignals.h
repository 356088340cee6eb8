#pragma once

#include <cstddef>

namespace Tulmara::Platform
{
/** A function run on the crashing thread when a fatal signal arrives. It must be
    async-signal-safe: no allocation, no lock, only the calls listed as safe by POSIX. */
using FatalSignalHandler = void (*) (int signalNumber);

/** Registers the handler for SIGSEGV, SIGABRT, SIGFPE and SIGILL, in this order, and keeps the
    actions they had so that they can be put back. The handler runs with every signal blocked and
    on an alternate stack where the thread has one; the calling thread is given one (see
    useAlternateSignalStack). Returns false when a registration failed (the signals registered
    before it stay registered). Message thread; not re-entrant. */
bool installFatalSignalHandlers (FatalSignalHandler handler) noexcept;

/** Once the handlers are installed, gives the calling thread a stack of its own for the handler
    when it has none, so that a crash by stack overflow, which leaves no room on the thread's
    stack, still reaches the handler. The stack is freed when the thread ends. A thread that
    already has one (the host's, or ours) keeps it. Call it where a thread that may run deep code
    starts its work; not on the audio thread (it makes system calls the first time on a thread).
    Returns whether the thread has an alternate stack. Any thread. */
bool useAlternateSignalStack() noexcept;

/** Puts back the saved action of every signal whose action is still ours, leaving alone those
    that someone else has taken over since. Safe to call when nothing is installed. */
void uninstallFatalSignalHandlers() noexcept;

/** True while at least one of the four signals is handled by the installed handler. */
bool areFatalSignalHandlersInstalled() noexcept;

/** For the handler's last step: puts back the action the signal had before installation (the
    host's own handler, or the default action) and raises the signal again. The raised signal is
    delivered once the handler returns, so the process ends the way it would have without us, or
    the previous handler runs. Async-signal-safe. */
void restorePreviousActionAndRaise (int signalNumber) noexcept;

/** One piece of a file written by writeFileSignalSafe. */
struct ByteRange
{
    const char* data;
    size_t size;
};

/** Opens `path` write-only (created when missing, readable and writable by the user only, not
    inherited by child processes, without waiting), and when it is a regular file, truncates it,
    writes every piece in full, retrying short and interrupted writes, and closes it. A FIFO, a
    device or anything else at the path is left alone. Returns false when the open failed, the
    path is not a regular file or a write did not complete; the file is closed in any case once
    opened. Async-signal-safe. */
bool writeFileSignalSafe (const char* path, const ByteRange* pieces, size_t numPieces) noexcept;
} // namespace Tulmara::Platform
