#pragma once

#include <cmath>
#include <cstdint>

namespace Tulmara
{
/** The user's preferences: what the analyser shows, how the interface behaves, and the four
    choices that change the engine. A plain record, handed over by const reference and copied by
    whoever keeps it. Field names double as the keys of the saved "UserSettings" element. */
struct Settings
{
    bool hoverGuidancePopouts = true;
    bool outputPeakTrace = true;
    bool liveInputSpectrum = true;
    bool processedOutputSpectrum = true;
    bool suppressionCurtain = true;
    bool sub500AdaptiveFocus = true;
    bool notchAuditionInvert = false;
    bool precisionScrollQ = false;
    int32_t auditionBlend = 1;        // 0..2
    int32_t ballistics = 2;           // 0..2
    int32_t visualLoad = 2;           // 0..2
    float adaptiveCeilingDb = -14.0f; // -18..-3
    int32_t fontIndex = 0;            // 0..99
    int32_t depthOverdrive = 0;       // 0..2
    int32_t mixTelemetry = 0;         // 0..2
};

/** Node audition strength for an auditionBlend choice: 0.45, 1.0, or 0.75 for anything else. */
inline float auditionBlendGainFor (int32_t auditionBlend) noexcept
{
    if (auditionBlend == 0)
        return 0.45f;
    if (auditionBlend == 2)
        return 1.0f;
    return 0.75f;
}

/** The suppression ceiling limited to -18..-3 dB; anything not finite falls back to -14 dB. */
inline float limitAdaptiveCeilingDb (float db) noexcept
{
    if (! std::isfinite (db))
        return -14.0f;
    return db > -3.0f ? -3.0f : (db < -18.0f ? -18.0f : db);
}
} // namespace Tulmara
