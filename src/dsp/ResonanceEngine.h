#pragma once

#include "DspParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The resonance suppression engine. Until the spectral processing lands it is a pure
    2048-sample delay, so hosts compensate the reported latency correctly. */
class ResonanceEngine
{
public:
    static constexpr int fftSize = 2048;

    ResonanceEngine();

    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const DspParameters& params) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

private:
    static constexpr int ringSize = 8192;

    double sampleRate = 48000.0;
    float dryRing[2][ringSize] {};
    int writePos = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResonanceEngine)
};
