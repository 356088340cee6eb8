/*
 * Paints the brand wordmark: the word TULMARA as filled glyph outlines fitted to the component,
 * with layered glows when the look and feel is live, and two subtitle rows beneath. At a whole
 * device scale, paint caches layers in images keyed by CacheKey. When live, the breathing driven
 * by wordmarkPhase is cut into numBreathLevels steps, with one cached stroke image per step, while
 * the glows are redrawn on each paint. The outlines are rebuilt on resize or when the look and
 * feel's font changes, and GlowSpill is handed getPaintedArea and pictureKey.
 */
#include "ui/theme/TulmaraWordmark.h"

#include "ui/theme/BrandColours.h"
#include "ui/theme/ColourRules.h"
#include "ui/theme/GlowSpill.h"
#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/ScaledImages.h"
#include "ui/theme/TextTrace.h"

namespace CorvanthBrand
{
    using namespace TulmaraTheme;

    TulmaraWordmark::TulmaraWordmark()
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Both lambdas capture this, so GlowSpill reads the current area and key each time it
        // calls them.
        GlowSpill::attach (*this, [this] { return getPaintedArea(); }, [this] { return pictureKey(); });
    }

    // Lists every input the picture depends on. The breath level counts only when live, so a
    // resting wordmark's key stays the same as the phase moves.
    std::vector<double> TulmaraWordmark::pictureKey()
    {
        const auto& lf = hardwareLookAndFeelOf (*this);
        return { (double) getWidth(), (double) getHeight(), (double) lf.themeIndex, (double) lf.fontIndex, (double) lf.fontScale,
                 (double) textColor.getARGB(), lf.isLive ? 1.0 : 0.0, isHovered ? 1.0 : 0.0, altStyle ? 1.0 : 0.0,
                 lf.isLive ? (double) breathLevelIndex() : 0.0 };
    }

    bool TulmaraWordmark::CacheKey::operator== (const CacheKey& o) const
    {
        // fontScale is compared exactly, so even a change smaller than the 0.01 that
        // rebuildGlyphPathIfStale tolerates drops every cached image.
        return width == o.width && height == o.height && scale == o.scale && themeIndex == o.themeIndex && fontIndex == o.fontIndex
            && fontScale == o.fontScale && colour == o.colour && live == o.live && hovered == o.hovered && alt == o.alt;
    }

    juce::Rectangle<int> TulmaraWordmark::getPaintedArea()
    {
        rebuildGlyphPathIfStale();
        const auto bounds = glyphPath.getBounds();
        auto area = getLocalBounds();

        if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        {
            // The wider radial glow reaches 0.78 of the outlines' width from their centre; the
            // widest glow stroke 5 px past them.
            const auto radius = 0.78f * bounds.getWidth() + 1.0f;
            // Example: outlines 100 units wide give a radius of 79, a 158-unit square around their
            // centre. The 6-unit margin covers the widest stroke, 9.7 units wide at level 1, whose
            // half is under 5.
            area = area.getUnion (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (bounds.getCentre()).getSmallestIntegerContainer())
                       .getUnion (bounds.expanded (6.0f).getSmallestIntegerContainer());
        }

        return area;
    }

    size_t TulmaraWordmark::getCacheMemoryBytes() const
    {
        auto total = imageBytes (subtitleImage);

        for (auto& image : breathImages)
            total += imageBytes (image);

        return total;
    }

    void TulmaraWordmark::mouseEnter (const juce::MouseEvent&)
    {
        // Hovering is part of the cache key and scales the glow, so the wordmark must repaint.
        isHovered = true;
        repaint();
    }

    void TulmaraWordmark::mouseExit (const juce::MouseEvent&)
    {
        isHovered = false;
        repaint();
    }

    void TulmaraWordmark::mouseUp (const juce::MouseEvent& e)
    {
        if (! releasedInside (*this, e))
            return;

        if (e.mods.isRightButtonDown())
        {
            if (onRightClick)
                onRightClick();

            return;
        }

        // A left release inside the component toggles altStyle, which swaps textColor for a fixed
        // base colour while live.
        altStyle = ! altStyle;
        repaint();
    }

    void TulmaraWordmark::resized()
    {
        // The glyph font is fitted to glyphBox's size, so the outlines are refitted on every
        // resize.
        rebuildGlyphPath();
    }

    void TulmaraWordmark::rebuildGlyphPath()
    {
        const auto& lf = hardwareLookAndFeelOf (*this);
        glyphPath.clear();
        // These record the font settings the outlines were built with; rebuildGlyphPathIfStale
        // compares them to catch font changes that arrive without a resize.
        cachedFontIndex = lf.fontIndex;
        cachedFontScale = lf.fontScale;

        glyphFont = lf.makeFittedFont ("TULMARA", glyphBox().getWidth(), glyphBox().getHeight(), 14.8f);
        juce::GlyphArrangement glyphs;
        // The text is laid at x 0 with its baseline at y 14.5, so the path's bounds are in
        // component coordinates, exactly where the path is painted.
        glyphs.addLineOfText (glyphFont, "TULMARA", 0.0f, 14.5f);
        glyphs.createPath (glyphPath);
    }

    void TulmaraWordmark::rebuildGlyphPathIfStale()
    {
        const auto& lf = hardwareLookAndFeelOf (*this);

        // An empty path is rebuilt too, and font-scale drifts of 0.01 or less are ignored.
        if (glyphPath.isEmpty() || cachedFontIndex != lf.fontIndex || std::abs (cachedFontScale - lf.fontScale) > 0.01f)
            rebuildGlyphPath();
    }

    float TulmaraWordmark::breathLevel() const
    {
        // A non-finite phase counts as 0, which gives the middle level, 0.5.
        const auto phase = std::isfinite (wordmarkPhase) ? wordmarkPhase : 0.0f;
        // The level swings between 0 and 1 with a period of 2π / 0.85, about 7.39 phase units.
        return 0.5f * std::sin (0.85f * phase) + 0.5f;
    }

    int TulmaraWordmark::breathLevelIndex() const
    {
        return juce::roundToInt (breathLevel() * (float) (numBreathLevels - 1));
    }

    juce::Image TulmaraWordmark::renderLayer (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& draw) const
    {
        // The image covers area in units at the cached scale. Moving the origin to minus the
        // area's corner lets the layers draw in component coordinates, so an area reaching past
        // the bounds, such as the glow margin, is kept.
        auto image = makeScaledImage (area.getWidth(), area.getHeight(), cacheKey.scale);
        ScaledImageGraphics context (image, cacheKey.scale);
        context.g.setOrigin (-area.getPosition());
        draw (context.g);
        return image;
    }

    void TulmaraWordmark::paintWithoutCache (juce::Graphics& g)
    {
        rebuildGlyphPathIfStale();
        // Draws every layer at the exact breath level rather than at a cached step.
        paintLayers (g, breathLevel(), true, true, true);
    }

    void TulmaraWordmark::paint (juce::Graphics& g)
    {
        rebuildGlyphPathIfStale();

        // The images are made at the display's scale; a scale that is not a whole number of
        // device pixels per unit draws plainly.
        const auto scale = wholeDeviceScale (g);

        if (scale == 0)
        {
            paintLayers (g, breathLevel(), true, true, true);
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
        key.colour = textColor.getARGB();
        key.live = lf.isLive;
        key.hovered = isHovered;
        key.alt = altStyle;

        // Any change in the key drops all cached images and recomputes glyphArea, the outlines
        // plus 6 units, from the current path.
        if (! (key == cacheKey))
        {
            cacheKey = key;
            subtitleImage = {};

            for (auto& image : breathImages)
                image = {};

            glyphArea = glyphPath.getBounds().expanded (6.0f).getSmallestIntegerContainer();
        }

        const auto local = getLocalBounds();

        if (! key.live)
        {
            // At rest, one image holds every layer at level 0, spanning the union of the bounds
            // and glyphArea, and is drawn from that union's top-left corner.
            if (! subtitleImage.isValid())
                subtitleImage = renderLayer (local.getUnion (glyphArea), [this] (juce::Graphics& c) { paintLayers (c, 0.0f, true, true, true); });

            drawScaledImageAt (g, subtitleImage, std::min (local.getX(), glyphArea.getX()), std::min (local.getY(), glyphArea.getY()), scale);
            return;
        }

        // The breathing moves in numBreathLevels steps; each level's strokes are drawn once.
        const auto level = breathLevelIndex();
        const auto l = (float) level / (float) (numBreathLevels - 1);

        // The glows are drawn directly on each paint, beneath the cached strokes.
        paintLayers (g, l, true, false, false);

        auto& strokes = breathImages[level];

        // Each breath level's strokes are rendered once into glyphArea and reused until the key
        // changes.
        if (! strokes.isValid())
            strokes = renderLayer (glyphArea, [this, l] (juce::Graphics& c) { paintLayers (c, l, false, true, false); });

        drawScaledImageAt (g, strokes, glyphArea.getX(), glyphArea.getY(), scale);

        // Only the subtitle is cached over the local bounds, and it is drawn last, above the
        // glyphs.
        if (! subtitleImage.isValid())
            subtitleImage = renderLayer (local, [this] (juce::Graphics& c) { paintLayers (c, 0.0f, false, false, true); });

        drawScaledImageAt (g, subtitleImage, local.getX(), local.getY(), scale);
    }

    // The three flags let the same drawing code serve both live painting and the cached images; l
    // is the breath level, from 0 to 1.
    void TulmaraWordmark::paintLayers (juce::Graphics& g, float l, bool drawGlows, bool drawGlyphs, bool drawSubtitle)
    {
        const auto& lf = hardwareLookAndFeelOf (*this);
        const auto& theme = lf.getCurrentTheme();
        const auto bg = brandBackground (theme);
        const auto light = theme.isLight;
        juce::Colour subtitle;

        if (! lf.isLive)
        {
            if (drawGlyphs)
            {
                // At rest, the glyphs use a fixed colour per light or dark theme, pushed to 0.28
                // contrast against the brand background and drawn at partial alpha.
                g.setColour (ensureContrast (juce::Colour (light ? 0xFF6B7280 : 0xFF424854), bg, 0.28f).withAlpha ((juce::uint8) 0xA6));
                // Reports the glyph box and font, so a text watcher sees the filled outlines as
                // the text TULMARA.
                const TextTrace::Run run (g, "TULMARA", glyphBox(), &glyphFont);
                g.fillPath (glyphPath);
            }

            subtitle = theme.colour (secondaryText).withAlpha ((juce::uint8) 0x73);
        }
        else
        {
            const auto base = altStyle ? juce::Colour (0xFFFF781F) : textColor;
            const auto deep = base.interpolatedWith (juce::Colour (0xFFB81D00), 0.45f);
            // m runs from 0.72 at level 0 to 1.14 at level 1, and hovering multiplies it by 1.16,
            // up to about 1.32.
            const auto m = (isHovered ? 1.16f : 1.0f) * (0.42f * l + 0.72f);
            const auto bounds = glyphPath.getBounds();

            if (drawGlows && bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
            {
                const auto centre = bounds.getCentre();
                // The wide glow's radius grows from 0.62 to 0.78 of the outlines' width as the
                // level rises; both glows cap their intensity.
                fillRadialGlow (g, centre.x, centre.y, (0.16f * l + 0.62f) * bounds.getWidth(), deep, std::min ((light ? 0.18f : 0.3f) * m, 0.65f));
                fillRadialGlow (g, centre.x, centre.y, 0.42f * bounds.getWidth(), base, std::min ((light ? 0.14f : 0.22f) * m, 0.5f));
            }

            // Nine strokes are drawn from the widest (n = 8) to the narrowest, each over the last;
            // at level 0 their widths run from 7.1 down to 0.9. Alpha falls off outward by
            // exp(-2.6 c²), about 0.074 at the outermost stroke, and the colour shades from deep
            // outside to base inside.
            for (int n = 8; n >= 0 && drawGlyphs; --n)
            {
                const auto c = (float) n / 8.0f;
                const auto alpha = std::min (std::exp (-2.6f * c * c) * (light ? 0.068f : 0.11f) * m, 0.32f);
                g.setColour (deep.interpolatedWith (base, 1.0f - c).withAlpha (alpha));
                g.strokePath (glyphPath, juce::PathStrokeType (c * (2.6f * l + 6.2f) + 0.9f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            // The fill is kept at least 0.46 in perceived brightness away from the background.
            const auto fillColour = ensureContrast (light ? dividedBy (base, 1.28f - 0.06f * l)
                                                          : base.interpolatedWith (juce::Colour (0xFFFFB84D), 0.26f * l + 0.22f),
                                                    bg, 0.46f);
            if (drawGlyphs)
            {
                g.setColour (fillColour);
                const TextTrace::Run run (g, "TULMARA", glyphBox(), &glyphFont);
                g.fillPath (glyphPath);
            }

            const auto outlineColour = light ? dividedBy (fillColour, 1.0f / 0.7407407f).withAlpha ((juce::uint8) 0x8C)
                                             : base.interpolatedWith (juce::Colours::white, 0.58f + 0.2f * l).withAlpha (0.5f + 0.22f * l);
            if (drawGlyphs)
            {
                g.setColour (outlineColour);
                g.strokePath (glyphPath, juce::PathStrokeType (0.55f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            subtitle = theme.colour (secondaryText).withAlpha ((juce::uint8) 0xEB);
        }

        if (drawSubtitle)
            drawWordmarkSubtitle (g, subtitle, bg);
    }

    void TulmaraWordmark::drawWordmarkSubtitle (juce::Graphics& g, juce::Colour subtitleColour, juce::Colour background)
    {
        const auto& lf = hardwareLookAndFeelOf (*this);
        // The rows share the height below the first 17 units: a height of 45 gives rows of 14,
        // starting at y 17 and y 31.
        const auto rowHeight = std::max ((getHeight() - 17) / 2, 8);

        // The rows keep their 8 px even in a short wordmark; what falls below it is cut off
        // (the wordmark paints unclipped for its glow).
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (getLocalBounds());
        g.setColour (ensureContrast (subtitleColour, background, 0.42f));

        for (const auto& [text, row] : { std::pair<const char*, int> { "PSYCHOACOUSTIC DYNAMIC", 0 }, { "RESONANCE SUPPRESSOR", 1 } })
        {
            const juce::Rectangle<float> box (0.0f, (float) (17 + row * rowHeight), (float) getWidth(), (float) rowHeight);
            auto label = lf.fitLabel (text, box, 6.3f, juce::Justification::centredLeft);

            // The wordmark cannot grow in the header: in the widest typefaces the rows keep their
            // readable height and narrow their letters to the wordmark's width.
            if (label.box.getWidth() > box.getWidth())
            {
                // Example: a 120-unit box and a 150-unit text give 118 / 150, about 0.79. That
                // factor is multiplied into the font's horizontal scale, so the text spans the box
                // less 2 units.
                const auto narrower = (box.getWidth() - 2.0f) / label.font.getStringWidthFloat (text);
                label.font.setHorizontalScale (label.font.getHorizontalScale() * narrower);
                label.box = box;
            }

            g.setFont (label.font);
            TextTrace::drawText (g, text, label.box, juce::Justification::centredLeft, false);
        }
    }
} // namespace CorvanthBrand
