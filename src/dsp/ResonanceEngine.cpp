#include "ResonanceEngine.h"

ResonanceEngine::ResonanceEngine()
{
    prepare (48000.0);
    reset();
}

void ResonanceEngine::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
}

void ResonanceEngine::reset() noexcept
{
    for (auto& channel : dryRing)
        std::fill (std::begin (channel), std::end (channel), 0.0f);
    writePos = 0;
}

void ResonanceEngine::process (juce::AudioBuffer<float>& buffer, const DspParameters&) noexcept
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    const auto numSamples = buffer.getNumSamples();
    int pos = writePos;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* data = buffer.getWritePointer (c);
        pos = writePos;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto readPos = (pos - fftSize) & (ringSize - 1);
            dryRing[c][pos] = data[i];
            data[i] = dryRing[c][readPos];
            pos = (pos + 1) & (ringSize - 1);
        }
    }

    writePos = pos;
}
