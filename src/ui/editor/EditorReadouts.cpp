/*
 * Works out the texts, colours and positions of the window's live readouts and draws them over the
 * cached background. The small helpers (colour choices, knob captions and values, the reduction
 * text, meter scale rows and marks, knob text boxes) take plain values and return results.
 * paintReadouts is the one drawing entry: it takes a ReadoutState snapshot and the look and feel,
 * and draws the standby halo, reduction readout, meter scales and knob texts in that order, each
 * group skipped when the clip misses it. Text sizes follow stripBlend, so they grow with the font
 * scale as the knob strip does.
 */
#include "ui/editor/EditorReadouts.h"

#include "ui/editor/EditorLayout.h"

#include <cmath>

namespace TulmaraEditor
{
    using namespace TulmaraTheme;

    namespace
    {
        // std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        int nearest (double x) noexcept { return (int) std::lround (x); }

        // The value is a fraction: 0.5 gives "50%" and 1.25 gives "125%".
        juce::String percentText (double v) { return juce::String (nearest (100.0 * v)) + "%"; }
    } // namespace

    juce::Colour depthColourFor (juce::Colour glow, const ThemeEntry& theme)
    {
        // Without saturation and brightness the hue means nothing, so such glows skip the hue band
        // and take the later branches.
        const auto hueDefined = glow.getSaturation() > 0.0f && glow.getBrightness() > 0.0f;
        const auto h = glow.getHue();

        // Hue runs from 0 to 1 and the band is inclusive. A hue of 0.5 takes this pair, while 0.1
        // falls through.
        if (hueDefined && h >= 0.17f && h <= 0.70f)
            return theme.isLight ? juce::Colour (0xFFDC2626) : juce::Colour (0xFFFF2E4C);

        // Mandala is tested only after the hue band, so a mandala theme with a glow inside the
        // band still gets the first pair.
        if (theme.style == ThemeStyle::mandala)
            return juce::Colour (0xFF1EFF6E);

        return theme.isLight ? juce::Colour (0xFF059669) : juce::Colour (0xFF10E88A);
    }

    juce::Colour mixColourFor (juce::Colour glow)
    {
        const auto hueDefined = glow.getSaturation() > 0.0f && glow.getBrightness() > 0.0f;
        // fmod wraps the turned hue: hue 0.8 gives 1.26, which becomes 0.26.
        const auto hue = hueDefined ? std::fmod (glow.getHue() + 0.46f, 1.0f) : 0.46f;
        return juce::Colour::fromHSV (hue, 0.88f, 0.96f, 1.0f);
    }

    juce::Colour depthAccentFor (juce::Colour depthColour, double depth)
    {
        // A depth of 1.0 is 100 %, and d is the excess clamped to 0..1. Depth 1.5 gives d 0.5 and
        // a blend weight of 0.5^0.72 ≈ 0.61. Depth 2 or more gives the full target colour.
        const auto d = juce::jlimit (0.0, 1.0, depth - 1.0);

        // Up to 100.5 % the plain colour is returned unblended.
        if (d <= 0.005)
            return depthColour;

        return depthColour.interpolatedWith (juce::Colour (0xFFFF4800), (float) std::pow (d, 0.72));
    }

    const char* knobCaption (int knob)
    {
        static constexpr const char* captions[] = { "DEPTH", "SHARPNESS", "SELECT", "SMOOTH", "TRANSIENT",
                                                    "ATTACK", "RELEASE", "LINK", "M/S FOCUS", "MIX" };
        // Out-of-range indices are clamped: -1 shows "DEPTH" and 12 shows "MIX".
        return captions[juce::jlimit (0, 9, knob)];
    }

    juce::String knobValueText (int knob, double v)
    {
        // Knob 5 shows tenths of a millisecond, knob 6 whole milliseconds, knob 8 a mid/side
        // balance, and every other knob a percent.
        switch (knob)
        {
            case 5: return juce::String (v, 1) + " MS";
            case 6: return juce::String (nearest (v)) + " MS";
            case 8:
                // Values of magnitude below 0.04 read BAL. Otherwise -0.25 gives "MID 25" and 0.6
                // gives "SIDE 60", so the smallest number shown is 4.
                if (std::abs (v) < 0.04)
                    return "BAL";
                return v < 0.0 ? "MID " + juce::String (nearest (-100.0 * v))
                               : "SIDE " + juce::String (nearest (100.0 * v));
            default: return percentText (v);
        }
    }

    juce::String reductionReadoutText (bool live, float reductionDb)
    {
        if (! live)
            return "GR  --.- DB";

        // A reduction that shows as 0.0 gets no sign.
        const auto tenths = std::round (reductionDb * 10.0f);

        // The test runs on the rounded tenths, so 0.04 dB, negative values and NaN (the negated
        // comparison catches it) all show the unsigned 0.0.
        if (! (tenths > 0.0f))
            return "GR  0.0 DB";

        // The reduction is shown as a negative number: 3.26 dB rounds to 33 tenths and reads "GR
        // -3.3 DB".
        return "GR  -" + juce::String (tenths / 10.0f, 1) + " DB";
    }

    MeterScaleRows meterScaleRows (juce::Rectangle<int> m)
    {
        // The scale spans from 3.5 px below the meter's top to 19.5 px above its bottom. The span
        // is at least 20, so rows stay apart even in a tiny meter.
        const auto top = (double) m.getY() + 3.5;
        const auto bottom = (double) m.getBottom() - 19.5;
        const auto span = juce::jmax (bottom - top, 20.0);

        static constexpr int levels[] = { 0, -6, -12, -18, -24, -36, -48, -60 };
        MeterScaleRows rows;

        // Levels are linear in dB, with -60 at the bottom and 0 at the top. A meter at y 118 and
        // 200 high gives top 121.5, bottom 298.5 and span 177, so the -6 row lands at 298.5 -
        // 177·54/60 = 139.2, which rounds to 139.
        for (size_t i = 0; i < rows.level.size(); ++i)
            rows.level[i] = nearest (bottom - span * (levels[i] + 60) / 60.0);

        // Reduction rows are even sixths from the top: row 0 is at the top and row 6 (-18) is
        // exactly at the bottom.
        for (size_t i = 0; i < rows.reduction.size(); ++i)
            rows.reduction[i] = nearest (top + (double) i / 6.0 * span);

        return rows;
    }

    ScaleMark scaleMark (ScaleSide side, juce::Rectangle<int> m, int y)
    {
        switch (side)
        {
            case ScaleSide::inMeter:
                return { { m.getX() - 22, y - 6, 19, 12 }, { m.getX() - 2, y, 2, 1 }, juce::Justification::centredRight };
            case ScaleSide::grMeter:
                return { { m.getX() - 21, y - 6, 18, 12 }, { m.getX() - 2, y, 2, 1 }, juce::Justification::centredRight };
            case ScaleSide::outMeter:
            // Any other side value takes the OUT meter's layout.
            default:
                return { { m.getRight() + 8, y - 6, 20, 12 }, { m.getRight(), y, 2, 1 }, juce::Justification::centredLeft };
        }
    }

    KnobTextMetrics knobTextMetrics (int W, int H, float fontScale)
    {
        const auto k = stripBlend (fontScale);
        KnobTextMetrics m;
        // At font scale 1 the caption is 15 high and the box 16; at scale 4 they are 26 and 27.
        // The box ends 16 px above the window's bottom and the caption 2 px above the box.
        m.captionHeight = nearest (11.0 * k + 15.0);
        m.boxHeight = nearest (11.0 * k + 16.0);
        m.boxTop = H - m.boxHeight - 16;
        m.captionTop = m.boxTop - m.captionHeight - 2;
        // A window 1140 wide gives 950/9 = 105, less 2 = 103. The floor is 58.
        m.maxCaptionWidth = juce::jmax ((W - 190) / 9, 60) - 2;
        return m;
    }

    KnobTextBoxes knobTextBoxes (const KnobTextMetrics& m, float fontScale, int x, int width, bool emphasised)
    {
        // Both boxes are centred on the knob's centre.
        const auto a = x + width / 2;
        const auto capW = juce::jmin (emphasised ? 88 : 82, m.maxCaptionWidth);
        // The value box is 62 wide at scale 1 and up to 80 at scale 4, but at most 4 narrower than
        // the caption. Plain knobs, with 82-wide captions, therefore stop at 78.
        const auto bw = juce::jmin (capW - 4, nearest (18.0 * stripBlend (fontScale) + 62.0));
        return { { a - capW / 2, m.captionTop, capW, m.captionHeight }, { a - bw / 2, m.boxTop, bw, m.boxHeight } };
    }

    //==============================================================================
    namespace
    {
        void paintStandbyHalo (juce::Graphics& g, const ReadoutState& s, float gi)
        {
            // p swings between 0 and 1 with the lamp phase. The intensity floor of 0.65 keeps the
            // halo visible at a low glow setting.
            const auto p = 0.5f * std::sin (1.15f * s.lampPhase) + 0.5f;
            const auto glow = juce::jmax (gi, 0.65f);
            const auto centre = s.bypassButton.toFloat().getCentre();

            // Rings are drawn from the outermost inward, each with capped alpha. At p = 1 the
            // outer radius reaches 124.
            fillRadialGlow (g, centre.x, centre.y, 108.0f + 16.0f * p, juce::Colour (0xFFFF2A00), juce::jmin (glow * (0.44f + 0.14f * p), 0.82f));
            fillRadialGlow (g, centre.x, centre.y, 68.0f + 10.0f * p, juce::Colour (0xFFFF6A00), juce::jmin (glow * (0.62f + 0.16f * p), 0.9f));
            fillRadialGlow (g, centre.x, centre.y, 38.0f + 6.0f * p, juce::Colour (0xFFFFC840), juce::jmin (glow * (0.68f + 0.14f * p), 0.92f));
        }

        void paintReductionReadout (juce::Graphics& g, const ReadoutState& s, const HardwareLookAndFeel& lf, juce::Colour accent)
        {
            const auto& theme = lf.getCurrentTheme();
            const auto W = s.width;
            const auto gi = lf.glowIntensity;

            // The panel matches the clip test in paintReadouts.
            drawGlassPanel (g, { (float) (W - 178), 90.0f, 148.0f, 22.0f }, theme, 4.0f);

            if (lf.isLive && gi > 0.01f)
                fillRadialGlow (g, (float) (W - 104), 101.0f, 42.0f, accent, juce::jmin (0.12f * gi, 0.3f));

            // When live, the brightened accent is pushed to contrast with the glass; otherwise a
            // fixed colour is used.
            const auto colour = lf.isLive
                                    ? ensureContrast (accent.brighter (juce::jmin (0.12f * gi + 0.14f, 0.45f)), theme.colour (glassTop), 0.5f)
                                    : juce::Colour (0xFF6B7280);
            g.setColour (colour);
            drawFittedThemeText (g, reductionReadoutText (lf.isLive, s.reductionDb), { W - 174, 91, 140, 20 }, 10.0f,
                                 juce::Justification::centred, lf);
        }

        void paintMeterScales (juce::Graphics& g, const ReadoutState& s, const HardwareLookAndFeel& lf, juce::Colour accent)
        {
            const auto& theme = lf.getCurrentTheme();
            const auto levelColour = ensureContrast (theme.colour (secondaryText), theme.colour (panelBottom), 0.44f)
                                         .withAlpha ((juce::uint8) (lf.isLive ? 0xEB : 0x61));
            const auto reductionColour = lf.isLive ? ensureContrast (accent, theme.colour (panelBottom), 0.46f) : levelColour;

            // Rows come from the IN meter alone and are reused for the GR and OUT meters, so the
            // three meters must share their top and height.
            const auto rows = meterScaleRows (s.inMeter);
            static constexpr const char* levelTexts[] = { "0", "-6", "-12", "-18", "-24", "-36", "-48", "-60" };
            static constexpr const char* reductionTexts[] = { "0", "-3", "-6", "-9", "-12", "-15", "-18" };

            g.setColour (levelColour);

            // The meters repaint every frame while they move; texts outside such a repaint are skipped.
            const auto mark = [&g, &lf] (const char* t, const ScaleMark& m)
            {
                if (g.clipRegionIntersects (m.text))
                    drawFittedThemeText (g, t, m.text, 6.8f, m.justification, lf);

                // The tick is filled even when its text is skipped.
                g.fillRect (m.tick);
            };

            for (size_t i = 0; i < rows.level.size(); ++i)
            {
                mark (levelTexts[i], scaleMark (ScaleSide::inMeter, s.inMeter, rows.level[i]));
                mark (levelTexts[i], scaleMark (ScaleSide::outMeter, s.outMeter, rows.level[i]));
            }

            g.setColour (reductionColour);

            for (size_t i = 0; i < rows.reduction.size(); ++i)
                mark (reductionTexts[i], scaleMark (ScaleSide::grMeter, s.grMeter, rows.reduction[i]));
        }

        void paintKnobTexts (juce::Graphics& g, const ReadoutState& s, const HardwareLookAndFeel& lf)
        {
            const auto& theme = lf.getCurrentTheme();
            const auto light = theme.isLight;
            const auto glassStyle = theme.style == ThemeStyle::liquidGlass;
            const auto metrics = knobTextMetrics (s.width, s.height, lf.fontScale);

            // The liquid glass style overrides the caption background; dark themes use a fixed box
            // background.
            const auto captionBackground = glassStyle ? juce::Colour (0xFFDCE6F2) : theme.colour (light ? controlSurface : glassTop);
            const auto boxBackground = ! light ? juce::Colour (0xFF0B0D13)
                                               : (glassStyle ? juce::Colour (0xFFCBD4E0) : captionBackground.darker (0.08f));

            const auto glow = lf.glowColor;
            const auto depthColour = depthColourFor (glow, theme);
            const auto mixColour = mixColourFor (glow).withAlpha (1.0f);
            const auto text = theme.colour (mainText);
            const auto dim = theme.colour (secondaryText);

            for (int i = 0; i < 10; ++i)
            {
                // Depth (0) and mix (9) get wider captions and, when live, an accent outline.
                // Attack and release (5, 6) use the main text colour, and the rest use the glow.
                const auto emphasised = i == 0 || i == 9;
                const auto v = s.knobValues[(size_t) i];
                const auto accent = i == 0 ? depthAccentFor (depthColour, v)
                                  : i == 9 ? mixColour
                                  : (i == 5 || i == 6) ? text
                                  : glow;

                const auto& knob = s.knobs[(size_t) i];
                const auto boxes = knobTextBoxes (metrics, lf.fontScale, knob.getX(), knob.getWidth(), emphasised);

                // Knobs whose caption and box both lie outside the clip are skipped, so a partial
                // repaint draws few texts.
                if (! g.clipRegionIntersects (boxes.caption.getUnion (boxes.box)))
                    continue;

                auto captionColour = emphasised ? (light ? accent.darker (0.28f) : accent.brighter (0.18f))
                                                : (light ? text : accent);
                // Every live colour is pushed to contrast with its own background; when not live a
                // faded dim colour replaces them all.
                captionColour = lf.isLive ? ensureContrast (captionColour, captionBackground, 0.46f)
                                          : ensureContrast (dim, captionBackground, 0.3f).withAlpha ((juce::uint8) 0x73);
                g.setColour (captionColour);
                drawFittedThemeText (g, knobCaption (i), boxes.caption, 9.0f, juce::Justification::centred, lf);

                const auto box = boxes.box.toFloat();
                g.setColour (juce::Colour (light ? 0x17000000u : 0x75000000u));
                g.fillRoundedRectangle (box, 3.5f);

                if (emphasised && lf.isLive)
                {
                    g.setColour (ensureContrast (accent, captionBackground, 0.36f).withAlpha ((juce::uint8) 0x8C));
                    g.drawRoundedRectangle (box, 3.5f, 0.9f);
                }

                auto valueColour = emphasised ? (light ? accent.darker (0.32f) : accent.interpolatedWith (juce::Colours::white, 0.35f))
                                              : (light ? text : glow.interpolatedWith (juce::Colours::white, 0.55f));
                valueColour = lf.isLive ? ensureContrast (valueColour, boxBackground, 0.48f)
                                        : ensureContrast (dim, boxBackground, 0.3f).withAlpha ((juce::uint8) 0x66);
                g.setColour (valueColour);

                const auto& b = boxes.box;
                // The value text is inset 2 px on each side. nearest (y + 0.5) moves an integer
                // top down 1 px.
                const juce::Rectangle<int> valueArea (b.getX() + 2, nearest (b.getY() + 0.5),
                                                      juce::jmax (0, b.getWidth() - 4), juce::jmax (0, b.getHeight() - 1));
                drawFittedThemeText (g, knobValueText (i, v), valueArea, 8.8f, juce::Justification::centred, lf);
            }
        }
    } // namespace

    void paintReadouts (juce::Graphics& g, const ReadoutState& s, const HardwareLookAndFeel& lf)
    {
        const auto accent = secondaryAccent (lf.glowColor, lf.getCurrentTheme());
        const auto W = s.width, H = s.height;

        // The halo shows only in standby, not when powered off, and is drawn first so the texts
        // lie over it.
        if (s.bypassOn && ! s.poweredOff)
            paintStandbyHalo (g, s, lf.glowIntensity);

        if (g.clipRegionIntersects ({ W - 178, 90, 148, 22 }))
            paintReductionReadout (g, s, lf, accent);

        // The area is widened by the 22 px of IN text on the left and the 28 px of OUT text on the
        // right. The extra 8 px vertically covers text boxes reaching 6 px past the end rows.
        const auto scales = s.inMeter.getUnion (s.outMeter).withLeft (s.inMeter.getX() - 22).withRight (s.outMeter.getRight() + 28);

        if (g.clipRegionIntersects (scales.expanded (0, 8)))
            paintMeterScales (g, s, lf, accent);

        // The knob texts lie in the bottom 170 px, the same band the frame loop repaints when
        // knobs move.
        if (g.clipRegionIntersects ({ 0, juce::jmax (0, H - 170), W, 170 }))
            paintKnobTexts (g, s, lf);
    }
} // namespace TulmaraEditor
