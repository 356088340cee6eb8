#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Tulmara::Platform
{
/** The operating system as the diagnostic report names it: kernel name and release from uname,
    followed by the distribution's PRETTY_NAME in brackets when /etc/os-release (or
    /usr/lib/os-release) gives one, e.g. "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))".
    "Unknown OS" when uname fails. Reads files: message thread. */
juce::String getOperatingSystemName();

/** The formatting behind getOperatingSystemName, with its inputs passed in. */
juce::String describeOperatingSystem (const juce::String& kernelName,
                                      const juce::String& kernelRelease,
                                      const juce::String& osReleaseText);

/** The PRETTY_NAME value of an os-release file's text, unquoted; empty when absent. */
juce::String findPrettyName (const juce::String& osReleaseText);

/** The processor's brand string from the CPUID extended leaves 80000002h..80000004h, trimmed;
    where the processor has no such leaves (or is not an x86), the model name that the system
    reports instead. May be empty. */
juce::String getCpuBrand();

/** The brand string held in the twelve registers of the three brand leaves (eax, ebx, ecx, edx of
    each leaf, in leaf order): read up to the first zero byte and trimmed of white space. */
juce::String cpuBrandFromRegisters (const uint32_t (&registers)[12]);
} // namespace Tulmara::Platform
