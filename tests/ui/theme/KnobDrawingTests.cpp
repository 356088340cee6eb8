/*
 * Renders HardwareLookAndFeel::drawRotarySlider into blank images and probes single pixels at
 * points computed from the knob's geometry: the LED ring, the pointer on the cap, and the halo
 * above the top LED. KnobFixture holds the look-and-feel and the slider. Each test sets isLive,
 * glowIntensity, the fill colour or the depth-knob property before drawing. The constants below
 * must follow the painter's layout for a 78 px knob, or the probes miss the drawn shapes.
 */
#include "RenderProbe.h"

#include "ui/theme/RotaryKnobPainter.h"

using namespace TulmaraTheme;
using namespace ThemeTestSupport;

namespace
{
    // The sweep runs from 1.2 pi to 2.8 pi, 1.6 pi in all, and positions 0 to 1 map linearly onto
    // it.
    constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
    constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;
    constexpr int knobSize = 78;

    // A 78 px knob: square (2, 2, 74, 74), centre (39, 39), r = 37; cap centre (38.4, 37.8), a = 0.81 * 0.7 r.
    constexpr float centre = 39.0f;
    constexpr float r = 37.0f;
    const juce::Point<float> capCentre (38.4f, 37.8f);
    // 0.81 x 0.7 x 37 gives a cap radius of about 20.98 px.
    constexpr float capRadius = 0.81f * 0.7f * r;

    struct KnobFixture
    {
        // The tests look for this fill colour in lit LEDs and in the live pointer.
        explicit KnobFixture (juce::Colour fill)
        {
            slider.setColour (juce::Slider::rotarySliderFillColourId, fill);
        }

        // Draws over the whole square with the fixed sweep, into a fresh blank image on each call.
        juce::Image draw (float position)
        {
            auto image = blankImage (knobSize, knobSize);
            juce::Graphics g (image);
            lf.drawRotarySlider (g, 0, 0, knobSize, knobSize, position, startAngle, endAngle, slider);
            return image;
        }

        juce::Point<float> ledCentre (int i) const
        {
            // LED i of 21 (0 to 20) sits 0.93 r = 34.41 px from the centre, at i / 20 of the
            // sweep. LED 10 falls at 2 pi, which puts it at (39, 4.59), the top LED the glow check
            // uses.
            return pointOnDial (centre, centre, 0.93f * r, startAngle + (float) i / 20.0f * (endAngle - startAngle));
        }

        HardwareLookAndFeel lf;
        juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    };

    bool looksLitGreen (juce::Colour c)
    {
        // Alpha above 200 rules out faint halos; green must exceed red by more than 60.
        return c.getAlpha() > 200 && (int) c.getGreen() > (int) c.getRed() + 60;
    }
} // namespace

TEST (KnobDrawing, LedsLightUpToTheValueAndNoneWhileIdle)
{
    struct Case
    {
        float position;
        bool live;
        int litLeds;
    };

    // The counts fit a rule where LED i lights when i / 20 <= position + 0.008. At 0.24 that gives
    // 4.96, so LEDs 0 to 4 light; at 0.245 it gives 5.06, which adds LED 5. While not live, no LED
    // lights at any position.
    const Case cases[] = {
        { 0.0f, true, 1 }, // the first LED is lit at 0 (0 + 0.008 >= 0)
        { 0.24f, true, 5 },
        { 0.245f, true, 6 }, // within 0.008 of LED 5
        { 0.5f, true, 11 },
        { 0.993f, true, 21 }, // within 0.008 of the last LED
        { 1.0f, true, 21 },
        { 1.0f, false, 0 },
        { 0.5f, false, 0 },
    };

    for (const auto& c : cases)
    {
        KnobFixture knob (juce::Colour (0xFF20E040));
        knob.lf.glowIntensity = 0.0f; // no halos spilling onto neighbouring LEDs
        knob.lf.isLive = c.live;
        const auto image = knob.draw (c.position);

        for (int i = 0; i <= 20; ++i)
        {
            const auto p = knob.ledCentre (i);
            const auto pixel = probe (image, p.x, p.y);

            // An unlit LED may still be drawn faintly: only alpha below 100 is required at its
            // centre.
            if (i < c.litLeds)
                EXPECT_TRUE (looksLitGreen (pixel)) << "p " << c.position << " LED " << i << " " << pixel.toString();
            else
                EXPECT_LT (pixel.getAlpha(), 100) << "p " << c.position << " live " << c.live << " LED " << i;
        }
    }
}

TEST (KnobDrawing, PointerPointsAtTheValueAngle)
{
    for (const auto live : { true, false })
    {
        for (const auto position : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            KnobFixture knob (juce::Colour (0xFFFF2020));
            knob.lf.isLive = live;
            const auto image = knob.draw (position);

            const auto angle = startAngle + position * (endAngle - startAngle);
            // The probe lies 0.9 a from the cap centre, less half of 0.4 a clamped to 7 to 12.5
            // px. With a = 20.98 that is 18.88 - 0.5 x 8.39, about 14.69 px.
            const auto along = 0.9f * capRadius - 0.5f * juce::jlimit (7.0f, 12.5f, 0.4f * capRadius);
            const auto onPointer = pointOnDial (capCentre.x, capCentre.y, along, angle);
            // The same distance on the opposite side, where nothing of the pointer colour may
            // appear.
            const auto opposite = pointOnDial (capCentre.x, capCentre.y, along, angle + juce::MathConstants<float>::pi);

            const auto at = probe (image, onPointer.x, onPointer.y);
            const auto away = probe (image, opposite.x, opposite.y);

            if (live)
            {
                // While live the pointer shows the red fill. While idle it must match 0xFF23262E
                // within 2 per channel, so the fill is not used.
                EXPECT_GT ((int) at.getRed(), (int) at.getGreen() + 40) << position << " " << at.toString();
            }
            else
            {
                EXPECT_LE (channelDistance (at, juce::Colour (0xFF23262E)), 2) << position << " " << at.toString();
            }

            // The far side must stay neutral, with red and green within 30, yet differ from the
            // idle pointer colour by more than 20.
            EXPECT_LT (std::abs ((int) away.getRed() - (int) away.getGreen()), 30) << position << " " << away.toString();
            EXPECT_GT (channelDistance (away, juce::Colour (0xFF23262E)), 20) << position;
        }
    }
}

TEST (KnobDrawing, GlowOnlyWithIntensityWhileLive)
{
    struct Case
    {
        float gi;
        bool live;
        bool glow;
    };

    // Intensity 0.01 must still leave the probed pixel clear, and no intensity glows without
    // isLive.
    const Case cases[] = {
        { 0.0f, true, false },
        { 0.01f, true, false },
        { 1.0f, true, true },
        { 2.0f, true, true },
        { 2.0f, false, false },
    };

    for (const auto& c : cases)
    {
        KnobFixture knob (juce::Colour (0xFF20E040));
        knob.lf.glowIntensity = c.gi;
        knob.lf.isLive = c.live;
        // At position 1 every LED is lit, the top one included.
        const auto image = knob.draw (1.0f);

        // 3.6 px above the top LED (centre (39, 4.59), radius 1.85): only its halo reaches here.
        EXPECT_EQ (probe (image, 39.0f, 1.0f).getAlpha() > 0, c.glow) << "gi " << c.gi << " live " << c.live;
    }
}

TEST (KnobDrawing, DepthKnobTurnsHotAboveTheMiddle)
{
    struct Case
    {
        float position;
        bool redDominant;
    };

    for (const auto& c : { Case { 1.0f, true }, Case { 0.9f, true }, Case { 0.5f, false }, Case { 0.2f, false } })
    {
        KnobFixture knob (juce::Colour (0xFF2060FF));
        // With this property set, the blue fill must turn red-dominant at positions 0.9 and 1.0
        // and stay blue at 0.5 and 0.2.
        knob.slider.getProperties().set (PropertyKeys::isDepthKnob, true);
        const auto image = knob.draw (c.position);

        const auto angle = startAngle + c.position * (endAngle - startAngle);
        // 4 px inward from 0.9 a along the value angle, on the pointer.
        const auto p = pointOnDial (capCentre.x, capCentre.y, 0.9f * capRadius - 4.0f, angle);
        const auto pixel = probe (image, p.x, p.y);

        if (c.redDominant)
            EXPECT_GT ((int) pixel.getRed(), (int) pixel.getBlue() + 40) << c.position << " " << pixel.toString();
        else
            EXPECT_GT ((int) pixel.getBlue(), (int) pixel.getRed() + 40) << c.position << " " << pixel.toString();
    }
}

TEST (KnobDrawing, CompactKnobHasNoLedRing)
{
    // A 30 px knob (d = 26, r = 13) is compact: its top LED would reach radius 0.93 r + 1.85,
    // beyond the compact track (0.88 r, 2.1 px wide); nothing is drawn at radius 13.5.
    KnobFixture knob (juce::Colour (0xFF20E040));
    knob.lf.glowIntensity = 0.0f;
    auto image = blankImage (30, 30);
    {
        juce::Graphics g (image);
        knob.lf.drawRotarySlider (g, 0, 0, 30, 30, 1.0f, startAngle, endAngle, knob.slider);
    }

    // 2 pi is the top of the dial; 13.5 px from the centre of the 30 px knob is past the compact
    // track.
    const auto top = pointOnDial (15.0f, 15.0f, 13.5f, juce::MathConstants<float>::twoPi);
    EXPECT_EQ (probe (image, top.x, top.y).getAlpha(), 0);

    // A full-size knob with the same settings does light LED 10, so the empty pixel above comes
    // from the size alone.
    KnobFixture big (juce::Colour (0xFF20E040));
    big.lf.glowIntensity = 0.0f;
    const auto full = big.draw (1.0f);
    const auto led = big.ledCentre (10);
    EXPECT_TRUE (looksLitGreen (probe (full, led.x, led.y)));
}
