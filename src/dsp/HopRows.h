#pragma once

#include "ResonanceFormulas.h"

/** The engine's whole-row steps of a hop over bins 1..1023, each a plain loop that runs several
    bins per instruction (built for AVX2 and for the x86-64 baseline, picked when the program loads). */
namespace HopRows
{
/** Levels in dB of bins 1..1023 from their powers (the two rows may be the same). */
void levelsFromPowers (const float* powers, float* levels) noexcept;

/** One step of attack and release of the applied gains (dB) of bins 1..1023 towards their targets:
    a deepening cut follows with the attack coefficient, a recovering one with the release. Returns
    the deepest cut after the step, in dB (positive), 0 when nothing is cut. */
float followTargets (const float* target, float* applied, float attack, float release) noexcept;

/** Linear gains 10^(dB / 20) of bins 1..1023. */
void gainsFromDb (const float* db, float* gains) noexcept;

/** The per-bin rows one detection decision reads, each a separate array. */
struct BinRows
{
    const float* level;
    const float* wideRefDb;
    const float* narrowRefDb;
    const float* cut;
    const float* boost;
    const float* boostKeep;
    const float* protectLow;
    const float* earWeight;
};

/** Decides bins first..last (ResonanceFormulas::decideBin): writes their targets and persistences.
    levelAbove[k - first] is the upper neighbour's level of bin k. */
void decideRow (const BinRows& rows, int first, int last, const float* levelAbove, float* target,
                float* persistence, float weight, ResonanceFormulas::HopShape shape) noexcept;
} // namespace HopRows
