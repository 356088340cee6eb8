/*
 * Describes the operating system and processor for diagnostics. getOperatingSystemName reads uname
 * and the first os-release file it finds, then passes the texts to describeOperatingSystem, which
 * appends findPrettyName's result to the kernel name and release. getCpuBrand fills twelve
 * registers from the three CPUID brand leaves and decodes them through cpuBrandFromRegisters. When
 * that gives nothing, it falls back to JUCE's reported model. The formatting helpers take their
 * inputs as arguments and touch no files or instructions.
 */
#include "SystemInfo.h"

#include <cstring>

#include <sys/utsname.h>

#if defined(__x86_64__) || defined(__i386__)
 #include <cpuid.h>
#endif

namespace Tulmara::Platform
{
juce::String findPrettyName (const juce::String& osReleaseText)
{
    for (const auto& rawLine : juce::StringArray::fromLines (osReleaseText))
    {
        const auto line = rawLine.trim();

        if (! line.startsWith ("PRETTY_NAME="))
            continue;

        auto value = line.fromFirstOccurrenceOf ("=", false, false).trim();

        // The length check stops a lone quote from counting as both opening and closing quote;
        // "Debian GNU/Linux 12" in double quotes becomes Debian GNU/Linux 12, while a value with
        // mismatched quotes keeps them.
        if (value.length() >= 2
            && (value.startsWithChar ('"') || value.startsWithChar ('\''))
            && value.getLastCharacter() == value[0])
        {
            value = value.substring (1, value.length() - 1);
            value = value.replace ("\\\"", "\"").replace ("\\$", "$").replace ("\\`", "`").replace ("\\\\", "\\");
        }

        return value.trim();
    }

    return {};
}

juce::String describeOperatingSystem (const juce::String& kernelName,
                                      const juce::String& kernelRelease,
                                      const juce::String& osReleaseText)
{
    // The outer trim drops the joining space when one part is empty: "Linux" and "" give "Linux",
    // and two empty parts give "" and so "Unknown OS".
    const auto kernel = (kernelName.trim() + " " + kernelRelease.trim()).trim();

    if (kernel.isEmpty())
        return "Unknown OS";

    const auto prettyName = findPrettyName (osReleaseText);
    return prettyName.isEmpty() ? kernel : kernel + " (" + prettyName + ")";
}

juce::String getOperatingSystemName()
{
    struct utsname names {};

    if (uname (&names) != 0)
        return "Unknown OS";

    juce::String osRelease;

    // /etc is tried first and the loop stops at the first file that exists; with neither present
    // the text stays empty and only the kernel is shown.
    for (auto* path : { "/etc/os-release", "/usr/lib/os-release" })
    {
        const juce::File file (path);

        if (file.existsAsFile())
        {
            osRelease = file.loadFileAsString();
            break;
        }
    }

    return describeOperatingSystem (juce::String::fromUTF8 (names.sysname),
                                    juce::String::fromUTF8 (names.release),
                                    osRelease);
}

juce::String cpuBrandFromRegisters (const uint32_t (&registers)[12])
{
    // One byte more than the 48 register bytes, zero-filled, so the text ends even when every
    // register byte is non-zero.
    char text[sizeof (registers) + 1] {};
    std::memcpy (text, registers, sizeof (registers));
    return juce::String::fromUTF8 (text, (int) strnlen (text, sizeof (registers))).trim();
}

juce::String getCpuBrand()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__get_cpuid_max (0x80000000u, nullptr) >= 0x80000004u)
    {
        uint32_t registers[12] {};

        for (unsigned int leaf = 0; leaf < 3; ++leaf)
        {
            auto* r = registers + 4 * leaf;
            // Leaf n writes registers 4n..4n+3 in eax, ebx, ecx, edx order, the order
            // cpuBrandFromRegisters reads them in.
            __get_cpuid (0x80000002u + leaf, &r[0], &r[1], &r[2], &r[3]);
        }

        if (auto brand = cpuBrandFromRegisters (registers); brand.isNotEmpty())
            return brand;
    }
#endif

    return juce::SystemStats::getCpuModel().trim();
}
} // namespace Tulmara::Platform
