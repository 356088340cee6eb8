/*
 * Draws the maker's sigil followed by a name, an underline bar and a status line: glowing and
 * pulsing while the look and feel is live, flat grey otherwise. paint keys a set of
 * per-pulse-level images on size, scale, theme, font, style, glow intensity, colour and live
 * state. It drops them all when any of these change and fills each level's image on first use. The
 * wide radial glow is drawn into the context on every paint instead of being cached. paintLayers
 * is the one drawing routine behind the cached images, the plain fallback and paintWithoutCache,
 * and its flags choose the glow, the rest, or both. layoutTexts is static, so the text boxes can
 * be worked out for any size without a component.
 */
#include "ui/theme/LogoButton.h"

#include "ui/theme/BrandColours.h"
#include "ui/theme/ColourRules.h"
#include "ui/theme/GlowSpill.h"
#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/ScaledImages.h"
#include "ui/theme/TextTrace.h"

namespace CorvanthBrand
{
    using namespace TulmaraTheme;

    namespace
    {
        // Colours and levels shared by every stroke of one paint: c0 is the contrasted accent, c2
        // the brighter line colour, c3 the standby grey, and level is the glow strength, (0.35
        // pulse + 0.65) × gi.
        struct SigilColours
        {
            juce::Colour c0, c2, c3;
            float pulse, gi, level;
            bool live, light;
        };

        // In standby a path gets at most a faint fill and a solid grey stroke. While live, a
        // filled path gets a translucent fill. Then, when gi is above 0.01, eight halo strokes are
        // drawn from widest to narrowest so the brighter narrow ones land on top, and finally the
        // solid c2 stroke goes over the halo.
        void drawSigilStroke (juce::Graphics& g, const juce::Path& path, float width, bool filled, const SigilColours& s)
        {
            const juce::PathStrokeType solid (width, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);

            if (! s.live)
            {
                if (filled)
                {
                    g.setColour (s.c3.withAlpha ((juce::uint8) 0x2E));
                    g.fillPath (path);
                }

                g.setColour (s.c3);
                g.strokePath (path, solid);
                return;
            }

            if (filled)
            {
                // gi is floored at 0.45 so that a low intensity still shows the shape; gi 1 with
                // pulse 1 gives 1 × 0.24 = 0.24, and the alpha never exceeds 0.38.
                g.setColour (s.c0.withAlpha (std::min (std::max (s.gi, 0.45f) * (0.1f * s.pulse + 0.14f), 0.38f)));
                g.fillPath (path);
            }

            if (s.gi > 0.01f)
            {
                // e falls from 1 to 0. At e = 1 and gi 2 a stroke is (6.8 + 1.3) = 8.1 line widths
                // wide, the widest mark paint's image area has to hold. Alpha falls with exp(-2.6
                // e²), so the outer strokes are the faintest.
                for (int n = 7; n >= 0; --n)
                {
                    const auto e = (float) n / 7.0f;
                    g.setColour (s.c0.withAlpha (std::min (std::exp (-2.6f * e * e) * (s.light ? 0.075f : 0.095f) * s.level, 0.28f)));
                    g.strokePath (path, juce::PathStrokeType ((e * (1.8f * s.gi + 3.2f) + 1.3f) * width,
                                                              juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                }
            }

            g.setColour (s.c2);
            g.strokePath (path, solid);
        }
    } // namespace

    LogoButton::LogoButton()
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Both are passed as callbacks, so the painted area and the picture key are worked out
        // afresh on each call rather than captured once.
        GlowSpill::attach (*this, [this] { return getPaintedArea(); }, [this] { return pictureKey(); });
    }

    std::vector<double> LogoButton::pictureKey()
    {
        // The pulse step is added only while live, so an idle logo's key stays the same while the
        // phase moves.
        const auto& lf = hardwareLookAndFeelOf (*this);
        return { (double) getWidth(), (double) getHeight(), (double) lf.themeIndex, (double) lf.fontIndex, (double) lf.fontScale,
                 (double) style, (double) lf.getSafeGlowIntensity(), (double) color.getARGB(), lf.isLive ? 1.0 : 0.0,
                 lf.isLive ? (double) pulseLevelIndex() : 0.0 };
    }

    bool LogoButton::CacheKey::operator== (const CacheKey& o) const
    {
        // Floats are compared exactly, so any change of font scale or glow intensity, however
        // small, counts as a new key and clears every pulse image.
        return width == o.width && height == o.height && scale == o.scale && themeIndex == o.themeIndex && fontIndex == o.fontIndex
            && style == o.style && fontScale == o.fontScale && gi == o.gi && colour == o.colour && live == o.live;
    }

    juce::Rectangle<int> LogoButton::getPaintedArea() const
    {
        // The icon's glow at the largest intensity (2): radius 3.2 icon radii around the icon.
        const auto e = std::min (26.0f, 0.88f * (float) getHeight());
        // With H = 30: e is 26, sz is 11.44 and the radius is 37.6, a square about 75 px wide
        // centred on (17, 15). This matches the radial glow's radius, (0.75 gi + 1.7) sz, at gi 2.
        const auto radius = 3.2f * 0.44f * e + 1.0f;
        return getLocalBounds().getUnion (juce::Rectangle<float> (2.0f * radius, 2.0f * radius)
                                              .withCentre ({ 4.0f + e / 2.0f, (float) getHeight() / 2.0f })
                                              .getSmallestIntegerContainer());
    }

    size_t LogoButton::getCacheMemoryBytes() const
    {
        size_t total = 0;

        for (auto& image : pulseImages)
            total += imageBytes (image);

        return total;
    }

    float LogoButton::pulse() const
    {
        // Maps the phase onto 0..1; a NaN or infinite phase counts as 0, which gives 0.5.
        return 0.5f * std::sin (std::isfinite (logoPhase) ? logoPhase : 0.0f) + 0.5f;
    }

    int LogoButton::pulseLevelIndex() const
    {
        // Rounds onto 0..31, so a pulse of 0.25 gives 7.75, which rounds to step 8.
        return juce::roundToInt (pulse() * (float) (numPulseLevels - 1));
    }

    void LogoButton::paintWithoutCache (juce::Graphics& g)
    {
        // Both flags are set and the exact, unstepped pulse is used.
        paintLayers (g, pulse(), true, true);
    }

    void LogoButton::paint (juce::Graphics& g)
    {
        // The images are made at the display's scale; a scale that is not a whole number of
        // device pixels per unit draws plainly.
        const auto scale = wholeDeviceScale (g);

        // Every layer is drawn directly at the exact pulse, and no image is kept.
        if (scale == 0)
        {
            paintLayers (g, pulse(), true, true);
            return;
        }

        const auto& lf = hardwareLookAndFeelOf (*this);
        CacheKey key;
        key.scale = scale;
        key.width = getWidth();
        key.height = getHeight();
        key.themeIndex = lf.themeIndex;
        key.fontIndex = lf.fontIndex;
        key.fontScale = lf.fontScale;
        key.style = style;
        key.gi = lf.getSafeGlowIntensity();
        key.colour = color.getARGB();
        key.live = lf.isLive;

        // Any key change empties every slot, and the slots refill one level at a time as the pulse
        // reaches them.
        if (! (key == cacheKey))
        {
            cacheKey = key;

            for (auto& image : pulseImages)
                image = {};
        }

        // The pulse moves in numPulseLevels steps (idle: one picture); each is drawn once.
        const auto level = key.live ? pulseLevelIndex() : 0;
        // p is the step's own value (step 8 gives 8/31 ≈ 0.258), so the glow and the cached image
        // share one stepped pulse. Idle always uses step 0 with p = 0.
        const auto p = (float) level / (float) (numPulseLevels - 1);

        // The radial glow goes into g on every paint, beneath the image, and is kept out of the
        // image.
        paintLayers (g, p, true, false);

        auto& image = pulseImages[level];
        // Everything but the glow lies inside the bounds, except the icon's widest glow stroke
        // (half of 8.1 x 1.55 px past the icon's outline at intensity 2).
        const auto e = std::min (26.0f, 0.88f * (float) getHeight());
        // With H = 30, sz 11.44 plus 8 gives 19.44, a square of about 39 px. It is smaller than
        // getPaintedArea, which must also hold the radial glow.
        const auto iconReach = 0.44f * e + 8.0f;
        const auto area = getLocalBounds().getUnion (juce::Rectangle<float> (2.0f * iconReach, 2.0f * iconReach)
                                                         .withCentre ({ 4.0f + e / 2.0f, (float) getHeight() / 2.0f })
                                                         .getSmallestIntegerContainer());

        if (! image.isValid())
        {
            // The image spans area in units at scale device pixels per unit. The origin is moved
            // by -area, so component coordinates land in place even where area starts left of or
            // above 0.
            image = makeScaledImage (area.getWidth(), area.getHeight(), scale);
            ScaledImageGraphics context (image, scale);
            context.g.setOrigin (-area.getPosition());
            paintLayers (context.g, p, false, true);
        }

        drawScaledImageAt (g, image, area.getX(), area.getY(), scale);
    }

    void LogoButton::mouseUp (const juce::MouseEvent& e)
    {
        // A press released outside the button does nothing.
        if (! releasedInside (*this, e))
            return;

        if (e.mods.isRightButtonDown())
        {
            if (onRightClick)
                onRightClick();

            return;
        }

        // Flips between styles 0 and 1. Style is part of the cache key, so the next paint clears
        // the images.
        style = (style + 1) % 2;

        if (onStyleChanged)
            onStyleChanged (style);

        repaint();
    }

    void LogoButton::paintLayers (juce::Graphics& g, float pulseLevel, bool drawGlow, bool drawRest)
    {
        const auto& lf = hardwareLookAndFeelOf (*this);
        const auto& theme = lf.getCurrentTheme();
        const auto bg = brandBackground (theme);
        const auto H = (float) getHeight();

        // e is the sigil's box, capped at 26 px; cx puts its left edge 4 px in, and sz is the
        // outline's radius.
        const auto e = std::min (26.0f, 0.88f * H);
        const auto cx = 4.0f + e / 2.0f;
        const auto cy = H / 2.0f;
        const auto sz = 0.44f * e;

        SigilColours s;
        s.live = lf.isLive;
        s.light = theme.isLight;
        s.pulse = pulseLevel;
        s.gi = lf.getSafeGlowIntensity();
        s.level = (0.35f * s.pulse + 0.65f) * s.gi;
        s.c0 = ensureContrast (color, bg, 0.48f);
        // On a light theme c0 is divided by 1.18 down to 1.10 as the pulse rises. On a dark theme
        // it is mixed towards white: gi 1 with pulse 1 gives 0.58, capped at 0.75.
        const auto c1 = s.light ? dividedBy (s.c0, 1.18f - 0.08f * s.pulse)
                                : s.c0.interpolatedWith (juce::Colours::white, std::min (0.12f * s.gi + 0.22f * s.pulse + 0.24f, 0.75f));
        s.c2 = ensureContrast (c1, bg, 0.52f);
        s.c3 = ensureContrast (juce::Colour (s.light ? 0xFF5B6472 : 0xFF4C5361), bg, 0.28f);

        // Radius (0.75 gi + 1.7) sz, which is 3.2 sz at gi 2; the alpha is capped at 0.68.
        if (drawGlow && s.live && s.gi > 0.01f)
            fillRadialGlow (g, cx, cy, (0.75f * s.gi + 1.7f) * sz, s.c0, std::min (s.level * (s.light ? 0.22f : 0.28f), 0.68f));

        // The glow-only pass that paint makes stops here.
        if (! drawRest)
            return;

        if (style == 0)
        {
            juce::Path hexagon;

            // Vertex 0 is at -90°, straight up, so the hexagon has a vertex at its top and at its
            // bottom.
            for (int i = 0; i < 6; ++i)
            {
                const auto angle = juce::degreesToRadians ((float) i * 60.0f - 90.0f);
                const juce::Point<float> p (cx + sz * std::cos (angle), cy + sz * std::sin (angle));

                if (i == 0)
                    hexagon.startNewSubPath (p);
                else
                    hexagon.lineTo (p);
            }

            hexagon.closeSubPath();
            drawSigilStroke (g, hexagon, 1.35f, true, s);

            // Two open polylines inside the hexagon, each its own subpath, stroked without a fill.
            juce::Path lines;
            lines.startNewSubPath (cx - 0.42f * sz, cy - 0.40f * sz);
            lines.lineTo (cx - 0.42f * sz, cy + 0.36f * sz);
            lines.lineTo (cx + 0.08f * sz, cy + 0.36f * sz);
            lines.startNewSubPath (cx + 0.46f * sz, cy - 0.30f * sz);
            lines.lineTo (cx + 0.04f * sz, cy - 0.30f * sz);
            lines.lineTo (cx - 0.06f * sz, cy + 0.04f * sz);
            lines.lineTo (cx + 0.44f * sz, cy + 0.04f * sz);
            drawSigilStroke (g, lines, 1.45f, false, s);
        }
        else
        {
            // Two chevrons pointing outward, with apexes at ±0.88 sz on the centre line, around a
            // small filled circle of radius 0.24 sz.
            juce::Path chevrons;
            chevrons.startNewSubPath (cx - 0.25f * sz, cy - 0.72f * sz);
            chevrons.lineTo (cx - 0.88f * sz, cy);
            chevrons.lineTo (cx - 0.25f * sz, cy + 0.72f * sz);
            chevrons.startNewSubPath (cx + 0.25f * sz, cy - 0.72f * sz);
            chevrons.lineTo (cx + 0.88f * sz, cy);
            chevrons.lineTo (cx + 0.25f * sz, cy + 0.72f * sz);
            drawSigilStroke (g, chevrons, 1.55f, false, s);

            juce::Path circle;
            const auto radius = 0.24f * sz;
            circle.addEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
            drawSigilStroke (g, circle, 1.3f, true, s);
        }

        const auto texts = layoutTexts (getWidth(), getHeight(), style, s.live, lf);
        const auto& nameBox = texts.nameBox;
        const auto x0 = nameBox.getX();
        const auto D = nameBox.getWidth();
        const auto G = texts.underlineY;

        g.setFont (texts.nameFont);

        if (s.live)
        {
            if (s.gi > 0.01f)
            {
                g.setColour (s.c0.withAlpha (0.65f * std::min (s.gi * (0.22f * s.pulse + 0.14f), 0.65f)));

                // Four copies shifted by one pixel make a halo, drawn before the name itself so
                // the name sits on top.
                for (auto offset : { juce::Point<int> (-1, 0), { 1, 0 }, { 0, -1 }, { 0, 1 } })
                    TulmaraTheme::TextTrace::drawText (g, "CORVANTH", nameBox + offset, juce::Justification::centredLeft, false);
            }

            const auto nameColour = s.light ? dividedBy (s.c0, 1.24f - 0.08f * s.pulse)
                                            : s.c0.interpolatedWith (juce::Colours::white, 0.3f * s.pulse + 0.28f);
            g.setColour (ensureContrast (nameColour, bg, 0.48f));
            TulmaraTheme::TextTrace::drawText (g, "CORVANTH", nameBox, juce::Justification::centredLeft, false);

            // The underline is at most 92 px and 4 px shorter than the box. Its 3 px glow bar from
            // G reaches 1 px past each end, and the 1.3 px line at G + 0.8 lies inside it.
            const auto bw = (float) std::min (D - 4, 92);

            if (s.gi > 0.01f)
            {
                g.setColour (s.c0.withAlpha (std::min (s.gi * (0.26f * s.pulse + 0.24f), 0.65f)));
                g.fillRoundedRectangle ((float) x0 - 1.0f, G, bw + 2.0f, 3.0f, 1.5f);
            }

            g.setColour (s.c2.withAlpha (0.22f * s.pulse + 0.78f));
            g.fillRoundedRectangle ((float) x0, G + 0.8f, bw, 1.3f, 0.65f);

            g.setColour (ensureContrast (theme.colour (secondaryText), bg, 0.42f).withAlpha ((juce::uint8) 0xEB));
            drawFittedLines (g, { texts.statusLines, texts.statusFont }, texts.statusBox.toFloat(), juce::Justification::centredLeft);
            return;
        }

        // In standby the name and the status are drawn in the grey at alphas 0xA6 and 0x8C, with
        // no glow and no underline.
        const auto c4 = ensureContrast (s.c3, bg, 0.28f);
        g.setColour (c4.withAlpha ((juce::uint8) 0xA6));
        TulmaraTheme::TextTrace::drawText (g, "CORVANTH", nameBox, juce::Justification::centredLeft, false);
        g.setColour (c4.withAlpha ((juce::uint8) 0x8C));
        drawFittedLines (g, { texts.statusLines, texts.statusFont }, texts.statusBox.toFloat(), juce::Justification::centredLeft);
    }

    LogoButton::Texts LogoButton::layoutTexts (int width, int height, int style, bool live, const HardwareLookAndFeel& lf)
    {
        // The texts start right of the sigil and end 4 px before the right edge.
        const auto W = (float) width;
        const auto H = (float) height;
        const auto e = std::min (26.0f, 0.88f * H);
        // The sigil ends at 4 + e, so the texts start 6 px after it, and x0 + D = W - 4 unless D
        // is clamped to 40. With W = 200 and H = 30: e is 26, x0 is 36 and D is 160. The name box
        // is {36, 1, 160, 19}, the status box starts at y 20 with height 11, and the underline is
        // at 17.4.
        const auto x0 = juce::roundToInt (10.0f + e);
        const auto D = juce::roundToInt (std::max (W - e - 14.0f, 40.0f));

        Texts t;
        t.nameBox = { x0, 1, D, juce::roundToInt (0.62f * H) };
        t.statusBox = { x0, juce::roundToInt (0.58f * H + 2.8f), D, juce::roundToInt (0.38f * H) };
        // style & 1 keeps the index within the two names.
        t.status = live ? juce::String ("AUDIO // ") + juce::String (logoStyleNames[(size_t) (style & 1)]).toUpperCase()
                        : juce::String ("AUDIO // STANDBY");
        t.nameFont = lf.makeFittedFont ("CORVANTH", (float) D, 0.62f * H, 11.4f);
        t.statusFont = lf.makeFittedFont (t.status, (float) D, (float) t.statusBox.getHeight(), 6.8f);
        t.statusLines = { t.status };
        t.underlineY = 0.58f * H;

        // Where the line would be too small to read (the wider typefaces in the narrowest
        // windows), it is drawn at the smallest readable size; where that is too wide, the texts
        // start closer to the sigil and reach the logo's edge, and failing that the line takes
        // two lines under the name and its underline (the name fitted to what is left above them).
        if (t.statusFont.getHeight() < HardwareLookAndFeel::smallestReadable)
            t.statusFont = lf.fitLines (t.status, (float) D, (float) t.statusBox.getHeight(), 6.8f).font;

        // The fallback start is 2 px after the sigil, with a width reaching 1 px before the right
        // edge, and never less than 40.
        const auto x = juce::roundToInt (6.0f + e);
        const auto d = std::max (width - x - 1, 40);

        // This tests whichever status font the step above left. Only when it overflows are both
        // boxes moved and widened and the name refitted to width d.
        if (t.statusFont.getStringWidthFloat (t.status) > (float) D - 1.0f)
        {
            t.nameBox.setLeft (x);
            t.nameBox.setWidth (d);
            t.statusBox.setLeft (x);
            t.statusBox.setWidth (d);
            t.nameFont = lf.makeFittedFont ("CORVANTH", (float) d, 0.62f * H, 11.4f);
        }

        // As a last resort the status is split over two lines in a box of round(2 ×
        // smallestReadable) at the bottom. The name box fills what lies above, less a 2 px gap and
        // at least 1 px tall, and the underline moves to the name box's bottom.
        if (t.statusFont.getStringWidthFloat (t.status) > (float) d - 1.0f)
        {
            const auto twoLines = juce::roundToInt (2.0f * HardwareLookAndFeel::smallestReadable);
            const auto fitted = lf.fitLines (t.status, (float) d, (float) twoLines, 6.8f);
            t.statusFont = fitted.font;
            t.statusLines = fitted.lines;
            t.statusBox = { x, height - twoLines, d, twoLines };
            t.nameBox = { x, 0, d, std::max (1, t.statusBox.getY() - 2) };
            t.nameFont = lf.makeFittedFont ("CORVANTH", (float) d, (float) t.nameBox.getHeight(), 11.4f);
            t.underlineY = (float) t.nameBox.getBottom();
        }

        return t;
    }
} // namespace CorvanthBrand
