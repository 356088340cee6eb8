// What the transient control does to a steady resonance and to drum hits, through the processor as
// a host runs it: a 3 kHz tone at -12 dBFS over white noise, for every factory program and for the
// initial program at TRANSIENT 0, 25, 50 and 100 %, all at depth 100 % with auto gain off. Prints a
// Markdown table (the one in the README):
//
//   build/bench/tulmara_transient_table

#include "../tests/dsp/EngineTestSignals.h"

#include "processor/FactoryPrograms.h"
#include "processor/TulmaraAudioProcessor.h"

#include <cstdio>
#include <string>

using namespace EngineTestSignals;

namespace
{
constexpr size_t firstBurst = 48100, burstSpacing = 12000; // from 1 s on, every 250 ms

Stereo runProcessor (TulmaraAudioProcessor& processor, const Stereo& in)
{
    juce::ScopedNoDenormals noDenormals;
    processor.prepareToPlay (sampleRate, ResonanceEngine::hopSize);
    Stereo out (in.size());
    juce::AudioBuffer<float> block (2, ResonanceEngine::hopSize);
    juce::MidiBuffer midi;

    for (size_t pos = 0; pos + ResonanceEngine::hopSize <= in.size(); pos += ResonanceEngine::hopSize)
    {
        std::copy_n (in.left.begin() + (long) pos, ResonanceEngine::hopSize, block.getWritePointer (0));
        std::copy_n (in.right.begin() + (long) pos, ResonanceEngine::hopSize, block.getWritePointer (1));
        processor.processBlock (block, midi);
        std::copy_n (block.getReadPointer (0), ResonanceEngine::hopSize, out.left.begin() + (long) pos);
        std::copy_n (block.getReadPointer (1), ResonanceEngine::hopSize, out.right.begin() + (long) pos);
    }

    return out;
}

struct Row
{
    std::string name;
    double steadyCutDb[3];
    double cutWithHitsDb, hitLevelDb;
};

Row measure (int program, float transient, std::string name)
{
    const auto prepare = [&]
    {
        auto processor = std::make_unique<TulmaraAudioProcessor>();
        processor->setCurrentProgram (program);
        processor->setParameterValue ("depth", 1.0f);
        processor->setParameterValue ("autoGain", 0.0f);

        if (transient >= 0.0f)
            processor->setParameterValue ("transientGuard", transient);

        return processor;
    };

    Row row { std::move (name), {}, 0.0, 0.0 };
    const float noiseRms[] = { 0.01f, 0.0316228f, 0.1f };

    for (int i = 0; i < 3; ++i)
    {
        const auto in = tonesInNoise (96000, { 3000.0 }, 0.25f, noiseRms[i], 21);
        const auto out = runProcessor (*prepare(), in);
        row.steadyCutDb[i] = toneCutDb (in, out, in.size() - 24000 - latency, in.size() - latency);
    }

    // Drum-like hits (-6 dBFS RMS, decaying over 8 ms) every 250 ms over the -30 dBFS noise: the
    // tone's average cut while they play, and the hits' first 512 samples against the dry signal.
    auto in = tonesInNoise (144000, { 3000.0 }, 0.25f, noiseRms[1], 22);
    addDecayingBursts (in, 0.5f, firstBurst, burstSpacing, 23);
    const auto out = runProcessor (*prepare(), in);
    row.cutWithHitsDb = toneCutDb (in, out, firstBurst, in.size() - latency);

    auto sumDb = 0.0;
    int hits = 0;

    for (auto start = firstBurst; start + burstSpacing <= in.size(); start += burstSpacing, ++hits)
        sumDb += 20.0 * std::log10 (rms (out.left, start + latency, start + latency + 512) / rms (in.left, start, start + 512));

    row.hitLevelDb = sumDb / hits;
    return row;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<Row> rows;

    for (int program = 0; program < Tulmara::initProgramIndex; ++program)
    {
        TulmaraAudioProcessor probe;
        probe.setCurrentProgram (program);
        const auto percent = juce::roundToInt (100.0f * *probe.apvts.getRawParameterValue ("transientGuard"));
        rows.push_back (measure (program, -1.0f, std::string (Tulmara::getProgramName (program)) + " (TRANSIENT "
                                                     + std::to_string (percent) + " %)"));
    }

    for (const auto transient : { 0.0f, 0.25f, 0.5f, 1.0f })
        rows.push_back (measure (Tulmara::initProgramIndex, transient,
                                 "Init, TRANSIENT " + std::to_string (juce::roundToInt (100.0f * transient)) + " %"));

    std::printf ("| program | tone cut, noise -40 dBFS | -30 dBFS | -20 dBFS | tone cut with drum hits | drum hits |\n");
    std::printf ("|---|---|---|---|---|---|\n");

    for (const auto& r : rows)
        std::printf ("| %s | %.1f dB | %.1f dB | %.1f dB | %.1f dB | %+.1f dB |\n", r.name.c_str(), r.steadyCutDb[0],
                     r.steadyCutDb[1], r.steadyCutDb[2], r.cutWithHitsDb, r.hitLevelDb);

    return 0;
}
