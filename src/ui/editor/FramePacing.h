#pragma once

#include <juce_core/juce_core.h>

/** The window's frame pacing as pure functions of the clock (milliseconds of the high-resolution
    counter), so that tests can drive it with any display rate.

    Frames follow the vertical blank but never closer than 7 ms after the previous frame (15.5 ms
    in ECO); the fallback timer runs frames only once 18 ms have passed without a vertical-blank
    frame. The visual loads ULTRA and ADAPTIVE pace alike.
*/
namespace TulmaraEditor::FramePacing
{
    inline constexpr int eco = 0;

    inline double vblankSpacingMs (int visualLoad) noexcept { return visualLoad == eco ? 15.5 : 7.0; }

    inline int timerHzFor (int visualLoad) noexcept { return visualLoad == eco ? 60 : 120; }

    inline bool vblankRunsFrame (double nowMs, double lastFrameMs, int visualLoad) noexcept
    {
        return ! (lastFrameMs > 0.0 && nowMs - lastFrameMs < vblankSpacingMs (visualLoad));
    }

    inline bool timerRunsFrame (double nowMs, double lastVBlankMs) noexcept
    {
        return ! (lastVBlankMs > 0.0 && nowMs - lastVBlankMs < 18.0);
    }

    /** Seconds of motion for this frame: 1/120 s for the first, else the gap clamped to 2..50 ms. */
    inline float frameSeconds (double nowMs, double lastFrameMs) noexcept
    {
        if (lastFrameMs <= 0.0)
            return 1.0f / 120.0f;

        return (float) juce::jlimit (0.002, 0.05, (nowMs - lastFrameMs) * 0.001);
    }

    inline float nextFpsEstimate (float fps, float dt) noexcept
    {
        return 0.92f * fps + 0.08f * juce::jlimit (15.0f, 240.0f, 1.0f / juce::jmax (dt, 0.002f));
    }

    /** The rate the settings overlay shows: the estimate rounded, within 30..240. */
    inline int shownFrameRate (float fps) noexcept
    {
        return juce::jlimit (30, 240, juce::roundToInt (fps));
    }
} // namespace TulmaraEditor::FramePacing
