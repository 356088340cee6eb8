#pragma once

#include <juce_core/juce_core.h>

/** The window's frame pacing as pure functions of the clock (milliseconds of the high-resolution
    counter), so that tests can drive it with any display rate and any frame cost.

    Frames follow the vertical blank but never closer than 7 ms after the previous frame (15.5 ms
    in ECO); the fallback timer runs frames only once 18 ms have passed without a vertical-blank
    callback. The visual loads ULTRA and ADAPTIVE pace alike, except that ADAPTIVE slows to 48 ms
    (and its timer to 10 Hz) while the window is idle: no audio to show, no standby, no mouse button
    held.

    The window shares the message thread with the host, so its frame work (a frame and the paints
    it causes, as the loop times them) has a budget: a quarter of the thread in ULTRA and ADAPTIVE,
    an eighth in ECO. Frames that cost more are spaced further apart, so that the cost divided by
    the spacing stays within that share; a frame is never cut short. The spacings above are the
    fastest pace, kept whenever frames are cheap.
*/
namespace TulmaraEditor::FramePacing
{
    inline constexpr int eco = 0;
    inline constexpr int adaptive = 2;

    /** What the pace depends on besides the clock. */
    struct Pace
    {
        int visualLoad = adaptive;
        bool idle = false;        // counts in ADAPTIVE only
        double frameCostMs = 0.0; // the average cost of recent frames, paints included
    };

    inline bool isIdle (const Pace& p) noexcept { return p.idle && p.visualLoad == adaptive; }

    /** The closest spacing of frames, whatever they cost. */
    inline double fastestSpacingMs (const Pace& p) noexcept
    {
        return p.visualLoad == eco ? 15.5 : (isIdle (p) ? 48.0 : 7.0);
    }

    inline int timerHzFor (int visualLoad) noexcept { return visualLoad == eco ? 60 : 120; }

    /** The fallback timer's rate; an idle window ticks slower. */
    inline int timerHzFor (const Pace& p) noexcept { return isIdle (p) ? 10 : timerHzFor (p.visualLoad); }

    /** The share of the message thread that frame work may take. */
    inline double budgetShare (int visualLoad) noexcept { return visualLoad == eco ? 0.125 : 0.25; }

    /** The spacing from one frame's start to the next that keeps frames of the pace's cost within
        the budget. */
    inline double budgetSpacingMs (const Pace& p) noexcept
    {
        return juce::jmax (0.0, p.frameCostMs) / budgetShare (p.visualLoad);
    }

    inline double frameSpacingMs (const Pace& p) noexcept
    {
        return juce::jmax (fastestSpacingMs (p), budgetSpacingMs (p));
    }

    inline bool vblankRunsFrame (double nowMs, double lastFrameMs, const Pace& p) noexcept
    {
        return ! (lastFrameMs > 0.0 && nowMs - lastFrameMs < frameSpacingMs (p));
    }

    /** lastVBlankMs is the time of the latest vertical-blank callback, whether it ran a frame or
        not: while they keep coming, they pace the frames. Otherwise each tick of the timer runs a
        frame, as long as the budget (and an idle window's spacing) allow it. */
    inline bool timerRunsFrame (double nowMs, double lastVBlankMs, double lastFrameMs, const Pace& p) noexcept
    {
        if (lastVBlankMs > 0.0 && nowMs - lastVBlankMs < 18.0)
            return false;

        const auto spacing = juce::jmax (budgetSpacingMs (p), isIdle (p) ? fastestSpacingMs (p) : 0.0);
        return ! (lastFrameMs > 0.0 && nowMs - lastFrameMs < spacing);
    }

    /** The frame cost that paces the next frames: an average that follows the measured costs, so
        that one slow frame (a rebuilt background, say) slows the pace for a moment only, while
        frames that stay slow are spaced by what they cost. */
    inline double nextFrameCostMs (double averageMs, double measuredMs) noexcept
    {
        return 0.75 * averageMs + 0.25 * juce::jmax (0.0, measuredMs);
    }

    /** ADAPTIVE counts the window idle once this long has passed since anything happened. */
    inline constexpr juce::int64 idleAfterMs = 2500;

    /** Seconds of motion for this frame: 1/120 s for the first, else the gap clamped to 2..50 ms. */
    inline float frameSeconds (double nowMs, double lastFrameMs) noexcept
    {
        if (lastFrameMs <= 0.0)
            return 1.0f / 120.0f;

        return (float) juce::jlimit (0.002, 0.05, (nowMs - lastFrameMs) * 0.001);
    }

    /** The frame rate, averaged over the real gaps between frames (the first frame has none). */
    inline float nextFpsEstimate (float fps, double nowMs, double lastFrameMs) noexcept
    {
        if (lastFrameMs <= 0.0)
            return fps;

        const auto rate = 1000.0 / juce::jmax (nowMs - lastFrameMs, 1.0e-3);
        return 0.92f * fps + 0.08f * (float) juce::jlimit (1.0, 240.0, rate);
    }

    /** The rate the settings overlay shows: the estimate rounded, within 1..240. */
    inline int shownFrameRate (float fps) noexcept
    {
        return juce::jlimit (1, 240, juce::roundToInt (fps));
    }
} // namespace TulmaraEditor::FramePacing
