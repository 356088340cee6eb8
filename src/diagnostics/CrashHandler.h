#pragma once

#include <juce_core/juce_core.h>

namespace Tulmara
{
/** Installs the fatal-signal handlers (SIGSEGV, SIGABRT, SIGFPE, SIGILL) that write the crash
    log, once per module: later calls return at once. Fixes the log's path in `crashLogPath` for
    good; a path too long for that buffer leaves it empty, so that no log is ever written to a
    cut-short path. Does nothing while installation is switched off (unit-test binaries switch it
    off before any processor exists, so that the test framework's own handlers stay in charge).
    The handlers are removed again when the module is unloaded, unless someone else has replaced
    them since. Message thread. */
void installCrashHandler();

/** Switches installation off or on for the rest of the process. */
void setCrashHandlerInstallEnabled (bool enabled) noexcept;

/** The handler itself: writes the crash log (signal name and newest breadcrumb), then hands the
    signal back to the action it had before installation and raises it again, so that the process
    ends as it would have without us, or the host's own handler runs. Only the first crash writes:
    a second thread crashing meanwhile goes straight to the previous action. Async-signal-safe. */
void onFatalSignal (int signalNumber);

/** The name the crash log gives a signal number, e.g. "SIGABRT (Abort / Assertion)". */
const char* getFatalSignalName (int signalNumber) noexcept;

/** The crash log: "last_crash.log" in the diagnostics folder. */
juce::File getCrashLogFile();

/** True when `file` exists as a file (not a directory) and is larger than 0 bytes. */
bool isNonEmptyFile (const juce::File& file);

/** True when the crash log exists and is not empty. Message thread. */
bool hasCrashLog();
} // namespace Tulmara
