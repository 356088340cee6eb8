#include "CrashHandler.h"

#include "Diagnostics.h"
#include "../platform/FatalSignals.h"

#include <atomic>
#include <csignal>
#include <cstring>

namespace Tulmara
{
namespace
{
    std::atomic<bool> installEnabled { true };

    // Set by the first crash to reach the handler; a second one does not write over its log.
    std::atomic<bool> crashBeingLogged { false };
    static_assert (std::atomic<bool>::is_always_lock_free);
    static_assert (std::atomic_ref<char>::is_always_lock_free);

    template <size_t N>
    constexpr Platform::ByteRange literal (const char (&text)[N]) noexcept
    {
        return { text, N - 1 };
    }

    void writeCrashLog (int signalNumber) noexcept
    {
        if (crashLogPath[0] == '\0')
            return;

        // The message thread may be storing a new breadcrumb right now; read it byte by byte
        // with the same atomic access it is written with. The last byte is always 0.
        char breadcrumb[sizeof (lastBreadcrumb)];
        size_t breadcrumbLength = 0;

        for (size_t i = 0; i < sizeof (lastBreadcrumb); ++i)
            breadcrumb[i] = std::atomic_ref<char> (lastBreadcrumb[i]).load (std::memory_order_acquire);

        while (breadcrumbLength < sizeof (breadcrumb) - 1 && breadcrumb[breadcrumbLength] != '\0')
            ++breadcrumbLength;

        const char* name = getFatalSignalName (signalNumber);

        const Platform::ByteRange pieces[] = {
            literal ("=== Tulmara Crash Diagnostic Report ===\n"),
            literal ("Signal: "),
            { name, std::strlen (name) },
            literal ("\nLast Breadcrumb: "),
            { breadcrumb, breadcrumbLength },
            literal ("\n=== End Crash Report ===\n"),
        };

        Platform::writeFileSignalSafe (crashLogPath, pieces, std::size (pieces));
    }

    // Runs when the module is unloaded (or the program exits): a host that unloads the module
    // must not be left with handlers pointing into unmapped code.
    struct HandlerRemover
    {
        ~HandlerRemover() { Platform::uninstallFatalSignalHandlers(); }
    };

    HandlerRemover handlerRemover;
} // namespace

void setCrashHandlerInstallEnabled (bool enabled) noexcept
{
    installEnabled.store (enabled);
}

const char* getFatalSignalName (int signalNumber) noexcept
{
    switch (signalNumber)
    {
        case SIGILL:  return "SIGILL (Illegal instruction)";
        case SIGFPE:  return "SIGFPE (Floating-point exception)";
        case SIGSEGV: return "SIGSEGV (Invalid memory access)";
        case SIGABRT: return "SIGABRT (Abort / Assertion)";
        default:      return "UNKNOWN SIGNAL";
    }
}

void installCrashHandler()
{
    if (! installEnabled.load())
        return;

    auto& state = getDiagnosticsState();
    bool expected = false;

    if (! state.crashHandlerInstalled.compare_exchange_strong (expected, true))
        return;

    // A path that does not fit is not cut: a shortened path could name another, existing folder.
    const auto path = getCrashLogFile().getFullPathName();
    const auto* utf8 = path.toRawUTF8();
    const auto length = std::strlen (utf8);

    std::memset (crashLogPath, 0, sizeof (crashLogPath));

    if (length < sizeof (crashLogPath))
        std::memcpy (crashLogPath, utf8, length);

    Platform::installFatalSignalHandlers (onFatalSignal);
}

void onFatalSignal (int signalNumber)
{
    bool expected = false;

    if (crashBeingLogged.compare_exchange_strong (expected, true))
        writeCrashLog (signalNumber);

    Platform::restorePreviousActionAndRaise (signalNumber);
}

juce::File getCrashLogFile()
{
    return getDiagnosticsFolder().getChildFile ("last_crash.log");
}

bool isNonEmptyFile (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile() && file.getSize() > 0;
}

bool hasCrashLog()
{
    return isNonEmptyFile (getCrashLogFile());
}
} // namespace Tulmara
