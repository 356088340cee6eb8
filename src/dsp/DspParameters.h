#pragma once

#include "EqNode.h"

#include <array>
#include <cstdint>

/** Everything the engine needs for one block: control values, switches, the engine-relevant user
    settings and a copy of the twelve EQ nodes. Built on the stack once per block; owns nothing. */
struct DspParameters
{
    float depth = 0.45f;
    float sharpness = 0.55f;
    float selectivity = 0.5f;
    float curveSmooth = 0.35f;
    float transientGuard = 0.55f;
    float attackMs = 6.0f;
    float releaseMs = 85.0f;
    float stereoLink = 0.75f;
    float msBalance = 0.0f;
    float mix = 1.0f;

    bool hardMode = false;
    bool deltaListen = false;
    bool autoGain = true;
    bool bypass = false;

    bool sub500AdaptiveFocus = true;
    float adaptiveCeilingDb = -14.0f;
    bool notchAuditionInvert = false;
    float auditionBlendGain = 0.75f;
    int32_t depthOverdrive = 0;
    int32_t mixTelemetry = 0;

    std::array<EqNode, numEqNodes> nodes {};
};
