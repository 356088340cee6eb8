#pragma once

#include <cstdint>

/** One detected resonance shown by the analyser. Entries that are not filled read
    {false, 0 Hz, -90 dB, strength 0}. */
struct DetectedResonance
{
    bool active = false;
    float frequencyHz = 0.0f; // centre frequency of the bin, 95..16500 Hz
    float levelDb = -90.0f;   // -90..0
    float strength = 0.0f;    // 0.15..1 when active
};

/** What the engine measured and decided at one analysis hop, condensed for the analyser: levels and
    reduction at 128 logarithmically spaced display points from 20 Hz to topFrequencyHz, and up to
    eight detected resonances. Point j lies at 20 * (topFrequencyHz / 20) ^ (j / 127) Hz.
    Each published frame has a new sequence number, so a reader folds every frame once. */
struct AnalyzerFrame
{
    static constexpr int numPoints = 128;
    static constexpr int numMarkers = 8;

    float inputDb[numPoints] {};     // -90..0
    float outputDb[numPoints] {};    // -90..0
    float reductionDb[numPoints] {}; // positive = cut, 0..36
    DetectedResonance markers[numMarkers] {};
    float topFrequencyHz = 20000.0f; // min (0.48 x sample rate, 20 kHz)
    std::uint64_t sequence = 0;      // 1 for the first frame an engine publishes, then +1 each frame
};
