#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Tulmara
{
/** What the module knows about its own health: the audio configuration last prepared, counters the
    audio thread raises, and a ring of the 32 most recent user-level actions.

    One record per loaded module, shared by every processor instance in it. Counters and the
    configuration are atomics, safe from any thread; `lock` guards only the breadcrumb ring and is
    never taken on the audio thread.
*/
struct DiagnosticsState
{
    static constexpr size_t ringSize = 32;

    std::atomic<bool> crashHandlerInstalled { false };
    std::atomic<double> sampleRate { 48000.0 };
    std::atomic<int> blockSize { 512 };
    std::atomic<int> numChannels { 2 };
    std::atomic<uint64_t> blocksRun { 0 };
    std::atomic<uint64_t> peakDspTimeUs { 0 };
    std::atomic<uint64_t> nanInfFixes { 0 };
    std::atomic<uint64_t> cpuOverruns { 0 };
    std::atomic<int> runtimeErrors { 0 };

    std::mutex lock;
    juce::String breadcrumbs[ringSize];
    size_t breadcrumbHead = 0;
    size_t breadcrumbCount = 0;
    juce::StringArray runtimeErrorLog;

    /** The ring oldest first. Takes `lock`. */
    juce::StringArray getBreadcrumbsOldestFirst();
};

/** The module's record, built on first use from any thread. */
DiagnosticsState& getDiagnosticsState();

/** Newest breadcrumb (time stamp included), at most 255 bytes and always zero-terminated at its
    last byte, so that a fatal-signal handler can read it without a lock. */
extern char lastBreadcrumb[256];

/** Full path of the crash log, filled once when the crash handler is installed; empty until then. */
extern char crashLogPath[1024];

/** ~/.config/ViridireDozor/Tulmara/Diagnostics, created with its parents when missing. */
juce::File getDiagnosticsFolder();

/** Appends "HH:MM:SS - text" to the ring and copies it into lastBreadcrumb. Message thread. */
void addBreadcrumb (const juce::String& text);

/** Stores the configuration of the last prepareToPlay. */
void recordAudioConfig (double sampleRate, int blockSize, int numChannels) noexcept;

//==============================================================================
// Audio-thread side: each is one lock-free atomic operation.

void noteBlockRun() noexcept;

/** One strong compare-exchange on peakDspTimeUs; on failure `expected` receives the stored value. */
bool exchangePeakDspTime (uint64_t& expected, uint64_t desired) noexcept;

/** Raises peakDspTimeUs to `timeUs` if it is higher than the stored peak. */
void raisePeakDspTime (uint64_t timeUs) noexcept;

void noteCpuOverrun() noexcept;
void noteNanInfFixes (uint64_t count) noexcept;
} // namespace Tulmara
