/*
 * Smooths rows of per-bin gains in dB over bins 1..lastBin. Each pass builds its result in the
 * workspace's scratch row and copies it back, so the passes can be applied one after another to
 * the same row. The width and shoulder passes give each bin a raised-cosine neighbourhood whose
 * half-width grows with the bin index. They group consecutive bins of equal half-width into runs,
 * handle interior blocks of eight bins with four-wide vector code and the run ends bin by bin.
 * RaisedCosineTables holds the window weights for every half-width, so no cosine or power is taken
 * while smoothing.
 */
#include "SpectralSmoothing.h"

#include "ResonanceFormulas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SpectralSmoothing
{
namespace
{
constexpr int lastBin = numBins - 1;
constexpr int blockSize = 8;

// No pass writes bin 0, so it is set to 0 before the whole scratch array is copied over the row;
// the row must hold at least sizeof (ws.scratch) bytes.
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
            // Weight at distance d in a window of half-width w: 1 at d = 0, falling to 0 at d = w
            // + 1, just outside the window. For w = 1 the taps are 1 and 0.5.
            const auto value = (float) (0.5 * (1.0 + std::cos (3.14159265358979323846 * d / (w + 1))));
            h[w][d] = value;
            hSquared[w][d] = value * value;
            hPow15[w][d] = std::pow (value, 1.5f);
        }
    }
}

int widthPassHalfWidth (int bin, float sharp) noexcept
{
    // Narrower as sharpness rises. Bin 40 at sharp 0.5 gives (3 + 3) x 0.5 = 3 bins.
    return std::clamp (ResonanceFormulas::roundHalfAway ((3.0f + 0.075f * (float) bin) * (1.0f - sharp)), 1, maxWidthHalfWidth);
}

int shoulderPassHalfWidth (int bin, float curveSmooth) noexcept
{
    // Bin 100 at curveSmooth 0.5 gives (1.2 + 3) x 0.5 = 2.1, rounded to 2 bins.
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

void accumulateWidthTaps (const float* __restrict t, const float* __restrict h, const float* __restrict h2,
                          int first, int last, int w, float* __restrict sum, float* __restrict weight,
                          float* __restrict deepest) noexcept
{
    for (int d = -w; d <= w; ++d)
    {
        const auto hd = h[std::abs (d)];
        const auto h2d = h2[std::abs (d)];
        // Keeps k + d within 1..lastBin, so taps beyond the row's ends are dropped and the weight
        // counts only the taps taken, which renormalises the average near the edges.
        const auto from = std::max (first, 1 - d);
        const auto to = std::min (last, lastBin - d);

        for (int k = from; k <= to; ++k)
        {
            const auto v = t[k + d];
            sum[k] += hd * v;
            weight[k] += hd;
            // A minimum of values scaled by the squared window, so a deep value far from the bin
            // counts for less than one close by.
            deepest[k] = std::min (deepest[k], h2d * v);
        }
    }
}

/** Four floats in one SSE register (GCC and Clang vector extension). */
using Float4 = float __attribute__ ((vector_size (16)));

inline Float4 load4 (const float* p) noexcept
{
    Float4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline void store4 (float* p, Float4 v) noexcept { std::memcpy (p, &v, sizeof (v)); }
inline Float4 splat4 (float x) noexcept { return Float4 { x, x, x, x }; }
// Same operand order as std::min (a, b), so equal values and NaNs resolve as in the scalar loops.
inline Float4 min4 (Float4 a, Float4 b) noexcept { return b < a ? b : a; } // as std::min

/** The same for eight bins whose taps all lie inside the row, with the sums kept in registers. */
void accumulateWidthTapsInterior (const float* t, const float* h, const float* h2, int k0, int w,
                                  float* sum, float* weight, float* deepest) noexcept
{
    // Sum and weight start from zero in registers, not from the workspace. This matches the scalar
    // path only because widthPass zeroes them and each bin falls in exactly one part. Deepest
    // carries on from its stored value.
    Float4 s0 {}, s1 {}, wt0 {}, wt1 {};
    auto deep0 = load4 (deepest + k0);
    auto deep1 = load4 (deepest + k0 + 4);

    for (int d = -w; d <= w; ++d)
    {
        const auto hd = splat4 (h[std::abs (d)]);
        const auto h2d = splat4 (h2[std::abs (d)]);
        const auto v0 = load4 (t + k0 + d);
        const auto v1 = load4 (t + k0 + d + 4);
        s0 += hd * v0;
        s1 += hd * v1;
        wt0 += hd;
        wt1 += hd;
        deep0 = min4 (deep0, h2d * v0);
        deep1 = min4 (deep1, h2d * v1);
    }

    store4 (sum + k0, s0);
    store4 (sum + k0 + 4, s1);
    store4 (weight + k0, wt0);
    store4 (weight + k0 + 4, wt1);
    store4 (deepest + k0, deep0);
    store4 (deepest + k0 + 4, deep1);
}

void accumulateShoulderTaps (const float* __restrict t, const float* __restrict h, int first, int last, int w,
                             float* __restrict deepest) noexcept
{
    for (int d = -w; d <= w; ++d)
    {
        const auto hd = h[std::abs (d)];
        const auto from = std::max (first, 1 - d);
        const auto to = std::min (last, lastBin - d);

        for (int k = from; k <= to; ++k)
            deepest[k] = std::min (deepest[k], t[k + d] * hd);
    }
}

void accumulateShoulderTapsInterior (const float* t, const float* h, int k0, int w, float* deepest) noexcept
{
    auto deep0 = load4 (deepest + k0);
    auto deep1 = load4 (deepest + k0 + 4);

    for (int d = -w; d <= w; ++d)
    {
        const auto hd = splat4 (h[std::abs (d)]);
        deep0 = min4 (deep0, load4 (t + k0 + d) * hd);
        deep1 = min4 (deep1, load4 (t + k0 + d + 4) * hd);
    }

    store4 (deepest + k0, deep0);
    store4 (deepest + k0 + 4, deep1);
}

/** Splits a run of bins sharing half-width w into blocks of eight whose taps all lie inside the
    row (interior) and the bins left over at either end (edge). Each bin still takes its taps in
    increasing order, so both ways give the same sums. */
template <typename Edge, typename Interior>
void forRunParts (int first, int last, int w, Edge&& edge, Interior&& interior) noexcept
{
    // Example: first 1, last 30, w 3 and a long row give lo 4 and hi 30. That is edge (1, 3),
    // blocks at 4, 12 and 20, then edge (28, 30).
    const auto lo = std::max (first, 1 + w);
    const auto hi = std::min (last, lastBin - w);
    auto k0 = lo;

    if (lo <= hi)
    {
        if (lo > first)
            edge (first, lo - 1);

        for (; k0 + blockSize - 1 <= hi; k0 += blockSize)
            interior (k0);

        if (k0 <= last)
            edge (k0, last);
    }
    else
    {
        edge (first, last);
    }
}

void threeTap (const float* __restrict t, float* __restrict out, float amount) noexcept
{
    // Moves each inner bin by `amount` towards its 1-2-1 weighted average. Bin 1 reads bin 0, and
    // the last bin is copied unchanged.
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

void widthPass (float* row, float sharp, const RaisedCosineTables& tables, Workspace& ws) noexcept
{
    const auto amount = 1.0f - sharp;

    // The negated test also returns on a NaN; at sharp 0.98 or more the row is left as it is.
    if (! (amount > 0.02f))
        return;

    for (int k = 1; k <= lastBin; ++k)
    {
        ws.halfWidth[k] = widthPassHalfWidth (k, sharp);
        ws.sum[k] = 0.0f;
        ws.weight[k] = 0.0f;
        // Starting deepest at the bin's own value matches its centre tap, whose squared weight is
        // 1.
        ws.deepest[k] = row[k];
    }

    for (int first = 1; first <= lastBin;)
    {
        const auto last = runEnd (ws.halfWidth, first);
        const auto w = ws.halfWidth[first];
        const auto* h = tables.h[w];
        const auto* h2 = tables.hSquared[w];
        forRunParts (first, last, w,
                     [&] (int a, int b) { accumulateWidthTaps (row, h, h2, a, b, w, ws.sum, ws.weight, ws.deepest); },
                     [&] (int k0) { accumulateWidthTapsInterior (row, h, h2, k0, w, ws.sum, ws.weight, ws.deepest); });
        first = last + 1;
    }

    for (int k = 1; k <= lastBin; ++k)
    {
        const auto average = ws.sum[k] / std::max (ws.weight[k], 0.00001f);
        // At sharp 0 (amount 1) the bin becomes 0.45 of its windowed average plus 0.55 of its
        // deepest weighted neighbour. As sharp rises, both the neighbourhood and the blend shrink.
        ws.scratch[k] = row[k] + amount * (0.45f * average + 0.55f * ws.deepest[k] - row[k]);
    }

    copyBack (row, ws);
}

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
    for (int first = 1; first <= lastBin;)
    {
        const auto last = runEnd (ws.halfWidth, first);
        const auto w = ws.halfWidth[first];
        // Shoulder weights are the window to the power 1.5, between the plain and squared weights
        // of the width pass.
        const auto* h = tables.hPow15[w];
        forRunParts (first, last, w,
                     [&] (int a, int b) { accumulateShoulderTaps (row, h, a, b, w, ws.deepest); },
                     [&] (int k0) { accumulateShoulderTapsInterior (row, h, k0, w, ws.deepest); });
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

    // Whole passes plus a partial one: curveSmooth 0.6 gives 4 x 0.6 = 2.4, so two full 1-2-1
    // passes and then one moved about 0.4 of the way.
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
    // Returns on a link of 0 or less, and on a NaN.
    if (! (link > 0.0f))
        return;

    // The restrict qualifiers require row0 and row1 not to overlap.
    float* __restrict t0 = row0;
    float* __restrict t1 = row1;

    for (int k = 1; k <= lastBin; ++k)
    {
        // Pulls both rows towards the lower, deeper value of the bin. With link 0.5, t0 -6 and t1
        // -2, t0 stays -6 and t1 becomes -4; link 1 makes them equal.
        const auto m = std::min (t0[k], t1[k]);
        t0[k] = t0[k] + link * (m - t0[k]);
        t1[k] = t1[k] + link * (m - t1[k]);
    }
}
} // namespace SpectralSmoothing
