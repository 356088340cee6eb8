/*
 * Paints the settings panel's small per-row icons and the lit or dark face of its glass toggle.
 * Each icon reads its setting's state straight from the settings it is given, so a repaint after a
 * change is enough to show it. Colours come from the look and feel's glow. An icon that is on uses
 * a whitened glow, and one that is off uses a faint white. A lit toggle's face and its label share
 * one glow blended toward orange, so the label's dark-or-white choice is made against the colour
 * the face is built from. Small helpers size footer buttons and fill the ceiling gauge.
 */
#include "ui/overlays/SettingsOverlay.h"

#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/TextTrace.h"

#include <cmath>

namespace
{
    // Each of red, green and blue moved toward 255: c' = 255 - keep * (255 - c), truncated.
    juce::Colour towardWhite (juce::Colour c, float keep)
    {
        // Example: c = 100, keep = 0.8 gives 255 - 0.8 * 155 = 131. keep 1 leaves the channel as
        // it is, keep 0 gives 255, and alpha passes through unchanged.
        const auto ch = [keep] (juce::uint8 v) { return (juce::uint8) (255.0f - keep * (255.0f - (float) v)); };
        return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
    }

    // Every icon that is on uses this, so the icons follow the window's glow colour.
    juce::Colour lightGlow (juce::Colour glow) { return towardWhite (glow, 0.8196721f); }

    // The colour of an icon, or part of one, whose setting is off.
    const juce::Colour offColour { 0x3dffffff };
} // namespace

namespace SettingsDrawing
{
// The glow is first blended 32% toward the same orange the lit toggle's face uses. A weighted
// brightness of that colour then picks near-black text above 0.58 and white below. Example: a
// white glow blends to about (1, 0.83, 0.77), whose brightness is about 0.87, so the label turns
// dark.
juce::Colour litLabelColour (juce::Colour glow)
{
    const auto base = glow.interpolatedWith (juce::Colour (0xffff7847), 0.32f);
    const auto r = base.getFloatRed(), g = base.getFloatGreen(), b = base.getFloatBlue();
    const auto brightness = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return brightness > 0.58f ? juce::Colour (0xff0b0e14) : juce::Colours::white;
}

// Never narrower than designedWidth. A longer label widens the button to its upper-cased width at
// 9 px bold, rounded up, plus 10 px; a label 83.2 px wide gives 94.
int footerButtonWidth (const TulmaraTheme::HardwareLookAndFeel& lf, const juce::String& label, int designedWidth)
{
    // The label keeps 9 px letters: 7 px of the width go to the text inset, 2 to the fitting.
    const auto labelWidth = TulmaraTheme::getUiFont (lf.fontIndex, 9.0f, true).getStringWidthFloat (label.toUpperCase());
    return std::max (designedWidth, (int) std::ceil (labelWidth) + 10);
}

// Maps a ceiling in dB to the gauge's filled fraction, with -18 dB filling it: -9 gives 0.5.
// Anything above -2.7 dB, positive values included, stays at 0.15 so the gauge never reads empty.
// Anything below -18 is capped at 1.
float ceilingGaugeFraction (float ceilingDb) noexcept
{
    return juce::jlimit (0.15f, 1.0f, ceilingDb / -18.0f);
}

// Draws row `row`'s icon, about 18 by 16 px, with its top-left at (ix, iy). Rows outside 0 to 13
// draw nothing.
void paintRowIcon (juce::Graphics& g, int row, float ix, float iy, const Tulmara::Settings& s,
                   const TulmaraTheme::HardwareLookAndFeel& lf)
{
    const auto L = lightGlow (lf.glowColor);
    // cx is the icon's centre column, rx its right edge and m its middle row; every shape below is
    // placed from these.
    const auto cx = ix + 9.0f, rx = ix + 18.0f, m = iy + 8.0f;

    // Fills first so the outline is stroked over the fill's edge.
    const auto strokeAndFill = [&g] (const juce::Path& p, juce::Colour fill, juce::Colour stroke, float width)
    {
        g.setColour (fill);
        g.fillPath (p);
        g.setColour (stroke);
        g.strokePath (p, juce::PathStrokeType (width));
    };

    switch (row)
    {
        case 0:
        {
            // All four dashes take one colour, lit only while the output peak trace is on.
            g.setColour (s.outputPeakTrace ? L : offColour);
            g.drawLine (ix, m - 3, ix + 2.8f, m - 3, 1.5f);
            g.drawLine (ix + 4.5f, m + 1, ix + 7.3f, m + 1, 1.5f);
            g.drawLine (cx, m - 3, cx + 2.8f, m - 3, 1.5f);
            g.drawLine (ix + 13.5f, m + 1, ix + 16.3f, m + 1, 1.5f);
            break;
        }
        case 1:
        {
            juce::Path p;
            p.startNewSubPath (ix, iy + 14);
            p.lineTo (ix + 5, m - 3);
            p.lineTo (ix + 11, m + 1);
            p.lineTo (rx, m - 4);
            p.lineTo (rx, iy + 14);
            p.closeSubPath();
            // On: a translucent glow fill under a glow outline. Off: a faint white fill under the
            // off colour.
            const auto on = s.liveInputSpectrum;
            strokeAndFill (p, on ? L.withAlpha ((juce::uint8) 0x73) : juce::Colour (0x59ffffff), on ? L : offColour, 1.0f);
            break;
        }
        case 2:
        {
            juce::Path p;
            p.startNewSubPath (ix, m + 3);
            p.quadraticTo (cx - 2, m - 5, cx + 2, m);
            p.quadraticTo (rx - 3, m + 4, rx, m - 3);
            // When on, this curve is white rather than the glow.
            g.setColour (s.processedOutputSpectrum ? juce::Colours::white : offColour);
            g.strokePath (p, juce::PathStrokeType (1.5f));
            break;
        }
        case 3:
        {
            juce::Path p;
            p.startNewSubPath (ix, iy + 2);
            p.lineTo (rx, iy + 2);
            p.lineTo (rx, m);
            p.quadraticTo (cx + 2, iy + 15, cx - 2, m + 1);
            p.quadraticTo (ix + 3, m + 5, ix, m);
            p.closeSubPath();
            const auto on = s.suppressionCurtain;
            strokeAndFill (p, on ? L.withAlpha ((juce::uint8) 0x80) : juce::Colour (0x4cffffff), on ? L : offColour, 1.1f);
            break;
        }
        case 4:
        {
            // With focus on, a glow target is drawn. With it off, a green shield is drawn, stroked
            // in a whitened green.
            if (s.sub500AdaptiveFocus)
            {
                g.setColour (L);
                g.drawEllipse (cx - 5.5f, m - 5.5f, 11.0f, 11.0f, 1.25f);
                g.fillEllipse (cx - 2.0f, m - 2.0f, 4.0f, 4.0f);
            }
            else
            {
                juce::Path p;
                p.startNewSubPath (cx, iy + 1);
                p.lineTo (rx - 2, iy + 4);
                p.lineTo (rx - 3, iy + 11.5f);
                p.lineTo (cx, iy + 15);
                p.lineTo (ix + 3, iy + 11.5f);
                p.lineTo (ix + 2, iy + 4);
                p.closeSubPath();
                strokeAndFill (p, TulmaraTheme::statusGreen.withAlpha ((juce::uint8) 0x52),
                               towardWhite (TulmaraTheme::statusGreen, 0.8333333f), 1.0f);
            }
            break;
        }
        case 5:
        {
            // Inverting flips the spike: it points down from a higher base, in cyan, instead of up
            // from a lower one in rose.
            const auto invert = s.notchAuditionInvert;
            const auto base = invert ? m - 3 : m + 3.5f;
            const auto tip = invert ? iy + 14 : iy + 2;
            juce::Path p;
            p.startNewSubPath (ix, base);
            p.lineTo (cx - 3.5f, base);
            p.lineTo (cx, tip);
            p.lineTo (cx + 3.5f, base);
            p.lineTo (rx, base);
            g.setColour (invert ? juce::Colour (0xff00e5ff) : TulmaraTheme::statusRose);
            g.strokePath (p, juce::PathStrokeType (1.5f));
            break;
        }
        case 6:
        {
            const auto colour = s.precisionScrollQ ? L : offColour;
            // On, the ruler has six 3 px intervals, and off it has two 9 px ones. Even ticks are
            // longer, so when on, ticks 0, 2, 4 and 6 stand out.
            const auto n = s.precisionScrollQ ? 6 : 2;
            g.setColour (colour);
            g.drawLine (ix, m, rx, m, 1.2f);

            for (int k = 0; k <= n; ++k)
            {
                const auto x = ix + 18.0f * (float) k / (float) n;
                const auto half = k % 2 == 0 ? 4.2f : 2.2f;
                g.drawLine (x, m - half, x, m + half, 1.0f);
            }
            break;
        }
        case 7:
        {
            const float xs[] = { cx - 7.2f, cx - 2.0f, cx + 3.2f };

            for (int k = 0; k < 3; ++k)
            {
                // Dots light from the left up to auditionBlend. Value 0 lights one dot, 1 lights
                // two and 2 or more lights all three; a negative value lights none.
                g.setColour (s.auditionBlend >= k ? L : offColour);
                g.fillEllipse (xs[k], m - 2.0f, 4.0f, 4.0f);
            }
            break;
        }
        case 8:
        {
            juce::Path p;
            p.startNewSubPath (ix + 1, iy + 3);

            // Ballistics 0 and 1 draw two different curves from top-left to bottom-right. Any
            // other value draws a straight drop and then a flat line.
            if (s.ballistics == 0)
                p.quadraticTo (cx + 4, iy + 4, rx - 1, iy + 13);
            else if (s.ballistics == 1)
                p.quadraticTo (cx - 1, m + 2, rx - 1, iy + 13.5f);
            else
            {
                p.lineTo (cx - 2, iy + 13.5f);
                p.lineTo (rx - 1, iy + 13.5f);
            }

            g.setColour (L);
            g.strokePath (p, juce::PathStrokeType (1.5f));
            break;
        }
        case 9:
        {
            const juce::Rectangle<float> bars[] = { { ix + 2, iy + 10, 3.2f, 4 }, { ix + 7, iy + 6.5f, 3.2f, 7.5f }, { ix + 12, iy + 3, 3.2f, 11 } };
            // visualLoad 1 paints all three bars green. Value 0 lights one bar in the glow, and
            // any other value lights two.
            const auto ultra = s.visualLoad == 1;
            const int litBars = s.visualLoad == 0 ? 1 : 2;

            for (int k = 0; k < 3; ++k)
            {
                g.setColour (ultra ? TulmaraTheme::statusGreen : (k < litBars ? L : offColour));
                g.fillRoundedRectangle (bars[k], 1.0f);
            }
            break;
        }
        case 10:
        {
            g.setColour (offColour);
            g.drawRoundedRectangle (ix + 3, iy + 1.5f, 12, 13, 2, 0.9f);
            // The fill and the white level line reach down from the top by 12 px times the
            // fraction, so a deeper ceiling fills more. The fill is never under 1.5 px.
            const auto f = ceilingGaugeFraction (s.adaptiveCeilingDb);
            g.setColour (TulmaraTheme::secondaryAccent (lf.glowColor, lf.getCurrentTheme()));
            g.fillRect (ix + 4, iy + 2, 10.0f, std::max (1.5f, 12.0f * f));
            g.setColour (juce::Colours::white);
            g.drawLine (ix + 2, iy + 2 + 12 * f, rx - 2, iy + 2 + 12 * f, 1.5f);
            break;
        }
        case 11:
        {
            g.setColour (L);
            // The sample keeps its size: a typeface wider than the icon's slot widens the slot to
            // the left, into the panel's margin, never toward the row's label.
            const auto font = TulmaraTheme::getUiFont (juce::jlimit (0, 99, (int) s.fontIndex), 10.5f * lf.fontScale, true);
            const juce::String sample ("AA");
            const auto width = std::max (18.0f, font.getStringWidthFloat (sample) + 2.0f);
            g.setFont (font);
            TulmaraTheme::TextTrace::drawText (g, sample, juce::Rectangle<float> (rx - width, iy, width, 16.0f), juce::Justification::centred, false);
            break;
        }
        case 12:
        {
            juce::Path p;
            p.startNewSubPath (cx + 2, iy + 1);
            p.lineTo (cx - 4, m + 1);
            p.lineTo (cx + 0.5f, m + 1);
            p.lineTo (cx - 2, iy + 15);
            p.lineTo (cx + 4, m - 1);
            p.lineTo (cx - 0.5f, m - 1);
            p.closeSubPath();
            // Glow only when depthOverdrive is 1; every other value gets a fixed orange.
            g.setColour (s.depthOverdrive == 1 ? L : juce::Colour (0xffff5500));
            g.fillPath (p);
            break;
        }
        case 13:
        {
            g.setColour (L.withAlpha ((juce::uint8) 0xcc));
            g.drawEllipse (cx - 6.5f, m - 4.5f, 9, 9, 1.3f);
            const juce::Colour discs[] = { TulmaraTheme::statusGreen, juce::Colour (0xffff9a2e), juce::Colour (0xa6ffffff) };
            // The disc colour follows mixTelemetry, and values outside 0 to 2 use the nearest end.
            g.setColour (discs[juce::jlimit (0, 2, (int) s.mixTelemetry)]);
            g.fillEllipse (cx - 1.5f, m - 4.5f, 9, 9);
            break;
        }
        default:
            break;
    }
}
} // namespace SettingsDrawing

//==============================================================================
void SettingsOverlay::MoltenGlassToggle::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    // The lit face needs both the toggle on and the look and feel live; anything else draws the
    // dark face, which is the only one that reacts to hover.
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The body sits 1.5 px inside the bounds so the halo and outline have room. Its size never
    // goes negative on a tiny button.
    const juce::Rectangle<float> body (1.5f, 1.5f, std::max (0.0f, w - 3.0f), std::max (0.0f, h - 3.0f));
    // The corner radius is 42% of the body height, at most 6 px.
    const auto r = std::min (0.42f * body.getHeight(), 6.0f);
    juce::Colour labelColour;

    if (isOn && lf.isLive)
    {
        const auto glow = lf.glowColor;
        // This is the same blend litLabelColour makes, so the label's contrast is judged against
        // this face.
        const auto base = glow.interpolatedWith (juce::Colour (0xffff7847), 0.32f);
        const auto t = lf.glowIntensity;

        // Below 0.01 intensity the halo is skipped.
        if (t > 0.01f)
        {
            const auto G = 2.6f + 1.4f * t;

            // Five rings are drawn, outermost first. Ring d is pushed out by 0.4 + G * d / 4 px
            // and fades with exp(-0.15 d²), capped at 0.32 alpha. Example at intensity 1: G = 4,
            // ring 0 sits 0.4 px out at alpha 0.11, and ring 4 sits 4.4 px out at about 0.01.
            for (int d = 4; d >= 0; --d)
            {
                const auto e = 0.4f + G * (float) d / 4.0f;
                const auto alpha = std::min (0.32f, 0.11f * t * std::exp (-0.15f * (float) (d * d)));
                g.setColour (base.withAlpha (alpha));
                g.drawRoundedRectangle (body.expanded (e), r + e, 1.15f);
            }
        }

        // The face gradient runs diagonally from a whitened blend at top-left to the glow,
        // darkened by a fixed factor, at bottom-right.
        const auto top = towardWhite (base, 0.78125f);
        const auto bottom = juce::Colour ((juce::uint8) (glow.getRed() * 0.8474576f), (juce::uint8) (glow.getGreen() * 0.8474576f),
                                          (juce::uint8) (glow.getBlue() * 0.8474576f), glow.getAlpha());
        g.setGradientFill (juce::ColourGradient (top, 1.5f, 1.5f, bottom, w - 1.5f, h - 1.5f, false));
        g.fillRoundedRectangle (body, r);

        // A white sheen covers the upper 52% of the body and fades out by half its height.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x61ffffff), 0.0f, 1.5f, juce::Colour (0x00ffffff), 0.0f,
                                                 1.5f + 0.5f * body.getHeight(), false));
        g.fillRoundedRectangle (1.5f, 1.5f, body.getWidth(), std::max (0.0f, 0.52f * body.getHeight()), r);

        // The rim is the blend mixed 55% toward white.
        g.setColour (base.interpolatedWith (juce::Colours::white, 0.55f));
        g.drawRoundedRectangle (body, r, 1.0f);

        labelColour = SettingsDrawing::litLabelColour (glow);
    }
    else
    {
        g.setColour (juce::Colour (hovered ? 0x2cffffff : 0x16ffffff));
        g.fillRoundedRectangle (body, r);
        g.setColour (juce::Colour (hovered ? 0x47ffffff : 0x24ffffff));
        g.drawRoundedRectangle (body, r, 0.9f);
        // Off labels use one grey, stronger when hovered.
        labelColour = juce::Colour (hovered ? 0xf5cbd5e1 : 0xc7cbd5e1);
    }

    g.setColour (labelColour);
    g.setFont (labelFont());
    // The font is fitted to the unpressed box in labelFont, so pressing only shifts the text down
    // and never resizes it.
    TulmaraTheme::TextTrace::drawText (g, label.toUpperCase(), labelBox (pressed).toFloat(), juce::Justification::centred, false);
}

juce::Rectangle<int> SettingsOverlay::MoltenGlassToggle::labelBox (bool pressed) const
{
    // Inset 4 px left, 3 px right and 2 px top and bottom. Pressing moves the box down 1 px and
    // keeps its size.
    return { 4, 2 + (pressed ? 1 : 0), getWidth() - 7, getHeight() - 4 };
}

juce::Font SettingsOverlay::MoltenGlassToggle::labelFont()
{
    const auto box = labelBox (false);
    // The font is fitted to the same upper-cased text paintButton draws, within the unpressed box.
    return TulmaraTheme::hardwareLookAndFeelOf (*this).makeFittedFont (label.toUpperCase(), (float) box.getWidth(), (float) box.getHeight(), 9.2f);
}
