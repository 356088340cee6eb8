#pragma once

namespace Tulmara::Platform
{
/** Turns SIGINT, SIGTERM and SIGHUP (a closed terminal) into something the message thread can
    wait for: the handler only writes one byte into a pipe (async-signal-safe), and the program
    watches the pipe's reading end in its event loop and quits there, where it may save, lock and
    allocate. SIGHUP that is ignored at installation (a program started under nohup) stays
    ignored.

    Returns the reading end (non-blocking, not inherited by child processes), or -1 when the pipe
    or a registration failed, in which case nothing stays installed. The actions the signals had
    before are kept and put back by uninstallQuitSignalPipe. Message thread; one pipe per
    process. */
int installQuitSignalPipe() noexcept;

/** Puts back the signals' previous actions and closes the pipe. Safe to call when nothing is
    installed. */
void uninstallQuitSignalPipe() noexcept;

/** Reads and drops every byte waiting in the pipe; returns how many signals they stand for. */
int drainQuitSignalPipe() noexcept;
} // namespace Tulmara::Platform
