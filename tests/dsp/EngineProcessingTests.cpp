/*
 * Runs the resonance engine end to end on synthetic stereo signals from the shared test helpers.
 * Each test builds a signal, runs it through an engine with chosen DspParameters and block sizes,
 * then checks output samples, per-bin target or applied gains, analyzer frames, meters or the
 * global diagnostics counters. Output is always compared with the input shifted by `latency`
 * samples, because the engine delays its output by that much. The diagnostics counters are
 * process-wide, so tests read them before and after a run and compare the difference, not the
 * absolute value.
 */
#include "EngineTestSignals.h"

#include "diagnostics/Diagnostics.h"

#include <gtest/gtest.h>

using namespace EngineTestSignals;

namespace
{
// Draws 64 block sizes uniformly from 1 to 3000 with a seeded mt19937, so a given seed always
// gives the same sequence and a failure can be reproduced.
std::vector<int> randomBlockSizes (uint32_t seed)
{
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> size (1, 3000);
    std::vector<int> sizes (64);

    for (auto& s : sizes)
        s = size (rng);

    return sizes;
}

// Requires exact equality, not closeness: each output sample must equal the input sample `latency`
// positions earlier, and the first `latency` samples must be exactly 0. A failing ASSERT_EQ
// returns from this helper only, so the calling test goes on to its next case.
void expectDelayedBitForBit (const Stereo& in, const Stereo& out, const char* what)
{
    for (size_t i = 0; i < in.size(); ++i)
    {
        const auto expectedL = i >= (size_t) latency ? in.left[i - latency] : 0.0f;
        const auto expectedR = i >= (size_t) latency ? in.right[i - latency] : 0.0f;
        ASSERT_EQ (out.left[i], expectedL) << what << " sample " << i;
        ASSERT_EQ (out.right[i], expectedR) << what << " sample " << i;
    }
}

// Reads a meter and clears it in one atomic step, so a later check sees only what the next run
// writes.
float takeMeter (std::atomic<float>& meter) { return meter.exchange (0.0f); }

// Returns the engine after the whole signal has run, so its settled target gains, applied gains
// and frames can be read afterwards.
std::unique_ptr<ResonanceEngine> runSteady (const Stereo& in, const DspParameters& p)
{
    auto engine = makeEngine();
    run (*engine, in, p);
    return engine;
}

// Bin spacing is sampleRate / 2048. At 48000 Hz that is 23.4375 Hz, so 3000 Hz gives 128 and 150
// Hz gives lround(6.4) = 6.
int binOf (double freq) { return (int) std::lround (freq / (sampleRate / 2048.0)); }
} // namespace

//==============================================================================
TEST (EngineAudioPath, BypassAndMixZeroAreExactDelaysForAnyBlockSizes)
{
    const auto in = tonesInNoise (48000, { 3000.0, 440.0 }, 0.3f, 0.1f, 1);

    DspParameters bypass;
    bypass.bypass = true;

    // Mix 0 is paired with a deep bell and depth 2, so an exact delay proves the wet path is
    // discarded, not just that nothing was cut.
    DspParameters mixZero;
    mixZero.mix = 0.0f;
    mixZero.depth = 2.0f;
    mixZero.nodes[0] = makeNode (EqNodeType::bell, 3000.0f, -12.0f, 1.0f);

    // Both settings run under the same 64 random block sizes from seed 3, including sizes that
    // split hops unevenly.
    for (const auto& [params, name] : { std::pair { bypass, "bypass" }, std::pair { mixZero, "mix 0" } })
    {
        auto engine = makeEngine();
        expectDelayedBitForBit (in, run (*engine, in, params, randomBlockSizes (3)), name);
    }
}

TEST (EngineAudioPath, BypassPublishesNoFrameAndRaisesNoMeters)
{
    auto engine = makeEngine();
    const auto in = tonesInNoise (8192, { 1000.0 }, 0.5f, 0.1f, 2);
    AnalyzerFrame frame;

    // A normal run first, to show the engine does publish a frame and raise meters. Without it,
    // the negative checks after the bypass run would prove nothing.
    run (*engine, in, DspParameters {});
    EXPECT_TRUE (engine->copyNewestFrame (frame));
    EXPECT_GT (takeMeter (engine->inputPeakL), 0.0f);
    // The remaining meters are drained so that any nonzero value after the bypass run must come
    // from that run.
    takeMeter (engine->inputPeakR);
    takeMeter (engine->outputPeakL);
    takeMeter (engine->outputPeakR);
    takeMeter (engine->reductionPeakDb);

    const auto blocksBefore = Tulmara::getDiagnosticsState().blocksRun.load();

    DspParameters bypass;
    bypass.bypass = true;
    run (*engine, in, bypass, { 4096 });

    // The earlier frame was already copied out, so false here means the bypass run published no
    // new one.
    EXPECT_FALSE (engine->copyNewestFrame (frame));
    for (auto* meter : { &engine->inputPeakL, &engine->inputPeakR, &engine->outputPeakL, &engine->outputPeakR, &engine->reductionPeakDb })
        EXPECT_EQ (meter->load(), 0.0f);
    EXPECT_EQ (engine->reductionLatestDb.load(), 0.0f);
    // An unchanged block count shows the bypass path returns before the step that counts blocks.
    EXPECT_EQ (Tulmara::getDiagnosticsState().blocksRun.load(), blocksBefore);
}

TEST (EngineAudioPath, NoSuppressionResynthesisesTheDelayedInput)
{
    // Depth 0 and no cutting node: -120 dB of full scale or better.
    auto in = tonesInNoise (4 * 48000 / 2, { 3000.0, 97.0 }, 0.5f, 0.2f, 4);

    // The false case is the plain neutral setup. The true case adds a +6 dB bell, which must leave
    // the resynthesis just as exact.
    for (const auto cuttingBoost : { false, true })
    {
        auto p = neutralParameters();

        if (cuttingBoost)
            p.nodes[1] = makeNode (EqNodeType::bell, 3000.0f, 6.0f, 1.0f); // a boost never cuts

        auto engine = makeEngine();
        // 37 samples per block, so block edges rarely line up with the engine's internal hops.
        const auto out = run (*engine, in, p, { 37 });
        auto worst = 0.0f;

        // The first `latency` output samples have no input counterpart and are skipped.
        for (size_t i = latency; i < in.size(); ++i)
        {
            worst = std::max (worst, std::abs (out.left[i] - in.left[i - latency]));
            worst = std::max (worst, std::abs (out.right[i] - in.right[i - latency]));
        }

        EXPECT_LT (worst, 1.0e-6f) << "boost node " << cuttingBoost;
    }
}

TEST (EngineAudioPath, OutputDoesNotDependOnBlockSizeOrOnMonoBeingStereo)
{
    const auto in = tonesInNoise (3 * 48000 / 2, { 2500.0, 6100.0 }, 0.4f, 0.1f, 5);
    DspParameters p;
    p.depth = 1.6f;
    p.msBalance = 0.3f;
    p.transientGuard = 0.8f;
    p.nodes[0] = makeNode (EqNodeType::bell, 2500.0f, -9.0f, 2.0f);

    Stereo reference;

    // Block size 1 is the extreme case. Every later size must reproduce the first output
    // bit-for-bit, not just approximately.
    for (const auto blockSize : { 1, 37, 512, 4096 })
    {
        auto engine = makeEngine();
        const auto out = run (*engine, in, p, { blockSize });

        if (reference.size() == 0)
            reference = out;
        else
            EXPECT_TRUE (out.left == reference.left && out.right == reference.right) << "block size " << blockSize;
    }

    // Right is copied from left, so a one-channel run and a two-channel run see the same left
    // signal.
    auto monoIn = in;
    monoIn.right = monoIn.left;
    auto stereoEngine = makeEngine();
    auto monoEngine = makeEngine();
    const auto stereo = run (*stereoEngine, monoIn, p, { 300 });
    // The trailing argument of 1 gives a one-channel run. Its output must match the stereo left
    // channel exactly, and its right meters must mirror the left ones.
    const auto mono = run (*monoEngine, monoIn, p, { 300 }, 1);
    EXPECT_TRUE (mono.left == stereo.left);
    EXPECT_EQ (monoEngine->inputPeakR.load(), monoEngine->inputPeakL.load());
    EXPECT_EQ (monoEngine->outputPeakR.load(), monoEngine->outputPeakL.load());
}

TEST (EngineAudioPath, DeltaSoloAndMixPrecedence)
{
    const auto in = tonesInNoise (48000, { 3000.0 }, 0.3f, 0.05f, 6);
    DspParameters normal;
    normal.depth = 1.5f;
    normal.autoGain = false;
    normal.mix = 1.0f;

    auto delta = normal;
    delta.deltaListen = true;
    // Telemetry 1 leaves the delta unscaled by mix, which does not matter at mix 1 but is the
    // reference for the cases below.
    delta.mixTelemetry = 1;

    auto e1 = makeEngine();
    auto e2 = makeEngine();
    const auto outNormal = run (*e1, in, normal);
    const auto outDelta = run (*e2, in, delta);
    auto worst = 0.0f, deltaEnergy = 0.0f;

    for (size_t i = latency; i < in.size(); ++i)
    {
        // Normal output plus delta output must rebuild the delayed input. This shows the delta is
        // exactly what the suppression removed.
        worst = std::max (worst, std::abs (outNormal.left[i] + outDelta.left[i] - in.left[i - latency]));
        deltaEnergy += outDelta.left[i] * outDelta.left[i];
    }

    EXPECT_LT (worst, 1.0e-6f) << "normal plus delta is the delayed input";
    // The summed energy runs over about 48000 samples, so a total above 1 shows the delta is far
    // from silence.
    EXPECT_GT (deltaEnergy, 1.0f) << "the delta carries the removed resonance";

    // Delta scaled by mix only when mixTelemetry is 0.
    struct Case
    {
        int telemetry;
        float expectedRatio;
    };

    // At mix 0.5, telemetry 0 must give exactly half the unscaled delta (0.5 times a float is
    // exact). Telemetry 1 and 2 must give the delta unchanged.
    for (const auto c : { Case { 0, 0.5f }, Case { 1, 1.0f }, Case { 2, 1.0f } })
    {
        auto halfMix = delta;
        halfMix.mix = 0.5f;
        halfMix.mixTelemetry = c.telemetry;
        auto e = makeEngine();
        const auto out = run (*e, in, halfMix);

        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ (out.left[i], outDelta.left[i] * c.expectedRatio) << "telemetry " << c.telemetry << " sample " << i;
    }

    // A soloed node wins over delta listening.
    auto solo = normal;
    // The soloed node has 0 dB gain, so any difference with delta listening turned on could only
    // come from delta taking over.
    solo.nodes[2] = makeNode (EqNodeType::bell, 1000.0f, 0.0f, 2.0f);
    solo.nodes[2].solo = true;
    auto soloDelta = solo;
    soloDelta.deltaListen = true;
    auto e3 = makeEngine();
    auto e4 = makeEngine();
    const auto outSolo = run (*e3, in, solo);
    const auto outSoloDelta = run (*e4, in, soloDelta);
    EXPECT_TRUE (outSolo.left == outSoloDelta.left && outSolo.right == outSoloDelta.right);
}

TEST (EngineAudioPath, SoloedNodeAuditionsItsBand)
{
    // White noise through a soloed node at 1 kHz: the band passes, the rest is 0.04 (-28 dB);
    // inverted, the centre is cut to 0.06 (-24.4 dB) and the rest passes.
    Stereo in (48000);
    addNoise (in.left, 0.1f, 7);
    addNoise (in.right, 0.1f, 8);

    struct Case
    {
        bool invert;
        double centreDb, farDb;
    };

    for (const auto c : { Case { false, 0.0, -27.96 }, Case { true, -24.44, 0.0 } })
    {
        DspParameters p;
        // A Q of 4 gives a narrow band at 1 kHz, so 9 kHz lies well outside it.
        p.nodes[3] = makeNode (EqNodeType::bell, 1000.0f, 0.0f, 4.0f);
        p.nodes[3].solo = true;
        p.auditionBlendGain = 1.0f;
        p.notchAuditionInvert = c.invert;
        auto engine = makeEngine();
        const auto out = run (*engine, in, p);

        // Output over input power in a narrow band, from Hann-windowed projections of many segments.
        const auto bandDb = [&] (double freq)
        {
            // Projects a 2048-sample Hann-windowed segment onto a complex sinusoid at freq and
            // returns its squared magnitude, which is the power at that frequency.
            const auto power = [freq] (const std::vector<float>& x, size_t from)
            {
                double re = 0.0, im = 0.0;

                for (size_t i = 0; i < 2048; ++i)
                {
                    const auto w = 0.5 - 0.5 * std::cos (2.0 * 3.141592653589793 * (double) i / 2048.0);
                    const auto phase = 2.0 * 3.141592653589793 * freq * (double) i / sampleRate;
                    re += w * x[from + i] * std::cos (phase);
                    im += w * x[from + i] * std::sin (phase);
                }

                return re * re + im * im;
            };

            double outPower = 0.0, inPower = 0.0;

            // Segments start at 8192 to skip the settling period and step by 1024, a 50 % overlap.
            // The input is read `latency` earlier so that both segments line up in time, which
            // needs latency to be at most 8192.
            for (size_t from = 8192; from + 2048 <= in.size(); from += 1024)
            {
                outPower += power (out.left, from);
                inPower += power (in.left, from - latency);
            }

            // Powers are summed before the ratio, which averages out the noise variance of any
            // single segment.
            return 10.0 * std::log10 (outPower / inPower);
        };

        EXPECT_NEAR (bandDb (1000.0), c.centreDb, 1.5) << "invert " << c.invert;
        EXPECT_NEAR (bandDb (9000.0), c.farDb, 1.5) << "invert " << c.invert;
    }
}

//==============================================================================
TEST (EngineSuppression, ToneInNoiseIsCutMoreAsDepthRises)
{
    // A -12 dBFS tone at 3 kHz (bin 128) in -40 dBFS noise, steady state over the last half second.
    const auto in = tonesInNoise (2 * 48000, { 3000.0 }, 0.25f, 0.01f, 9);
    // The last 24000 samples, half a second at 48 kHz, where the cut has settled.
    const size_t from = in.size() - 24000, to = in.size();
    const auto inputAmplitude = toneAmplitude (in.left, from - latency, to - latency, 3000.0);

    for (const auto ceiling : { -14.0f, -3.0f })
    {
        auto previousDb = -1.0;

        for (const auto depth : { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f })
        {
            DspParameters p;
            p.depth = depth;
            p.autoGain = false;
            p.adaptiveCeilingDb = ceiling;
            auto engine = makeEngine();
            const auto out = run (*engine, in, p);
            // cutDb is positive for a reduction. For example, an output amplitude of half the
            // input gives about 6.02 dB.
            const auto cutDb = -20.0 * std::log10 (toneAmplitude (out.left, from, to, 3000.0, latency) / inputAmplitude);

            if (depth == 0.0f)
            {
                EXPECT_NEAR (cutDb, 0.0, 0.01) << "ceiling " << ceiling;
            }
            else
            {
                // Each depth step must cut at least 0.3 dB more than the one before. previousDb
                // starts at -1, so the first nonzero depth only needs a cut above -0.7 dB.
                EXPECT_GT (cutDb, previousDb + 0.3) << "depth " << depth << " ceiling " << ceiling;
            }

            // An earlier line-by-line model of the same rules measured 5.7 dB per half unit of depth.
            if (ceiling == -14.0f)
            {
                // The expected value is linear in depth: 5.7 dB at depth 0.5 and 22.8 dB at depth
                // 2, each within 1 dB.
                EXPECT_NEAR (cutDb, 11.4 * depth, 1.0) << "depth " << depth;
            }

            // The regular cut never exceeds the ceiling (14 dB, doubled by depth 2 in mode 0).
            const auto ceilingDb = -ceiling * (1.0f + std::max (0.0f, depth - 1.0f));
            EXPECT_LE (cutDb, ceilingDb + 0.5) << "depth " << depth << " ceiling " << ceiling;
            previousDb = cutDb;
        }
    }
}

TEST (EngineSuppression, NodesAndLowFrequencyFocusSteerTheTargets)
{
    using T = EqNodeType;
    const auto in = tonesInNoise (48000, { 150.0, 350.0, 3000.0 }, 0.25f, 0.03f, 10);
    const auto toneBin = binOf (3000.0);

    // -12 dB bell at the tone: 72 dB, even at depth 0.
    for (const auto depth : { 0.0f, 1.0f })
    {
        auto p = rawTargetParameters();
        p.depth = depth;
        p.nodes[1] = makeNode (T::bell, 3000.0f, -12.0f, 1.2f);
        const auto engine = runSteady (in, p);
        // The target must be exactly -72 dB at both depths, so the node alone sets it whatever the
        // depth.
        EXPECT_FLOAT_EQ (engine->getTargetGainDb (0, toneBin), -72.0f) << depth;
        EXPECT_FLOAT_EQ (engine->getTargetGainDb (1, toneBin), -72.0f) << depth;
    }

    // Reference without nodes: the tones are cut.
    auto plain = rawTargetParameters();
    plain.depth = 2.0f;
    const auto reference = runSteady (in, plain);
    // Checks that all three tones are cut without nodes first, so the zero targets in the cases
    // below mean the node freed them and not that nothing was targeted.
    ASSERT_LT (reference->getTargetGainDb (0, toneBin), -3.0f);
    ASSERT_LT (reference->getTargetGainDb (0, binOf (150.0)), -1.0f);
    ASSERT_LT (reference->getTargetGainDb (0, binOf (350.0)), -1.0f);

    struct Case
    {
        const char* name;
        EqNode node;
        bool sub500;
        float freeFromHz, freeToHz;
    };

    // Each case gives a frequency range where every bin target on both channels must be exactly 0.
    // The +12 dB bell frees about 2727 to 3300 Hz, the low cut frees 0 to 200 Hz, which includes
    // the 150 Hz tone, and focus off frees 0 to 500 Hz, which includes both low tones.
    const Case cases[] = {
        { "bell +12 dB frees its centre", makeNode (T::bell, 3000.0f, 12.0f, 1.2f), true, 3000.0f / 1.1f, 3000.0f * 1.1f },
        { "low cut frees at and below it", makeNode (T::lowCut, 200.0f, 0.0f, 1.0f), true, 0.0f, 200.0f },
        { "low-frequency focus off", EqNode {}, false, 0.0f, 500.0f },
    };

    for (const auto& c : cases)
    {
        auto p = plain;
        p.nodes[0] = c.node;
        p.sub500AdaptiveFocus = c.sub500;
        const auto engine = runSteady (in, p);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int k = 0; k < ResonanceEngine::numBins; ++k)
            {
                if (engine->getBinFrequency (k) >= c.freeFromHz && engine->getBinFrequency (k) <= c.freeToHz)
                {
                    ASSERT_EQ (engine->getTargetGainDb (ch, k), 0.0f) << c.name << " bin " << k;
                }
            }
        }

        // Elsewhere the tones are still cut.
        EXPECT_LT (engine->getTargetGainDb (0, c.freeToHz < 1000.0f ? toneBin : binOf (350.0)), -1.0f) << c.name;
    }

    // A low cut at or below 22 Hz changes nothing.
    auto low = plain;
    low.nodes[0] = makeNode (T::lowCut, 22.0f, 0.0f, 1.0f);
    const auto unchanged = runSteady (in, low);

    for (int k = 0; k < ResonanceEngine::numBins; ++k)
        ASSERT_EQ (unchanged->getTargetGainDb (0, k), reference->getTargetGainDb (0, k)) << k;
}

TEST (EngineSuppression, NodeEditsBetweenHopsTakeEffectAtTheNextHop)
{
    // Noise loud enough everywhere; at depth 0 only a cutting node's band is targeted.
    Stereo in (12000);
    addNoise (in.left, 0.1f, 15);
    addNoise (in.right, 0.1f, 16);

    auto p = rawTargetParameters();
    p.depth = 0.0f;
    // One engine is kept across all steps, so each step shows how an edit made between runs takes
    // over from the previous targets.
    auto engine = makeEngine();
    const auto at = [&] (double freq) { return engine->getTargetGainDb (0, binOf (freq)); };

    const auto deep = makeNode (EqNodeType::bell, 1000.0f, -12.0f, 2.0f);
    auto moved = deep;
    moved.freq = 8000.0f;
    auto bypassed = moved;
    bypassed.bypassed = true;

    struct Step
    {
        EqNode node;
        float expectedAt1k, expectedAt8k;
    };

    // The steps are: a deep bell at 1 kHz, moved to 8 kHz, bypassed, then unbypassed. The full -72
    // dB must move or vanish with each edit, with no trace of the old setting left.
    for (const auto& step : { Step { deep, -72.0f, 0.0f }, Step { moved, 0.0f, -72.0f }, Step { bypassed, 0.0f, 0.0f },
                              Step { moved, 0.0f, -72.0f } })
    {
        p.nodes[5] = step.node;
        run (*engine, in, p);
        EXPECT_FLOAT_EQ (at (1000.0), step.expectedAt1k) << step.node.freq << " bypassed " << step.node.bypassed;
        EXPECT_FLOAT_EQ (at (8000.0), step.expectedAt8k) << step.node.freq << " bypassed " << step.node.bypassed;
    }
}

TEST (EngineSuppression, DepthZeroWithoutCuttingNodeNeverTargets)
{
    for (uint32_t seed = 20; seed < 24; ++seed)
    {
        // Seeds 20 to 23 put the first tone at 4000 to 4600 Hz and add a loud 3100 Hz tone. Only
        // boosting nodes are set, so nothing should be targeted.
        auto in = tonesInNoise (24000, { 200.0 * seed, 3100.0 }, 0.5f, 0.2f, seed);
        DspParameters p;
        p.depth = 0.0f;
        p.stereoLink = 1.0f;
        p.nodes[0] = makeNode (EqNodeType::bell, 3100.0f, 3.0f, 1.0f);
        p.nodes[1] = makeNode (EqNodeType::highShelf, 8000.0f, 6.0f, 1.0f);
        const auto engine = runSteady (in, p);

        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < ResonanceEngine::numBins; ++k)
                ASSERT_EQ (engine->getAppliedGainDb (ch, k), 0.0f) << seed;

        EXPECT_EQ (engine->reductionLatestDb.load(), 0.0f);
    }
}

TEST (EngineSuppression, StereoLinkAndMidSideWeights)
{
    // Different resonances left and right.
    Stereo in (48000);
    // Each side gets its own resonance: 2000 Hz only on the left and 5000 Hz only on the right.
    addNoise (in.left, 0.03f, 30);
    addNoise (in.right, 0.03f, 31);
    addSine (in.left, 2000.0, 0.3f);
    addSine (in.right, 5000.0, 0.3f);

    DspParameters linked;
    linked.depth = 1.5f;
    linked.stereoLink = 1.0f;
    const auto engine = runSteady (in, linked);

    // Identical targets up to the rounding of t + (m - t).
    for (int k = 0; k < ResonanceEngine::numBins; ++k)
        ASSERT_NEAR (engine->getAppliedGainDb (0, k), engine->getAppliedGainDb (1, k), 1e-4f) << k;

    EXPECT_LT (engine->getAppliedGainDb (1, binOf (2000.0)), -3.0f) << "the left resonance is cut on the right too";

    // msBalance +1: mid untouched, side weighted 1.45.
    auto sideOnly = rawTargetParameters();
    sideOnly.depth = 1.0f;
    sideOnly.msBalance = 1.0f;
    const auto ms = runSteady (in, sideOnly);
    auto sideCut = 0.0f;

    // The loop reads index 0 as the mid target and index 1 as the side target. Every mid bin must
    // be exactly 0, while the strongest side cut must go below -3 dB.
    for (int k = 0; k < ResonanceEngine::numBins; ++k)
    {
        ASSERT_EQ (ms->getTargetGainDb (0, k), 0.0f) << k;
        sideCut = std::min (sideCut, ms->getTargetGainDb (1, k));
    }

    EXPECT_LT (sideCut, -3.0f);
}

//==============================================================================
TEST (EngineMarkers, ToneNoiseAndMergedPairs)
{
    struct Case
    {
        const char* name;
        std::vector<double> tones;
        std::vector<float> expectedHz;
    };

    // Every tone is a whole multiple of 23.4375 Hz, so each sits on a bin centre. For example,
    // 3398.4375 is bin 145, and log2(3398.4375 / 3000) is about 0.18 octave, close enough for the
    // pair to merge into one marker at 3000 Hz.
    const Case cases[] = {
        { "one steady tone", { 3000.0 }, { 3000.0f } },
        { "noise alone", {}, {} },
        { "two tones 0.18 octave apart", { 3000.0, 3398.4375 }, { 3000.0f } },
        { "two tones far apart", { 1500.0, 6000.0 }, { 1500.0f, 6000.0f } },
        { "tone below 95 Hz", { 70.3125 }, {} },
        { "tone above 16.5 kHz", { 17812.5 }, {} },
    };

    for (const auto& c : cases)
    {
        Stereo in (48000);
        addNoise (in.left, 0.01f, 40);
        addNoise (in.right, 0.01f, 41);

        for (auto f : c.tones)
        {
            addSine (in.left, f, 0.25f);
            addSine (in.right, f, 0.25f);
        }

        const auto engine = runSteady (in, DspParameters {});
        AnalyzerFrame frame;
        ASSERT_TRUE (engine->copyNewestFrame (frame));

        std::vector<float> found;

        // Active markers must have a strength from 0.15 to 1. Inactive ones must report -90 dB,
        // the same floor the frame uses for levels.
        for (const auto& m : frame.markers)
        {
            if (m.active)
            {
                found.push_back (m.frequencyHz);
                EXPECT_GE (m.strength, 0.15f) << c.name;
                EXPECT_LE (m.strength, 1.0f) << c.name;
            }
            else
            {
                EXPECT_EQ (m.levelDb, -90.0f) << c.name;
            }
        }

        std::sort (found.begin(), found.end());
        EXPECT_EQ (found, c.expectedHz) << c.name;
    }
}

TEST (EngineMarkers, FrameShowsMixedReductionUnlessTelemetryIsFull)
{
    const auto in = tonesInNoise (48000, { 3000.0 }, 0.25f, 0.01f, 50);
    float reductionAtTone[3] {};

    for (int telemetry = 0; telemetry < 3; ++telemetry)
    {
        DspParameters p;
        p.depth = 1.0f;
        p.mix = 0.5f;
        p.mixTelemetry = telemetry;
        const auto engine = runSteady (in, p);
        AnalyzerFrame frame;
        engine->copyNewestFrame (frame);

        // Every frame point must satisfy output = input - reduction, floored at -90 dB, whatever
        // the telemetry mode.
        for (int i = 0; i < AnalyzerFrame::numPoints; ++i)
            ASSERT_FLOAT_EQ (frame.outputDb[i], std::max (-90.0f, frame.inputDb[i] - frame.reductionDb[i]));

        reductionAtTone[telemetry] = *std::max_element (std::begin (frame.reductionDb), std::end (frame.reductionDb));
    }

    // At mix 0.5, telemetry 0 and 1 must show exactly half of the reduction that telemetry 2
    // shows, and telemetry 2 must exceed 3 dB.
    EXPECT_GT (reductionAtTone[2], 3.0f);
    EXPECT_FLOAT_EQ (reductionAtTone[0], 0.5f * reductionAtTone[2]);
    EXPECT_FLOAT_EQ (reductionAtTone[1], 0.5f * reductionAtTone[2]);
}

//==============================================================================
TEST (EngineRobustness, RecoversFromGarbageBurstsWhateverAutoGainAndMix)
{
    const auto n = (size_t) (4 * sampleRate);
    // The burst starts one second in and lasts 9600 samples, 0.2 s at 48 kHz.
    const size_t burstStart = 48000, burstLength = 9600;
    const auto clean = tonesInNoise (n, { 2000.0 }, 0.3f, 0.05f, 60);

    struct Burst
    {
        const char* name;
        float value;
        bool repaired;
    };

    const Burst bursts[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN(), true },
        { "+inf", std::numeric_limits<float>::infinity(), true },
        { "-inf", -std::numeric_limits<float>::infinity(), true },
        { "1e20", 1.0e20f, true },
        { "-1e6", -1.0e6f, true },
        { "9e4 (kept)", 9.0e4f, false },
    };

    // A copy with the burst span set to zero is the reference for what a repaired burst should
    // sound like.
    auto zeroed = clean;

    for (size_t i = burstStart; i < burstStart + burstLength; ++i)
        zeroed.left[i] = zeroed.right[i] = 0.0f;

    struct Setting
    {
        bool autoGain;
        float mix;
    };

    // Each burst is checked with auto gain off and on, and at mix 1, 0.4 and 0, so no gain or
    // blend path can carry garbage through.
    for (const auto setting : { Setting { false, 1.0f }, Setting { true, 1.0f }, Setting { true, 0.4f }, Setting { true, 0.0f } })
    {
        DspParameters p;
        p.depth = 1.2f;
        p.autoGain = setting.autoGain;
        p.mix = setting.mix;

        auto reference = makeEngine();
        const auto expected = run (*reference, zeroed, p);

        for (const auto& burst : bursts)
        {
            {
                SCOPED_TRACE (std::string (burst.name) + " autoGain " + std::to_string (setting.autoGain) + " mix " + std::to_string (setting.mix));

                auto garbage = clean;

                for (size_t i = burstStart; i < burstStart + burstLength; ++i)
                {
                    // The left channel switches between the value and its negative and the right
                    // channel holds the value, so both signs reach the engine.
                    garbage.left[i] = (i % 3 == 0) ? burst.value : -burst.value;
                    garbage.right[i] = burst.value;
                }

                const auto fixesBefore = Tulmara::getDiagnosticsState().nanInfFixes.load();
                auto engine = makeEngine();
                const auto out = run (*engine, garbage, p);
                const auto fixes = Tulmara::getDiagnosticsState().nanInfFixes.load() - fixesBefore;

                for (size_t i = 0; i < n; ++i)
                    ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << i;

                if (burst.repaired)
                {
                    // One repair per bad sample per channel: 2 × 9600 = 19200. The output must
                    // then match the zeroed reference bit-for-bit.
                    EXPECT_EQ (fixes, 2 * burstLength);
                    EXPECT_TRUE (out.left == expected.left && out.right == expected.right) << "a repaired burst is silence";
                }
                else
                {
                    // Two seconds after the burst has left the delay line, the output is back.
                    const auto from = burstStart + burstLength + (size_t) latency + 96000;
                    const auto outDb = 20.0 * std::log10 (rms (out.left, from, n));
                    const auto expectedDb = 20.0 * std::log10 (rms (expected.left, from, n));
                    EXPECT_NEAR (outDb, expectedDb, 1.0);
                }
            }
        }
    }
}

TEST (EngineLifecycle, ResetEqualsAFreshEngine)
{
    const auto warmUp = tonesInNoise (30000, { 700.0, 4100.0 }, 0.6f, 0.2f, 70);
    const auto signal = tonesInNoise (30000, { 2200.0 }, 0.3f, 0.05f, 71);

    DspParameters p;
    p.depth = 1.4f;
    p.transientGuard = 0.9f;
    p.msBalance = -0.4f;
    p.nodes[0] = makeNode (EqNodeType::bell, 4100.0f, -6.0f, 1.0f);

    auto used = makeEngine();
    // The warm-up uses different tones and a block size of 333, so any state that survives the
    // reset would change the later output.
    run (*used, warmUp, p, { 333 });
    // prepare and then reset, followed by a different block size. The result must equal a fresh
    // engine exactly, not just approximately.
    used->prepare (48000.0);
    used->reset();
    const auto afterReset = run (*used, signal, p, { 512 });

    auto fresh = makeEngine();
    const auto expected = run (*fresh, signal, p, { 512 });

    EXPECT_TRUE (afterReset.left == expected.left && afterReset.right == expected.right);
}

TEST (EngineDiagnostics, CountsBlocksRepairsAndTime)
{
    auto& d = Tulmara::getDiagnosticsState();
    auto engine = makeEngine();
    juce::AudioBuffer<float> buffer (2, 100);
    buffer.clear();
    // A single NaN in channel 0 at sample 10. The rest of the buffer is zero.
    buffer.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());

    const auto blocks = d.blocksRun.load();
    const auto fixes = d.nanInfFixes.load();
    engine->process (buffer, DspParameters {});

    EXPECT_EQ (d.blocksRun.load(), blocks + 1);
    EXPECT_EQ (d.nanInfFixes.load(), fixes + 1);
    // The repair is done in place, so the caller's buffer holds 0 where the NaN was.
    EXPECT_EQ (buffer.getSample (0, 10), 0.0f);

    juce::AudioBuffer<float> empty (2, 0);
    // A zero-length buffer must not add to the block count.
    engine->process (empty, DspParameters {});
    EXPECT_EQ (d.blocksRun.load(), blocks + 1);
}
