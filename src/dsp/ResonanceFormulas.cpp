/*
 * Free functions that turn the controls and per-bin readings into the numbers the resonance engine
 * works with: the square-root Hann window, an ear-sensitivity weight, ERB-based neighbourhood
 * widths, one-pole attack and release coefficients, a transient score, depth modes, mid/side
 * weights and EQ-node curves. Scalar forms (nodeCurveValue, auditionGain) and row forms
 * (nodeCurveRow, auditionGainRow) use the same formulas; the row forms fill out[first..last] with
 * naturalLog and naturalExp so their loops vectorise. The only state carried between calls is the
 * TransientBaseline that transientStrength updates on each call.
 */
#include "ResonanceFormulas.h"

#include <algorithm>
#include <cmath>

namespace ResonanceFormulas
{
namespace
{
// A bell of height 1 at u = 0, falling to about 0.61 at u = ±1.
float gaussian (float u) noexcept { return std::exp (-0.5f * u * u); }
} // namespace

float analysisWindow (int j) noexcept
{
    // angle = 2πj/2048, so (1 - cos)/2 is the Hann window; its square root is 0.707 at j = 512 and
    // 1 at j = 1024. The max keeps rounding from handing sqrt a tiny negative number.
    const auto angle = (float) j * 6.2831855f * (1.0f / 2048.0f);
    return std::sqrt (std::max (0.0f, (1.0f - std::cos (angle)) * 0.5f));
}

float earWeight (float f) noexcept
{
    // Floored at 10 Hz so log2 stays finite at 0 Hz.
    const auto fe = std::max (f, 10.0f);
    // Two bumps in log frequency: 3.2 at 3300 Hz (width 1.11 octaves) and 2.0 at 7400 Hz (width
    // 0.83 octaves); at 3300 Hz the second adds about 0.75, giving about 3.95.
    auto weight = 3.2f * gaussian (std::log2 (fe / 3300.0f) / 1.1111111f)
                  + 2.0f * gaussian (std::log2 (fe / 7400.0f) / 0.8333333f);

    // Below 180 Hz a penalty of up to -5 grows with the octaves below 180 and is full at 22.5 Hz
    // (three octaves down); at 90 Hz it is -1.67.
    if (f < 180.0f)
        weight += -5.0f * clampValue (std::log2 (180.0f / std::max (f, 20.0f)) / 3.0f, 0.0f, 1.0f);

    return weight;
}

int neighbourhoodHalfWidth (float f, float binWidth, float erbFactor, int minBins, int maxBins) noexcept
{
    // Glasberg–Moore ERB in Hz; at 1000 Hz it is 132.6, so with a 23.44 Hz bin (48 kHz / 2048) and
    // erbFactor 1 the half-width rounds to 6 bins. std::clamp needs minBins <= maxBins.
    const auto erb = 24.7f * (4.37f * f / 1000.0f + 1.0f);
    return std::clamp (roundHalfAway (erbFactor * erb / binWidth), minBins, maxBins);
}

//==============================================================================
float attackCoefficient (float attackMs, float hopRate) noexcept
{
    // Maps 0.5..60 ms onto 0..1. Values of 0.008 or below (under about 0.98 ms) return 0, so the
    // gain follows its target at once.
    const auto a = clampValue ((attackMs - 0.5f) / 59.5f, 0.0f, 1.0f);

    if (a <= 0.008f)
        return 0.0f;

    // The time constant runs from 0.003 to 0.148; with hopRate 93.75 (48 kHz / 512) the longest
    // attack gives exp(-1/13.875) ≈ 0.930.
    const auto t = 0.003f + 0.145f * std::pow (a, 1.35f);
    return std::exp (-1.0f / (t * hopRate));
}

float releaseCoefficient (float releaseMs, float curveSmooth, float hopRate) noexcept
{
    // Maps 15..350 ms onto 0..1; curve smoothing stretches the time constant by up to 35%.
    const auto r = clampValue ((releaseMs - 15.0f) / 335.0f, 0.0f, 1.0f);
    const auto cs = clampValue (curveSmooth, 0.0f, 1.0f);
    const auto t = (0.007f + 0.68f * std::pow (r, 1.45f)) * (1.0f + 0.35f * cs);
    // The floor of 0.18 on t·hopRate keeps the coefficient at or above about 0.0039; 15 ms with no
    // smoothing at hopRate 93.75 gives t·hopRate 0.656 and a coefficient of 0.218.
    return std::exp (-1.0f / std::max (t * hopRate, 0.18f));
}

float transientStrength (int risers, int activeBins, float fluxSum, float crestPeak, float hopRate,
                         TransientBaseline& baseline) noexcept
{
    // Hops the analysis frame needs to fill after a reset: until then levels rise only because the
    // frame does.
    constexpr int warmUpHops = 4;

    // At least 24 bins are counted, so a few risers in a sparse spectrum cannot make a large
    // share.
    const auto counted = (float) std::max (activeBins, 24);
    const auto riserShare = (float) risers / counted;

    // A hop whose fast envelope never passed the gate had a crest of at most the gate over the
    // slow floor; counting it so keeps near-silence from reading as a run of onsets.
    const auto crestReading = crestPeak > 0.0f ? crestPeak : crestGate / crestSlowFloor;

    auto strength = 0.0f;

    // No score until four hops have filled the baseline; the baseline itself still updates below.
    if (baseline.hops >= warmUpHops)
    {
        // Four times 0.5/sqrt(counted); with 100 bins this is 0.2, so flux stays 0 until the riser
        // share exceeds the baseline by 0.3 and reaches 1 at 0.563.
        const auto chanceSpread = 4.0f * 0.5f / std::sqrt (counted);
        const auto flux = clampValue ((riserShare - baseline.riserShare - chanceSpread - 0.1f) * 3.8f, 0.0f, 1.0f);
        const auto meanRise = fluxSum / (float) std::max (risers, 1);
        // The mean rise per riser scores 0 at 1.8 and 1 at 7.8.
        const auto riseScore = clampValue ((meanRise - 1.8f) / 6.0f, 0.0f, 1.0f);
        const auto relativeCrest = crestPeak / std::max (1.3f * baseline.crestPeak, 1.0e-6f);
        // Crest scores against 1.3 times the baseline crest: 0 at a ratio of 1.12, 1 at 1.9.
        const auto crestScore = clampValue ((relativeCrest - 1.12f) / 0.78f, 0.0f, 1.0f);
        strength = clampValue (std::max (1.3f * riseScore * flux, crestScore), 0.0f, 1.0f);
    }

    // Running means over 0.4 s; right after a reset plain means of the hops seen so far.
    baseline.hops = std::min (baseline.hops + 1, 1 << 20);
    // The larger of 1/hops and a 0.4 s one-pole step (0.0263 at hopRate 93.75), so the means are
    // plain averages for about the first 38 hops. They are updated after scoring, so each hop is
    // judged against earlier hops only.
    const auto weight = std::max (1.0f / (float) baseline.hops, 1.0f - std::exp (-1.0f / (0.4f * hopRate)));
    baseline.crestPeak += weight * (crestReading - baseline.crestPeak);
    baseline.riserShare += weight * (riserShare - baseline.riserShare);
    return strength;
}

TransientGuardResult applyTransientGuard (float attack, float release, float transientGuard, float env) noexcept
{
    // Below 0.5 the guard protects (full at 0); above 0.5 it adds punch (full at 1); at exactly
    // 0.5 all outputs leave attack, release and depth unchanged.
    const auto g = clampValue (transientGuard, 0.0f, 1.0f);
    const auto protect = clampValue (1.0f - 2.0f * g, 0.0f, 1.0f);
    const auto punch = clampValue (2.0f * g - 1.0f, 0.0f, 1.0f);

    TransientGuardResult r {};

    // With punch the attack value is scaled down by up to 96% at env 1; otherwise protection moves
    // it toward 1, capped at 0.99.
    if (punch > 0.01f)
        r.attack = attack * (1.0f - 0.96f * punch * env);
    else
        r.attack = clampValue (attack + 0.95f * protect * env * (1.0f - attack), 0.0f, 0.99f);

    r.release = release * (1.0f - 0.97f * protect * env);
    r.scoreBoost = 6.5f * punch * env;
    // At g = 0 and env = 1 depth keeps only 0.4%; at g = 1 and env = 1 it is multiplied by 2.35
    // and the score boost is 6.5.
    r.depthFactor = (1.0f - 0.996f * protect * env) * (1.0f + 1.35f * punch * env);
    return r;
}

//==============================================================================
DepthMode depthMode (float depth, int depthOverdrive) noexcept
{
    // Depth beyond 1 ("over") raises the first value and lowers the second (the threshold shift);
    // modes 0 and the default also raise the third. With depth 1.5 mode 0 gives 1.6375, -1.3 and
    // 1.5.
    const auto d = clampValue (depth, 0.0f, 2.0f);
    const auto over = clampValue (d - 1.0f, 0.0f, 1.0f);

    switch (depthOverdrive)
    {
        case 0:
            return { d + 0.55f * over * over, -2.6f * over, 1.0f + over };
        case 1:
            return { d + 0.65f * over, -2.8f * over, 1.0f };
        default:
            // The default mode lowers the threshold even below depth 1.
            return { 1.65f * d + 0.35f * over,
                     -1.6f * std::min (d, 1.0f) - 1.6f * over,
                     1.0f + clampValue (0.5f * d, 0.0f, 1.0f) };
    }
}

ChannelWeights channelWeights (float msBalance) noexcept
{
    // Left/right processing weights both channels equally.
    if (! isMidSide (msBalance))
        return { 1.0f, 1.0f };

    const auto b = clampValue (msBalance, -1.0f, 1.0f);
    // Positive balance drops the first channel to 0 at +1 and raises the second to 1.45; negative
    // balance mirrors this. At +0.5 the weights are 0.33 and 1.225.
    const auto w0 = b > 0.0f ? std::pow (1.0f - b, 1.6f) : 1.0f - 0.45f * b;
    const auto w1 = b < 0.0f ? std::pow (1.0f + b, 1.6f) : 1.0f + 0.45f * b;
    return { w0, w1 };
}

float effectiveStereoLink (float stereoLink, bool midSide, ChannelWeights weights) noexcept
{
    auto link = std::min (stereoLink, 1.0f);

    // Written as a negated test so a NaN link also returns 0.
    if (! (link > 0.005f))
        return 0.0f;

    if (midSide)
    {
        // A nearly muted mid or side channel switches the link off; otherwise the link shrinks
        // with the weaker weight.
        if (! (weights.w0 > 0.05f && weights.w1 > 0.05f))
            return 0.0f;

        link *= std::min (weights.w0, weights.w1);
    }

    return link;
}

//==============================================================================
float lowFrequencyFocus (float f, bool sub500AdaptiveFocus) noexcept
{
    // With the adaptive sub-500 flag set, every frequency gets full focus.
    if (sub500AdaptiveFocus)
        return 1.0f;

    // 0 up to 500 Hz, then a smoothstep over 0.556 octaves that reaches 1 near 735 Hz.
    return f <= 500.0f ? 0.0f : smoothstep (clampValue (std::log2 (f / 500.0f) / 0.5555555f, 0.0f, 1.0f));
}

NodeRole nodeRole (const EqNode& node) noexcept
{
    if (! node.active || node.bypassed)
        return NodeRole::none;

    switch (node.type)
    {
        case EqNodeType::lowCut:
            return NodeRole::lowCutFactor;

        case EqNodeType::bell:
        case EqNodeType::highShelf:
            // Bells and shelves with less than 0.01 of gain are skipped.
            return std::abs (node.gain) >= 0.01f ? NodeRole::eqTerm : NodeRole::none;

        default:
            return NodeRole::none;
    }
}

float nodeCurveValue (float f, const EqNode& node) noexcept
{
    const auto fc = node.freq;

    switch (node.type)
    {
        case EqNodeType::lowCut:
            // A cut at 22 Hz or below counts as off and passes everything.
            if (fc <= 22.0f)
                return 1.0f;

            if (f <= fc)
                return 0.0f;

            // Rises from 0 at fc to 1 over 0.75/q octaves, kept within 0.18..1.8 octaves.
            return smoothstep (clampValue (std::log2 (f / fc) / clampValue (0.75f / std::max (node.q, 0.35f), 0.18f, 1.8f), 0.0f, 1.0f));

        case EqNodeType::bell:
            // A gain-high bell 1/q octaves wide in log frequency; a gain of 6 at q 1 gives 3.64
            // one octave from the centre.
            return node.gain * gaussian (std::log2 (std::max (f, 10.0f) / std::max (fc, 10.0f)) / clampValue (1.0f / std::max (node.q, 0.25f), 0.1f, 3.5f));

        case EqNodeType::highShelf:
            // A logistic step in octaves around the corner, half the gain at the corner, steeper
            // as q rises.
            return node.gain / (1.0f + std::exp (-clampValue (2.4f * node.q, 1.0f, 9.0f) * std::log2 (std::max (f, 10.0f) / std::max (fc, 40.0f))));

        default:
            return 0.0f;
    }
}

NodeSteering nodeSteering (float f, const EqNode* nodes, int numNodes, bool sub500AdaptiveFocus) noexcept
{
    // Low cuts multiply the focus factor, while bells and shelves add to one EQ sum that is
    // clamped to -18..+14 dB.
    auto protectLow = lowFrequencyFocus (f, sub500AdaptiveFocus);
    auto eq = 0.0f;

    for (int i = 0; i < numNodes; ++i)
    {
        switch (nodeRole (nodes[i]))
        {
            case NodeRole::lowCutFactor: protectLow *= nodeCurveValue (f, nodes[i]); break;
            case NodeRole::eqTerm:       eq += nodeCurveValue (f, nodes[i]); break;
            case NodeRole::none:         break;
        }
    }

    return { clampValue (eq, -18.0f, 14.0f), protectLow };
}

HopShape makeHopShape (const DspParameters& params, float scoreBoost, float transientDepth) noexcept
{
    HopShape h;
    h.sharp = clampValue (params.sharpness, 0.0f, 1.0f);
    h.depth = clampValue (params.depth, 0.0f, 2.0f);

    const auto mode = depthMode (h.depth, params.depthOverdrive);
    h.eff = mode.eff;
    h.slope = params.hardMode ? 1.8f : 1.18f;
    h.kneeBase = params.hardMode ? 1.8f : 4.4f;
    h.threshold = std::max (0.25f, 1.1f + 8.4f * params.selectivity + mode.thrShift);
    // The ceiling is negated and clamped to 3..18 dB, then scaled by the mode; a ceiling of -12
    // with a multiplier of 1 gives a maximum cut of 12.
    h.maxCut = clampValue (mode.mult * clampValue (-params.adaptiveCeilingDb, 3.0f, 18.0f), 3.0f, 36.0f);
    h.baseCut = std::min (h.eff, 1.0f) * h.maxCut;

    // s is 0 at sharpness 0.35, 1 at 1, and negative (down to -0.54) below 0.35.
    h.s = (h.sharp - 0.35f) / 0.65f;
    h.e0 = 1.0f - 0.14f * h.sharp;
    h.e1 = 1.0f + 0.48f * h.s;
    h.e2 = 1.8f + 1.5f * h.sharp;
    h.e3 = 1.0f + 0.45f * h.s;

    h.scoreBoost = scoreBoost;
    h.transientDepth = transientDepth;
    return h;
}

namespace
{
/** log2 of a positive normal float, through the branch-free logarithm, so that row loops vectorise. */
inline float binaryLog (float x) noexcept { return naturalLog (x) * 1.44269504f; }
} // namespace

TULMARA_AVX2_CLONES
void nodeCurveRow (const float* __restrict frequencies, int first, int last, const EqNode& node, float* __restrict out) noexcept
{
    const auto fc = node.freq;

    switch (node.type)
    {
        case EqNodeType::lowCut:
        {
            const auto width = clampValue (0.75f / std::max (node.q, 0.35f), 0.18f, 1.8f);

            for (int k = first; k <= last; ++k)
            {
                const auto f = frequencies[k];
                const auto rising = smoothstep (clampValue (binaryLog (f / fc) / width, 0.0f, 1.0f));
                // The rising value is computed for every bin and then chosen, so the loop has no
                // branch; with fc at 22 Hz or below it is thrown away.
                out[k] = fc <= 22.0f ? 1.0f : (f <= fc ? 0.0f : rising);
            }

            break;
        }

        case EqNodeType::bell:
        {
            const auto centre = std::max (fc, 10.0f);
            const auto width = clampValue (1.0f / std::max (node.q, 0.25f), 0.1f, 3.5f);

            for (int k = first; k <= last; ++k)
            {
                const auto u = binaryLog (std::max (frequencies[k], 10.0f) / centre) / width;
                out[k] = node.gain * naturalExp (-0.5f * u * u);
            }

            break;
        }

        case EqNodeType::highShelf:
        {
            const auto corner = std::max (fc, 40.0f);
            const auto slope = clampValue (2.4f * node.q, 1.0f, 9.0f);

            for (int k = first; k <= last; ++k)
                out[k] = node.gain / (1.0f + naturalExp (-slope * binaryLog (std::max (frequencies[k], 10.0f) / corner)));

            break;
        }

        default:
            // Unknown node types fill the row with zeros.
            for (int k = first; k <= last; ++k)
                out[k] = 0.0f;

            break;
    }
}

TULMARA_AVX2_CLONES
void auditionGainRow (const float* __restrict frequencies, int first, int last, const EqNode& node, float blendGain,
                      bool invert, float* __restrict out) noexcept
{
    // The mix is kept at 10..100%, so the audition filter always acts.
    const auto blend = clampValue (blendGain, 0.1f, 1.0f);
    const auto bw = clampValue (0.85f / std::max (node.q, 0.3f), 0.08f, 1.8f);
    const auto centre = std::max (node.freq, 10.0f);
    // Normal mode passes the band (1 at the centre, 0.04 far away); inverted mode notches it (0.06
    // at the centre, 1 far away).
    const auto depth = invert ? -0.94f : 0.96f;
    const auto floor = invert ? 1.0f : 0.04f;

    for (int k = first; k <= last; ++k)
    {
        const auto u = binaryLog (std::max (frequencies[k], 10.0f) / centre) / bw;
        const auto g = floor + depth * naturalExp (-0.5f * u * u);
        // Mixes toward 1 by blend; at blend 0.5 the far gain in normal mode is 0.52.
        out[k] = 1.0f + blend * (g - 1.0f);
    }
}

//==============================================================================
float auditionGain (float f, const EqNode& node, float blendGain, bool invert) noexcept
{
    // The scalar form of auditionGainRow for one frequency, using std::log2 and std::exp.
    const auto blend = clampValue (blendGain, 0.1f, 1.0f);
    const auto bw = clampValue (0.85f / std::max (node.q, 0.3f), 0.08f, 1.8f);
    const auto band = gaussian (std::log2 (std::max (f, 10.0f) / std::max (node.freq, 10.0f)) / bw);
    const auto g = invert ? 1.0f - 0.94f * band : 0.04f + 0.96f * band;
    return 1.0f + blend * (g - 1.0f);
}
} // namespace ResonanceFormulas
