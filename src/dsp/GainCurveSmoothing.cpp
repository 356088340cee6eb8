#include "GainCurveSmoothing.h"

#include "ResonanceFormulas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GainCurveSmoothing
{
namespace
{
constexpr int lastBin = numBins - 1;

void copyBack (float* row, Workspace& ws) noexcept
{
    ws.scratch[0] = 0.0f;
    std::memcpy (row, ws.scratch, sizeof (ws.scratch));
}
} // namespace

RaisedCosineTables::RaisedCosineTables() noexcept
{
    for (int w = 0; w <= maxWidthHalfWidth; ++w)
    {
        for (int d = 0; d <= maxWidthHalfWidth; ++d)
        {
            const auto value = (float) (0.5 * (1.0 + std::cos (3.14159265358979323846 * d / (w + 1))));
            h[w][d] = value;
            hSquared[w][d] = value * value;
            hPow15[w][d] = std::pow (value, 1.5f);
        }

        for (int i = 0; i <= 2 * w; ++i)
        {
            auto upTo = 0.0f, from = 0.0f;

            for (int d = -w; d <= i - w; ++d)
                upTo += h[w][std::abs (d)];

            for (int d = i - w; d <= w; ++d)
                from += h[w][std::abs (d)];

            weightUpTo[w][i] = upTo;
            weightFrom[w][i] = from;
        }
    }
}

int widthPassHalfWidth (int bin, float sharp) noexcept
{
    return std::clamp (ResonanceFormulas::roundHalfAway ((3.0f + 0.075f * (float) bin) * (1.0f - sharp)), 1, maxWidthHalfWidth);
}

int shoulderPassHalfWidth (int bin, float curveSmooth) noexcept
{
    return std::clamp (ResonanceFormulas::roundHalfAway ((1.2f + 0.03f * (float) bin) * curveSmooth), 1, maxShoulderHalfWidth);
}

namespace
{
/** Next run of consecutive bins from `first` on that share a half-width; returns its last bin. */
int runEnd (const int* halfWidth, int first) noexcept
{
    auto last = first;

    while (last < lastBin && halfWidth[last + 1] == halfWidth[first])
        ++last;

    return last;
}

/** Eight floats (GCC and Clang vector extension): one AVX register in the AVX2 versions of the
    passes, two SSE registers in the baseline ones. */
using Float8 = float __attribute__ ((vector_size (32)));

// The helpers below pass eight-float vectors by value; they are always inlined, so the calling
// convention that the compiler warns about is never used.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

#define TULMARA_INLINE inline __attribute__ ((always_inline))

TULMARA_INLINE Float8 load8 (const float* p) noexcept
{
    Float8 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

TULMARA_INLINE void store8 (float* p, Float8 v) noexcept { std::memcpy (p, &v, sizeof (v)); }
/** x in every lane. Built by arithmetic rather than as a braced list, which GCC assembles through
    the stack; adding 0 keeps every value but -0, and no caller passes -0. */
TULMARA_INLINE Float8 splat8 (float x) noexcept { return Float8 {} + x; }
TULMARA_INLINE Float8 min8 (Float8 a, Float8 b) noexcept { return b < a ? b : a; } // as std::min

/** Width-pass taps of one bin, any position (the row's ends cut its window short). */
TULMARA_INLINE void widthTapsOfBin (const float* t, const float* h, const float* h2, int k, int w,
                                    float* sum, float* weight, float* deepest) noexcept
{
    float s = 0.0f, wt = 0.0f, deep = deepest[k];

    for (int d = -w; d <= w; ++d)
    {
        const auto v = t[k + d];
        s += h[std::abs (d)] * v;
        wt += h[std::abs (d)];
        deep = std::min (deep, h2[std::abs (d)] * v);
    }

    sum[k] = s;
    weight[k] = wt;
    deepest[k] = deep;
}

/** The same for 8 x N bins from k0 whose windows lie wholly inside the row, in registers. They all
    take every tap, so they share one weight sum. */
template <int N>
TULMARA_INLINE void widthTapsOfBlock (const float* t, const float* h, const float* h2, int k0, int w,
                                      float* sum, float* weight, float* deepest) noexcept
{
    Float8 s[N] {}, deep[N];
    auto wt = 0.0f;

    for (int n = 0; n < N; ++n)
        deep[n] = load8 (deepest + k0 + 8 * n);

    for (int d = -w; d <= w; ++d)
    {
        const auto hd = splat8 (h[std::abs (d)]);
        const auto h2d = splat8 (h2[std::abs (d)]);
        wt += h[std::abs (d)];

        for (int n = 0; n < N; ++n)
        {
            const auto v = load8 (t + k0 + d + 8 * n);
            s[n] += hd * v;
            deep[n] = min8 (deep[n], h2d * v);
        }
    }

    for (int n = 0; n < N; ++n)
    {
        store8 (sum + k0 + 8 * n, s[n]);
        store8 (weight + k0 + 8 * n, splat8 (wt));
        store8 (deepest + k0 + 8 * n, deep[n]);
    }
}

TULMARA_INLINE void shoulderTapsOfBin (const float* t, const float* h, int k, int w, float* deepest) noexcept
{
    auto deep = deepest[k];

    for (int d = -w; d <= w; ++d)
        deep = std::min (deep, t[k + d] * h[std::abs (d)]);

    deepest[k] = deep;
}

template <int N>
TULMARA_INLINE void shoulderTapsOfBlock (const float* t, const float* h, int k0, int w, float* deepest) noexcept
{
    Float8 deep[N];

    for (int n = 0; n < N; ++n)
        deep[n] = load8 (deepest + k0 + 8 * n);

    for (int d = -w; d <= w; ++d)
    {
        const auto hd = splat8 (h[std::abs (d)]);

        for (int n = 0; n < N; ++n)
            deep[n] = min8 (deep[n], load8 (t + k0 + d + 8 * n) * hd);
    }

    for (int n = 0; n < N; ++n)
        store8 (deepest + k0 + 8 * n, deep[n]);
}

/** Splits a run of bins sharing a half-width into blocks of sixteen and eight bins, and single bins
    when the run is shorter than eight. The rest of a longer run goes as one more block reaching back
    over bins already done: a bin done twice comes out the same (its sums are rewritten, its minimum
    taken again over the same taps). Every bin takes its taps in increasing order whichever way it
    goes, so the sums do not depend on the split. */
template <typename Bin, typename Block16, typename Block8>
TULMARA_INLINE void forRunParts (int first, int last, Bin&& bin, Block16&& block16, Block8&& block8) noexcept
{
    auto k = first;

    if (last - first + 1 >= 8)
    {
        for (; k + 15 <= last; k += 16)
            block16 (k);

        for (; k + 7 <= last; k += 8)
            block8 (k);

        if (k <= last)
        {
            block8 (last - 7);
            k = last + 1;
        }
    }

    for (; k <= last; ++k)
        bin (k);
}

/** Copies bins 1..1023 of the row between zeros: every tap of every window lies inside. Since every
    value of a row is at most 0 and every weight positive, a zero tap adds nothing to a sum (x + 0 is
    x) and never lowers a minimum, so each bin sees only the taps inside the row. Returns the row's
    bin 0 in the copy. */
const float* padRow (const float* row, Workspace& ws) noexcept
{
    constexpr auto pad = maxWidthHalfWidth;
    std::fill (ws.padded, ws.padded + pad + 1, 0.0f);
    std::memcpy (ws.padded + pad + 1, row + 1, (size_t) lastBin * sizeof (float));
    std::fill (ws.padded + pad + numBins, std::end (ws.padded), 0.0f);
    return ws.padded + pad;
}

#pragma GCC diagnostic pop

void threeTap (const float* __restrict t, float* __restrict out, float amount) noexcept
{
    for (int k = 1; k < lastBin; ++k)
        out[k] = t[k] + amount * (0.25f * t[k - 1] + 0.5f * t[k] + 0.25f * t[k + 1] - t[k]);

    out[lastBin] = t[lastBin];
}

void fullThreeTap (const float* __restrict t, float* __restrict out) noexcept
{
    for (int k = 1; k < lastBin; ++k)
        out[k] = 0.25f * t[k - 1] + 0.5f * t[k] + 0.25f * t[k + 1];

    out[lastBin] = t[lastBin];
}
} // namespace

TULMARA_AVX2_CLONES
void widthPass (float* row, float sharp, const RaisedCosineTables& tables, Workspace& ws) noexcept
{
    const auto amount = 1.0f - sharp;

    if (! (amount > 0.02f))
        return;

    for (int k = 1; k <= lastBin; ++k)
    {
        ws.halfWidth[k] = widthPassHalfWidth (k, sharp);
        ws.deepest[k] = row[k];
    }

    const auto* t = padRow (row, ws);

    for (int first = 1; first <= lastBin;)
    {
        const auto last = runEnd (ws.halfWidth, first);
        const auto w = ws.halfWidth[first];
        const auto* h = tables.h[w];
        const auto* h2 = tables.hSquared[w];
        forRunParts (first, last,
                     [&] (int k) { widthTapsOfBin (t, h, h2, k, w, ws.sum, ws.weight, ws.deepest); },
                     [&] (int k0) { widthTapsOfBlock<2> (t, h, h2, k0, w, ws.sum, ws.weight, ws.deepest); },
                     [&] (int k0) { widthTapsOfBlock<1> (t, h, h2, k0, w, ws.sum, ws.weight, ws.deepest); });
        first = last + 1;
    }

    // A window cut short by an end of the row weighs only the taps inside it. Half-widths grow by
    // at most one bin per bin, so the cut windows sit together at the two ends.
    for (int k = 1; k <= lastBin && k - ws.halfWidth[k] < 1; ++k)
        ws.weight[k] = tables.weightFrom[ws.halfWidth[k]][1 - k + ws.halfWidth[k]];

    for (int k = lastBin; k >= 1 && k + ws.halfWidth[k] > lastBin; --k)
        ws.weight[k] = tables.weightUpTo[ws.halfWidth[k]][lastBin - k + ws.halfWidth[k]];

    for (int k = 1; k <= lastBin; ++k)
    {
        const auto average = ws.sum[k] / std::max (ws.weight[k], 0.00001f);
        ws.scratch[k] = row[k] + amount * (0.45f * average + 0.55f * ws.deepest[k] - row[k]);
    }

    copyBack (row, ws);
}

TULMARA_AVX2_CLONES
void shoulderPass (float* row, float curveSmooth, const RaisedCosineTables& tables, Workspace& ws) noexcept
{
    const auto cs = curveSmooth;

    if (! (cs > 0.01f))
        return;

    for (int k = 1; k <= lastBin; ++k)
    {
        ws.halfWidth[k] = shoulderPassHalfWidth (k, cs);
        ws.deepest[k] = row[k];
    }

    // A neighbour only lowers the minimum when it is deeper than it; since every value is at most 0
    // and every weight at most 1, an unconditional minimum gives the same result.
    const auto* t = padRow (row, ws);

    for (int first = 1; first <= lastBin;)
    {
        const auto last = runEnd (ws.halfWidth, first);
        const auto w = ws.halfWidth[first];
        const auto* h = tables.hPow15[w];
        forRunParts (first, last,
                     [&] (int k) { shoulderTapsOfBin (t, h, k, w, ws.deepest); },
                     [&] (int k0) { shoulderTapsOfBlock<2> (t, h, k0, w, ws.deepest); },
                     [&] (int k0) { shoulderTapsOfBlock<1> (t, h, k0, w, ws.deepest); });
        first = last + 1;
    }

    for (int k = 1; k <= lastBin; ++k)
        ws.scratch[k] = row[k] + cs * (ws.deepest[k] - row[k]);

    copyBack (row, ws);
}

void threeTapPasses (float* row, float curveSmooth, Workspace& ws) noexcept
{
    const auto cs = curveSmooth;

    if (! (cs > 0.05f))
        return;

    const auto passes = (int) std::floor (4.0f * cs);
    const auto frac = 4.0f * cs - (float) passes;

    for (int pass = 0; pass < passes; ++pass)
    {
        fullThreeTap (row, ws.scratch);
        copyBack (row, ws);
    }

    if (frac > 0.005f)
    {
        threeTap (row, ws.scratch, frac);
        copyBack (row, ws);
    }
}

void linkRows (float* row0, float* row1, float link) noexcept
{
    if (! (link > 0.0f))
        return;

    float* __restrict t0 = row0;
    float* __restrict t1 = row1;

    for (int k = 1; k <= lastBin; ++k)
    {
        const auto m = std::min (t0[k], t1[k]);
        t0[k] = t0[k] + link * (m - t0[k]);
        t1[k] = t1[k] + link * (m - t1[k]);
    }
}
} // namespace GainCurveSmoothing
