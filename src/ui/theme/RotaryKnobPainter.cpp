/*
 * Paints a rotary slider as a layered hardware knob. paintRotaryKnob first gathers everything one
 * paint needs into a Knob record: the slider's flags, its clamped position, its colours, whether
 * it is hovered or pressed, and the look-and-feel's glow and liveness. It then passes that record
 * by const reference to each draw step, in back-to-front order. The optional glow-dimmer scale and
 * the LED ring come first, then the track and value arc, the shadowed body with its ridges, the
 * cap, its style-dependent decoration and highlight, and finally the rotated pointer.
 * glowDimmerLabels is public so that label layout can be computed apart from painting, and the
 * scale drawing reuses it.
 */
#include "ui/theme/RotaryKnobPainter.h"

#include "ui/theme/ColourRules.h"
#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/TextTrace.h"

namespace TulmaraTheme
{
    namespace
    {
        // Used to spread ridges and petals evenly around a full circle.
        constexpr float twoPi = juce::MathConstants<float>::twoPi;

        // Values every step of the knob drawing shares, computed once per paint.
        struct Knob
        {
            // The three kind flags come from slider properties and live comes from the
            // look-and-feel. compact is set for a glow dimmer or for a dial under 34 px.
            bool glowDimmer, mixKnob, depthKnob, pressed, live, compact;
            // position is clamped to 0..1 and valueAngle is interpolated between startAngle and
            // endAngle. overdrive stays 0 except on the top half of a depth knob. boost scales
            // glow alphas by overdrive and hover, and gi is the look-and-feel's glow intensity.
            float position, startAngle, endAngle, valueAngle, overdrive, boost, pointerDivisor, gi;
            // Centre and radius of the dial square; r is half its shorter side.
            float cx, cy, r;
            juce::Rectangle<float> square;
            // hot is the overdrive colour, and colour is the slider's fill blended towards hot by
            // overdrive. inset is the background tone that scale text is kept readable against.
            juce::Colour hot, colour, inset;
            // Set first in paintRotaryKnob, and dereferenced by every step.
            const ThemeEntry* theme;
        };

        // Curved joins and rounded caps, so that arc ends look round.
        juce::PathStrokeType roundStroke (float width)
        {
            return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
        }

        // Mandala decoration uses the mathematical angle convention (0 at 3 o'clock, clockwise on screen).
        juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
        {
            return { centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle) };
        }

        // Builds a closed petal from radius inner out to radius tip along angle q. Its two
        // quadratic sides bow through radius control at angles q ± spread, so spread, in radians,
        // sets the petal's width.
        juce::Path leaf (juce::Point<float> centre, float q, float inner, float control, float tip, float spread)
        {
            juce::Path p;
            const auto start = polar (centre, inner, q);
            p.startNewSubPath (start);
            p.quadraticTo (polar (centre, control, q - spread), polar (centre, tip, q));
            p.quadraticTo (polar (centre, control, q + spread), start);
            p.closeSubPath();
            return p;
        }

        // Draws three short ticks just outside the dial, from r + 0.5 to r + 3, at the start,
        // middle and end angles, then draws the three labels. The middle tick and label 0 (the top
        // "100%") share the value colour, which is brighter when live.
        void drawGlowDimmerScale (juce::Graphics& g, const Knob& k, juce::Rectangle<int> bounds, const HardwareLookAndFeel& lf)
        {
            const auto& theme = *k.theme;
            // Alpha falls from 0xEB to 0x66 when the look-and-feel is not live.
            const auto tick = ensureContrast (theme.colour (secondaryText), k.inset, 0.38f).withAlpha ((juce::uint8) (k.live ? 0xEB : 0x66));
            auto value = tick;

            if (k.live)
                value = ensureContrast (theme.isLight ? theme.colour (mainText) : k.colour.interpolatedWith (juce::Colours::white, 0.4f),
                                        k.inset, 0.46f);

            const auto drawTick = [&] (float angle, juce::Colour colour, float width)
            {
                g.setColour (colour);
                g.drawLine (juce::Line<float> (pointOnDial (k.cx, k.cy, k.r + 0.5f, angle), pointOnDial (k.cx, k.cy, k.r + 3.0f, angle)), width);
            };

            drawTick (k.startAngle, tick, 1.0f);
            drawTick ((k.startAngle + k.endAngle) / 2.0f, value, 1.25f);
            drawTick (k.endAngle, tick, 1.0f);

            const auto labels = glowDimmerLabels (bounds, lf);

            for (size_t i = 0; i < labels.size(); ++i)
            {
                g.setColour (i == 0 ? value : tick);
                g.setFont (labels[i].font);
                TulmaraTheme::TextTrace::drawText (g, labels[i].text, labels[i].box, labels[i].justification, false);
            }
        }

        // A square dial sitting 1 px above the bottom of the bounds, at most 25 px and 10 px
        // shorter than the bounds to leave room for the top label. A height of 30 gives d = 20,
        // and a height of 50 gives 25. A height of 10 or less gives d ≤ 0, which paintRotaryKnob
        // returns on.
        juce::Rectangle<float> glowDimmerSquare (juce::Rectangle<float> bounds)
        {
            const auto d = std::min (bounds.getHeight() - 10.0f, 25.0f);
            return { bounds.getCentreX() - d / 2.0f, bounds.getBottom() - d - 1.0f, d, d };
        }

        void drawLedRing (juce::Graphics& g, const Knob& k)
        {
            // Places 21 LEDs at t = 0, 0.05 … 1 across the sweep; those at i = 0, 10 and 20 are
            // larger (1.85 against 1.35).
            for (int i = 0; i <= 20; ++i)
            {
                const auto t = (float) i / 20.0f;
                const auto centre = pointOnDial (k.cx, k.cy, 0.93f * k.r, k.startAngle + t * (k.endAngle - k.startAngle));
                const auto s = (i % 10 == 0) ? 1.85f : 1.35f;
                // The 0.008 tolerance lights an LED that the position has all but reached, so
                // float error at position 0.5 still lights LED 10.
                const auto lit = k.live && k.position + 0.008f >= t;

                if (lit)
                {
                    // On a depth knob, LEDs past the midpoint blend from hot towards a fixed
                    // colour by (t − 0.5) × 1.4: from 0.07 at t = 0.55 up to 0.7 at t = 1.
                    const auto colour = (k.depthKnob && t > 0.505f) ? k.hot.interpolatedWith (juce::Colour (0xFFFF2200), (t - 0.5f) * 1.4f)
                                                                     : k.colour;

                    if (k.gi > 0.01f)
                        fillRadialGlow (g, centre.x, centre.y, (2.6f + 1.65f * k.gi) * s, colour, std::min (0.34f * k.boost * k.gi, 0.86f));

                    g.setColour (brightenedBy (colour, 1.0f + std::min (0.14f * k.gi + (k.pressed ? 0.35f : 0.18f), 0.6f)));
                    g.fillEllipse (centre.x - s, centre.y - s, 2.0f * s, 2.0f * s);
                }
                else
                {
                    // Unlit dots go dark on light themes and light on dark themes, at half the
                    // alpha when not live.
                    const auto unlit = k.theme->isLight ? juce::Colours::black : juce::Colours::white;
                    const auto s2 = 0.85f * s;
                    g.setColour (unlit.withAlpha ((juce::uint8) (k.live ? 0x2E : 0x17)));
                    g.fillEllipse (centre.x - s2, centre.y - s2, 2.0f * s2, 2.0f * s2);
                }
            }
        }

        void drawTrackAndArc (juce::Graphics& g, const Knob& k)
        {
            // Full knobs keep the track inside the LED ring at 0.81 r, while compact knobs, which
            // have no ring, use 0.88 r.
            const auto ar = (k.compact ? 0.88f : 0.81f) * k.r;

            juce::Path track;
            track.addCentredArc (k.cx, k.cy, ar, ar, 0.0f, k.startAngle, k.endAngle, true);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (k.theme->isLight ? 0x38 : 0xB8)));
            g.strokePath (track, roundStroke (k.compact ? 2.1f : 2.8f));

            // Below a position of about 0.004, or when not live, only the track is drawn.
            if (! (k.position > 0.004f && k.live))
                return;

            juce::Path arc;
            arc.addCentredArc (k.cx, k.cy, ar, ar, 0.0f, k.startAngle, k.valueAngle, true);

            if (k.gi > 0.01f)
            {
                const auto base = k.compact ? 5.5f : 7.8f;
                const auto spread = k.compact ? 2.4f : 4.2f;
                const auto w0 = k.compact ? 2.0f : 2.5f;

                // Draws seven strokes from the widest (j = 6) to the narrowest, each narrower one
                // on top. Alpha falls as exp(−2.6u²), so the outermost stroke is about 7% as
                // strong as the core. Widths run from w0 up to w0 + base − 2.2 + spread × gi.
                for (int j = 6; j >= 0; --j)
                {
                    const auto u = (float) j / 6.0f;
                    g.setColour (k.colour.withAlpha (std::min (0.095f * k.boost * k.gi * std::exp (-2.6f * u * u), 0.28f)));
                    g.strokePath (arc, roundStroke (u * (spread * k.gi + base - 2.2f) + w0));
                }
            }

            // A thin, bright core drawn over the glow strokes.
            g.setColour (brightenedBy (k.colour, 1.0f + std::min (0.14f * k.gi + 0.06f, 0.45f)));
            g.strokePath (arc, roundStroke (k.compact ? 1.7f : 2.0f));
        }

        void drawBodyAndRing (juce::Graphics& g, const Knob& k, float bodyRadius)
        {
            const auto& theme = *k.theme;
            const auto a0 = theme.isLight ? 0.075f : 0.14f;

            // Draws five shadow discs from the farthest (j = 5: offset 3.75, 7.25, alpha a0/5) to
            // the nearest (j = 1: alpha a0). Each one grows 0.5 px per step. Because they overlap,
            // the shadow is darkest next to the body, towards its lower right.
            for (int j = 5; j >= 1; --j)
            {
                const auto grow = 1.25f * (float) j;
                const auto radius = bodyRadius + 0.4f * grow;
                g.setColour (juce::Colours::black.withAlpha ((float) (6 - j) * a0 / 5.0f));
                g.fillEllipse (k.cx + 0.75f * (float) j - radius, k.cy + 1.45f * (float) j - radius, 2.0f * radius, 2.0f * radius);
            }

            // Mix and depth knobs use fixed bases; other knobs take the theme's ring base.
            juce::Colour base;

            if (k.mixKnob)
                base = juce::Colour (theme.isLight ? 0xFF232732 : 0xFF2A323F);
            else if (k.depthKnob)
                base = juce::Colour (theme.isLight ? 0xFF252B30 : 0xFF272E34);
            else
                base = theme.colour (ringBase);

            const auto R = bodyRadius;
            // A diagonal gradient, brighter at the top left and darker at the bottom right.
            g.setGradientFill (juce::ColourGradient (brightenedBy (base, 1.35f), k.cx - R, k.cy - R,
                                                     dividedBy (base, 1.55f), k.cx + R, k.cy + R, false));
            g.fillEllipse (k.cx - R, k.cy - R, 2.0f * R, 2.0f * R);

            // Draws 32 radial ridges over the outer 16% of the body, alternating strong and faint.
            for (int i = 0; i < 32; ++i)
            {
                const auto angle = twoPi * (float) i / 32.0f;
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (i % 2 == 0 ? 0x2E : 0x0A)));
                g.drawLine (juce::Line<float> (pointOnDial (k.cx, k.cy, 0.84f * R, angle), pointOnDial (k.cx, k.cy, R, angle)), 0.9f);
            }
        }

        // Draws a dark outline just outside the cap, then a diagonal gradient fill whose two
        // colours depend on the knob kind and on whether the theme style is mandala.
        void drawCap (juce::Graphics& g, const Knob& k, juce::Point<float> c, float a)
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
            g.drawEllipse (c.x - a - 0.5f, c.y - a - 0.5f, 2.0f * (a + 0.5f), 2.0f * (a + 0.5f), 1.5f);

            const auto& theme = *k.theme;
            const auto mandala = theme.style == ThemeStyle::mandala;
            juce::Colour top, bottom;

            if (k.mixKnob)
            {
                top = juce::Colour (mandala ? 0xFF2C0C54 : (theme.isLight ? 0xFF4A5160 : 0xFF394252));
                bottom = juce::Colour (mandala ? 0xFF090118 : (theme.isLight ? 0xFF1C2029 : 0xFF12161F));
            }
            else if (k.depthKnob)
            {
                top = juce::Colour (mandala ? 0xFF0D2B1D : (theme.isLight ? 0xFF424A4F : 0xFF333B42));
                bottom = juce::Colour (mandala ? 0xFF04120C : (theme.isLight ? 0xFF1A1F24 : 0xFF11161B));
            }
            else
            {
                top = mandala ? juce::Colour (0xFF2A104F) : theme.colour (capHighlight);
                bottom = mandala ? juce::Colour (0xFF0B031A) : theme.colour (capShadow);
            }

            g.setGradientFill (juce::ColourGradient (top, c.x - 0.75f * a, c.y - 0.85f * a, bottom, c.x + 0.85f * a, c.y + 0.85f * a, false));
            g.fillEllipse (c.x - a, c.y - a, 2.0f * a, 2.0f * a);
        }

        void strokeCircle (juce::Graphics& g, juce::Point<float> c, float radius, float width)
        {
            g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, width);
        }

        void fillCircle (juce::Graphics& g, juce::Point<float> c, float radius)
        {
            g.fillEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius);
        }

        void drawMandala (juce::Graphics& g, const Knob& k, juce::Point<float> c, float a)
        {
            // Restores the clip on return, so the later cap steps are not clipped to the mandala's
            // circle.
            juce::Graphics::ScopedSaveState saved (g);
            juce::Path clip;
            // Clips 0.6 px inside the cap, so the pattern stays off the cap's outline.
            clip.addEllipse (c.x - (a - 0.6f), c.y - (a - 0.6f), 2.0f * (a - 0.6f), 2.0f * (a - 0.6f));
            g.reduceClipRegion (clip);

            // m scales the pattern's alphas. When live it follows the glow within 0.28..1.55 (gi 0
            // gives 0.45, gi 1 gives 1.0); otherwise it is a faint 0.16.
            const auto m = k.live ? juce::jlimit (0.28f, 1.55f, 0.55f * k.gi + 0.45f) : 0.16f;
            const juce::PathStrokeType petalStroke (0.85f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
            const auto gi = k.gi;
            const auto live = k.live;

            if (k.mixKnob || k.depthKnob)
            {
                const auto k1 = juce::Colour (k.depthKnob ? 0xFF1EFF6E : 0xFF00F5D4);
                const auto k2 = juce::Colour (k.depthKnob ? 0xFFFF2E4C : 0xFFFF00E6);

                if (live && gi > 0.01f)
                {
                    fillRadialGlow (g, c.x, c.y, 1.12f * a, k1, std::min (0.24f * gi * k.boost, 0.55f));
                    fillRadialGlow (g, c.x, c.y, 0.78f * a, k2, std::min (0.26f * gi * k.boost, 0.52f));
                    fillRadialGlow (g, c.x, c.y, 0.42f * a, juce::Colour (0xFFFFBE0B), std::min (0.20f * gi * k.boost, 0.45f));
                }

                const auto petals = k.depthKnob ? 10 : 12;
                const juce::Colour petalColours[] = { k1, k2, juce::Colour (0xFFB4FF00) };

                for (int i = 0; i < petals; ++i)
                {
                    // Offsetting by valueAngle makes the petals turn with the knob.
                    const auto q = k.valueAngle + twoPi * (float) i / (float) petals;
                    const auto petal = leaf (c, q, 0.28f * a, 0.64f * a, 0.88f * a, 0.22f);
                    const auto colour = petalColours[i % 3];

                    // Extra fill and a wide stroke appear only when there is noticeable glow.
                    if (live && gi > 0.02f)
                    {
                        g.setColour (colour.withAlpha (std::min (0.14f * m, 0.32f)));
                        g.fillPath (petal);
                        g.setColour (colour.withAlpha (std::min (0.18f * gi, 0.42f)));
                        g.strokePath (petal, juce::PathStrokeType (2.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
                    }

                    g.setColour ((live ? brightenedBy (colour, 1.3f) : juce::Colour (0xFF4A3A66)).withAlpha (std::min (0.62f * m, 0.92f)));
                    g.strokePath (petal, petalStroke);
                }

                for (int j = 0; j < 2; ++j)
                {
                    juce::Path triangle;

                    for (int corner = 0; corner < 3; ++corner)
                    {
                        // Two triangles 60° apart make a six-pointed star that turns the opposite
                        // way at half the knob's rate.
                        const auto angle = -k.valueAngle / 2.0f + (float) j * juce::MathConstants<float>::pi / 3.0f + twoPi * (float) corner / 3.0f;
                        const auto p = polar (c, 0.56f * a, angle);

                        if (corner == 0)
                            triangle.startNewSubPath (p);
                        else
                            triangle.lineTo (p);
                    }

                    triangle.closeSubPath();
                    const auto colour = live ? (j == 0 ? juce::Colour (0xFFFFBE0B) : k1) : juce::Colour (0xFF4C3D68);
                    g.setColour (colour.withAlpha (std::min (0.58f * m, 0.9f)));
                    g.strokePath (triangle, juce::PathStrokeType (0.95f));
                }

                g.setColour ((live ? k2 : juce::Colour (0xFF4B3A66)).withAlpha (std::min (0.5f * m, 0.85f)));
                strokeCircle (g, c, 0.48f * a, 0.85f);

                g.setColour (live ? juce::Colour (0xFFFFBE0B).interpolatedWith (juce::Colours::white, 0.55f).withAlpha ((juce::uint8) 0xEB)
                                  : juce::Colour (0x733C3052));
                fillCircle (g, c, 0.16f * a);
                // Returns so that mix and depth knobs do not also get the plain pattern below.
                return;
            }

            if (live && gi > 0.01f)
                fillRadialGlow (g, c.x, c.y, 0.85f * a, juce::Colour (0xFFA855F7), std::min (0.12f * gi, 0.28f));

            const juce::uint32 petalColours[] = { 0xFFFF00E6, 0xFF00F5D4, 0xFFA855F7, 0xFFB4FF00 };
            const juce::PathStrokeType thinPetal (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

            // Eight thinner petals, cycling four colours when live.
            for (int i = 0; i < 8; ++i)
            {
                const auto q = k.valueAngle + twoPi * (float) i / 8.0f;
                const auto colour = live ? juce::Colour (petalColours[i % 4]) : juce::Colour (0xFF42345C);
                g.setColour (colour.withAlpha (std::min (0.44f * m, 0.75f)));
                g.strokePath (leaf (c, q, 0.22f * a, 0.58f * a, 0.82f * a, 0.28f), thinPetal);
            }

            g.setColour (juce::Colour (live ? 0xFF00F5D4 : 0xFF3E3156).withAlpha (std::min (0.38f * m, 0.68f)));
            strokeCircle (g, c, 0.42f * a, 0.75f);

            g.setColour (live ? juce::Colour (0xFFFF00E6).interpolatedWith (juce::Colours::white, 0.35f).withAlpha ((juce::uint8) 0xC7)
                              : juce::Colour (0x66382C4D));
            fillCircle (g, c, 0.12f * a);
        }

        // The mandala pattern appears only on full-size knobs in the mandala style. Mix and depth
        // knobs also get a ring 1.2 px inside the cap's edge. Every knob outside that mandala case
        // gets two faint concentric rings instead.
        void drawCapDecoration (juce::Graphics& g, const Knob& k, juce::Point<float> c, float a)
        {
            const auto style = k.theme->style;

            if (style == ThemeStyle::mandala && ! k.compact)
                drawMandala (g, k, c, a);

            if (k.mixKnob || k.depthKnob)
            {
                juce::Colour ring;

                if (! k.live)
                    ring = juce::Colour (0x40525866);
                else if (style == ThemeStyle::mandala)
                    ring = juce::Colour (k.depthKnob ? 0xD91EFF6E : 0xD900F5D4);
                else
                    ring = k.colour.withAlpha ((juce::uint8) 0xA6);

                g.setColour (ring);
                strokeCircle (g, c, a - 1.2f, style == ThemeStyle::mandala ? 1.55f : 1.35f);
            }

            if (style != ThemeStyle::mandala || k.compact)
            {
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x24));
                strokeCircle (g, c, 0.62f * a, 0.7f);
                g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x1A));
                strokeCircle (g, c, 0.36f * a, 0.7f);
            }
        }

        void drawCapHighlight (juce::Graphics& g, const Knob& k, juce::Point<float> c, float a)
        {
            const auto radius = a - 0.5f;

            // Caps with a radius of 0.5 or less get no highlight.
            if (radius <= 0.0f)
                return;

            juce::Path arc;
            // Samples the arc every 0.05 rad from −2.5, then adds an exact final point at 0.6,
            // because the loop stops before reaching it.
            arc.startNewSubPath (pointOnDial (c.x, c.y, radius, -2.5f));

            for (auto angle = -2.45f; angle < 0.6f; angle += 0.05f)
                arc.lineTo (pointOnDial (c.x, c.y, radius, angle));

            arc.lineTo (pointOnDial (c.x, c.y, radius, 0.6f));

            // The highlight is strong on light themes, except on mix knobs.
            const auto strong = k.theme->isLight && ! k.mixKnob;
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (strong ? 0xD9 : 0x73)));
            g.strokePath (arc, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        void drawPointer (juce::Graphics& g, const Knob& k, juce::Point<float> c, float a)
        {
            // Pointer size follows the cap radius within limits. For a full knob with a = 20,
            // length is 8 and width is 2.8.
            const auto length = k.compact ? juce::jlimit (3.5f, 6.0f, 0.52f * a) : juce::jlimit (7.0f, 12.5f, 0.40f * a);
            const auto width = k.compact ? juce::jlimit (1.8f, 2.5f, 0.22f * a) : juce::jlimit (2.3f, 3.6f, 0.14f * a);
            // The bar is laid out pointing straight up from 0.9 a above the cap centre. The
            // rotation by valueAngle about that centre then turns it into place.
            const juce::Rectangle<float> bar (c.x - width / 2.0f, c.y - 0.9f * a, width, length);
            const auto corner = std::min (0.35f * width, 1.1f);

            juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (juce::AffineTransform::rotation (k.valueAngle, c.x, c.y));

            if (k.live && k.gi > 0.01f)
                fillRadialGlow (g, bar.getCentreX(), bar.getCentreY(), (0.55f * k.gi + 0.95f) * std::max (length, width),
                                k.colour, std::min (0.42f * k.boost * k.gi, 0.84f));

            // A dark outline 0.75 px larger than the bar, drawn under it.
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xD6));
            g.fillRoundedRectangle (bar.expanded (0.75f), 0.5f + corner);

            // pointerDivisor is 1.08 normally, 1.18 when hovered and 1.32 when pressed.
            g.setColour (k.live ? brightenedBy (k.colour, k.pointerDivisor) : juce::Colour (0xFF23262E));
            g.fillRoundedRectangle (bar, corner);

            if (! k.live)
                return;

            // Draws an inner highlight strip, inset 28% of the width on each side and o px at each
            // end; it is stronger while pressed.
            const auto o = k.compact ? 0.6f : 1.1f;
            const auto highlight = juce::Colour (k.colour.interpolatedWith (juce::Colours::white, k.pressed ? 0.82f : 0.65f))
                                       .withAlpha ((juce::uint8) (k.pressed ? 0xF5 : 0xD1));
            g.setColour (highlight);
            g.fillRoundedRectangle ({ bar.getX() + 0.28f * width, bar.getY() + o, width - 0.56f * width, length - 2.0f * o },
                                    std::max (corner / 2.0f, 0.4f));
        }
    } // namespace

    // Lays out three labels around the glow dimmer's square. "100%" is centred above it. "0%" is
    // right-aligned to the left and "200%" left-aligned to the right, both starting 1 px below the
    // dial's centre.
    std::array<ScaleLabel, 3> glowDimmerLabels (juce::Rectangle<int> bounds, const HardwareLookAndFeel& lf)
    {
        const auto b = bounds.toFloat();
        const auto square = glowDimmerSquare (b);
        const auto cx = square.getCentreX(), cy = square.getCentreY();

        // The typeface's own width and letter spacing, kept moderate: the side labels have only
        // the width beside the dial.
        const auto fitted = [&lf] (const juce::String& text, float width, float height)
        {
            auto font = lf.makeFittedFont (text, 10000.0f, height, 6.8f); // the size the box's height allows
            font.setHorizontalScale (juce::jlimit (0.92f, 1.04f, font.getHorizontalScale()));
            font.setExtraKerningFactor (std::min (0.03f, font.getExtraKerningFactor()));
            const auto w = font.getStringWidthFloat (text);

            // Text that fits at its natural size keeps it.
            if (w <= width)
                return font;

            // Never under the readable size: what still does not fit there is narrowed.
            font = font.withHeight (std::max (HardwareLookAndFeel::smallestReadable, font.getHeight() * width / w));

            if (const auto readable = font.getStringWidthFloat (text); readable > width)
                font.setHorizontalScale (font.getHorizontalScale() * width / readable);

            return font;
        };

        // The side labels keep 1 px from the dial's square, and fit a pixel inside their boxes so that
        // a glyph's ink at the knob's outer edge is not cut.
        const juce::Rectangle<float> top ((float) (int) (cx - 18.0f), (float) (int) (b.getY() - 1.0f), 36.0f, 10.0f);
        // Minimum widths of 8 and 10 px keep the side boxes usable when the dial leaves almost no
        // room beside it.
        const juce::Rectangle<float> left (b.getX(), cy + 1.0f, std::max (square.getX() - b.getX() - 1.0f, 8.0f), 11.0f);
        const juce::Rectangle<float> right (square.getRight() + 1.0f, cy + 1.0f, std::max (b.getRight() - square.getRight() - 1.0f, 10.0f), 11.0f);

        // The top label is sized by makeFittedFont alone, while the side labels go through fitted
        // with 1 px to spare.
        return { { { "100%", top, lf.makeFittedFont ("100%", 36.0f, 10.5f, 6.8f), juce::Justification::centred },
                   { "0%", left, fitted ("0%", left.getWidth() - 1.0f, 11.0f), juce::Justification::centredRight },
                   { "200%", right, fitted ("200%", right.getWidth() - 1.0f, 11.0f), juce::Justification::centredLeft } } };
    }

    // Fills the Knob record, then runs the draw steps back to front. Nothing is drawn when the
    // dial square has no area.
    void paintRotaryKnob (juce::Graphics& g, juce::Rectangle<int> bounds, float position,
                          float startAngle, float endAngle, juce::Slider& slider,
                          const HardwareLookAndFeel& lookAndFeel)
    {
        Knob k {};
        k.theme = &lookAndFeel.getCurrentTheme();
        k.glowDimmer = hasFlag (slider, PropertyKeys::isGlowDimmer);
        k.mixKnob = hasFlag (slider, PropertyKeys::isMixKnob);
        k.depthKnob = hasFlag (slider, PropertyKeys::isDepthKnob);
        // A position that is not a number, or lies outside 0..1, would send the arc builder
        // round the dial without end; the knob shows the nearest end instead.
        position = std::isnan (position) ? 0.0f : juce::jlimit (0.0f, 1.0f, position);

        k.position = position;
        k.startAngle = startAngle;
        k.endAngle = endAngle;
        k.valueAngle = startAngle + position * (endAngle - startAngle);
        // On depth knobs, overdrive is 0 up to mid position and then rises linearly: 0.5 at
        // position 0.75 and 1 at position 1. On other knobs it is always 0.
        k.overdrive = k.depthKnob ? juce::jlimit (0.0f, 1.0f, 2.0f * (position - 0.5f)) : 0.0f;

        const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
        k.hot = juce::Colour (0xFFFF4400).interpolatedWith (juce::Colour (0xFFFFB01F), 0.35f * k.overdrive);
        // The 0.72 power makes the blend rise faster early on: an overdrive of 0.5 blends about
        // 0.61 of the way to hot.
        k.colour = k.overdrive > 0.005f ? fill.interpolatedWith (k.hot, std::pow (k.overdrive, 0.72f)) : fill;

        k.pressed = slider.isMouseButtonDown();
        const auto hovered = slider.isMouseOverOrDragging();
        // Glows grow 9% when hovered and 20% when pressed.
        const auto hoverFactor = k.pressed ? 1.2f : (hovered ? 1.09f : 1.0f);
        k.pointerDivisor = k.pressed ? 1.32f : (hovered ? 1.18f : 1.08f);
        // For example, a pressed depth knob at full overdrive gets a boost of 1.38 × 1.2 ≈ 1.66.
        k.boost = (1.0f + 0.38f * k.overdrive) * hoverFactor;
        k.gi = lookAndFeel.getSafeGlowIntensity();
        k.live = lookAndFeel.isLive;

        const auto x = (float) bounds.getX();
        const auto y = (float) bounds.getY();
        const auto W = (float) bounds.getWidth();
        const auto H = (float) bounds.getHeight();

        if (k.glowDimmer)
        {
            k.square = glowDimmerSquare ({ x, y, W, H });
        }
        else
        {
            // Other knobs inset their square 2 px on each side; max keeps the size from going
            // negative for tiny bounds.
            k.square = { x + 2.0f, y + 2.0f, std::max (0.0f, W - 4.0f), std::max (0.0f, H - 4.0f) };
        }

        const auto d = std::min (k.square.getWidth(), k.square.getHeight());

        // Returns before any path is built from a zero or negative radius.
        if (d <= 0.0f)
            return;

        k.cx = k.square.getCentreX();
        k.cy = k.square.getCentreY();
        k.r = d / 2.0f;
        k.compact = k.glowDimmer || d < 34.0f;

        // inset is the tone that the glow dimmer's scale text is contrasted against.
        if (k.theme->style == ThemeStyle::liquidGlass)
            k.inset = juce::Colour (0xFFDCE6F2);
        else
            k.inset = k.theme->isLight ? k.theme->colour (controlSurface) : k.theme->colour (glassTop);

        if (k.glowDimmer)
            drawGlowDimmerScale (g, k, bounds, lookAndFeel);

        if (! k.compact)
            drawLedRing (g, k);

        drawTrackAndArc (g, k);

        // The body takes 70% of r and the cap 81% of the body, about 0.57 r. The cap sits up and
        // left of centre, away from the shadow's offset.
        const auto bodyRadius = 0.7f * k.r;
        drawBodyAndRing (g, k, bodyRadius);

        const auto a = 0.81f * bodyRadius;
        const juce::Point<float> cap (k.cx - 0.6f, k.cy - 1.2f);
        drawCap (g, k, cap, a);
        drawCapDecoration (g, k, cap, a);
        drawCapHighlight (g, k, cap, a);
        drawPointer (g, k, cap, a);
    }
} // namespace TulmaraTheme
