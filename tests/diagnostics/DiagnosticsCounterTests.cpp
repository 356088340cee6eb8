/*
 * Checks the shared diagnostics counters and the breadcrumb buffer under concurrency. The first
 * two tests use the single state object from Tulmara::getDiagnosticsState, so they compare against
 * values read at their start rather than against zero. The third runs a lock-free reader against
 * addBreadcrumb to check that the buffer always holds a terminator.
 */
#include "diagnostics/Diagnostics.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
constexpr uint64_t startPeakOffset = 1000000;

TEST (DiagnosticsCounters, PeakTimeEndsAtTheHighestValueRaisedFromManyThreads)
{
    auto& state = Tulmara::getDiagnosticsState();
    const auto startPeak = state.peakDspTimeUs.load();
    const auto startBlocks = state.blocksRun.load();
    constexpr int numThreads = 4;
    constexpr uint64_t perThread = 20000;

    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([t]
        {
            // Interleaved values so that every thread keeps losing and winning races.
            for (uint64_t i = 0; i < perThread; ++i)
            {
                // Thread t raises offset + i·4 + t, so the four threads together raise every value
                // from offset to offset + 79999 exactly once; the highest comes from thread 3 at i
                // = 19999.
                Tulmara::raisePeakDspTime (startPeakOffset + i * numThreads + (uint64_t) t);
                Tulmara::noteBlockRun();
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (state.peakDspTimeUs.load(), std::max (startPeak, startPeakOffset + perThread * numThreads - 1));
    EXPECT_EQ (state.blocksRun.load() - startBlocks, perThread * numThreads);
}

TEST (DiagnosticsCounters, FailedExchangeReportsTheStoredPeak)
{
    auto& state = Tulmara::getDiagnosticsState();
    // Makes stored at least 10, so stored - 1 below cannot wrap around.
    Tulmara::raisePeakDspTime (state.peakDspTimeUs.load() + 10);
    const auto stored = state.peakDspTimeUs.load();

    uint64_t expected = stored - 1; // stale
    // A stale expected fails the way compare_exchange does and is overwritten with the stored
    // peak, so the retry below succeeds.
    EXPECT_FALSE (Tulmara::exchangePeakDspTime (expected, stored + 5));
    EXPECT_EQ (expected, stored);
    EXPECT_TRUE (Tulmara::exchangePeakDspTime (expected, stored + 5));
    EXPECT_EQ (state.peakDspTimeUs.load(), stored + 5);

    // A lower time never lowers the peak.
    Tulmara::raisePeakDspTime (1);
    EXPECT_EQ (state.peakDspTimeUs.load(), stored + 5);
}
} // namespace

namespace
{
TEST (DiagnosticsCounters, LastBreadcrumbStaysTerminatedWhileBeingRewritten)
{
    std::atomic<bool> done { false };
    std::atomic<int> unterminated { 0 };

    // Reads the buffer the way a signal handler may: at any moment, without the lock.
    std::thread reader ([&]
    {
        while (! done.load())
        {
            size_t length = 0;
            while (length < sizeof (Tulmara::lastBreadcrumb)
                   && std::atomic_ref<char> (Tulmara::lastBreadcrumb[length]).load (std::memory_order_relaxed) != '\0')
                ++length;

            // Finding no NUL anywhere in the buffer means the reader caught an unterminated
            // string.
            if (length >= sizeof (Tulmara::lastBreadcrumb))
                unterminated.fetch_add (1);
        }
    });

    for (int i = 0; i < 2000; ++i)
        Tulmara::addBreadcrumb (juce::String::repeatedString ("y", i % 400));

    done = true;
    reader.join();
    EXPECT_EQ (unterminated.load(), 0);
}
} // namespace
