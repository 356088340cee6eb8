#pragma once

/** The passes that turn a row of per-bin target gains (dB, at most 0, bin 0 held at 0) into a
    smooth curve. Each pass reads the whole row as it stood before the pass and rewrites it.

    The neighbourhood loops run bin-parallel over runs of bins that share a half-width, so the
    compiler can vectorise them, while every bin still sums its neighbours in increasing order. */
namespace GainCurveSmoothing
{
constexpr int numBins = 1024;
constexpr int maxWidthHalfWidth = 48;
constexpr int maxShoulderHalfWidth = 24;

/** Raised-cosine weights H(d, w) = 0.5 (1 + cos (pi d / (w + 1))), their squares and their 1.5th
    powers, for half-widths w = 0..48 and distances d = 0..48. */
struct RaisedCosineTables
{
    RaisedCosineTables() noexcept;

    float h[maxWidthHalfWidth + 1][maxWidthHalfWidth + 1];
    float hSquared[maxWidthHalfWidth + 1][maxWidthHalfWidth + 1];
    float hPow15[maxWidthHalfWidth + 1][maxWidthHalfWidth + 1];

    /** Sums of H (w, |d|) over the taps of a window cut short by an end of the row, added in
        increasing d as a bin adds them: from d = -w up to d = i - w (upTo), and from d = i - w up
        to d = w (from). */
    float weightUpTo[maxWidthHalfWidth + 1][2 * maxWidthHalfWidth + 1];
    float weightFrom[maxWidthHalfWidth + 1][2 * maxWidthHalfWidth + 1];
};

/** Work rows of the passes, kept by the caller so that nothing lives on the audio thread's stack. */
struct Workspace
{
    float sum[numBins];
    float weight[numBins];
    float deepest[numBins];
    float scratch[numBins];
    int halfWidth[numBins];

    /** The row with zeros beyond both ends (bin 0 counts as beyond), so that every bin can take a
        whole window of taps. */
    float padded[maxWidthHalfWidth + numBins + maxWidthHalfWidth + 8];
};

int widthPassHalfWidth (int bin, float sharp) noexcept;
int shoulderPassHalfWidth (int bin, float curveSmooth) noexcept;

/** Peak-preserving widening, when 1 - sharp > 0.02: widens each notch without losing its depth. */
void widthPass (float* row, float sharp, const RaisedCosineTables& tables, Workspace& ws) noexcept;

/** When curveSmooth > 0.01: each deep bin pulls its neighbours down along a raised-cosine shoulder. */
void shoulderPass (float* row, float curveSmooth, const RaisedCosineTables& tables, Workspace& ws) noexcept;

/** When curveSmooth > 0.05: floor (4 cs) full [1/4 1/2 1/4] passes and one partial pass. */
void threeTapPasses (float* row, float curveSmooth, Workspace& ws) noexcept;

/** Pulls both rows towards the deeper of the two by `link` (0..1), bins 1..1023. */
void linkRows (float* row0, float* row1, float link) noexcept;
} // namespace GainCurveSmoothing
