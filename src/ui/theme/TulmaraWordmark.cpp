#include "ui/theme/TulmaraWordmark.h"

#include "ui/theme/BrandColours.h"
#include "ui/theme/ColourRules.h"
#include "ui/theme/HardwareLookAndFeel.h"

namespace CorvanthBrand
{
    using namespace TulmaraTheme;

    TulmaraWordmark::TulmaraWordmark()
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void TulmaraWordmark::mouseEnter (const juce::MouseEvent&)
    {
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

        altStyle = ! altStyle;
        repaint();
    }

    void TulmaraWordmark::resized()
    {
        rebuildGlyphPath();
    }

    void TulmaraWordmark::rebuildGlyphPath()
    {
        const auto& lf = hardwareLookAndFeelOf (*this);
        glyphPath.clear();
        cachedFontIndex = lf.fontIndex;
        cachedFontScale = lf.fontScale;

        const auto font = lf.makeFittedFont ("TULMARA", std::max ((float) getWidth() - 2.0f, 80.0f), 17.5f, 14.8f);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "TULMARA", 0.0f, 14.5f);
        glyphs.createPath (glyphPath);
    }

    void TulmaraWordmark::paint (juce::Graphics& g)
    {
        const auto& lf = hardwareLookAndFeelOf (*this);

        if (glyphPath.isEmpty() || cachedFontIndex != lf.fontIndex || std::abs (cachedFontScale - lf.fontScale) > 0.01f)
            rebuildGlyphPath();

        const auto& theme = lf.getCurrentTheme();
        const auto bg = brandBackground (theme);
        const auto light = theme.isLight;
        juce::Colour subtitle;

        if (! lf.isLive)
        {
            g.setColour (ensureContrast (juce::Colour (light ? 0xFF6B7280 : 0xFF424854), bg, 0.28f).withAlpha ((juce::uint8) 0xA6));
            g.fillPath (glyphPath);
            subtitle = theme.colour (secondaryText).withAlpha ((juce::uint8) 0x73);
        }
        else
        {
            const auto l = 0.5f * std::sin (0.85f * wordmarkPhase) + 0.5f;
            const auto base = altStyle ? juce::Colour (0xFFFF781F) : textColor;
            const auto deep = base.interpolatedWith (juce::Colour (0xFFB81D00), 0.45f);
            const auto m = (isHovered ? 1.16f : 1.0f) * (0.42f * l + 0.72f);
            const auto bounds = glyphPath.getBounds();

            if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
            {
                const auto centre = bounds.getCentre();
                fillRadialGlow (g, centre.x, centre.y, (0.16f * l + 0.62f) * bounds.getWidth(), deep, std::min ((light ? 0.18f : 0.3f) * m, 0.65f));
                fillRadialGlow (g, centre.x, centre.y, 0.42f * bounds.getWidth(), base, std::min ((light ? 0.14f : 0.22f) * m, 0.5f));
            }

            for (int n = 8; n >= 0; --n)
            {
                const auto c = (float) n / 8.0f;
                const auto alpha = std::min (std::exp (-2.6f * c * c) * (light ? 0.068f : 0.11f) * m, 0.32f);
                g.setColour (deep.interpolatedWith (base, 1.0f - c).withAlpha (alpha));
                g.strokePath (glyphPath, juce::PathStrokeType (c * (2.6f * l + 6.2f) + 0.9f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            const auto fillColour = ensureContrast (light ? dividedBy (base, 1.28f - 0.06f * l)
                                                          : base.interpolatedWith (juce::Colour (0xFFFFB84D), 0.26f * l + 0.22f),
                                                    bg, 0.46f);
            g.setColour (fillColour);
            g.fillPath (glyphPath);

            const auto outlineColour = light ? dividedBy (fillColour, 1.0f / 0.7407407f).withAlpha ((juce::uint8) 0x8C)
                                             : base.interpolatedWith (juce::Colours::white, 0.58f + 0.2f * l).withAlpha (0.5f + 0.22f * l);
            g.setColour (outlineColour);
            g.strokePath (glyphPath, juce::PathStrokeType (0.55f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            subtitle = theme.colour (secondaryText).withAlpha ((juce::uint8) 0xEB);
        }

        drawWordmarkSubtitle (g, subtitle, bg);
    }

    void TulmaraWordmark::drawWordmarkSubtitle (juce::Graphics& g, juce::Colour subtitleColour, juce::Colour background)
    {
        const auto& lf = hardwareLookAndFeelOf (*this);
        const auto rowHeight = std::max ((getHeight() - 17) / 2, 8);

        g.setColour (ensureContrast (subtitleColour, background, 0.42f));
        drawFittedThemeText (g, "PSYCHOACOUSTIC DYNAMIC", { 0, 17, getWidth(), rowHeight }, 6.3f, juce::Justification::centredLeft, lf);
        drawFittedThemeText (g, "RESONANCE SUPPRESSOR", { 0, 17 + rowHeight, getWidth(), rowHeight }, 6.3f, juce::Justification::centredLeft, lf);
    }
} // namespace CorvanthBrand
