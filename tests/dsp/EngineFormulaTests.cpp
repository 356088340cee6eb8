/*
 * Tests the engine's fixed tables and its scalar formulas against known values, and the vectorised
 * gain-curve smoothing passes against plain bin-by-bin versions. Each engine is built by
 * makeEngine at a chosen sample rate. Its tables are checked for bin frequencies, display mapping,
 * neighbourhood ranges and an analysis window that overlap-adds to one. The ResonanceFormulas
 * cases trace single formulas with worked values: the logarithm, attack and release coefficients,
 * depth modes, channel weights, node steering, target gain, transient guard and transient
 * baseline. The GainCurveSmoothing tests compare each pass with a reference that is built from
 * seeded random rows.
 */
#include "EngineTestSignals.h"

#include "dsp/ResonanceFormulas.h"
#include "dsp/GainCurveSmoothing.h"

#include <gtest/gtest.h>

using namespace EngineTestSignals;
using namespace ResonanceFormulas;

//==============================================================================
TEST (EngineTables, FollowTheSampleRate)
{
    struct Case
    {
        double rate;
        float bin1Hz;
        int lastDisplayBin;
    };

    // Bin 1 is the rate divided by 2048, for example 44100 / 2048 = 21.533203 Hz. A rate of 0, NaN
    // or -5 falls back to the 48000 values.
    const Case cases[] = {
        { 48000.0, 23.4375f, 853 },
        { 44100.0, 21.533203f, 929 },
        { 22050.0, 10.766602f, 983 },
        { 96000.0, 46.875f, 427 },
        { 0.0, 23.4375f, 853 },
        { std::nan (""), 23.4375f, 853 },
        { -5.0, 23.4375f, 853 },
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (c.rate);
        SCOPED_TRACE (c.rate);

        // Bin 0 reads as 1 Hz, not 0.
        EXPECT_EQ (engine->getBinFrequency (0), 1.0f);
        EXPECT_FLOAT_EQ (engine->getBinFrequency (1), c.bin1Hz);
        EXPECT_EQ (engine->getDisplayBin (127), c.lastDisplayBin);

        // Every range for bin 1 and up contains its own bin and stays within 1..1023, so bin 0 is
        // never part of a neighbourhood.
        for (int k = 1; k < ResonanceEngine::numBins; ++k)
        {
            for (const auto r : { engine->getMarkerRange (k), engine->getNarrowRange (k), engine->getWideRange (k) })
            {
                ASSERT_GE (r.lo, 1);
                ASSERT_LE (r.lo, k);
                ASSERT_GE (r.hi, k);
                ASSERT_LE (r.hi, 1023);
            }
        }

        // The 128 display points map to bins that never decrease.
        for (int j = 1; j < 128; ++j)
            ASSERT_GE (engine->getDisplayBin (j), engine->getDisplayBin (j - 1));
    }
}

TEST (EngineTables, LowestBinsTakeTheSmallestNeighbourhoods)
{
    auto engine = makeEngine();
    // Bin 1 (23.4 Hz): half-widths at their lower clamps, and Lo never below 1.
    EXPECT_EQ (engine->getNarrowRange (1).hi, 2);
    EXPECT_EQ (engine->getWideRange (1).hi, 5);
    EXPECT_EQ (engine->getMarkerRange (1).hi, 3);
    EXPECT_EQ (engine->getNarrowRange (1).lo, 1);

    // Higher up the widths follow the ERB: at bin 427 (10 kHz) one ERB is 1105 Hz, 47.1 bins.
    EXPECT_EQ (engine->getWideRange (427).hi - 427, 113);
    EXPECT_EQ (engine->getNarrowRange (427).hi - 427, 16);
    EXPECT_EQ (engine->getMarkerRange (427).hi - 427, 54);
    // At 21 kHz the wide window reaches its clamp of 140 bins.
    EXPECT_EQ (900 - engine->getWideRange (900).lo, 140);
}

// The window is 0 at its first sample and 1 at sample 1024, the middle of a 2048-sample window,
// and four hops cover one window length.
TEST (EngineTables, SquareRootHannWindowsOverlapAddToOne)
{
    auto engine = makeEngine();
    EXPECT_EQ (engine->getWindow (0), 0.0f);
    EXPECT_NEAR (engine->getWindow (1024), 1.0f, 1e-7f);

    for (int j = 0; j < ResonanceEngine::hopSize; ++j)
    {
        auto sum = 0.0f;

        for (int shift = 0; shift < 4; ++shift)
        {
            const auto w = engine->getWindow (j + shift * ResonanceEngine::hopSize);
            // Analysis and synthesis both apply the square-root window, so w * w is a Hann window;
            // four Hann copies overlapped by hops of a quarter length add up to 2, hence the
            // factor 0.5.
            sum += w * w * 0.5f;
        }

        ASSERT_NEAR (sum, 1.0f, 1e-6f) << j;
    }
}

TEST (EngineTables, EarWeightPeaksNearThreeKilohertzAndPenalisesTheBass)
{
    // At 3300 Hz the expected value is exactly the sum of the constant and the bump term written
    // out here.
    EXPECT_NEAR (earWeight (3300.0f), 3.2f + 2.0f * std::exp (-0.5f * std::pow (std::log2 (3300.0f / 7400.0f) / 0.8333333f, 2.0f)), 1e-5f);
    EXPECT_GT (earWeight (3300.0f), earWeight (1000.0f));
    EXPECT_GT (earWeight (3300.0f), earWeight (15000.0f));
    EXPECT_NEAR (earWeight (20.0f), -5.0f, 0.01f); // full penalty (bumps negligible)
    // The weight has no step between 179 and 180 Hz.
    EXPECT_NEAR (earWeight (180.0f) - earWeight (179.0f), 0.0f, 0.05f);
}

//==============================================================================
TEST (EngineFormulas, LogarithmAndRoundingMatchTheLibrary)
{
    // Every power a level is taken of: 1e-12 (silence) up to far beyond full scale.
    for (auto x = 1.0e-12f; x < 1.0e18f; x *= 1.0173f)
    {
        // The reference is computed in double.
        const auto expected = std::log ((double) x);
        // The error bound scales with the size of the result, but never drops below 3e-7 in
        // absolute terms near x = 1.
        ASSERT_NEAR (naturalLog (x), expected, 3.0e-7 * std::max (1.0, std::abs (expected))) << x;
    }

    EXPECT_EQ (naturalLog (1.0f), 0.0f);
    // Zero power gives a finite level rather than minus infinity.
    EXPECT_NEAR (levelFromPower (0.0f), -120.0f - 66.2266f, 1e-4f);

    // Halves round away from zero (2.5 to 3, -0.5 to -1). 0.49999997 is the largest float below
    // 0.5; adding 0.5 to it in float arithmetic rounds up to 1, yet it must round to 0.
    for (const auto u : { 0.0f, 0.49999997f, 0.5f, 1.5f, 2.5f, 2.4999998f, 47.5f, -0.5f, -1.5f, -2.49f, 1234.5f })
        EXPECT_EQ (roundHalfAway (u), (int) std::lround (u)) << u;
}

TEST (EngineFormulas, AttackAndReleaseCoefficients)
{
    // 93.75 hops per second.
    const auto hopRate = 48000.0f / 512.0f;

    EXPECT_EQ (attackCoefficient (0.5f, hopRate), 0.0f);
    EXPECT_EQ (attackCoefficient (0.9f, hopRate), 0.0f); // a = 0.0067, below 0.008
    EXPECT_NEAR (attackCoefficient (60.0f, hopRate), std::exp (-1.0f / (0.148f * hopRate)), 1e-6f);
    EXPECT_LT (attackCoefficient (6.0f, hopRate), attackCoefficient (30.0f, hopRate));

    // Shortest release: T = 7 ms, T x hopRate = 0.656.
    EXPECT_NEAR (releaseCoefficient (15.0f, 0.0f, hopRate), std::exp (-1.0f / (0.007f * hopRate)), 1e-6f);
    // At a very low hop rate the 0.18 floor holds.
    EXPECT_NEAR (releaseCoefficient (15.0f, 0.0f, 10.0f), std::exp (-1.0f / 0.18f), 1e-7f);
    // Curve smoothing lengthens the release by up to 35 %.
    EXPECT_NEAR (releaseCoefficient (350.0f, 1.0f, hopRate), std::exp (-1.0f / (0.687f * 1.35f * hopRate)), 1e-6f);
}

// Mode 7 gives the same results as mode 2, and a depth of 5 in mode 0 gives the same as depth 2.
TEST (EngineFormulas, DepthModeTable)
{
    struct Case
    {
        float depth;
        int mode;
        DepthMode expected;
    };

    const Case cases[] = {
        { 0.5f, 0, { 0.5f, 0.0f, 1.0f } },
        { 1.5f, 0, { 1.5f + 0.55f * 0.25f, -1.3f, 1.5f } },
        { 2.0f, 0, { 2.55f, -2.6f, 2.0f } },
        { 1.5f, 1, { 1.5f + 0.325f, -1.4f, 1.0f } },
        { 0.5f, 2, { 0.825f, -0.8f, 1.25f } },
        { 1.5f, 2, { 2.475f + 0.175f, -2.4f, 1.75f } },
        { 1.5f, 7, { 2.475f + 0.175f, -2.4f, 1.75f } },
        { 5.0f, 0, { 2.55f, -2.6f, 2.0f } }, // depth clamped to 2
    };

    for (const auto& c : cases)
    {
        const auto m = depthMode (c.depth, c.mode);
        EXPECT_NEAR (m.eff, c.expected.eff, 1e-5f) << c.depth << " mode " << c.mode;
        EXPECT_NEAR (m.thrShift, c.expected.thrShift, 1e-5f) << c.depth << " mode " << c.mode;
        EXPECT_NEAR (m.mult, c.expected.mult, 1e-5f) << c.depth << " mode " << c.mode;
    }
}

TEST (EngineFormulas, ChannelWeightsAndStereoLink)
{
    struct Case
    {
        float balance;
        float w0, w1;
    };

    // Balances within 0.004 of centre keep both weights at 1. At +1 or -1 one side drops to 0 and
    // the other rises to 1.45, and at 0.5 the rising side is halfway, at 1.225. A balance of 3
    // acts as 1.
    const Case cases[] = {
        { 0.0f, 1.0f, 1.0f }, { 0.004f, 1.0f, 1.0f }, { 1.0f, 0.0f, 1.45f }, { -1.0f, 1.45f, 0.0f },
        { 0.5f, std::pow (0.5f, 1.6f), 1.225f }, { 3.0f, 0.0f, 1.45f },
    };

    for (const auto& c : cases)
    {
        const auto w = channelWeights (c.balance);
        EXPECT_NEAR (w.w0, c.w0, 1e-6f) << c.balance;
        EXPECT_NEAR (w.w1, c.w1, 1e-6f) << c.balance;
    }

    // A link of 0.004 snaps to 0 and 1.5 clamps to 1. With the flag set the link is multiplied by
    // w0, which is 0 at balance 1 and 0.5^1.6 at 0.5.
    EXPECT_EQ (effectiveStereoLink (0.004f, false, { 1.0f, 1.0f }), 0.0f);
    EXPECT_EQ (effectiveStereoLink (1.5f, false, { 1.0f, 1.0f }), 1.0f);
    EXPECT_EQ (effectiveStereoLink (1.0f, true, channelWeights (1.0f)), 0.0f);
    EXPECT_NEAR (effectiveStereoLink (0.8f, true, channelWeights (0.5f)), 0.8f * std::pow (0.5f, 1.6f), 1e-6f);
}

TEST (EngineFormulas, NodeSteeringCurve)
{
    using T = EqNodeType;

    struct Case
    {
        const char* name;
        std::vector<EqNode> nodes;
        bool sub500;
        float f;
        float eqDb;
        float protectLow;
    };

    auto bypassed = makeNode (T::bell, 1000.0f, -12.0f, 1.0f);
    bypassed.bypassed = true;
    auto inactive = makeNode (T::bell, 1000.0f, -12.0f, 1.0f);
    inactive.active = false;

    // A bell falls off as a Gaussian on a log2 axis, so one octave away with width 1 leaves
    // exp(-0.5) of the gain. Summed nodes clamp at -18 and +14 dB. A shelf is a logistic curve
    // with slope 2.4 per octave, giving half its gain at the corner. A low cut takes protection to
    // 0 up to its frequency and back to 1 at 0.76 octave above, but does nothing at 22 Hz. With
    // focus off, protection rises from 0 at 500 Hz to 1 about 0.5556 octave higher, near 735 Hz.
    const Case cases[] = {
        { "no node", {}, true, 1000.0f, 0.0f, 1.0f },
        { "bell at its centre", { makeNode (T::bell, 1000.0f, -12.0f, 1.0f) }, true, 1000.0f, -12.0f, 1.0f },
        { "bell one bandwidth off", { makeNode (T::bell, 1000.0f, -12.0f, 1.0f) }, true, 2000.0f, -12.0f * std::exp (-0.5f), 1.0f },
        { "bell gain below 0.01 ignored", { makeNode (T::bell, 1000.0f, -0.005f, 1.0f) }, true, 1000.0f, 0.0f, 1.0f },
        { "two bells clamp at -18", { makeNode (T::bell, 1000.0f, -12.0f, 1.0f), makeNode (T::bell, 1000.0f, -12.0f, 1.0f) }, true, 1000.0f, -18.0f, 1.0f },
        { "two boosts clamp at 14", { makeNode (T::bell, 1000.0f, 12.0f, 1.0f), makeNode (T::bell, 1000.0f, 12.0f, 1.0f) }, true, 1000.0f, 14.0f, 1.0f },
        { "bypassed node ignored", { bypassed }, true, 1000.0f, 0.0f, 1.0f },
        { "inactive node ignored", { inactive }, true, 1000.0f, 0.0f, 1.0f },
        { "shelf at its corner gives half", { makeNode (T::highShelf, 8000.0f, -8.0f, 1.0f) }, true, 8000.0f, -4.0f, 1.0f },
        { "shelf far above gives all", { makeNode (T::highShelf, 2000.0f, -8.0f, 1.0f) }, true, 18000.0f, -8.0f * (1.0f / (1.0f + std::exp (-2.4f * std::log2 (9.0f)))), 1.0f },
        { "low cut at its frequency", { makeNode (T::lowCut, 200.0f, 0.0f, 1.0f) }, true, 200.0f, 0.0f, 0.0f },
        { "low cut below", { makeNode (T::lowCut, 200.0f, 0.0f, 1.0f) }, true, 100.0f, 0.0f, 0.0f },
        { "low cut ramp ends", { makeNode (T::lowCut, 200.0f, 0.0f, 1.0f) }, true, 200.0f * std::exp2 (0.76f), 0.0f, 1.0f },
        { "low cut at 22 Hz does nothing", { makeNode (T::lowCut, 22.0f, 0.0f, 1.0f) }, true, 20.0f, 0.0f, 1.0f },
        { "focus off frees 500 Hz", {}, false, 500.0f, 0.0f, 0.0f },
        { "focus off ramp midpoint", {}, false, 500.0f * std::exp2 (0.5555555f / 2.0f), 0.0f, 0.5f },
        { "focus off ramp ends near 735 Hz", {}, false, 736.0f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        // The case with no nodes passes the data of an empty vector together with a count of 0.
        const auto s = nodeSteering (c.f, c.nodes.data(), (int) c.nodes.size(), c.sub500);
        EXPECT_NEAR (s.eqDb, c.eqDb, 1e-4f) << c.name;
        EXPECT_NEAR (s.protectLow, c.protectLow, 1e-4f) << c.name;
    }
}

TEST (EngineFormulas, ScoreToTargetShaping)
{
    DspParameters p;
    p.depth = 1.0f;
    p.sharpness = 0.5f;
    const auto shape = makeHopShape (p, 0.0f, 1.0f);
    // Depth 1 with sharpness 0.5 gives a 14 dB ceiling for score-driven cuts.
    ASSERT_EQ (shape.maxCut, 14.0f);

    // A cut of 11.8 dB or more forces 72 dB whatever the score, the depth and the transient factor.
    for (const auto depth : { 0.0f, 1.0f })
    {
        auto q = p;
        q.depth = depth;
        const auto deep = makeHopShape (q, 0.0f, 0.004f);
        EXPECT_FLOAT_EQ (targetGainFromScore (-50.0f, 12.0f, 0.0f, 1.0f, 1.0f, 1.0f, deep), -72.0f);
        EXPECT_FLOAT_EQ (targetGainFromScore (30.0f, 11.8f, 0.0f, 1.0f, 1.0f, 1.0f, deep), -72.0f);
        // Still scaled by the low-frequency protection and the channel weight.
        EXPECT_FLOAT_EQ (targetGainFromScore (30.0f, 12.0f, 0.0f, 0.0f, 1.0f, 1.0f, deep), 0.0f);
        // The forced -72 dB is multiplied by the channel weight: 0.5 x -72 = -36.
        EXPECT_FLOAT_EQ (targetGainFromScore (-50.0f, 12.0f, 0.0f, 1.0f, 1.0f, 0.5f, deep), -36.0f);
    }

    // Depth 0 without a cut: nothing.
    auto zero = p;
    zero.depth = 0.0f;
    EXPECT_EQ (targetGainFromScore (40.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, makeHopShape (zero, 0.0f, 1.0f)), 0.0f);

    // Below the knee nothing, above it a cut that grows with the score up to the ceiling.
    EXPECT_EQ (targetGainFromScore (-2.3f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, shape), 0.0f);
    auto previous = 0.0f;

    // Over the score sweep the target never rises, never goes below -maxCut, and has reached the
    // full -14 dB by the last step.
    for (auto score = -2.0f; score < 40.0f; score += 0.5f)
    {
        const auto t = targetGainFromScore (score, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, shape);
        ASSERT_LE (t, previous + 1e-5f) << score;
        ASSERT_GE (t, -shape.maxCut) << score;
        previous = t;
    }

    EXPECT_FLOAT_EQ (previous, -14.0f);

    // Every combination stays within 0..-72 dB.
    for (auto score = -20.0f; score <= 60.0f; score += 5.0f)
        for (auto cut = 0.0f; cut <= 18.0f; cut += 1.5f)
            for (auto boost = 0.0f; boost <= 14.0f; boost += 3.5f)
            {
                // 1.45 is the largest channel weight, so this is the hardest case for the -72 dB
                // floor.
                const auto t = targetGainFromScore (score, cut, boost, 1.0f, 1.0f, 1.45f, shape);
                ASSERT_LE (t, 0.0f);
                ASSERT_GE (t, -72.0f);
            }
}

TEST (EngineFormulas, TransientGuardSplitsIntoProtectAndPunch)
{
    // Full protect at guard 0: slower attack, faster release, target nearly gone.
    const auto protect = applyTransientGuard (0.5f, 0.8f, 0.0f, 1.0f);
    // At guard 0 with full strength, attack 0.5 becomes 0.975, release is scaled to 0.03 of 0.8,
    // and the depth factor drops to 0.004.
    EXPECT_NEAR (protect.attack, 0.975f, 1e-6f);
    EXPECT_NEAR (protect.release, 0.8f * 0.03f, 1e-6f);
    EXPECT_NEAR (protect.depthFactor, 0.004f, 1e-6f);
    EXPECT_EQ (protect.scoreBoost, 0.0f);

    // Full punch at guard 1: faster attack, score boost, deeper target.
    const auto punch = applyTransientGuard (0.5f, 0.8f, 1.0f, 1.0f);
    EXPECT_NEAR (punch.attack, 0.02f, 1e-6f);
    EXPECT_NEAR (punch.release, 0.8f, 1e-6f);
    EXPECT_NEAR (punch.scoreBoost, 6.5f, 1e-6f);
    EXPECT_NEAR (punch.depthFactor, 2.35f, 1e-6f);

    // No transient, no effect.
    const auto idle = applyTransientGuard (0.5f, 0.8f, 0.2f, 0.0f);
    // With strength 0 the guard value has no effect: every field stays as it was passed.
    EXPECT_EQ (idle.attack, 0.5f);
    EXPECT_EQ (idle.release, 0.8f);
    EXPECT_EQ (idle.depthFactor, 1.0f);
}

TEST (EngineFormulas, TransientStrengthJudgesEachHopAgainstItsBaseline)
{
    // A baseline of steady material: crest peaks of 2.5 and a third of 1800 active bins rising.
    const auto steadyBaseline = []
    {
        TransientBaseline b;

        // 200 hops of one steady frame: 600 of 1800 bins rising by 5 each, with a crest peak of
        // 2.5.
        for (int i = 0; i < 200; ++i)
            transientStrength (600, 1800, 600.0f * 5.0f, 2.5f, 93.75f, b);

        return b;
    };

    const auto spread = 2.0f / std::sqrt (1800.0f); // four times the chance spread of the rising share

    struct Case
    {
        const char* what;
        int risers;
        float fluxSum, crestPeak, expected;
    };

    // The crest strength ramps linearly over 1.3 times the baseline, from 1.12 to 1.9 times that:
    // a factor of 1.51 is (1.51 - 1.12) / (1.9 - 1.12) = 0.5 of the way.
    const Case cases[] = {
        { "the steady hop itself", 600, 600.0f * 5.0f, 2.5f, 0.0f },
        { "a crest peak 1.3 x 1.12 times the mean", 600, 600.0f * 5.0f, 2.5f * 1.3f * 1.12f, 0.0f },
        { "a crest peak 1.3 x 1.51 times the mean", 600, 600.0f * 5.0f, 2.5f * 1.3f * 1.51f, 0.5f },
        { "a crest peak 1.3 x 1.9 times the mean", 600, 600.0f * 5.0f, 2.5f * 1.3f * 1.9f, 1.0f },
        { "no crest reading (below the gate)", 600, 600.0f * 5.0f, 0.0f, 0.0f },
        { "rising share just above mean and spread", (int) (1800.0f * (1.0f / 3.0f + spread + 0.1f)), 0.0f, 2.5f, 0.0f },
        { "rising share 0.1 above the offset, mean rise 4.8 dB",
          (int) std::lround (1800.0f * (1.0f / 3.0f + spread + 0.2f)), 4.8f * (float) std::lround (1800.0f * (1.0f / 3.0f + spread + 0.2f)), 2.5f,
          1.3f * 0.5f * 0.38f },
    };

    for (const auto& c : cases)
    {
        // Each case gets its own copy of the steady baseline, so judging one hop never shifts the
        // baseline used for the next.
        auto b = steadyBaseline();
        EXPECT_NEAR (transientStrength (c.risers, 1800, c.fluxSum, c.crestPeak, 93.75f, b), c.expected, 0.01f) << c.what;
    }

    // While the analysis frame fills after a reset (four hops) nothing is judged, only learnt.
    TransientBaseline fresh;

    // Even extreme readings score 0 during the first four hops.
    for (int hop = 0; hop < 4; ++hop)
        EXPECT_EQ (transientStrength (1800, 1800, 1800.0f * 20.0f, 500.0f, 93.75f, fresh), 0.0f) << "hop " << hop;

    // Hops without a crest reading count as the gate over the slow floor (2): after a quiet
    // stretch a crest peak of 2.5 is steady, one of 6 an onset.
    TransientBaseline quiet;

    for (int hop = 0; hop < 400; ++hop) // past the plain means of the first hops at every rate below
        transientStrength (0, 0, 0.0f, 0.0f, 93.75f, quiet);

    EXPECT_NEAR (quiet.crestPeak, crestGate / crestSlowFloor, 1e-5f);
    auto afterQuiet = quiet;
    EXPECT_EQ (transientStrength (0, 0, 0.0f, 2.5f, 93.75f, afterQuiet), 0.0f);
    afterQuiet = quiet;
    // Against a baseline of 2, a crest of 2.5 is 1.25 times, below 1.3 x 1.12, so it scores 0. A
    // crest of 6 is 3 times, above 1.3 x 1.9, so it scores 1.
    EXPECT_EQ (transientStrength (0, 0, 0.0f, 6.0f, 93.75f, afterQuiet), 1.0f);

    // The baseline is a running mean over 0.4 s at any hop rate: a step from 2 to 4 held for 0.4 s
    // covers 1 - 1/e of the way.
    for (const auto hopRate : { 44100.0f / 512.0f, 96000.0f / 512.0f, 192000.0f / 512.0f })
    {
        auto b = quiet;

        // 0.4 s of hops, for example 34 at 44100 / 512 = 86.13 hops per second.
        for (int hop = 0; hop < (int) std::lround (0.4f * hopRate); ++hop)
            transientStrength (0, 0, 0.0f, 4.0f, hopRate, b);

        // Moving from 2 toward 4 for one time constant gives 2 + 2 x (1 - 1/e), which is about
        // 3.26.
        EXPECT_NEAR (b.crestPeak, 2.0f + 2.0f * (1.0f - std::exp (-1.0f)), 0.05f) << "hop rate " << hopRate;
    }
}

//==============================================================================
namespace
{
/** The passes written the plain way, one bin at a time, as a reference for the vectorised ones. */
float raisedCosine (int d, int w) { return (float) (0.5 * (1.0 + std::cos (3.14159265358979323846 * d / (w + 1)))); }

// Builds two values per bin over the range of plus or minus w: a raised-cosine-weighted mean, and
// the deepest weighted value. It mixes them 45 to 55 and blends the mix in by 1 - sharp. Bin 0 is
// excluded from every range and is set to 0.
std::vector<float> plainWidthPass (const std::vector<float>& t, float sharp)
{
    auto out = t;

    for (int k = 1; k <= 1023; ++k)
    {
        const auto w = GainCurveSmoothing::widthPassHalfWidth (k, sharp);
        // deep starts at the bin's own value; since h is 1 at distance 0, that bin's h * h * t
        // equals t anyway.
        float sum = 0.0f, weight = 0.0f, deep = t[(size_t) k];

        for (int j = std::max (k - w, 1); j <= std::min (k + w, 1023); ++j)
        {
            const auto h = raisedCosine (std::abs (j - k), w);
            sum += h * t[(size_t) j];
            weight += h;
            deep = std::min (deep, h * h * t[(size_t) j]);
        }

        // The weight floor of 0.00001 guards the division, although bin k itself always adds a
        // weight of 1.
        out[(size_t) k] = t[(size_t) k] + (1.0f - sharp) * (0.45f * sum / std::max (weight, 0.00001f) + 0.55f * deep - t[(size_t) k]);
    }

    out[0] = 0.0f;
    return out;
}

// Only neighbours lower than the bin can pull it down, and each is made shallower by
// raisedCosine^1.5 (at most 1, applied to values at or below 0). The result is blended in by cs.
std::vector<float> plainShoulderPass (const std::vector<float>& t, float cs)
{
    auto out = t;

    for (int k = 1; k <= 1023; ++k)
    {
        const auto w = GainCurveSmoothing::shoulderPassHalfWidth (k, cs);
        auto m = t[(size_t) k];

        for (int j = std::max (k - w, 1); j <= std::min (k + w, 1023); ++j)
            if (t[(size_t) j] < m)
                m = std::min (m, t[(size_t) j] * std::pow (raisedCosine (std::abs (j - k), w), 1.5f));

        out[(size_t) k] = t[(size_t) k] + cs * (m - t[(size_t) k]);
    }

    out[0] = 0.0f;
    return out;
}

// About 8 % of bins get a notch between -30 and 0 dB; the rest, and bin 0, stay at 0. The fixed
// seed keeps each row the same from run to run.
std::vector<float> randomTargets (uint32_t seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> depth (-30.0f, 0.0f);
    std::bernoulli_distribution notch (0.08);
    std::vector<float> t (1024, 0.0f);

    for (size_t k = 1; k < t.size(); ++k)
        t[k] = notch (rng) ? depth (rng) : 0.0f;

    return t;
}
} // namespace

TEST (GainCurveSmoothingPasses, MatchThePlainBinByBinPasses)
{
    // The tables and workspace are built once and reused across all cases, as they would be in the
    // engine.
    GainCurveSmoothing::RaisedCosineTables tables;
    auto ws = std::make_unique<GainCurveSmoothing::Workspace>();

    for (const auto sharp : { 0.0f, 0.3f, 0.55f, 0.9f })
    {
        for (uint32_t seed = 1; seed <= 3; ++seed)
        {
            const auto t = randomTargets (seed);
            const auto expected = plainWidthPass (t, sharp);
            auto row = t;
            GainCurveSmoothing::widthPass (row.data(), sharp, tables, *ws);

            for (size_t k = 0; k < row.size(); ++k)
                ASSERT_NEAR (row[k], expected[k], 1e-4f) << "sharp " << sharp << " bin " << k;
        }
    }

    for (const auto cs : { 0.02f, 0.35f, 0.8f, 1.0f })
    {
        const auto t = randomTargets (7);
        const auto expected = plainShoulderPass (t, cs);
        auto row = t;
        GainCurveSmoothing::shoulderPass (row.data(), cs, tables, *ws);

        for (size_t k = 0; k < row.size(); ++k)
            ASSERT_NEAR (row[k], expected[k], 1e-4f) << "cs " << cs << " bin " << k;
    }
}

TEST (GainCurveSmoothingPasses, ThreeTapPassCountFollowsCurveSmooth)
{
    auto ws = std::make_unique<GainCurveSmoothing::Workspace>();

    // One notch at bin 500: each full pass, and the partial one, spreads it by one bin to each side.
    struct Case
    {
        float cs;
        int reach; // furthest bin from 500 that moved
    };

    const Case cases[] = { { 0.05f, 0 }, { 0.3f, 2 }, { 0.5f, 2 }, { 0.76f, 4 }, { 1.0f, 4 } };

    for (const auto& c : cases)
    {
        std::vector<float> row (1024, 0.0f);
        row[500] = -16.0f;
        GainCurveSmoothing::threeTapPasses (row.data(), c.cs, *ws);

        auto reach = 0;

        for (int k = 0; k < 1024; ++k)
            if (row[(size_t) k] != 0.0f)
                reach = std::max (reach, std::abs (k - 500));

        EXPECT_EQ (reach, c.reach) << c.cs;
        EXPECT_EQ (row[0], 0.0f);

        auto total = 0.0f;

        for (auto v : row)
            total += v;

        // Each three-tap pass keeps the row's sum, so the total stays -16 however far the notch
        // spreads.
        EXPECT_NEAR (total, -16.0f, 1e-3f) << "the passes keep the area";
    }

    // cs 0.3: one full pass gives [-4 -8 -4]; the partial pass with frac 0.2 then moves bin 498 to
    // 0.2 x (0.25 x -4) = -0.2.
    std::vector<float> row (1024, 0.0f);
    row[500] = -16.0f;
    GainCurveSmoothing::threeTapPasses (row.data(), 0.3f, *ws);
    EXPECT_NEAR (row[498], -0.2f, 1e-5f);
    // A second full pass would leave bin 500 at 0.25 x -4 x 2 + 0.5 x -8 = -6; the partial pass
    // moves 0.2 of the way from -8 toward that.
    EXPECT_NEAR (row[500], -8.0f + 0.2f * (-6.0f + 8.0f), 1e-5f);
}

TEST (GainCurveSmoothingPasses, KeepRowsWithinTheirRangeAndLeaveThemAloneWhenOff)
{
    GainCurveSmoothing::RaisedCosineTables tables;
    auto ws = std::make_unique<GainCurveSmoothing::Workspace>();
    const auto t = randomTargets (11);
    const auto lowest = *std::min_element (t.begin(), t.end());

    auto untouched = t;
    GainCurveSmoothing::widthPass (untouched.data(), 1.0f, tables, *ws);
    GainCurveSmoothing::shoulderPass (untouched.data(), 0.0f, tables, *ws);
    GainCurveSmoothing::threeTapPasses (untouched.data(), 0.0f, *ws);
    // With sharp 1, shoulder 0 and curve smoothing 0, all three passes leave the row exactly
    // equal, bit for bit.
    EXPECT_EQ (untouched, t);

    auto row = t;
    GainCurveSmoothing::widthPass (row.data(), 0.0f, tables, *ws);
    GainCurveSmoothing::shoulderPass (row.data(), 1.0f, tables, *ws);
    GainCurveSmoothing::threeTapPasses (row.data(), 1.0f, *ws);
    // At full strength bin 0 stays 0, and every bin stays between the deepest input notch and 0.
    EXPECT_EQ (row[0], 0.0f);

    for (auto v : row)
    {
        ASSERT_LE (v, 0.0f);
        ASSERT_GE (v, lowest);
    }
}
