/*
 * Draws the layers of an LED level meter and holds the geometry they share. LedMeterGeometry turns
 * a component's width, height and mode into whole-pixel segment rows, column positions and the
 * glass panel's rectangles; each layer function reads that geometry and paints one piece into a
 * Graphics. paintLedMeterDirect paints every layer in a fixed order (panel, segments, edge shade,
 * ceiling marker, moving glass, top highlight, outline, label), each over the ones before. The
 * moving glass's gradients and the glass shape are returned apart from the drawing, so other code
 * can fill them without a Graphics. Mode 1 uses a single column, counts its segments from the top
 * down and is the only mode with a ceiling marker.
 */
#include "ui/theme/LedMeterLayers.h"

#include "ui/theme/ScaledImages.h"

namespace TulmaraTheme
{
    namespace LedMeterLayers
    {
        namespace
        {
            const juce::Colour amber { 0xFFF59E0B };

            // The gradient runs across the panel's width, from x = 1 to 1 + panelWidth, with both
            // ends at the same y, so its colour depends on x alone. Each stop pairs a position in
            // 0..1 with an ARGB word.
            juce::ColourGradient horizontalGradient (const LedMeterGeometry& geo, std::initializer_list<std::pair<double, juce::uint32>> stops)
            {
                juce::ColourGradient gradient;
                gradient.point1 = { 1.0f, 1.0f };
                gradient.point2 = { 1.0f + geo.panelWidth, 1.0f };
                gradient.isRadial = false;

                for (const auto& [position, colour] : stops)
                    gradient.addColour (position, juce::Colour (colour));

                return gradient;
            }
        } // namespace

        // Takes the larger of a reach set by the segment's height and one set by its width. For
        // example, gi = 1, w = 20 and h = 4 give max (3.2 * 4, 0.83 * 20) = 16.6.
        float glowRadius (float gi, float w, float h)
        {
            return std::max ((2.2f + gi) * h, (0.28f * gi + 0.55f) * w);
        }

        // This is the same rounded rectangle, with corner 4, that fillOverlay and the glow and
        // highlight layers fill, so a coverage mask of this path matches those fills.
        juce::Path glassShape (const LedMeterGeometry& geo)
        {
            juce::Path shape;
            shape.addRoundedRectangle (geo.overlayClip(), 4.0f);
            return shape;
        }

        void fillOverlay (juce::Graphics& g, const LedMeterGeometry& geo, const juce::ColourGradient& gradient)
        {
            g.setGradientFill (gradient);
            g.fillRoundedRectangle (geo.overlayClip(), 4.0f);
        }

        void drawGlassEdgeShade (juce::Graphics& g, const LedMeterGeometry& geo)
        {
            fillOverlay (g, geo, horizontalGradient (geo, { { 0.0, 0x42000000 }, { 0.18, 0x00000000 }, { 0.82, 0x00000000 }, { 1.0, 0x47000000 } }));
        }

        // The ceiling maps 0 dB to the top of the column and -18 dB to the bottom of its last
        // segment. For example, with ceilingDb = -9, a column top of 4 and a bottom of 204, y =
        // round (4 + 0.5 * 200) = 104. The marker is one unit tall, centred on that y, and one
        // unit wider than the column on each side.
        void drawCeilingMarker (juce::Graphics& g, const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent, bool live)
        {
            if (state.mode != 1 || ! state.hasCeiling)
                return;

            const auto columnTop = (float) geo.top.front();
            const auto columnBottom = (float) (geo.top.back() + geo.segmentHeight);
            const auto y = std::round (columnTop + (-state.ceilingDb / 18.0f) * (columnBottom - columnTop));
            g.setColour (accent.interpolatedWith (juce::Colours::white, 0.5f).withAlpha ((juce::uint8) (live ? 0xB0 : 0x40)));
            g.fillRect ((float) geo.columnX[0] - 1.0f, y - 0.5f, (float) geo.columnWidth + 2.0f, 1.0f);
        }

        // As glowPhase advances, the two bright stops swing together by ±0.04 of the width, within
        // 0.12..0.20 and 0.24..0.32. Each stop is about twice as opaque while live.
        juce::ColourGradient sheenGradient (const LedMeterGeometry& geo, const LedMeterState& state, bool live)
        {
            const auto s = std::sin (0.55f * state.glowPhase);
            return horizontalGradient (geo, { { 0.0, 0x00FFFFFF },
                                              { juce::jlimit (0.08f, 0.3f, 0.16f + 0.04f * s), live ? 0x30FFFFFFu : 0x17FFFFFFu },
                                              { juce::jlimit (0.18f, 0.42f, 0.28f + 0.04f * s), live ? 0x14FFFFFFu : 0x0AFFFFFFu },
                                              { 0.5, 0x00FFFFFF },
                                              { 0.86, live ? 0x12FFFFFFu : 0x08FFFFFFu },
                                              { 1.0, 0x00FFFFFF } });
        }

        // The band's centre c swings between y = 1 and y = panelHeight + 1. It runs diagonally
        // from (1, c - b) to (1 + panelWidth, c + b), clear at both ends and faint white halfway.
        // For example, panelHeight = 200 at glowPhase 0 gives b = 56 and c = 101, so the band runs
        // from y = 45 to y = 157.
        juce::ColourGradient bandGradient (const LedMeterGeometry& geo, const LedMeterState& state)
        {
            const auto ph = geo.panelHeight;
            const auto c = (0.5f * std::sin (0.42f * state.glowPhase) + 0.5f) * ph + 1.0f;
            const auto b = 0.28f * ph;
            juce::ColourGradient band (juce::Colour (0x00FFFFFF), 1.0f, c - b, juce::Colour (0x00FFFFFF), 1.0f + geo.panelWidth, c + b, false);
            band.addColour (0.5, juce::Colour (0x1CFFFFFF));
            return band;
        }

        // There is no glow unless the louder channel's level is above 0.015 and gi is above 0.01;
        // a NaN fails that test too. In mode 1 the centre moves down from y = 3.5 as the level
        // rises, and in the other modes it moves up from the inner bottom. For example,
        // innerHeight = 200 and level = 0.5 give cy = 103.5 either way. The intensity is max (gi,
        // 0.4) * 0.16, capped at 0.32: gi = 0.1 gives 0.064, and gi = 3 gives 0.32. The rows
        // rectangle is the whole width over the glow's vertical reach, rounded outward to whole
        // pixels.
        std::optional<LevelGlow> levelGlow (const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent, float gi)
        {
            const auto level = std::max (state.display[0], state.display[1]);

            if (! (level > 0.015f && gi > 0.01f))
                return {};

            const auto isReduction = state.mode == 1;
            const auto cy = isReduction ? geo.innerHeight * level + 3.5f : geo.innerHeight + 3.5f - level * geo.innerHeight;
            auto colour = level > 0.92f ? statusRose : (level > 0.78f ? amber : statusGreen);

            if (isReduction)
                colour = accent;

            // The glow's gradient is clear beyond its radius, so filling the glass's rounded
            // rectangle (in the glow's rows) with it draws the clipped glow.
            const auto radius = 0.95f * geo.panelWidth;
            const auto intensity = std::min (std::max (gi, 0.4f) * 0.16f, 0.32f);
            return LevelGlow { radialGlowGradient (0.5f * geo.panelWidth + 1.0f, cy, radius, colour.interpolatedWith (juce::Colours::white, 0.45f), intensity),
                               juce::Rectangle<float> (0.0f, cy - radius, geo.W, 2.0f * radius).getSmallestIntegerContainer() };
        }

        // ScopedSaveState undoes the reduced clip on return, so later layers are not cut to the
        // glow's rows.
        void drawLevelGlow (juce::Graphics& g, const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent, float gi)
        {
            if (const auto glow = levelGlow (geo, state, accent, gi))
            {
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (glow->rows);
                g.setGradientFill (glow->gradient);
                g.fillRoundedRectangle (geo.overlayClip(), 4.0f);
            }
        }

        // The sheen is always drawn; the band and the level glow are drawn only while live.
        void drawMovingGlass (juce::Graphics& g, const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent, bool live, float gi)
        {
            fillOverlay (g, geo, sheenGradient (geo, state, live));

            if (live)
            {
                fillOverlay (g, geo, bandGradient (geo, state));
                drawLevelGlow (g, geo, state, accent, gi);
            }
        }

        // The clip keeps the 14 rows from y = 1 down, and the gradient fades from its top colour
        // at y = 1 to clear at y = 15. Filling the rounded rectangle rounds the highlight's top
        // corners with the glass.
        void drawTopHighlight (juce::Graphics& g, const LedMeterGeometry& geo, bool live)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (juce::Rectangle<float> (1.0f, 1.0f, geo.panelWidth, 14.0f).getSmallestIntegerContainer());
            g.setGradientFill (juce::ColourGradient (juce::Colour (live ? 0x57FFFFFF : 0x24FFFFFF), 1.0f, 1.0f,
                                                     juce::Colour (0x00FFFFFF), 1.0f, 15.0f, false));
            g.fillRoundedRectangle (geo.overlayClip(), 4.0f);
        }

        // Opacity is flash * 0.65 plus a base of 0.24 while live or 0.10 otherwise, capped at
        // 0.95. The line thickens to 1.6 once flash passes 0.05. Sizes are floored at zero for
        // tiny meters.
        void drawOutline (juce::Graphics& g, const LedMeterGeometry& geo, float flash, bool live)
        {
            g.setColour (juce::Colours::white.withAlpha (std::min (flash * 0.65f + (live ? 0.24f : 0.10f), 0.95f)));
            g.drawRoundedRectangle (1.6f, 1.6f, std::max (0.0f, geo.panelWidth - 1.2f), std::max (0.0f, geo.panelHeight - 1.2f), 4.2f,
                                    flash > 0.05f ? 1.6f : 0.85f);
        }

        // Each colour is pushed to contrast with the theme's panelBottom colour. When not live,
        // the secondary text is dimmed to alpha 0x73; in mode 1 it takes the accent; otherwise it
        // is opaque secondary text. yOffset moves the label's box, and direct painting passes 0.
        void drawLabel (juce::Graphics& g, const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent,
                        const HardwareLookAndFeel& lf, float yOffset)
        {
            const auto& theme = lf.getCurrentTheme();
            const auto secondary = theme.colour (secondaryText);
            const auto background = theme.colour (panelBottom);
            juce::Colour colour;

            if (! lf.isLive)
                colour = ensureContrast (secondary, background, 0.4f).withAlpha ((juce::uint8) 0x73);
            else if (state.mode == 1)
                colour = ensureContrast (accent, background, 0.42f);
            else
                colour = ensureContrast (secondary, background, 0.4f).withAlpha (1.0f);

            g.setColour (colour);
            drawFittedThemeText (g, state.label, juce::Rectangle<float> (0.0f, geo.H - geo.labelHeight + yOffset, geo.W, geo.labelHeight).toNearestInt(),
                                 8.8f, juce::Justification::centred, lf);
        }
    } // namespace LedMeterLayers

    using namespace LedMeterLayers;

    //==============================================================================
    LedMeterGeometry::LedMeterGeometry (int width, int height, int mode)
    {
        // Negative sizes count as zero. The label takes up to 16 units at the bottom, the panel is
        // inset by 1 on each side, and the inner area is 5 smaller again.
        W = (float) std::max (0, width);
        H = (float) std::max (0, height);
        labelHeight = std::min (H, 16.0f);
        panelWidth = std::max (0.0f, W - 2.0f);
        panelHeight = std::max (0.0f, H - labelHeight - 2.0f);
        innerHeight = std::max (0.0f, panelHeight - 5.0f);
        innerWidth = std::max (0.0f, panelWidth - 5.0f);

        const auto gap = innerHeight >= 240.0f ? 0.72f : 0.5f;
        const auto pitch = (innerHeight + gap) / (float) numSegments;
        const auto nominalHeight = std::max (0.85f, (innerHeight - 119.0f * gap) / (float) numSegments);

        // Whole rows: the segment height nearest the nominal one that still leaves a dark row
        // between neighbours (none is left below a pitch of two rows).
        segmentHeight = juce::jlimit (1, std::max (1, (int) std::floor (pitch) - 1), juce::roundToInt (nominalHeight));

        const auto firstRow = 4;                                   // the first whole row inside the 3.5 px inset
        const auto lastRow = std::max (firstRow, (int) std::floor (3.5f + innerHeight));
        const auto span = std::max (0, lastRow - firstRow - segmentHeight);

        // Offsets are spread evenly over span, rounding halves up, from 0 for the first segment to
        // span for the last. Mode 1 places segment 0 at the top; the other modes place it at the
        // bottom, so the last segment ends at lastRow either way.
        for (int i = 0; i < numSegments; ++i)
        {
            const auto offset = (int) ((float) i * (float) span / (float) (numSegments - 1) + 0.5f);
            top[(size_t) i] = mode == 1 ? firstRow + offset : lastRow - segmentHeight - offset;
        }

        const auto firstColumn = 4;
        const auto lastColumn = std::max (firstColumn + 1, (int) std::floor (3.5f + innerWidth));
        numColumns = mode == 1 ? 1 : 2;

        // One column fills the inner width, and both columnX entries are equal, so segment (1, i)
        // stays valid. Two columns split the width around a 2-pixel gap. For example, columns
        // 4..40 give a width of 17, at x = 4 and x = 23.
        if (numColumns == 1)
        {
            columnWidth = lastColumn - firstColumn;
            columnX = { firstColumn, firstColumn };
        }
        else
        {
            columnWidth = std::max (1, (lastColumn - firstColumn - 2) / 2);
            columnX = { firstColumn, firstColumn + columnWidth + 2 };
        }
    }

    juce::Rectangle<float> LedMeterGeometry::overlayClip() const
    {
        return { 1.8f, 1.8f, std::max (0.0f, panelWidth - 1.6f), std::max (0.0f, panelHeight - 1.6f) };
    }

    // Built from whole pixels, so every segment edge falls on a pixel boundary.
    juce::Rectangle<float> LedMeterGeometry::segment (int column, int i) const
    {
        return juce::Rectangle<int> (columnX[(size_t) column], top[(size_t) i], columnWidth, segmentHeight).toFloat();
    }

    //==============================================================================
    void drawLedSegment (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, bool lit, bool isPeak, bool live, float gi)
    {
        // Segments that are unlit, or any segment when not live, get a dim fill: the segment's
        // colour at alpha 0x13 while live, and the fixed idle colour otherwise.
        if (! (live && (lit || isPeak)))
        {
            g.setColour (live ? c.withAlpha ((juce::uint8) 0x13) : idleSegment);
            g.fillRoundedRectangle (r, 0.35f);
            return;
        }

        // Every lit segment glows alike; the peak segment glows stronger.
        if (gi > 0.01f)
            fillRadialGlow (g, r.getCentreX(), r.getCentreY(), glowRadius (gi, r.getWidth(), r.getHeight()),
                            c, std::min ((isPeak ? 0.42f : 0.2f) * gi, 0.75f));

        auto colour = c;

        if (isPeak)
        {
            // Each channel keeps about 70% of its distance from white, so 0 becomes 75 and 255
            // stays 255; alpha is left as it was.
            const auto lighten = [] (juce::uint8 v)
            { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.70422536f); };
            colour = juce::Colour (lighten (c.getRed()), lighten (c.getGreen()), lighten (c.getBlue()), c.getAlpha());
        }

        g.setColour (colour);
        g.fillRoundedRectangle (r, 0.45f);

        // The top shine is added only to segments at least 1.35 tall. It is a 0.45-tall strip
        // inset half a unit at each side and at least 0.5 wide.
        if (r.getHeight() >= 1.35f)
        {
            g.setColour (juce::Colour (isPeak ? 0xB2FFFFFF : 0x47FFFFFF));
            g.fillRect (r.getX() + 0.5f, r.getY() + 0.2f, std::max (r.getWidth() - 1.0f, 0.5f), 0.45f);
        }
    }

    juce::Colour ledSegmentColour (int mode, int i, juce::Colour accent)
    {
        // Colours are chosen by the fraction (i + 1) / numSegments. Outside mode 1, fractions
        // above 0.94 are rose, above 0.78 amber, and the rest green. In mode 1, fractions above
        // 0.72 get a lightened accent.
        const auto fraction = (float) (i + 1) / (float) LedMeterGeometry::numSegments;

        if (mode == 1)
            return fraction > 0.72f ? accent.interpolatedWith (juce::Colours::white, 0.25f) : accent;

        return fraction > 0.94f ? statusRose : (fraction > 0.78f ? amber : statusGreen);
    }

    int litSegmentCount (float fraction)
    {
        // The fraction is clamped to 0..1 before scaling, so overshoot lights every segment and
        // never more.
        return juce::roundToInt (juce::jlimit (0.0f, 1.0f, fraction) * (float) LedMeterGeometry::numSegments);
    }

    int peakSegmentIndex (float peak)
    {
        // Returns -1 for a peak of 0.01 or less, or NaN. Otherwise it returns the top lit segment
        // for that peak, floored at 0, so a small peak that lights no segments still marks segment
        // 0.
        if (! (peak > 0.01f))
            return -1;

        return juce::jlimit (0, LedMeterGeometry::numSegments - 1, litSegmentCount (peak) - 1);
    }

    void paintLedMeterDirect (juce::Graphics& g, int width, int height, const LedMeterState& state, const HardwareLookAndFeel& lf)
    {
        const LedMeterGeometry geo (width, height, state.mode);
        const auto& theme = lf.getCurrentTheme();
        const auto live = lf.isLive;
        const auto gi = lf.getSafeGlowIntensity();
        const auto accent = secondaryAccent (lf.glowColor, theme);

        drawGlassPanel (g, geo.panel(), theme, 4.5f);

        // In mode 1, numColumns is 1, so only the first channel's display and peak are drawn.
        for (int c = 0; c < geo.numColumns; ++c)
        {
            const auto lit = litSegmentCount (state.display[c]);
            const auto peak = peakSegmentIndex (state.peak[c]);

            for (int i = 0; i < LedMeterGeometry::numSegments; ++i)
                drawLedSegment (g, geo.segment (c, i), ledSegmentColour (state.mode, i, accent), i < lit, i == peak, live, gi);
        }

        drawGlassEdgeShade (g, geo);
        drawCeilingMarker (g, geo, state, accent, live);
        drawMovingGlass (g, geo, state, accent, live, gi);
        drawTopHighlight (g, geo, live);
        drawOutline (g, geo, state.flash, live);
        drawLabel (g, geo, state, accent, lf, 0.0f);
    }

} // namespace TulmaraTheme
