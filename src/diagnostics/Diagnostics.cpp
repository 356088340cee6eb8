/*
 * Keeps one diagnostics record per module, built on first use, and the functions that feed it. The
 * message thread appends user actions to a 32-slot ring under the record's mutex and also copies
 * the newest one, byte by byte with atomic stores, into lastBreadcrumb so a signal handler can
 * read it without locking. The audio thread only touches atomic counters with single relaxed
 * operations, except the peak DSP time, which only ever rises through a compare-exchange loop.
 */
#include "Diagnostics.h"

#include <cstring>

namespace Tulmara
{
char lastBreadcrumb[256] = "Plugin initialized";
char crashLogPath[1024] = {};

DiagnosticsState& getDiagnosticsState()
{
    static DiagnosticsState state;
    return state;
}

juce::StringArray DiagnosticsState::getBreadcrumbsOldestFirst()
{
    const std::lock_guard<std::mutex> guard (lock);
    juce::StringArray result;

    // Until the ring has wrapped, the head has only moved forward from slot 0, so slots 0..count-1
    // are already oldest first. Once full, the head points at the oldest slot; with head 5 the
    // order is 5..31, then 0..4. The mask works only because ringSize is a power of two.
    if (breadcrumbCount < ringSize)
    {
        for (size_t i = 0; i < breadcrumbCount; ++i)
            result.add (breadcrumbs[i]);
    }
    else
    {
        for (size_t i = 0; i < ringSize; ++i)
            result.add (breadcrumbs[(breadcrumbHead + i) & (ringSize - 1)]);
    }

    return result;
}

juce::File getDiagnosticsFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                      .getChildFile ("ViridireDozor")
                      .getChildFile ("Tulmara")
                      .getChildFile ("Diagnostics");

    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        folder.createDirectory();

    return folder;
}

void addBreadcrumb (const juce::String& text)
{
    const auto entry = juce::Time::getCurrentTime().formatted ("%H:%M:%S") + " - " + text;

    auto& state = getDiagnosticsState();
    {
        const std::lock_guard<std::mutex> guard (state.lock);
        // The write overwrites the oldest entry once the ring is full. The head wraps by mask, so
        // 31 becomes 0, and the count stops at 32.
        state.breadcrumbs[state.breadcrumbHead] = entry;
        state.breadcrumbHead = (state.breadcrumbHead + 1) & (DiagnosticsState::ringSize - 1);
        if (state.breadcrumbCount < DiagnosticsState::ringSize)
            ++state.breadcrumbCount;
    }

    // A fatal-signal handler may read this buffer at any moment. Each byte is written with a
    // relaxed atomic store so that a concurrent read is well defined, and the last byte stays 0.
    const auto utf8 = entry.toRawUTF8();
    const auto length = std::min (std::strlen (utf8), sizeof (lastBreadcrumb) - 1);

    // Bytes past the entry are zeroed, so a shorter entry leaves no tail of the longer one before
    // it. An entry longer than 255 bytes is cut at 255.
    for (size_t i = 0; i < sizeof (lastBreadcrumb) - 1; ++i)
    {
        const char c = i < length ? utf8[i] : '\0';
        std::atomic_ref<char> (lastBreadcrumb[i]).store (c, std::memory_order_relaxed);
    }
    // The last byte is stored as 0 on every call, so a reader always finds a terminator within the
    // buffer.
    std::atomic_ref<char> (lastBreadcrumb[sizeof (lastBreadcrumb) - 1]).store ('\0', std::memory_order_release);
}

void recordAudioConfig (double sampleRate, int blockSize, int numChannels) noexcept
{
    auto& state = getDiagnosticsState();
    state.sampleRate.store (sampleRate, std::memory_order_relaxed);
    state.blockSize.store (blockSize, std::memory_order_relaxed);
    state.numChannels.store (numChannels, std::memory_order_relaxed);
}

void noteBlockRun() noexcept
{
    getDiagnosticsState().blocksRun.fetch_add (1, std::memory_order_relaxed);
}

bool exchangePeakDspTime (uint64_t& expected, uint64_t desired) noexcept
{
    return getDiagnosticsState().peakDspTimeUs.compare_exchange_strong (expected, desired);
}

void raisePeakDspTime (uint64_t timeUs) noexcept
{
    auto current = getDiagnosticsState().peakDspTimeUs.load (std::memory_order_relaxed);
    // On a failed exchange, current receives the stored value, and the loop stops once that value
    // is no lower than timeUs. With stored 900, timeUs 1200 and another thread storing 1500
    // meanwhile, the exchange fails, current becomes 1500 and the loop ends.
    while (timeUs > current && ! exchangePeakDspTime (current, timeUs))
    {
    }
}

void noteCpuOverrun() noexcept
{
    getDiagnosticsState().cpuOverruns.fetch_add (1, std::memory_order_relaxed);
}

void noteNanInfFixes (uint64_t count) noexcept
{
    getDiagnosticsState().nanInfFixes.fetch_add (count, std::memory_order_relaxed);
}
} // namespace Tulmara
