/*
 * Small drawing helpers shared by the theme: a brightness-contrast correction for colours, a
 * radial glow built from a fixed list of stops, and the glass screen painted from a ThemeEntry's
 * colours.
 */
#include "ui/theme/ThemeDrawing.h"

namespace TulmaraTheme
{
    juce::Colour ensureContrast (juce::Colour colour, juce::Colour background, float minDifference)
    {
        const auto lb = background.getPerceivedBrightness();

        if (std::abs (colour.getPerceivedBrightness() - lb) >= minDifference)
            return colour;

        // The target is chosen by which side of mid brightness the background sits on, and the
        // gain is then measured in that one direction only.
        const auto towardDark = lb > 0.5f;
        const auto target = juce::Colour (towardDark ? 0xFF0B0F18 : 0xFFFFFFFF);

        for (int step = 1; step <= 6; ++step)
        {
            // Each step closes 34% of the remaining gap to the target, so six steps leave 0.66^6
            // of it, about 8%.
            colour = colour.interpolatedWith (target, 0.34f);

            if (step == 6)
                break;

            const auto l = colour.getPerceivedBrightness();

            if ((towardDark ? lb - l : l - lb) >= minDifference)
                break;
        }

        return colour;
    }

    juce::ColourGradient radialGlowGradient (float cx, float cy, float radius, juce::Colour colour, float intensity)
    {
        // Example: intensity 0.5 gives a centre alpha of round(127.5) = 128, and 0.34 x 255, about
        // 87, at the 0.22 stop; the end colour is fully clear at radius.
        const auto a = juce::jlimit (0.0f, 0.92f, intensity);
        const auto withFraction = [colour, a] (float f)
        { return colour.withAlpha ((juce::uint8) juce::roundToInt (f * a * 255.0f)); };

        juce::ColourGradient gradient (withFraction (1.0f), cx, cy, colour.withAlpha ((juce::uint8) 0), cx + radius, cy, true);
        gradient.addColour (0.22, withFraction (0.68f));
        gradient.addColour (0.46, withFraction (0.30f));
        gradient.addColour (0.72, withFraction (0.09f));
        gradient.addColour (0.88, withFraction (0.02f));
        return gradient;
    }

    void fillRadialGlow (juce::Graphics& g, float cx, float cy, float radius, juce::Colour colour, float intensity)
    {
        if (radius <= 0.5f)
            return;

        // Below this threshold the centre alpha would round to at most 1 of 255 (0.004 x 255 =
        // 1.02).
        if (juce::jlimit (0.0f, 0.92f, intensity) <= 0.004f)
            return;

        g.setGradientFill (radialGlowGradient (cx, cy, radius, colour, intensity));
        g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    }

    void drawGlassPanel (juce::Graphics& g, juce::Rectangle<float> area, const ThemeEntry& theme, float cornerSize)
    {
        g.setGradientFill (juce::ColourGradient (theme.colour (glassTop), area.getX(), area.getY(),
                                                 theme.colour (glassBottom), area.getX(), area.getBottom(), false));
        g.fillRoundedRectangle (area, cornerSize);

        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (theme.isLight ? 0x6B : 0xCC)));
        g.drawRoundedRectangle (area, cornerSize, 1.6f);

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (theme.isLight ? 0x8C : 0x17)));
        // The highlight sits half a pixel inside the bottom edge and stops cornerSize short of
        // each end, keeping it clear of the rounded corners.
        g.drawLine (area.getX() + cornerSize, area.getBottom() - 0.5f, area.getRight() - cornerSize, area.getBottom() - 0.5f, 1.0f);
    }
} // namespace TulmaraTheme
