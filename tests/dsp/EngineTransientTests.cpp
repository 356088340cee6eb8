#include "EngineTestSignals.h"

#include <gtest/gtest.h>

#include <string>

using namespace EngineTestSignals;

namespace
{
constexpr float envelopeGate = 0.12f; // above it a hop starts or renews a transient

float dbfs (int level) { return std::pow (10.0f, (float) level / 20.0f); }

/** The transient envelope after every hop: the signal runs in 512-sample blocks, one hop each. */
std::vector<float> envelopePerHop (const Stereo& in, const DspParameters& p, double rate = sampleRate)
{
    juce::ScopedNoDenormals noDenormals;
    auto engine = makeEngine (rate);
    juce::AudioBuffer<float> block (2, ResonanceEngine::hopSize);
    std::vector<float> envelope;

    for (size_t pos = 0; pos + ResonanceEngine::hopSize <= in.size(); pos += ResonanceEngine::hopSize)
    {
        std::copy_n (in.left.begin() + (long) pos, ResonanceEngine::hopSize, block.getWritePointer (0));
        std::copy_n (in.right.begin() + (long) pos, ResonanceEngine::hopSize, block.getWritePointer (1));
        engine->process (block, p);
        envelope.push_back (engine->getTransientEnvelope());
    }

    return envelope;
}

enum class Material
{
    silence,
    tone,
    whiteNoise,
    pinkNoise,
    toneInWhiteNoise,
    toneInPinkNoise,
    chord
};

/** Steady material at `level` dBFS (RMS for noise; tones in noise sit 20 dB over it). */
Stereo stationary (Material m, int level, size_t n)
{
    const auto a = dbfs (level);
    Stereo s (n);

    const auto addTone = [&s] (double freq, float amplitude)
    {
        addSine (s.left, freq, amplitude);
        addSine (s.right, freq, amplitude, 0.7);
    };

    switch (m)
    {
        case Material::silence:
            break;
        case Material::tone:
            addTone (3000.0, a * 1.4142f);
            break;
        case Material::whiteNoise:
            addNoise (s.left, a, 1);
            addNoise (s.right, a, 2);
            break;
        case Material::pinkNoise:
            addPinkNoise (s.left, a, 1);
            addPinkNoise (s.right, a, 2);
            break;
        case Material::toneInWhiteNoise:
            addNoise (s.left, 0.1f * a, 3);
            addNoise (s.right, 0.1f * a, 4);
            addTone (3000.0, a);
            break;
        case Material::toneInPinkNoise:
            addPinkNoise (s.left, 0.1f * a, 3);
            addPinkNoise (s.right, 0.1f * a, 4);
            addTone (3000.0, a);
            break;
        case Material::chord:
            for (const auto f : { 261.6, 329.6, 392.0, 523.3 })
                addTone (f, 0.5f * a);
            break;
    }

    return s;
}
} // namespace

//==============================================================================
TEST (EngineTransients, SteadyMaterialStaysUnderTheGateAtEveryLevel)
{
    // Steady material is no transient, however peaky its waveform or busy its spectrum: once the
    // first 150 ms have passed, the envelope stays under the gate.
    const std::pair<Material, const char*> materials[] = {
        { Material::tone, "tone" },
        { Material::whiteNoise, "white noise" },
        { Material::pinkNoise, "pink noise" },
        { Material::toneInWhiteNoise, "tone in white noise" },
        { Material::toneInPinkNoise, "tone in pink noise" },
        { Material::chord, "chord" },
    };

    for (const auto& [material, name] : materials)
        for (int level = -60; level <= -6; level += 6)
        {
            const auto in = stationary (material, level, 48000);

            // At the higher rates the same samples are the same material an octave or two up.
            for (const auto rate : { 48000.0, 96000.0, 192000.0 })
            {
                const auto envelope = envelopePerHop (in, initParameters (1.0f, 0.0f), rate);
                const auto firstJudgedHop = (size_t) std::ceil (0.15 * rate / ResonanceEngine::hopSize);

                for (auto hop = firstJudgedHop; hop < envelope.size(); ++hop)
                    ASSERT_LT (envelope[hop], envelopeGate) << name << " at " << level << " dBFS, " << rate << " Hz, hop " << hop;
            }
        }
}

TEST (EngineTransients, SteadyMaterialStaysUnderTheGateFromTheFirstHopAfterAReset)
{
    // The first hops after a reset fill the analysis frame: levels rise only because the frame
    // does, which is no onset. Steady material is judged steady from its first hop, both in a new
    // engine and in one reset in the middle of other material.
    const std::pair<Material, const char*> materials[] = {
        { Material::tone, "tone" }, { Material::whiteNoise, "white noise" }, { Material::pinkNoise, "pink noise" },
        { Material::toneInPinkNoise, "tone in pink noise" }, { Material::chord, "chord" },
    };

    const auto parameters = initParameters (1.0f, 0.0f);
    juce::ScopedNoDenormals noDenormals;

    for (const auto& [material, name] : materials)
    {
        for (const auto level : { -42, -18, -6 })
        {
            const auto in = stationary (material, level, 12 * ResonanceEngine::hopSize);
            const auto before = stationary (Material::whiteNoise, -12, 12 * ResonanceEngine::hopSize);
            auto engine = makeEngine();
            juce::AudioBuffer<float> block (2, ResonanceEngine::hopSize);

            const auto run = [&, name = name] (const Stereo& signal, bool judge, const char* when)
            {
                for (size_t hop = 0; (hop + 1) * ResonanceEngine::hopSize <= signal.size(); ++hop)
                {
                    const auto pos = (long) (hop * ResonanceEngine::hopSize);
                    std::copy_n (signal.left.begin() + pos, ResonanceEngine::hopSize, block.getWritePointer (0));
                    std::copy_n (signal.right.begin() + pos, ResonanceEngine::hopSize, block.getWritePointer (1));
                    engine->process (block, parameters);

                    if (judge)
                    {
                        ASSERT_LT (engine->getTransientEnvelope(), envelopeGate) << name << " at " << level << " dBFS, " << when << ", hop " << hop;
                    }
                }
            };

            run (in, true, "new engine");
            run (before, false, "");
            engine->reset();
            run (in, true, "after a reset");
        }
    }
}

TEST (EngineTransients, OnsetsRaiseTheEnvelopeWithinTwoHops)
{
    // Drum-like bursts every 250 ms over silence, and 10 dB over -30 dBFS noise: before each the
    // envelope is under the gate, and by the hop after the one holding its first sample it is over.
    struct Case
    {
        std::string what;
        float burstRms;
        Material bed;
    };

    std::vector<Case> cases;

    for (int level = -48; level <= -6; level += 6)
        cases.push_back ({ "over silence at " + std::to_string (level) + " dBFS", dbfs (level), Material::silence });

    cases.push_back ({ "10 dB over white noise", dbfs (-20), Material::whiteNoise });
    cases.push_back ({ "10 dB over pink noise", dbfs (-20), Material::pinkNoise });

    constexpr size_t first = 24200, every = 12000;

    for (const auto& c : cases)
    {
        auto in = stationary (c.bed, -30, 72000);
        addDecayingBursts (in, c.burstRms, first, every, 7);
        const auto envelope = envelopePerHop (in, initParameters (1.0f, 0.0f));

        for (auto start = first; start < in.size() - every / 2; start += every)
        {
            const auto hop = start / ResonanceEngine::hopSize;
            EXPECT_LT (envelope[hop - 1], envelopeGate) << c.what << ", burst at " << start;
            EXPECT_GT (envelope[hop + 1], envelopeGate) << c.what << ", burst at " << start;
        }
    }
}

TEST (EngineTransients, SteadyToneInNoiseIsCutAtTransientZeroAsAtQuarter)
{
    // A steady -12 dBFS tone at 3 kHz over white and pink noise: at TRANSIENT 0 % it is cut within
    // 1.5 dB of its cut at 25 %, at every noise level and depth.
    for (const auto pink : { false, true })
        for (const int noiseLevel : { -40, -30, -20 })
        {
            Stereo in (48000);
            addSine (in.left, 3000.0, 0.25f);
            addSine (in.right, 3000.0, 0.25f, 0.3);

            if (pink)
            {
                addPinkNoise (in.left, dbfs (noiseLevel), 5);
                addPinkNoise (in.right, dbfs (noiseLevel), 6);
            }
            else
            {
                addNoise (in.left, dbfs (noiseLevel), 5);
                addNoise (in.right, dbfs (noiseLevel), 6);
            }

            const size_t from = in.size() - 24000 - latency, to = in.size() - latency;

            for (const auto depth : { 0.5f, 1.0f, 2.0f })
            {
                double cutDb[2] {};

                for (const auto i : { 0, 1 })
                {
                    auto engine = makeEngine();
                    const auto out = run (*engine, in, initParameters (depth, i == 0 ? 0.0f : 0.25f));
                    cutDb[i] = toneCutDb (in, out, from, to);
                }

                const auto where = std::string (pink ? "pink" : "white") + " noise at " + std::to_string (noiseLevel)
                                   + " dBFS, depth " + std::to_string (depth);
                EXPECT_GT (cutDb[1], 3.0) << where;
                EXPECT_NEAR (cutDb[0], cutDb[1], 1.5) << where;
            }
        }
}

TEST (EngineTransients, BurstsOverACutResonanceKeepTheirLevelAtZeroAndAreCutAtFull)
{
    // The tone of the test above over -30 dBFS white noise, with drum-like bursts (-6 dBFS RMS,
    // decaying over 8 ms) every 250 ms once its cut has settled.
    auto in = tonesInNoise (96000, { 3000.0 }, 0.25f, dbfs (-30), 11);
    constexpr size_t first = 36100, every = 12000;
    addDecayingBursts (in, dbfs (-6), first, every, 12);

    struct Result
    {
        std::vector<double> burstLevelsDb;
        double smallestSteadyCutDb = 100.0;
    };

    const auto measure = [&] (float transient)
    {
        auto engine = makeEngine();
        const auto out = run (*engine, in, initParameters (1.0f, transient));
        constexpr size_t frame = ResonanceEngine::fftSize;
        Result r;

        for (auto start = first; start + every <= in.size(); start += every)
        {
            // The steady part before the burst (outside every analysis frame that holds it), and the
            // burst's first hop against the dry signal.
            r.smallestSteadyCutDb = std::min (r.smallestSteadyCutDb, toneCutDb (in, out, start - 2 * frame, start - frame));
            const auto dry = rms (in.left, start, start + 512);
            r.burstLevelsDb.push_back (20.0 * std::log10 (rms (out.left, start + latency, start + latency + 512) / dry));
        }

        return r;
    };

    const auto atZero = measure (0.0f);
    const auto atHalf = measure (0.5f);
    const auto atFull = measure (1.0f);

    EXPECT_GT (atZero.smallestSteadyCutDb, 8.0) << "the steady tone at 0 %";

    for (size_t i = 0; i < atZero.burstLevelsDb.size(); ++i)
    {
        EXPECT_NEAR (atZero.burstLevelsDb[i], 0.0, 1.0) << "burst " << i << " at 0 %";
        EXPECT_LT (atFull.burstLevelsDb[i], atHalf.burstLevelsDb[i] - 0.5) << "burst " << i;
    }
}
