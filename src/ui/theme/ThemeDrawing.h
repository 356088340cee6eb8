#pragma once

#include "ui/theme/ThemeTable.h"

namespace TulmaraTheme
{
    /** Moves a colour toward near-black (on a bright background) or white (on a dark one) in
        up to six steps until its perceived brightness differs from the background's by at least
        minDifference. The sixth step is returned even when it still falls short.
    */
    juce::Colour ensureContrast (juce::Colour colour, juce::Colour background, float minDifference);

    /** A soft radial glow: the colour's alpha falls from intensity (at most 0.92) at the centre
        to 0 at radius. Draws nothing for radius 0.5 or less or intensity 0.004 or less.
    */
    void fillRadialGlow (juce::Graphics& g, float cx, float cy, float radius, juce::Colour colour, float intensity);

    /** The gradient that fillRadialGlow fills its circle with (clear at and beyond radius). */
    juce::ColourGradient radialGlowGradient (float cx, float cy, float radius, juce::Colour colour, float intensity);

    /** The dark glass screen behind meters and the analyser: theme colours 3 to 4 top to
        bottom, a dark outline and a faint light line along the bottom edge.
    */
    void drawGlassPanel (juce::Graphics& g, juce::Rectangle<float> area, const ThemeEntry& theme, float cornerSize);
} // namespace TulmaraTheme
