/*
 * Implements the whole-row hop steps over bins 1..1023: dB levels from powers, one attack and
 * release step that also returns the deepest cut, dB to linear gains, and the per-bin detection
 * decision. No function here reads or writes bin 0 of its output rows. decideRow chooses one of
 * two compiled versions of the decision loop once per row from the sharpness, so no bin pays for
 * that choice.
 */
#include "HopRows.h"

#include <algorithm>
#include <cstring>

using namespace ResonanceFormulas;

namespace HopRows
{
namespace
{
// Every loop starts at 1, so the DC bin is left to the caller.
constexpr int numBins = 1024;
} // namespace

TULMARA_AVX2_CLONES
void levelsFromPowers (const float* powers, float* levels) noexcept
{
    for (int k = 1; k < numBins; ++k)
        levels[k] = levelFromPower (powers[k]);
}

TULMARA_AVX2_CLONES
float followTargets (const float* __restrict target, float* __restrict applied, float attack, float release) noexcept
{
    for (int k = 1; k < numBins; ++k)
    {
        // A target below the applied gain is a deepening cut and takes the attack coefficient.
        // Example: applied -3, target -6, attack 0.5 gives 0.5 * -3 + 0.5 * -6 = -4.5.
        const auto coef = target[k] < applied[k] ? attack : release;
        applied[k] = coef * applied[k] + (1.0f - coef) * target[k];
    }

    // Eight running maxima side by side, then the largest of them: a maximum does not depend on the
    // order it is taken in.
    using Float8 = float __attribute__ ((vector_size (32)));
    // The lanes start at 0, so boosts never count and the result is 0 when nothing is cut. The
    // blocks start at 1, 9, ..., 1009 and cover bins 1..1016; the scalar tail covers 1017..1023.
    Float8 lanes {};
    int k = 1;

    for (; k + 7 < numBins; k += 8)
    {
        Float8 cut;
        std::memcpy (&cut, applied + k, sizeof (cut));
        // Negated so that a cut of -6 dB becomes 6, and the deepest cut is the largest value.
        cut = -cut;
        lanes = lanes < cut ? cut : lanes; // as std::max
    }

    auto deepest = 0.0f;

    for (; k < numBins; ++k)
        deepest = std::max (deepest, -applied[k]);

    for (int lane = 0; lane < 8; ++lane)
        deepest = std::max (deepest, lanes[lane]);

    return deepest;
}

TULMARA_AVX2_CLONES
void gainsFromDb (const float* __restrict db, float* __restrict gains) noexcept
{
    // 0.115129255 is ln(10) / 20, so exp (dB * 0.115129255) equals 10^(dB / 20). Example: -6 dB
    // gives about 0.501.
    for (int k = 1; k < numBins; ++k)
        gains[k] = naturalExp (db[k] * 0.115129255f);
}

namespace
{
// sharpShaping is a template argument, so each instantiation has its branch fixed at compile time.
template <bool sharpShaping>
inline __attribute__ ((always_inline)) void decideBins (const BinRows& rows, int first, int last, const float* __restrict levelAbove,
                                                        float* __restrict target, float* __restrict persistence, float weight,
                                                        const HopShape& shape) noexcept
{
    // The rows are copied into __restrict locals to promise the compiler that they do not overlap
    // the written rows, which lets the loop run several bins at once.
    const float* __restrict level = rows.level;
    const float* __restrict wideRef = rows.wideRefDb;
    const float* __restrict narrowRef = rows.narrowRefDb;
    const float* __restrict cut = rows.cut;
    const float* __restrict boost = rows.boost;
    const float* __restrict boostKeep = rows.boostKeep;
    const float* __restrict protectLow = rows.protectLow;
    const float* __restrict ear = rows.earWeight;

    for (int k = first; k <= last; ++k)
    {
        // level[k - 1] reads bin 0 when first is 1. levelAbove is indexed from first, not from 0.
        const auto d = decideBin<sharpShaping> (level[k], level[k - 1], levelAbove[k - first], wideRef[k], narrowRef[k], cut[k],
                                                boost[k], boostKeep[k], protectLow[k], ear[k], persistence[k], weight, shape);
        target[k] = d.targetDb;
        persistence[k] = d.persistence;
    }
}

} // namespace

TULMARA_AVX2_CLONES
void decideRow (const BinRows& rows, int first, int last, const float* __restrict levelAbove,
                float* __restrict target, float* __restrict persistence, float weight, HopShape shape) noexcept
{
    // The sharpness threshold picks the instantiation once for the whole row.
    if (shape.sharp > 0.35f)
        decideBins<true> (rows, first, last, levelAbove, target, persistence, weight, shape);
    else
        decideBins<false> (rows, first, last, levelAbove, target, persistence, weight, shape);
}
} // namespace HopRows
