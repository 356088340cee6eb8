#pragma once

#include <juce_core/juce_core.h>

namespace Tulmara
{
/** Installs the fatal-signal handlers that write the crash log, once per module. Does nothing
    while installation is switched off (unit-test binaries switch it off before any processor
    exists, so that the test framework's own handlers stay in charge). */
void installCrashHandler();

/** Switches installation off or on for the rest of the process. */
void setCrashHandlerInstallEnabled (bool enabled) noexcept;
bool isCrashHandlerInstallEnabled() noexcept;
} // namespace Tulmara
