#pragma once

#include "AvxClones.h"
#include "DspParameters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

/** The engine's closed-form rules, as small pure functions so that each can be checked against a
    table of cases. Everything here is single precision, like the engine, and allocation-free. */
namespace ResonanceFormulas
{
//==============================================================================
/** lo..hi; a NaN gives lo, so no control value can carry a NaN into the engine. */
inline float clampValue (float v, float lo, float hi) noexcept
{
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

/** Nearest integer, halves away from zero (as std::lround, for |u| < 2^31). */
inline int roundHalfAway (float u) noexcept
{
    const auto a = std::abs (u);
    auto i = (int) a;

    if (a - (float) i >= 0.5f) // exact: a and i share the exponent range
        ++i;

    return u < 0.0f ? -i : i;
}

/** Natural logarithm of a positive normal float, within a few units in the last place of
    std::log. Branch-free, so that loops over whole rows vectorise. */
inline float naturalLog (float x) noexcept
{
    // x = m 2^e with sqrt (1/2) <= m < sqrt (2): measuring the exponent from the bits of sqrt (1/2)
    // puts the split there without a branch.
    const auto bits = std::bit_cast<int32_t> (x);
    const auto exponent = (bits - 0x3f3504f3) >> 23;
    const auto m = std::bit_cast<float> (bits - (exponent << 23));

    // ln m = 2 atanh (s) = 2 (s + s^3/3 + s^5/5 + ...), with |s| <= 0.172.
    const auto s = (m - 1.0f) / (m + 1.0f);
    const auto s2 = s * s;
    const auto tail = s2 * (1.0f / 3.0f + s2 * (1.0f / 5.0f + s2 * (1.0f / 7.0f + s2 * (1.0f / 9.0f + s2 * (1.0f / 11.0f)))));
    const auto lnM = 2.0f * s + 2.0f * s * tail;

    // ln 2 split in two so that e x ln2Hi is exact.
    constexpr float ln2Hi = 0.693359375f;
    constexpr float ln2Lo = -2.12194440e-4f;
    const auto e = (float) exponent;
    return e * ln2Hi + (lnM + e * ln2Lo);
}

/** e^x for x in -87..88 (clamped there; a NaN gives e^-87), within about two units in the last
    place of std::exp. Branch-free, so that loops over whole rows vectorise. */
inline float naturalExp (float x) noexcept
{
    x = clampValue (x, -87.0f, 88.0f);

    // x = n ln 2 + r with n whole and |r| <= ln 2 / 2; adding 1.5 x 2^23 rounds to a whole number.
    constexpr float roundingShift = 12582912.0f;
    const auto n = (x * 1.44269504f + roundingShift) - roundingShift;
    const auto r = (x - n * 0.693359375f) + n * 2.12194440e-4f;

    // e^r = 1 + r + r^2 p (r), a minimax fit on |r| <= ln 2 / 2.
    auto p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    const auto er = p * r * r + r + 1.0f;

    // 2^n from the exponent bits; n is -126..127 here, so the power is a normal number.
    const auto twoToN = std::bit_cast<float> (((int32_t) n + 127) << 23);
    return er * twoToN;
}

/** 10 log10 (power + 1e-12) - 20 log10 (2048): the level in dB of a bin's power (or of a mean of
    bin powers) of the 2048-point transform. */
inline float levelFromPower (float power) noexcept
{
    return 4.3429448f * naturalLog (power + 1.0e-12f) - 66.2266f;
}

inline float smoothstep (float u) noexcept { return u * u * (3.0f - 2.0f * u); }

/** Square root of the periodic Hann window of 2048 points, at sample j. */
float analysisWindow (int j) noexcept;

/** Ear-sensitivity score term of a bin at f Hz: bumps near 3.3 and 7.4 kHz, a penalty below 180 Hz. */
float earWeight (float f) noexcept;

/** Half-width in bins of a neighbourhood of `erbFactor` ERBs around f, clamped to minBins..maxBins. */
int neighbourhoodHalfWidth (float f, float binWidth, float erbFactor, int minBins, int maxBins) noexcept;

//==============================================================================
/** Per-hop one-pole coefficient of a deepening cut (0 = instant). */
float attackCoefficient (float attackMs, float hopRate) noexcept;

/** Per-hop one-pole coefficient of a recovering cut; curve smoothing lengthens it. */
float releaseCoefficient (float releaseMs, float curveSmooth, float hopRate) noexcept;

/** The crest follower's floors: a sample counts towards a hop's crest peak only while the fast
    envelope is above crestGate, and the slow envelope is read as at least crestSlowFloor. */
constexpr float crestGate = 0.003f;
constexpr float crestSlowFloor = 0.0015f;

/** What the transient measure has seen lately: running means (over about 0.4 s) of the hops' crest
    peaks and of their shares of rising bins, and how many hops have fed them since a reset. */
struct TransientBaseline
{
    float crestPeak = 0.0f;
    float riserShare = 0.0f;
    int hops = 0;
};

/** Transient strength 0..1 of one hop from its spectral rise counts and the crest peak of its input,
    each judged against the baseline of what the material has been doing, which it then updates.

    Steady material reads 0 whatever its own crest factor or spectral motion. The crest peak is
    read against 1.3 times its running mean, so that it starts a transient from about 1.58 times
    the mean on (the hop peaks of noise wander up to about 1.5 times it). The share of rising bins counts only
    beyond its running mean plus four times the widest chance spread of such a share (0.5 / sqrt of
    the bins counted), so that a few bins flickering across the activity threshold or beating in a
    sparse spectrum do not count. The first hops after a reset, while the analysis frame still
    fills, only feed the baseline. */
float transientStrength (int risers, int activeBins, float fluxSum, float crestPeak, float hopRate,
                         TransientBaseline& baseline) noexcept;

struct TransientGuardResult
{
    float attack;
    float release;
    float scoreBoost;  // tBoost, dB
    float depthFactor; // tdf
};

/** How the transient guard control bends attack, release, score and depth while a transient of
    envelope `env` (0..1) is under way: below the middle of its range it spares transients, above it
    suppresses them harder. */
TransientGuardResult applyTransientGuard (float attack, float release, float transientGuard, float env) noexcept;

//==============================================================================
struct DepthMode
{
    float eff;      // effective depth
    float thrShift; // added to the score threshold
    float mult;     // ceiling multiplier
};

/** The three depth-overdrive modes; any mode other than 0 and 1 behaves as 2. */
DepthMode depthMode (float depth, int depthOverdrive) noexcept;

struct ChannelWeights
{
    float w0;
    float w1;
};

/** Suppression weights of channel 0 and 1 (mid and side when |msBalance| > 0.005, else 1 and 1). */
ChannelWeights channelWeights (float msBalance) noexcept;

inline bool isMidSide (float msBalance) noexcept { return std::abs (msBalance) > 0.005f; }

/** Strength with which the two channels' targets are pulled towards the deeper one; 0 = no link. */
float effectiveStereoLink (float stereoLink, bool midSide, ChannelWeights weights) noexcept;

//==============================================================================
struct NodeSteering
{
    float eqDb;       // sum of the node curves at f, clamped to -18..14
    float protectLow; // 0..1, the share of suppression allowed (low-frequency focus and low cuts)
};

/** What the EQ nodes (active and not bypassed) and the low-frequency focus say about a bin at f Hz:
    the low-frequency focus times every low cut's factor, and the sum of the bell and shelf curves. */
NodeSteering nodeSteering (float f, const EqNode* nodes, int numNodes, bool sub500AdaptiveFocus) noexcept;

/** The pieces of nodeSteering, for building it row by row: the focus factor at f (1 when the
    focus is on, 0 at or below 500 Hz otherwise), what a node contributes, and its curve at f. */
float lowFrequencyFocus (float f, bool sub500AdaptiveFocus) noexcept;

enum class NodeRole
{
    none,         // inactive, bypassed, a bell or shelf of (almost) no gain, or an unknown type
    lowCutFactor, // multiplies the share of suppression allowed
    eqTerm        // adds its curve in dB
};

NodeRole nodeRole (const EqNode& node) noexcept;
float nodeCurveValue (float f, const EqNode& node) noexcept;

/** nodeCurveValue for the bins first..last of a row of frequencies, several bins per instruction
    (logarithms and exponentials within a few units in the last place of the library's). */
void nodeCurveRow (const float* frequencies, int first, int last, const EqNode& node, float* out) noexcept;

/** Per-hop values that turn a bin's score into its target gain. */
struct HopShape
{
    float sharp = 0.0f, depth = 0.0f;
    float e0 = 0.0f, e1 = 0.0f, e2 = 0.0f, e3 = 0.0f, s = 0.0f;
    float eff = 0.0f, slope = 0.0f, kneeBase = 0.0f, threshold = 0.0f;
    float maxCut = 0.0f, baseCut = 0.0f;
    float scoreBoost = 0.0f, transientDepth = 1.0f;
};

HopShape makeHopShape (const DspParameters& params, float scoreBoost, float transientDepth) noexcept;

/** Detection score of a bin (dB-like; the threshold is already taken off). */
inline float binScore (float excess, float prominence, float persistence, float earWeightValue,
                       float cut, float boost, const HopShape& shape) noexcept
{
    return shape.e0 * excess + 0.95f * shape.sharp * std::max (0.0f, prominence) + shape.e2 * persistence
           + shape.scoreBoost + 0.55f * earWeightValue + 1.1f * cut - 1.25f * boost - shape.threshold;
}

/** Target gain in dB (at most 0) for a score: soft knee, gain slope, sharpness shaping towards the
    ceiling and the deep-cut rule of a strongly cutting node. */
inline float targetGainFromScore (float score, float cut, float boost, float protectLow, float boostKeep,
                                  float weight, const HopShape& shape) noexcept
{
    const auto depthFactor = clampValue (shape.eff * (1.0f + 0.1f * cut) + 0.065f * cut, 0.0f, 3.8f);
    const auto knee = clampValue (shape.kneeBase * (1.0f + 0.18f * boost) / (1.0f + 0.18f * cut), 0.5f, 14.0f);
    const auto halfKnee = knee / 2.0f;

    auto v = 0.0f;

    if (score > halfKnee)
        v = score;
    else if (score > -halfKnee)
        v = (score + halfKnee) * (score + halfKnee) / (2.0f * knee);

    // Nothing to cut and no deep-cut node: the product below is zero, so skip the rest.
    if (v == 0.0f && cut <= 8.0f)
        return -0.0f;

    auto gr = v * shape.slope * (1.0f + 0.11f * cut) / (1.0f + 0.1f * boost) * depthFactor * 1.95f;

    if (shape.sharp > 0.35f && gr > 0.0f && cut < 6.0f)
        gr = gr + shape.s * (shape.maxCut * shape.e3 * std::pow (clampValue (gr / shape.maxCut, 0.0f, 1.0f), shape.e1) - gr);

    const auto qdRoot = clampValue ((cut - 8.0f) / 3.8f, 0.0f, 1.0f);
    const auto qd = qdRoot * qdRoot;
    gr = std::max (72.0f * qd, gr);

    const auto cap = clampValue (std::max (std::min (depthFactor, 1.0f) * shape.maxCut, shape.baseCut), 0.0f, shape.maxCut);
    const auto capF = cap + qd * (72.0f - cap);
    const auto tf = shape.transientDepth + qd * (1.0f - shape.transientDepth);

    return -clampValue (tf * protectLow * boostKeep * weight * gr, 0.0f, capF);
}

/** What the detection decides for one bin at one hop: its target gain in dB (at most 0) and its new
    persistence. The whole of the per-bin rule (skip gates, persistence, score, targetGainFromScore)
    written without branches, so that a loop over a row of bins runs several bins per instruction.
    The arithmetic is that of binScore and targetGainFromScore step for step, except that the
    sharpness shaping's power x^e1 is taken as exp (e1 ln x), within a few parts in 10^7. */
struct BinDecision
{
    float targetDb;
    float persistence;
};

struct NodeTerms
{
    float cut;       // dB the nodes cut at the bin (0 or more)
    float boost;     // dB they raise it (0 or more)
    float boostKeep; // the share of suppression a boost leaves
};

/** The node terms of a bin from the summed node curve (clamped to -18..14 dB). */
inline NodeTerms nodeTerms (float eqDb) noexcept
{
    const auto cut = std::max (0.0f, -eqDb);
    const auto boost = std::max (0.0f, eqDb);
    const auto keep = 1.0f - clampValue (boost / 11.6f, 0.0f, 1.0f);
    return { cut, boost, keep * keep };
}

/** `sharpShaping` false promises shape.sharp <= 0.35, where the sharpness shaping never applies, so
    that a loop over such a hop leaves out the power altogether (the result is the same). */
template <bool sharpShaping = true>
inline BinDecision decideBin (float level, float levelBelow, float levelAbove, float wideDb, float narrowDb,
                              float cut, float boost, float boostKeep, float protectLow, float earWeightValue,
                              float persistence, float weight, const HopShape& shape) noexcept
{    // Without depth a bin is skipped unless a node cuts it by more than 0.02 dB (cut is never negative).
    const auto skipCutUpTo = shape.depth <= 0.0001f ? 0.02f : -1.0f;
    const auto skip = (level < -72.0f) | (boostKeep <= 0.00001f) | (cut <= skipCutUpTo);

    const auto ref = wideDb + shape.sharp * (narrowDb - wideDb);
    const auto excess = level - ref;
    const auto prominence = level - 0.5f * (levelBelow + levelAbove);

    const auto grown = std::min (0.82f * persistence + 0.24f, 1.0f);
    const auto p = excess > 2.2f ? grown : 0.86f * persistence;
    const auto score = binScore (excess, prominence, p, earWeightValue, cut, boost, shape);

    const auto depthFactor = clampValue (shape.eff * (1.0f + 0.1f * cut) + 0.065f * cut, 0.0f, 3.8f);
    const auto knee = clampValue (shape.kneeBase * (1.0f + 0.18f * boost) / (1.0f + 0.18f * cut), 0.5f, 14.0f);
    const auto halfKnee = knee / 2.0f;
    const auto kneeCurve = (score + halfKnee) * (score + halfKnee) / (2.0f * knee);
    const auto v = score > halfKnee ? score : (score > -halfKnee ? kneeCurve : 0.0f);

    auto gr = v * shape.slope * (1.0f + 0.11f * cut) / (1.0f + 0.1f * boost) * depthFactor * 1.95f;

    if constexpr (sharpShaping)
    {
        // Below 1e-30 the power is below 1e-30 too (e1 >= 1 wherever it is used): 0 serves.
        const auto x = clampValue (gr / shape.maxCut, 0.0f, 1.0f);
        const auto powered = x > 1.0e-30f ? naturalExp (shape.e1 * naturalLog (x)) : 0.0f;
        const auto shaped = gr + shape.s * (shape.maxCut * shape.e3 * powered - gr);
        gr = ((shape.sharp > 0.35f) & (gr > 0.0f) & (cut < 6.0f)) ? shaped : gr;
    }

    const auto qdRoot = clampValue ((cut - 8.0f) / 3.8f, 0.0f, 1.0f);
    const auto qd = qdRoot * qdRoot;
    gr = std::max (72.0f * qd, gr);

    const auto cap = clampValue (std::max (std::min (depthFactor, 1.0f) * shape.maxCut, shape.baseCut), 0.0f, shape.maxCut);
    const auto capF = cap + qd * (72.0f - cap);
    const auto tf = shape.transientDepth + qd * (1.0f - shape.transientDepth);
    const auto target = -clampValue (tf * protectLow * boostKeep * weight * gr, 0.0f, capF);

    return { skip ? 0.0f : target, skip ? 0.85f * persistence : p };
}

//==============================================================================
/** Linear gain of a bin at f Hz while `node` is auditioned: its band passes (or, inverted, is
    notched) and the rest is attenuated, blended by `blendGain`. */
float auditionGain (float f, const EqNode& node, float blendGain, bool invert) noexcept;

/** auditionGain for the bins first..last of a row of frequencies, several bins per instruction. */
void auditionGainRow (const float* frequencies, int first, int last, const EqNode& node, float blendGain,
                      bool invert, float* out) noexcept;
} // namespace ResonanceFormulas
