#include "ui/theme/LedMeterPainter.h"

#include "ui/theme/ScaledImages.h"

namespace TulmaraTheme
{
    namespace
    {
        const juce::Colour amber { 0xFFF59E0B };
        const juce::Colour idleSegment { 0x6B232833 };

        float glowRadius (float gi, float w, float h)
        {
            return std::max ((2.2f + gi) * h, (0.28f * gi + 0.55f) * w);
        }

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

        // Everything drawn inside the glass is clipped to this rounded rectangle; filling it
        // with a gradient is the same as filling the whole panel through that clip.
        void fillOverlay (juce::Graphics& g, const LedMeterGeometry& geo, const juce::ColourGradient& gradient)
        {
            g.setGradientFill (gradient);
            g.fillRoundedRectangle (geo.overlayClip(), 4.0f);
        }

        void drawGlassEdgeShade (juce::Graphics& g, const LedMeterGeometry& geo)
        {
            fillOverlay (g, geo, horizontalGradient (geo, { { 0.0, 0x42000000 }, { 0.18, 0x00000000 }, { 0.82, 0x00000000 }, { 1.0, 0x47000000 } }));
        }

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

        // The sheen, the moving band and the level glow: the glass layers that change from
        // frame to frame.
        void drawMovingGlass (juce::Graphics& g, const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent, bool live, float gi)
        {
            const auto pw = geo.panelWidth;
            const auto ph = geo.panelHeight;
            const auto s = std::sin (0.55f * state.glowPhase);

            fillOverlay (g, geo, horizontalGradient (geo, { { 0.0, 0x00FFFFFF },
                                                            { juce::jlimit (0.08f, 0.3f, 0.16f + 0.04f * s), live ? 0x30FFFFFFu : 0x17FFFFFFu },
                                                            { juce::jlimit (0.18f, 0.42f, 0.28f + 0.04f * s), live ? 0x14FFFFFFu : 0x0AFFFFFFu },
                                                            { 0.5, 0x00FFFFFF },
                                                            { 0.86, live ? 0x12FFFFFFu : 0x08FFFFFFu },
                                                            { 1.0, 0x00FFFFFF } }));

            if (live)
            {
                const auto s2 = std::sin (0.42f * state.glowPhase);
                const auto c = (0.5f * s2 + 0.5f) * ph + 1.0f;
                const auto b = 0.28f * ph;
                juce::ColourGradient band (juce::Colour (0x00FFFFFF), 1.0f, c - b, juce::Colour (0x00FFFFFF), 1.0f + pw, c + b, false);
                band.addColour (0.5, juce::Colour (0x1CFFFFFF));
                fillOverlay (g, geo, band);

                const auto level = std::max (state.display[0], state.display[1]);

                if (level > 0.015f && gi > 0.01f)
                {
                    const auto isReduction = state.mode == 1;
                    const auto cy = isReduction ? geo.innerHeight * level + 3.5f : geo.innerHeight + 3.5f - level * geo.innerHeight;
                    auto colour = level > 0.92f ? statusRose : (level > 0.78f ? amber : statusGreen);

                    if (isReduction)
                        colour = accent;

                    // The glow's gradient is clear beyond its radius, so filling the glass's
                    // rounded rectangle (in the glow's rows) with it draws the clipped glow.
                    const auto radius = 0.95f * pw;
                    const auto intensity = std::min (std::max (gi, 0.4f) * 0.16f, 0.32f);
                    juce::Graphics::ScopedSaveState saved (g);
                    g.reduceClipRegion (juce::Rectangle<float> (0.0f, cy - radius, geo.W, 2.0f * radius).getSmallestIntegerContainer());
                    g.setGradientFill (radialGlowGradient (0.5f * pw + 1.0f, cy, radius, colour.interpolatedWith (juce::Colours::white, 0.45f), intensity));
                    g.fillRoundedRectangle (geo.overlayClip(), 4.0f);
                }
            }
        }

        // The last glass layer, a highlight along the top; it does not move.
        void drawTopHighlight (juce::Graphics& g, const LedMeterGeometry& geo, bool live)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (juce::Rectangle<float> (1.0f, 1.0f, geo.panelWidth, 14.0f).getSmallestIntegerContainer());
            g.setGradientFill (juce::ColourGradient (juce::Colour (live ? 0x57FFFFFF : 0x24FFFFFF), 1.0f, 1.0f,
                                                     juce::Colour (0x00FFFFFF), 1.0f, 15.0f, false));
            g.fillRoundedRectangle (geo.overlayClip(), 4.0f);
        }

        void drawOutline (juce::Graphics& g, const LedMeterGeometry& geo, float flash, bool live)
        {
            g.setColour (juce::Colours::white.withAlpha (std::min (flash * 0.65f + (live ? 0.24f : 0.10f), 0.95f)));
            g.drawRoundedRectangle (1.6f, 1.6f, std::max (0.0f, geo.panelWidth - 1.2f), std::max (0.0f, geo.panelHeight - 1.2f), 4.2f,
                                    flash > 0.05f ? 1.6f : 0.85f);
        }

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
    } // namespace

    //==============================================================================
    LedMeterGeometry::LedMeterGeometry (int width, int height, int mode)
    {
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

        for (int i = 0; i < numSegments; ++i)
        {
            const auto offset = (int) ((float) i * (float) span / (float) (numSegments - 1) + 0.5f);
            top[(size_t) i] = mode == 1 ? firstRow + offset : lastRow - segmentHeight - offset;
        }

        const auto firstColumn = 4;
        const auto lastColumn = std::max (firstColumn + 1, (int) std::floor (3.5f + innerWidth));
        numColumns = mode == 1 ? 1 : 2;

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

    juce::Rectangle<float> LedMeterGeometry::segment (int column, int i) const
    {
        return juce::Rectangle<int> (columnX[(size_t) column], top[(size_t) i], columnWidth, segmentHeight).toFloat();
    }

    //==============================================================================
    void drawLedSegment (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, bool lit, bool isPeak, bool live, float gi)
    {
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
            const auto lighten = [] (juce::uint8 v)
            { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.70422536f); };
            colour = juce::Colour (lighten (c.getRed()), lighten (c.getGreen()), lighten (c.getBlue()), c.getAlpha());
        }

        g.setColour (colour);
        g.fillRoundedRectangle (r, 0.45f);

        if (r.getHeight() >= 1.35f)
        {
            g.setColour (juce::Colour (isPeak ? 0xB2FFFFFF : 0x47FFFFFF));
            g.fillRect (r.getX() + 0.5f, r.getY() + 0.2f, std::max (r.getWidth() - 1.0f, 0.5f), 0.45f);
        }
    }

    juce::Colour ledSegmentColour (int mode, int i, juce::Colour accent)
    {
        const auto fraction = (float) (i + 1) / (float) LedMeterGeometry::numSegments;

        if (mode == 1)
            return fraction > 0.72f ? accent.interpolatedWith (juce::Colours::white, 0.25f) : accent;

        return fraction > 0.94f ? statusRose : (fraction > 0.78f ? amber : statusGreen);
    }

    int litSegmentCount (float fraction)
    {
        return juce::roundToInt (juce::jlimit (0.0f, 1.0f, fraction) * (float) LedMeterGeometry::numSegments);
    }

    int peakSegmentIndex (float peak)
    {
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

    //==============================================================================
    bool LedMeterCache::Key::operator== (const Key& other) const
    {
        return width == other.width && height == other.height && scale == other.scale && mode == other.mode && themeIndex == other.themeIndex
            && fontIndex == other.fontIndex && glow == other.glow && gi == other.gi && fontScale == other.fontScale
            && live == other.live && label == other.label;
    }

    size_t LedMeterCache::memoryBytes() const
    {
        auto total = imageBytes (panelOnly) + imageBytes (labelAndOutline) + imageBytes (edgeShade)
                   + (firstInReach.size() + lastInReach.size()) * sizeof (int);

        for (auto& row : columns)
            for (auto& image : row)
                total += imageBytes (image);

        for (auto& row : sprites)
            for (auto& image : row)
                total += imageBytes (image);

        return total;
    }

    int LedMeterCache::colourKind (int i) const
    {
        const auto fraction = (float) (i + 1) / (float) LedMeterGeometry::numSegments;

        if (key.mode == 1)
            return fraction > 0.72f ? 1 : 0;

        return fraction > 0.94f ? 2 : (fraction > 0.78f ? 1 : 0);
    }

    void LedMeterCache::rebuild (const Key& newKey, const LedMeterState& state, const HardwareLookAndFeel& lf)
    {
        key = newKey;
        geometry = std::make_unique<LedMeterGeometry> (key.width, key.height, key.mode);
        const auto& geo = *geometry;
        const auto& theme = lf.getCurrentTheme();
        accent = secondaryAccent (lf.glowColor, theme);

        for (auto& row : columns)
            for (auto& image : row)
                image = {};

        for (auto& row : sprites)
            for (auto& image : row)
                image = {};

        const auto glows = key.live && key.gi > 0.01f;
        // The glow is a circle round the segment's centre: it reaches this far past its sides.
        const auto radius = glows ? glowRadius (key.gi, (float) geo.columnWidth, (float) geo.segmentHeight) : 0.0f;
        reachX = std::max (0, (int) std::ceil (radius - 0.5f * (float) geo.columnWidth)) + 1;
        reach = std::max (0, (int) std::ceil (radius - 0.5f * (float) geo.segmentHeight)) + 1;

        const auto scale = key.scale;
        const auto newImage = [scale] (int w, int h) { return makeScaledImage (w, h, scale); };

        panelOnly = newImage (key.width, key.height);
        {
            ScaledImageGraphics context (panelOnly, scale);
            auto& g = context.g;
            drawGlassPanel (g, geo.panel(), theme, 4.5f);
        }

        const int sampleSegment[3] = { 0, key.mode == 1 ? 119 : 100, 119 };
        const auto numKinds = key.mode == 1 ? 2 : 3;

        for (int kind = 0; kind < numKinds && key.live; ++kind)
        {
            for (int look = dark; look <= peak; ++look)
            {
                auto& sprite = sprites[kind][look];
                sprite = newImage (geo.columnWidth + 2 * reachX, geo.segmentHeight + 2 * reach);
                ScaledImageGraphics context (sprite, scale);
                auto& g = context.g;
                drawLedSegment (g, juce::Rectangle<int> (reachX, reach, geo.columnWidth, geo.segmentHeight).toFloat(),
                                ledSegmentColour (key.mode, sampleSegment[kind], accent), look == lit, look == peak, true, key.gi);
            }
        }

        const auto numCombinations = key.live ? 2 : 1;

        for (int left = 0; left < numCombinations; ++left)
        {
            for (int right = 0; right < (geo.numColumns == 2 ? numCombinations : 1); ++right)
            {
                auto& image = columns[left][right];
                image = panelOnly.createCopy();
                ScaledImageGraphics context (image, scale);
                auto& g = context.g;

                for (int c = 0; c < geo.numColumns; ++c)
                {
                    const auto columnLit = (c == 0 ? left : right) == 1;

                    for (int i = 0; i < LedMeterGeometry::numSegments; ++i)
                    {
                        if (key.live)
                            drawScaledImageAt (g, sprites[colourKind (i)][columnLit ? lit : dark], geo.columnX[(size_t) c] - reachX, geo.top[(size_t) i] - reach, scale);
                        else
                            drawLedSegment (g, geo.segment (c, i), idleSegment, false, false, false, 0.0f);
                    }
                }

                drawGlassEdgeShade (g, geo);
            }
        }

        edgeShade = newImage (key.width, key.height);
        {
            ScaledImageGraphics context (edgeShade, scale);
            auto& g = context.g;
            drawEdgeShade (g);
        }

        labelAndOutline = newImage (key.width, key.height);
        {
            ScaledImageGraphics context (labelAndOutline, scale);
            auto& g = context.g;
            drawTopHighlight (g, geo, key.live);
            drawOutline (g, geo, 0.0f, key.live);
            drawLabel (g, geo, state, accent, lf, 0.0f);
        }

        // For every row, the range of segments whose glow (or body) reaches it.
        firstInReach.assign ((size_t) key.height, -1);
        lastInReach.assign ((size_t) key.height, -1);

        for (int i = 0; i < LedMeterGeometry::numSegments; ++i)
        {
            const auto from = std::max (0, geo.top[(size_t) i] - reach);
            const auto to = std::min (key.height, geo.top[(size_t) i] + geo.segmentHeight + reach);

            for (int y = from; y < to; ++y)
            {
                auto& first = firstInReach[(size_t) y];
                first = first < 0 ? i : std::min (first, i);
                lastInReach[(size_t) y] = std::max (lastInReach[(size_t) y], i);
            }
        }
    }

    void LedMeterCache::drawEdgeShade (juce::Graphics& g) const
    {
        drawGlassEdgeShade (g, *geometry);
    }

    void LedMeterCache::drawZone (juce::Graphics& g, int y0, int y1, const int* litCount, const int* peakIndex)
    {
        const auto& geo = *geometry;
        const juce::Rectangle<int> zone (0, y0, key.width, y1 - y0);
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (zone);
        drawScaledImagePart (g, panelOnly, 0, 0, key.scale, zone);

        for (int c = 0; c < geo.numColumns; ++c)
        {
            for (int i = 0; i < LedMeterGeometry::numSegments; ++i)
            {
                const auto top = geo.top[(size_t) i];

                if (top - reach >= y1 || top + geo.segmentHeight + reach <= y0)
                    continue;

                const auto look = i == peakIndex[c] ? peak : (i < litCount[c] ? lit : dark);
                drawScaledImageAt (g, sprites[colourKind (i)][look], geo.columnX[(size_t) c] - reachX, top - reach, key.scale);
            }
        }

        drawScaledImagePart (g, edgeShade, 0, 0, key.scale, zone);
    }

    void LedMeterCache::drawBands (juce::Graphics& g, const LedMeterState& state)
    {
        const auto& geo = *geometry;
        const int litCount[2] = { litSegmentCount (state.display[0]), litSegmentCount (state.display[1]) };
        const int peakIndex[2] = { peakSegmentIndex (state.peak[0]), peakSegmentIndex (state.peak[1]) };

        // Per row: 0 every segment in reach dark, 1 every one lit, 2 a lit edge or a peak in reach.
        const auto rowState = [&] (int y, int c)
        {
            const auto first = firstInReach[(size_t) y];
            const auto last = lastInReach[(size_t) y];

            if (first < 0)
                return 0;

            if (peakIndex[c] >= first && peakIndex[c] <= last)
                return 2;

            return last < litCount[c] ? 1 : (first >= litCount[c] ? 0 : 2);
        };

        const auto signature = [&] (int y)
        {
            const auto left = rowState (y, 0);
            return geo.numColumns == 2 ? left + 3 * rowState (y, 1) : left;
        };

        for (int y0 = 0; y0 < key.height;)
        {
            const auto s = signature (y0);
            auto y1 = y0 + 1;

            while (y1 < key.height && signature (y1) == s)
                ++y1;

            const auto left = s % 3, right = s / 3;

            if (left == 2 || right == 2)
            {
                drawZone (g, y0, y1, litCount, peakIndex);
            }
            else
            {
                drawScaledImagePart (g, columns[left][right], 0, 0, key.scale, { 0, y0, key.width, y1 - y0 });
            }

            y0 = y1;
        }
    }

    void LedMeterCache::paint (juce::Graphics& g, int width, int height, const LedMeterState& state, const HardwareLookAndFeel& lf)
    {
        if (width <= 0 || height <= 0)
            return;

        // The images are made at the display's scale; a scale that is not a whole number of
        // device pixels per unit draws plainly.
        const auto scale = wholeDeviceScale (g);

        if (scale == 0)
        {
            paintLedMeterDirect (g, width, height, state, lf);
            return;
        }

        Key wanted;
        wanted.scale = scale;
        wanted.width = width;
        wanted.height = height;
        wanted.mode = state.mode;
        wanted.themeIndex = lf.themeIndex;
        wanted.fontIndex = lf.fontIndex;
        wanted.fontScale = lf.fontScale;
        wanted.glow = lf.glowColor.getARGB();
        wanted.gi = lf.getSafeGlowIntensity();
        wanted.live = lf.isLive;
        wanted.label = state.label;

        if (! (wanted == key) || geometry == nullptr)
            rebuild (wanted, state, lf);

        const auto& geo = *geometry;

        if (key.live)
            drawBands (g, state);
        else
            drawScaledImageAt (g, columns[0][0], 0, 0, key.scale);

        drawCeilingMarker (g, geo, state, accent, key.live);
        drawMovingGlass (g, geo, state, accent, key.live, key.gi);

        if (state.flash != 0.0f)
        {
            drawTopHighlight (g, geo, key.live);
            drawOutline (g, geo, state.flash, key.live);
            drawScaledImagePart (g, labelAndOutline, 0, 0, key.scale,
                                 juce::Rectangle<float> (0.0f, geo.H - geo.labelHeight, geo.W, geo.labelHeight).getSmallestIntegerContainer());
            return;
        }

        // The still top layers (top highlight, resting outline, label) lie along the edges:
        // only those strips of their image are drawn.
        const auto bottomStrip = std::max (0, (int) geo.panelHeight - 5);

        for (const auto strip : { juce::Rectangle<int> (0, 0, key.width, 17),
                                  juce::Rectangle<int> (0, bottomStrip, key.width, key.height - bottomStrip),
                                  juce::Rectangle<int> (0, 17, 3, std::max (0, bottomStrip - 17)),
                                  juce::Rectangle<int> (key.width - 3, 17, 3, std::max (0, bottomStrip - 17)) })
            drawScaledImagePart (g, labelAndOutline, 0, 0, key.scale, strip);
    }
} // namespace TulmaraTheme
