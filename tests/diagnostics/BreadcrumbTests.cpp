/*
 * Checks the shared diagnostics state: the breadcrumb ring's capacity, oldest-first order and
 * entry format, the fixed-size lastBreadcrumb copy with its truncation and zero fill, and the
 * recorded audio configuration. The state is a process-wide singleton that the tests share, so the
 * ring test measures head movement from the value it reads first.
 */
#include "diagnostics/Diagnostics.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST (Breadcrumbs, RingKeepsTheNewest32OldestFirst)
{
    auto& state = Tulmara::getDiagnosticsState();
    size_t headBefore;
    {
        const std::lock_guard<std::mutex> guard (state.lock);
        headBefore = state.breadcrumbHead;
    }

    // Thirty-three entries into 32 slots drop entry 1, so the oldest kept is entry 2, hence i + 2
    // below.
    for (int i = 1; i <= 33; ++i)
        Tulmara::addBreadcrumb ("entry " + juce::String (i));

    {
        const std::lock_guard<std::mutex> guard (state.lock);
        EXPECT_EQ (state.breadcrumbCount, 32u);
        // The head advances once per entry modulo 32, so 33 additions leave it one slot past where
        // it started.
        EXPECT_EQ (state.breadcrumbHead, (headBefore + 33) % 32);
    }

    const auto entries = state.getBreadcrumbsOldestFirst();
    ASSERT_EQ (entries.size(), 32);

    for (int i = 0; i < 32; ++i)
    {
        // "HH:MM:SS - entry N"
        EXPECT_TRUE (entries[i].endsWith (" - entry " + juce::String (i + 2))) << entries[i];
        // Each entry begins with an 8-character HH:MM:SS stamp followed by " - ".
        EXPECT_EQ (entries[i].indexOf (" - "), 8) << entries[i];
        EXPECT_TRUE (entries[i].substring (0, 8).matchesWildcard ("??:??:??", false)) << entries[i];
    }

    // lastBreadcrumb mirrors the newest ring entry.
    EXPECT_STREQ (Tulmara::lastBreadcrumb, entries[31].toRawUTF8());
}

TEST (Breadcrumbs, LastBreadcrumbIsCutTo255BytesAndTerminated)
{
    const juce::String longText = juce::String::repeatedString ("x", 300);
    Tulmara::addBreadcrumb (longText);

    // A 311-byte entry (11-byte prefix plus 300) is cut to 255 bytes, with the terminator at index
    // 255.
    EXPECT_EQ (std::strlen (Tulmara::lastBreadcrumb), 255u);
    EXPECT_EQ (Tulmara::lastBreadcrumb[255], '\0');

    const auto newest = Tulmara::getDiagnosticsState().getBreadcrumbsOldestFirst().strings.getLast();
    EXPECT_EQ (newest.length(), 11 + 300); // the ring keeps the whole entry
    EXPECT_EQ (std::memcmp (Tulmara::lastBreadcrumb, newest.toRawUTF8(), 255), 0);

    // A shorter entry afterwards leaves no trace of the longer one.
    Tulmara::addBreadcrumb ("short");
    // 8 stamp bytes, 3 separator bytes and 5 text bytes.
    EXPECT_EQ (std::strlen (Tulmara::lastBreadcrumb), 8u + 3u + 5u);
    // Every byte past the terminator must be zero, so no tail of the 311-byte entry survives.
    for (size_t i = std::strlen (Tulmara::lastBreadcrumb); i < 256; ++i)
        ASSERT_EQ (Tulmara::lastBreadcrumb[i], '\0') << i;
}

TEST (Breadcrumbs, ConfigurationKeepsWhatPrepareRecorded)
{
    Tulmara::recordAudioConfig (96000.0, 64, 1);
    auto& state = Tulmara::getDiagnosticsState();
    EXPECT_EQ (state.sampleRate.load(), 96000.0);
    EXPECT_EQ (state.blockSize.load(), 64);
    EXPECT_EQ (state.numChannels.load(), 1);
}
} // namespace
