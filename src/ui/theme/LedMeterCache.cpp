/*
 * Caches prepared images of an LED level meter and paints each frame from them. paint gathers a
 * Key from the size, the device scale, the meter mode and the look-and-feel state, and rebuild
 * redraws everything when that Key changes: the bare panel, one segment sprite per colour kind and
 * look, whole-column images for each dark/lit pairing, the edge shade, the label-and-outline layer
 * and per-row reach tables. rebuildBehind renders the picture behind the meter and, at scale 1,
 * lays the panel and column images over it. forEachBand splits the rows into bands: uniform bands
 * reuse a column image, mixed bands are rebuilt from panel, sprites and shade. paintLayers draws
 * them to the context, paintComposed into canvas.
 */
#include "ui/theme/LedMeterLayers.h"

#include "ui/theme/ScaledImages.h"

namespace TulmaraTheme
{
    using namespace LedMeterLayers;

    // Compares every field that shapes an image, floats exactly; any difference makes paint call
    // rebuild.
    bool LedMeterCache::Key::operator== (const Key& other) const
    {
        return width == other.width && height == other.height && scale == other.scale && mode == other.mode && themeIndex == other.themeIndex
            && fontIndex == other.fontIndex && glow == other.glow && gi == other.gi && fontScale == other.fontScale
            && live == other.live && label == other.label;
    }

    // Sums the pixel bytes of every cached image, both reach tables and the canvas.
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

        for (auto& row : opaqueColumns)
            for (auto& image : row)
                total += imageBytes (image);

        return total + imageBytes (behindImage) + imageBytes (opaquePanel) + canvas.memoryBytes();
    }

    // Chooses a segment's sprite row from its position up the meter, fraction = (i + 1) /
    // numSegments. Mode 1 has two kinds, switching above 0.72; other modes have three, switching
    // above 0.78 and 0.94. A segment at fraction 0.84 is kind 1 in either case.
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

        // Cleared first, so entries this Key does not fill (a third kind in mode 1, a second
        // column, lit pairings when idle) hold no image from an earlier Key.
        for (auto& row : columns)
            for (auto& image : row)
                image = {};

        for (auto& row : sprites)
            for (auto& image : row)
                image = {};

        // With no glow the radius is 0, so each reach below comes out as the one-pixel margin.
        const auto glows = key.live && key.gi > 0.01f;
        // The glow is a circle round the segment's centre: it reaches this far past its sides.
        const auto radius = glows ? glowRadius (key.gi, (float) geo.columnWidth, (float) geo.segmentHeight) : 0.0f;
        // How far past the column's sides and the segment's top and bottom a sprite must extend to
        // hold the glow, plus one pixel. Example: radius 10 and columnWidth 8 give ceil (10 - 4) +
        // 1 = 7.
        reachX = std::max (0, (int) std::ceil (radius - 0.5f * (float) geo.columnWidth)) + 1;
        reach = std::max (0, (int) std::ceil (radius - 0.5f * (float) geo.segmentHeight)) + 1;

        const auto scale = key.scale;
        const auto newImage = [scale] (int w, int h) { return makeScaledImage (w, h, scale); };

        // The glass panel without segments; columns, zones and composed frames all start from it.
        panelOnly = newImage (key.width, key.height);
        {
            ScaledImageGraphics context (panelOnly, scale);
            auto& g = context.g;
            drawGlassPanel (g, geo.panel(), theme, 4.5f);
        }

        // Each kind takes the colour ledSegmentColour gives one sample index, so every segment of
        // that kind draws the same sprite.
        const int sampleSegment[3] = { 0, key.mode == 1 ? 119 : 100, 119 };
        const auto numKinds = key.mode == 1 ? 2 : 3;

        // Sprites are only made while live; an idle meter draws its segments directly below.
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

        // Live, each column is dark or lit, giving up to 2 x 2 images; idle, only [0][0] exists.
        // The right index only varies with two columns.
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

                // The edge shade goes over the segments and their glow, the same order drawZone
                // uses, so cached and rebuilt bands match.
                drawGlassEdgeShade (g, geo);
            }
        }

        edgeShade = newImage (key.width, key.height);
        {
            ScaledImageGraphics context (edgeShade, scale);
            auto& g = context.g;
            drawGlassEdgeShade (g, geo);
        }

        // Drawn with flash 0: the resting outline. A flashing outline is drawn per frame instead.
        labelAndOutline = newImage (key.width, key.height);
        {
            ScaledImageGraphics context (labelAndOutline, scale);
            auto& g = context.g;
            drawTopHighlight (g, geo, key.live);
            drawOutline (g, geo, 0.0f, key.live);
            drawLabel (g, geo, state, accent, lf, 0.0f);
        }

        // The picture behind and the canvas's glass shape are remade with the images.
        behindKey.reset();
        canvasShapeIsStale = true;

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

    // Both channels are read from state even when the meter has one column.
    LedMeterCache::Levels::Levels (const LedMeterState& state)
        : litCount { litSegmentCount (state.display[0]), litSegmentCount (state.display[1]) },
          peakIndex { peakSegmentIndex (state.peak[0]), peakSegmentIndex (state.peak[1]) }
    {
    }

    // Visits only segments whose sprite, reach included, overlaps rows y0..y1. A peak segment
    // takes the peak look even if it is also below the lit count.
    void LedMeterCache::forEachSprite (const Levels& levels, int y0, int y1, const std::function<void (const juce::Image&, int, int)>& sprite) const
    {
        const auto& geo = *geometry;

        for (int c = 0; c < geo.numColumns; ++c)
        {
            for (int i = 0; i < LedMeterGeometry::numSegments; ++i)
            {
                const auto top = geo.top[(size_t) i];

                if (top - reach >= y1 || top + geo.segmentHeight + reach <= y0)
                    continue;

                const auto look = i == levels.peakIndex[c] ? peak : (i < levels.litCount[c] ? lit : dark);
                sprite (sprites[colourKind (i)][look], geo.columnX[(size_t) c] - reachX, top - reach);
            }
        }
    }

    // Clipped to the band, so sprites reaching beyond it cannot paint into neighbouring bands.
    void LedMeterCache::drawZone (juce::Graphics& g, int y0, int y1, const Levels& levels)
    {
        const juce::Rectangle<int> zone (0, y0, key.width, y1 - y0);
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (zone);
        drawScaledImagePart (g, panelOnly, 0, 0, key.scale, zone);
        forEachSprite (levels, y0, y1, [&] (const juce::Image& sprite, int x, int y) { drawScaledImageAt (g, sprite, x, y, key.scale); });
        drawScaledImagePart (g, edgeShade, 0, 0, key.scale, zone);
    }

    // Joins consecutive rows with the same signature into one band; the signature packs left + 3 *
    // right, unpacked as s % 3 and s / 3. With one column s stays below 3, so right is 0, matching
    // columns[left][0].
    void LedMeterCache::forEachBand (const Levels& levels, const std::function<void (int, int, int, int)>& band) const
    {
        const auto& geo = *geometry;

        // Per row: 0 every segment in reach dark, 1 every one lit, 2 a lit edge or a peak in reach.
        const auto rowState = [&] (int y, int c)
        {
            const auto first = firstInReach[(size_t) y];
            const auto last = lastInReach[(size_t) y];

            if (first < 0)
                return 0;

            if (levels.peakIndex[c] >= first && levels.peakIndex[c] <= last)
                return 2;

            // All segments in reach below litCount makes the row lit, all at or above it dark,
            // otherwise mixed. Example: first 10, last 12, litCount 11 gives 2.
            return last < levels.litCount[c] ? 1 : (first >= levels.litCount[c] ? 0 : 2);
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

            band (y0, y1, s % 3, s / 3);
            y0 = y1;
        }
    }

    void LedMeterCache::drawBands (juce::Graphics& g, const LedMeterState& state)
    {
        const Levels levels (state);

        forEachBand (levels, [&] (int y0, int y1, int left, int right)
        {
            // Only rows where every segment in reach has one look can come from a column image;
            // mixed rows are redrawn.
            if (left == 2 || right == 2)
                drawZone (g, y0, y1, levels);
            else
                drawScaledImagePart (g, columns[left][right], 0, 0, key.scale, { 0, y0, key.width, y1 - y0 });
        });
    }

    juce::Rectangle<int> LedMeterCache::labelStrip() const
    {
        // The label's band along the bottom, rounded outwards to whole pixels.
        return juce::Rectangle<float> (0.0f, geometry->H - geometry->labelHeight, geometry->W, geometry->labelHeight).getSmallestIntegerContainer();
    }

    std::array<juce::Rectangle<int>, 4> LedMeterCache::stillStrips() const
    {
        // The still top layers (top highlight, resting outline, label) lie along the edges:
        // only those strips of their image are drawn.
        const auto bottomStrip = std::max (0, (int) geometry->panelHeight - 5);
        const auto sideHeight = std::max (0, bottomStrip - 17);

        return { juce::Rectangle<int> (0, 0, key.width, 17), juce::Rectangle<int> (0, bottomStrip, key.width, key.height - bottomStrip),
                 juce::Rectangle<int> (0, 17, 3, sideHeight), juce::Rectangle<int> (key.width - 3, 17, 3, sideHeight) };
    }

    void LedMeterCache::rebuildBehind (const LedMeterBehind& behind)
    {
        behindKey = behind.key;
        behindImage = makeScaledImage (key.width, key.height, key.scale);

        // With no paint function the image stays transparent, which the scan below reports as not
        // opaque.
        if (behind.paint != nullptr)
        {
            ScaledImageGraphics context (behindImage, key.scale);
            behind.paint (context.g);
        }

        behindIsOpaque = true;
        {
            const juce::Image::BitmapData pixels (behindImage, juce::Image::BitmapData::readOnly);

            // Stops at the first pixel whose alpha is below 0xff.
            for (int y = 0; y < pixels.height && behindIsOpaque; ++y)
                for (int x = 0; x < pixels.width && behindIsOpaque; ++x)
                    behindIsOpaque = pixels.getPixelPointer (x, y)[juce::PixelARGB::indexA] == 0xff;
        }

        // The composed frame starts from these: the panel and band images over the picture behind.
        const auto over = [this] (const juce::Image& image)
        {
            // Composites exist only at scale 1 and for images that were made; otherwise the entry
            // is an empty image.
            if (key.scale != 1 || ! image.isValid())
                return juce::Image();

            auto composed = behindImage.createCopy();
            TextTrace::ImageGraphics context (composed);
            context.g.drawImageAt (image, 0, 0);
            return composed;
        };

        opaquePanel = over (panelOnly);

        for (int left = 0; left < 2; ++left)
            for (int right = 0; right < 2; ++right)
                opaqueColumns[left][right] = over (columns[left][right]);
    }

    void LedMeterCache::paint (juce::Graphics& g, int width, int height, const LedMeterState& state, const HardwareLookAndFeel& lf,
                               const LedMeterBehind& behind)
    {
        // Nothing is drawn for an empty area.
        if (width <= 0 || height <= 0)
            return;

        // The images are made at the display's scale; a scale that is not a whole number of
        // device pixels per unit draws plainly.
        const auto scale = wholeDeviceScale (g);

        // 0 is the value wholeDeviceScale returns for a scale that is not whole; the cache is then
        // bypassed and left as it was.
        if (scale == 0)
        {
            if (behind.paint != nullptr)
                behind.paint (g);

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

        // geometry is null before the first rebuild, whatever key holds.
        if (! (wanted == key) || geometry == nullptr)
            rebuild (wanted, state, lf);

        if (behindKey != behind.key)
            rebuildBehind (behind);

        // Composed frames need the scale-1 composites made by rebuildBehind.
        if (scale == 1 && composeFrames)
            paintComposed (g, state);
        else
            paintLayers (g, state);
    }

    void LedMeterCache::paintLayers (juce::Graphics& g, const LedMeterState& state)
    {
        const auto& geo = *geometry;
        drawScaledImageAt (g, behindImage, 0, 0, key.scale);

        // Idle, the one column image already holds every segment.
        if (key.live)
            drawBands (g, state);
        else
            drawScaledImageAt (g, columns[0][0], 0, 0, key.scale);

        drawCeilingMarker (g, geo, state, accent, key.live);
        drawMovingGlass (g, geo, state, accent, key.live, key.gi);

        // While flashing, the top highlight and outline are drawn afresh with the flash; only the
        // label strip comes from the cached layer.
        if (state.flash != 0.0f)
        {
            drawTopHighlight (g, geo, key.live);
            drawOutline (g, geo, state.flash, key.live);
            drawScaledImagePart (g, labelAndOutline, 0, 0, key.scale, labelStrip());
            return;
        }

        for (const auto strip : stillStrips())
            drawScaledImagePart (g, labelAndOutline, 0, 0, key.scale, strip);
    }

    void LedMeterCache::paintComposed (juce::Graphics& g, const LedMeterState& state)
    {
        const auto& geo = *geometry;
        canvas.begin (key.width, key.height, behindIsOpaque, g);

        // Reads the flag and clears it, so the glass shape is set once per rebuild.
        if (std::exchange (canvasShapeIsStale, false))
            canvas.setGlassShape (glassShape (geo));

        if (key.live)
        {
            const Levels levels (state);

            forEachBand (levels, [&] (int y0, int y1, int left, int right)
            {
                if (left != 2 && right != 2)
                {
                    // The composite already contains the picture behind, panel, segments and edge
                    // shade for these rows.
                    canvas.copyRows (opaqueColumns[left][right], y0, y1);
                    return;
                }

                // Mixed rows rebuilt in the same order as drawZone: panel over the picture behind,
                // sprites clipped to the band, then shade.
                canvas.copyRows (opaquePanel, y0, y1);
                forEachSprite (levels, y0, y1, [&] (const juce::Image& sprite, int x, int y) { canvas.blendImage (sprite, x, y, y0, y1); });
                canvas.blendImagePart (edgeShade, { 0, y0, key.width, y1 - y0 });
            });
        }
        else
        {
            canvas.copyRows (opaqueColumns[0][0], 0, key.height);
        }

        // Here the ceiling marker is drawn only in mode 1 with a ceiling.
        if (state.mode == 1 && state.hasCeiling)
            drawCeilingMarker (canvas.layers(), geo, state, accent, key.live);

        canvas.fillGlass (sheenGradient (geo, state, key.live));

        if (key.live)
        {
            canvas.fillGlass (bandGradient (geo, state));

            // levelGlow may give no glow, and then none is filled.
            if (const auto glow = levelGlow (geo, state, accent, key.gi))
                canvas.fillGlassRadial (glow->gradient, glow->rows.getY(), glow->rows.getBottom());
        }

        if (state.flash != 0.0f)
        {
            drawTopHighlight (canvas.layers(), geo, key.live);
            drawOutline (canvas.layers(), geo, state.flash, key.live);
            canvas.blendImagePart (labelAndOutline, labelStrip());
        }
        else
        {
            for (const auto strip : stillStrips())
                canvas.blendImagePart (labelAndOutline, strip);
        }

        // Hands the finished frame to g; begin and finish bracket every canvas call.
        canvas.finish (g);
    }
} // namespace TulmaraTheme
