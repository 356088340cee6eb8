/*
 * Drives VerticalLedMeter through MeterFixture, which steps a hand-held millisecond clock before
 * each feed so the meter's ballistics see exact gaps. It then reads display and peak levels, or
 * paints the meter and probes segment centres. The tests pin a decibel-like level mapping, a
 * clamped frame time, one-pole rises, a peak hold with capped fall rates, a click that clears the
 * hold and sets a flash, and a wrapping glow phase. Segment positions come from LedMeterGeometry,
 * so the probes follow the meter's whole-pixel layout.
 */
#include "RenderProbe.h"

#include "ui/theme/VerticalLedMeter.h"

using namespace TulmaraTheme;
using namespace ThemeTestSupport;

namespace
{
    // One 60 Hz frame, about 16.67 ms, is the default gap between feeds.
    constexpr double frameMs = 1000.0 / 60.0;

    // A meter at the editor's largest size with a hand-stepped clock.
    struct MeterFixture
    {
        explicit MeterFixture (int mode) : meter (mode, mode == VerticalLedMeter::level ? "IN" : "GR")
        {
            meter.setSize (28, 364);
            // The clock reads nowMs through this pointer, so a fixture must stay where it was
            // built.
            meter.setClock ([this] { return nowMs; });
        }

        // The clock moves before the value goes in, so the meter sees a gap of stepMs ending at
        // this feed. Level mode feeds both channels the same value.
        void feed (float value, double stepMs = frameMs)
        {
            nowMs += stepMs;

            if (meter.getMode() == VerticalLedMeter::level)
                meter.setLevels (value, value);
            else
                meter.setReduction (value);
        }

        juce::Image render()
        {
            auto image = blankImage (meter.getWidth(), meter.getHeight());
            juce::Graphics g (image);
            meter.paint (g);
            return image;
        }

        HardwareLookAndFeel lf;
        VerticalLedMeter meter;
        // Declared after lf and meter, so it is built after both and destroyed before them.
        ScopedLookAndFeel scoped { meter, lf };
        double nowMs = 5000.0;
    };

    // Segment centres of a 28 x 364 meter, from the meter's own whole-pixel layout.
    float levelSegmentCentreY (int i)
    {
        return LedMeterGeometry (28, 364, VerticalLedMeter::level).segment (0, i).getCentreY();
    }

    float reductionSegmentCentreY (int i)
    {
        return LedMeterGeometry (28, 364, VerticalLedMeter::gainReduction).segment (0, i).getCentreY();
    }

    // A one-pole step toward the target with time constant tau. From 0 to 1 over 1/60 s with tau
    // 0.014 it gives 1 - e^-1.19, about 0.70.
    float riseAfter (float from, float to, float dt, float tau)
    {
        return from + (to - from) * (1.0f - std::exp (-dt / tau));
    }
} // namespace

TEST (LedMeter, LevelTargets)
{
    struct Case
    {
        float amplitude, target;
    };

    // The targets fit a 60 dB span mapped to 0 to 1: 0.01 (-40 dB) reads 1/3 and 0.1 (-20 dB)
    // reads 2/3. 0.001 (-60 dB) and below read 0, and 2.0 clamps to 1. A negative amplitude, NaN
    // and infinity all read 0.
    const Case cases[] = {
        { 0.0f, 0.0f }, { 1.0e-5f, 0.0f }, { 0.001f, 0.0f }, { 0.01f, 1.0f / 3.0f }, { 0.1f, 2.0f / 3.0f },
        { 1.0f, 1.0f }, { 2.0f, 1.0f }, { -1.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { std::numeric_limits<float>::infinity(), 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (VerticalLedMeter::levelTarget (c.amplitude), c.target, 1.0e-5f) << c.amplitude;
}

TEST (LedMeter, FrameTimeIsClampedAndFirstFeedUsesOneSixtieth)
{
    struct Case
    {
        double gapMs;
        float expectedDt;
    };

    // Gaps clamp to between 1 and 60 ms. 200 ms counts as 0.06 s, 0.2 ms and 0 count as 0.001 s,
    // and 30 ms passes unchanged.
    for (const auto& c : { Case { 200.0, 0.06f }, Case { 0.2, 0.001f }, Case { 30.0, 0.03f }, Case { 0.0, 0.001f } })
    {
        MeterFixture f (VerticalLedMeter::level);
        f.feed (1.0f, 12345.0); // the first feed ignores the clock's distance to nothing
        const auto first = f.meter.getDisplayLevel (0);
        // The first feed steps 1/60 s whatever the clock says; the rise time constant is 0.014 s.
        EXPECT_NEAR (first, riseAfter (0.0f, 1.0f, 1.0f / 60.0f, 0.014f), 1.0e-5f);

        f.feed (1.0f, c.gapMs);
        EXPECT_NEAR (f.meter.getDisplayLevel (0), riseAfter (first, 1.0f, c.expectedDt, 0.014f), 1.0e-5f) << c.gapMs;
    }
}

TEST (LedMeter, PeakHoldsThenFallsAndNeverBelowTheDisplay)
{
    MeterFixture f (VerticalLedMeter::level);

    for (int i = 0; i < 60; ++i)
        f.feed (1.0f);

    // 60 frames of full-scale input bring the peak to 1, and it is held from there.
    ASSERT_NEAR (f.meter.getPeakLevel (0), 1.0f, 1.0e-4f);
    const auto held = f.meter.getPeakLevel (0);
    const auto dt = (float) (frameMs / 1000.0);

    float lastPeak = held, lastDisplay = f.meter.getDisplayLevel (0), lastPeakDrop = 0.0f;
    auto accelerated = false;

    for (int frame = 1; frame <= 240; ++frame)
    {
        f.feed (0.0f);
        const auto peak = f.meter.getPeakLevel (0);
        const auto display = f.meter.getDisplayLevel (0);

        // Hold of 0.42 s: 25 whole frames and the one that empties the hold time.
        if (frame <= 26)
        {
            EXPECT_EQ (peak, held) << frame;
        }

        if (frame == 27)
        {
            EXPECT_LT (peak, held);
        }

        EXPECT_GE (peak, display) << frame;
        // Per frame the display may fall by at most 0.92 per second and the peak by at most 0.85
        // per second, times the frame time.
        EXPECT_LE (lastDisplay - display, 0.92f * dt + 1.0e-6f) << frame;
        EXPECT_LE (lastPeak - peak, 0.85f * dt + 1.0e-6f) << frame;

        const auto drop = lastPeak - peak;
        // Becomes true if the peak's drop ever grows from one frame to the next, so its fall must
        // speed up at some point.
        accelerated = accelerated || (lastPeakDrop > 0.0f && drop > lastPeakDrop);
        lastPeakDrop = drop;
        lastPeak = peak;
        lastDisplay = display;
    }

    EXPECT_TRUE (accelerated);
    // After 240 silent frames, four seconds, both levels must be exactly zero.
    EXPECT_EQ (f.meter.getDisplayLevel (0), 0.0f);
    EXPECT_EQ (f.meter.getPeakLevel (0), 0.0f);
}

TEST (LedMeter, ReductionFillsFromTheTop)
{
    struct Case
    {
        float db;
        int lit;
    };

    // 18 dB fills all 120 segments from the top, and the scale is linear: 9 dB lights 60, 4.5 dB
    // lights 30, 30 dB clamps to 120, and negative reduction lights none.
    for (const auto& c : { Case { 9.0f, 60 }, Case { 18.0f, 120 }, Case { 30.0f, 120 }, Case { 4.5f, 30 }, Case { -3.0f, 0 } })
    {
        MeterFixture f (VerticalLedMeter::gainReduction);
        f.lf.glowIntensity = 0.0f;

        for (int i = 0; i < 120; ++i)
            f.feed (c.db);

        // Both channels carry the single reduction value.
        EXPECT_EQ (f.meter.getDisplayLevel (1), f.meter.getDisplayLevel (0));
        const auto image = f.render();

        // The probes cover the first segment, the last lit one, the first unlit one and the last
        // segment. The index -1 when nothing is lit, and 120 when all are lit, are skipped.
        for (const int i : { 0, c.lit - 1, c.lit, 119 })
        {
            if (i < 0 || i > 119)
                continue;

            const auto pixel = probe (image, 14.0f, reductionSegmentCentreY (i));
            const auto isAccent = pixel.getBlue() > 200 && pixel.getRed() < 140; // theme 0's cyan accent, the peak lightened
            EXPECT_EQ (isAccent, i < c.lit) << c.db << " dB, segment " << i << " " << pixel.toString();
        }
    }
}

TEST (LedMeter, LevelColourBands)
{
    MeterFixture f (VerticalLedMeter::level);
    f.lf.glowIntensity = 0.0f;

    for (int i = 0; i < 60; ++i)
        f.feed (1.0f);

    const auto image = f.render();

    struct Band
    {
        int segment;
        const char* name;
        std::function<bool (juce::Colour)> matches;
    };

    // With the meter held at full level every segment is lit, so each band shows its colour in
    // both columns.
    const Band bands[] = {
        { 0, "green", [] (juce::Colour c) { return c.getGreen() > c.getRed() + 60 && c.getGreen() > c.getBlue(); } },
        { 92, "green", [] (juce::Colour c) { return c.getGreen() > c.getRed() + 60 && c.getGreen() > c.getBlue(); } },
        { 100, "amber", [] (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 100 && c.getGreen() < 200 && c.getBlue() < 100; } },
        { 116, "rose", [] (juce::Colour c) { return c.getRed() > 180 && c.getRed() > c.getGreen() + 60; } },
    };

    for (const auto& band : bands)
        for (const auto x : { 8.0f, 19.0f }) // left and right columns
            EXPECT_TRUE (band.matches (probe (image, x, levelSegmentCentreY (band.segment))))
                << band.name << " segment " << band.segment << " x " << x << " " << probe (image, x, levelSegmentCentreY (band.segment)).toString();
}

TEST (LedMeter, IdleMeterFallsAndDrawsEverySegmentDark)
{
    MeterFixture f (VerticalLedMeter::level);

    for (int i = 0; i < 60; ++i)
        f.feed (1.0f);

    f.lf.isLive = false;
    f.feed (1.0f);
    EXPECT_GT (f.meter.getDisplayLevel (0), 0.9f); // falls by its ballistics, not at once

    // 240 more frames of full-scale input while idle still bring the display to zero, so the input
    // is ignored.
    for (int i = 0; i < 240; ++i)
        f.feed (1.0f);

    EXPECT_EQ (f.meter.getDisplayLevel (0), 0.0f);

    const auto image = f.render();

    for (const int i : { 0, 50, 100, 116 })
    {
        const auto pixel = probe (image, 8.0f, levelSegmentCentreY (i));
        // Every probed segment must be dark, below 80 in every channel.
        EXPECT_LT (std::max ({ pixel.getRed(), pixel.getGreen(), pixel.getBlue() }), 80) << i << " " << pixel.toString();
    }
}

TEST (LedMeter, NonFiniteFeedsDoNotFreezeTheDisplay)
{
    MeterFixture level (VerticalLedMeter::level);
    MeterFixture reduction (VerticalLedMeter::gainReduction);

    for (int i = 0; i < 30; ++i)
    {
        level.feed (1.0f);
        reduction.feed (18.0f);
    }

    for (int i = 0; i < 240; ++i)
    {
        // NaN feeds after a raised display must let it fall to zero, not hold the last value or
        // turn NaN.
        level.feed (std::numeric_limits<float>::quiet_NaN());
        reduction.feed (std::numeric_limits<float>::quiet_NaN());
    }

    EXPECT_EQ (level.meter.getDisplayLevel (0), 0.0f);
    EXPECT_EQ (reduction.meter.getDisplayLevel (0), 0.0f);
}

TEST (LedMeter, ClickClearsThePeakHoldAndFlashes)
{
    MeterFixture f (VerticalLedMeter::level);

    for (int i = 0; i < 60; ++i)
        f.feed (1.0f);

    for (int i = 0; i < 20; ++i)
        f.feed (0.0f);

    // The silent frames open a gap between peak and display, so the click has a hold to clear.
    ASSERT_GT (f.meter.getPeakLevel (0), f.meter.getDisplayLevel (0) + 0.05f);
    f.meter.mouseDown (mouseEventOn (f.meter, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (f.meter.getPeakLevel (0), f.meter.getDisplayLevel (0));
    EXPECT_EQ (f.meter.getPeakLevel (1), f.meter.getDisplayLevel (1));
    // A click sets the flash to 0.72, and tick then decays it.
    EXPECT_FLOAT_EQ (f.meter.getFlash(), 0.72f);

    // With the frame loop's step of 2.35 x 1/60 the thick outline (flash > 0.05) lasts 7 frames.
    int thickFrames = 0;

    for (int i = 0; i < 20; ++i)
    {
        // tick takes seconds, here the frame loop's step.
        f.meter.tick (2.35f / 60.0f);
        thickFrames += f.meter.getFlash() > 0.05f ? 1 : 0;
    }

    EXPECT_EQ (thickFrames, 7);
    EXPECT_EQ (f.meter.getFlash(), 0.0f);
}

TEST (LedMeter, GlowPhaseWrapsAndStopsWhileIdle)
{
    MeterFixture f (VerticalLedMeter::level);
    f.meter.tick (6000.0f);
    f.meter.tick (6000.0f);
    // The phase wraps at 6283.185, a thousand times 2 pi, so 12000 leaves 5716.815.
    EXPECT_NEAR (f.meter.getGlowPhase(), 12000.0f - 6283.185f, 0.01f);

    f.lf.isLive = false;
    // While idle, tick leaves the phase where it was.
    f.meter.tick (1.0f);
    EXPECT_NEAR (f.meter.getGlowPhase(), 12000.0f - 6283.185f, 0.01f);
}

TEST (LedMeter, TwoWindowsDoNotShareTheLiveFlag)
{
    MeterFixture live (VerticalLedMeter::level);
    MeterFixture bypassed (VerticalLedMeter::level);
    // Each fixture has its own look-and-feel, so clearing isLive here must not stop the other
    // meter.
    bypassed.lf.isLive = false;

    for (int i = 0; i < 30; ++i)
    {
        live.feed (1.0f);
        bypassed.feed (1.0f);
    }

    EXPECT_GT (live.meter.getDisplayLevel (0), 0.99f);
    EXPECT_EQ (bypassed.meter.getDisplayLevel (0), 0.0f);
}
