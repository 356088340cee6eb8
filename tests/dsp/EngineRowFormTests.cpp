#include "EngineTestSignals.h"

#include "dsp/ResonanceFormulas.h"
#include "dsp/FftTransform.h"

#include <gtest/gtest.h>

using namespace EngineTestSignals;
using namespace ResonanceFormulas;

namespace
{
constexpr int numBins = ResonanceEngine::numBins;

/** One hop's levels and reference levels of a channel, worked out the plain way, bin by bin as the
    detection rule states them (window sums in double, a division per mean). */
struct HopRows
{
    float level[numBins] {};
    float wideDb[numBins] {};
    float narrowDb[numBins] {};
};

void analyse (const std::vector<float>& x, size_t end, const ResonanceEngine& tables, SpectralTransform& transform, HopRows& rows)
{
    auto* frame = transform.timeData();

    for (int j = 0; j < ResonanceEngine::fftSize; ++j)
        frame[j] = x[end - ResonanceEngine::fftSize + (size_t) j] * analysisWindow (j);

    transform.forward();
    const auto* spectrum = transform.spectrumData();
    std::vector<double> power (numBins, 0.0);
    rows.level[0] = -100.0f;

    for (int k = 1; k < numBins; ++k)
    {
        const auto re = spectrum[2 * k], im = spectrum[2 * k + 1];
        const auto p = 4.0f * (re * re + im * im);
        power[(size_t) k] = p;
        rows.level[k] = levelFromPower (p);
    }

    const auto windowDb = [&] (int k, ResonanceEngine::BinRange range, int reach)
    {
        const auto lo = std::max (1, std::min (range.lo, k - reach));
        const auto hi = std::min (numBins - 1, std::max (range.hi, k + reach));
        const auto guardLo = std::max (k, 3) - 2;
        const auto guardHi = std::min (k, 1021) + 2;
        double sum = 0.0;

        for (int j = lo; j <= hi; ++j)
            if (j < guardLo || j > guardHi)
                sum += power[(size_t) j];

        const auto count = std::max (hi - lo + 1 - (guardHi - guardLo + 1), 1);
        return levelFromPower ((float) (sum / count));
    };

    for (int k = 1; k < numBins; ++k)
    {
        rows.narrowDb[k] = windowDb (k, tables.getNarrowRange (k), 4);
        rows.wideDb[k] = windowDb (k, tables.getWideRange (k), 6);
    }
}

/** The per-bin rule as written: skip gates, persistence, score, then targetGainFromScore (whose
    sharpness shaping takes std::pow). */
BinDecision plainDecision (const HopRows& rows, int k, const NodeSteering& steering, float earWeightValue,
                           float persistence, float weight, const HopShape& shape)
{
    const auto l = rows.level[k];
    const auto cut = std::max (0.0f, -steering.eqDb);
    const auto boost = std::max (0.0f, steering.eqDb);
    const auto boostKeep = std::pow (1.0f - std::clamp (boost / 11.6f, 0.0f, 1.0f), 2.0f);

    if (l < -72.0f || boostKeep <= 0.00001f || (cut <= 0.02f && shape.depth <= 0.0001f))
        return { 0.0f, 0.85f * persistence };

    const auto ref = rows.wideDb[k] + shape.sharp * (rows.narrowDb[k] - rows.wideDb[k]);
    const auto excess = l - ref;
    const auto prominence = l - 0.5f * (rows.level[k - 1] + rows.level[std::min (k, 1022) + 1]);
    const auto p = excess > 2.2f ? std::min (0.82f * persistence + 0.24f, 1.0f) : 0.86f * persistence;
    const auto score = binScore (excess, prominence, p, earWeightValue, cut, boost, shape);
    return { targetGainFromScore (score, cut, boost, steering.protectLow, boostKeep, weight, shape), p };
}

struct Setting
{
    const char* name;
    float depth, sharpness, selectivity;
    bool hardMode;
    float scoreBoost, transientDepth, weight;
    std::vector<EqNode> nodes;
};
} // namespace

/** The branch-free row form of the per-bin decision, which the engine runs, against the plain form
    over many hops of the engine's test signals: every target within 1e-3 dB, every persistence the
    same. */
TEST (EngineRowForm, DecisionsMatchThePlainPerBinRule)
{
    auto tables = makeEngine();
    auto transform = std::make_unique<SpectralTransform>();
    transform->prepare();

    const Stereo signals[] = {
        tonesInNoise (48000, { 3000.0, 800.0 }, 0.3f, 0.1f, 11),
        tonesInNoise (48000, { 150.0, 1200.0, 6500.0, 12000.0 }, 0.2f, 0.02f, 12),
        tonesInNoise (48000, {}, 0.0f, 0.5f, 13), // loud white noise
    };

    const Setting settings[] = {
        { "typical", 1.0f, 0.5f, 0.3f, false, 0.0f, 1.0f, 1.0f, {} },
        { "sharp, hard, deep", 2.0f, 1.0f, 0.0f, true, 0.0f, 1.0f, 1.0f, {} },
        { "wide, transient punch", 1.5f, 0.0f, 0.5f, false, 6.5f, 2.35f, 1.45f, {} },
        { "nodes cut and boost", 0.6f, 0.8f, 0.2f, false, 0.0f, 0.4f, 1.0f,
          { makeNode (EqNodeType::bell, 3000.0f, -12.0f, 2.0f), makeNode (EqNodeType::bell, 800.0f, 6.0f, 1.0f),
            makeNode (EqNodeType::highShelf, 9000.0f, -5.0f, 1.0f), makeNode (EqNodeType::lowCut, 120.0f, 0.0f, 1.0f) } },
        { "depth 0, one cutting node", 0.0f, 0.7f, 0.5f, false, 0.0f, 1.0f, 1.0f,
          { makeNode (EqNodeType::bell, 1200.0f, -9.0f, 1.0f) } },
    };

    HopRows rows;
    int shapedBins = 0;

    for (const auto& setting : settings)
    {
        DspParameters p;
        p.depth = setting.depth;
        p.sharpness = setting.sharpness;
        p.selectivity = setting.selectivity;
        p.hardMode = setting.hardMode;
        const auto shape = makeHopShape (p, setting.scoreBoost, setting.transientDepth);

        std::vector<NodeSteering> steering (numBins);

        for (int k = 1; k < numBins; ++k)
            steering[(size_t) k] = nodeSteering (tables->getBinFrequency (k), setting.nodes.data(), (int) setting.nodes.size(), false);

        for (const auto& signal : signals)
        {
            std::vector<float> rowPersistence (numBins, 0.0f), plainPersistence (numBins, 0.0f);

            for (size_t end = 2048; end <= signal.size(); end += 512)
            {
                analyse (signal.left, end, *tables, *transform, rows);

                for (int k = 1; k < numBins; ++k)
                {
                    const auto& s = steering[(size_t) k];
                    const auto terms = nodeTerms (s.eqDb);
                    const auto above = rows.level[std::min (k, 1022) + 1];
                    const auto row = decideBin (rows.level[k], rows.level[k - 1], above, rows.wideDb[k], rows.narrowDb[k],
                                                terms.cut, terms.boost, terms.boostKeep, s.protectLow,
                                                tables->getEarWeight (k), rowPersistence[(size_t) k], setting.weight, shape);
                    const auto plain = plainDecision (rows, k, s, tables->getEarWeight (k), plainPersistence[(size_t) k],
                                                      setting.weight, shape);

                    ASSERT_EQ (row.persistence, plain.persistence) << setting.name << ", bin " << k;

                    // Hops too blunt for the sharpness shaping may leave it out: the same to the bit.
                    if (shape.sharp <= 0.35f)
                    {
                        const auto unshaped = decideBin<false> (rows.level[k], rows.level[k - 1], above, rows.wideDb[k], rows.narrowDb[k],
                                                                terms.cut, terms.boost, terms.boostKeep, s.protectLow,
                                                                tables->getEarWeight (k), rowPersistence[(size_t) k], setting.weight, shape);
                        ASSERT_EQ (unshaped.targetDb, row.targetDb) << setting.name << ", bin " << k;
                        ASSERT_EQ (unshaped.persistence, row.persistence) << setting.name << ", bin " << k;
                    }

                    ASSERT_NEAR (row.targetDb, plain.targetDb, 1.0e-3f) << setting.name << ", bin " << k;
                    shapedBins += plain.targetDb < -0.01f ? 1 : 0;

                    rowPersistence[(size_t) k] = row.persistence;
                    plainPersistence[(size_t) k] = plain.persistence;
                }
            }
        }
    }

    // The comparison covered real cuts, not only bins left alone.
    EXPECT_GT (shapedBins, 10000);
}

TEST (EngineRowForm, ExponentialMatchesTheLibrary)
{
    // Every argument the engine takes it of: bin gains (-72 dB and up) and powers of 1e-30..1.
    for (auto x = -87.0f; x <= 0.0f; x += 0.00731f)
    {
        const auto expected = std::exp ((double) x);
        ASSERT_NEAR (naturalExp (x), expected, 3.0e-7 * expected) << x;
    }

    EXPECT_EQ (naturalExp (0.0f), 1.0f);
    EXPECT_NEAR (naturalExp (88.0f), std::exp (88.0), 3.0e-7 * std::exp (88.0));
    EXPECT_NEAR (naturalExp (-200.0f), std::exp (-87.0), 3.0e-7 * std::exp (-87.0)); // clamped
}

/** Node curves and audition gains taken a row at a time against the per-bin forms, at every bin
    of three sample rates and over the whole range of each node's controls. 2e-6 dB in a node curve
    moves a target by less than 1e-4 dB (the steepest rule, the deep cut, adds 38 dB per dB of cut). */
TEST (EngineRowForm, NodeCurvesAndAuditionMatchThePerBinForms)
{
    std::vector<EqNode> nodes;

    for (const auto freq : { 20.0f, 22.0f, 23.0f, 180.0f, 1000.0f, 5000.0f, 19000.0f })
        for (const auto q : { 0.3f, 1.0f, 8.0f })
            for (const auto type : { EqNodeType::lowCut, EqNodeType::bell, EqNodeType::highShelf })
                nodes.push_back (makeNode (type, freq, type == EqNodeType::lowCut ? 0.0f : (freq > 1000.0f ? -12.0f : 9.5f), q));

    std::vector<float> row (numBins);

    for (const auto rate : { 22050.0, 48000.0, 192000.0 })
    {
        auto tables = makeEngine (rate);
        std::vector<float> frequencies (numBins);

        for (int k = 0; k < numBins; ++k)
            frequencies[(size_t) k] = tables->getBinFrequency (k);

        for (const auto& node : nodes)
        {
            nodeCurveRow (frequencies.data(), 1, numBins - 1, node, row.data());

            for (int k = 1; k < numBins; ++k)
                ASSERT_NEAR (row[(size_t) k], nodeCurveValue (frequencies[(size_t) k], node), 2.0e-6f)
                    << "type " << (int) node.type << " at " << node.freq << " Hz, q " << node.q << ", bin " << k;

            for (const auto invert : { false, true })
            {
                auditionGainRow (frequencies.data(), 1, numBins - 1, node, 0.75f, invert, row.data());

                for (int k = 1; k < numBins; ++k)
                    ASSERT_NEAR (row[(size_t) k], auditionGain (frequencies[(size_t) k], node, 0.75f, invert), 1.0e-6f) << k;
            }
        }
    }
}
