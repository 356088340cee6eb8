#pragma once

#include <juce_graphics/juce_graphics.h>

/** The theme's soft radial glow (TulmaraTheme::fillRadialGlow) drawn straight into an image.

    JUCE's software renderer fills a radial gradient one pixel at a time: a square root, a table
    lookup and a blend, each on its own. Here the glow's circle is still turned into JUCE's own
    edge table (so the edge smoothing is JUCE's), and the colour of every pixel is picked from
    JUCE's own gradient table by the same arithmetic as there, but a run of pixels at a time, in
    row loops the compiler vectorises. The picture equals the one JUCE draws, to the bit.

    Message thread only (or any one thread per image).
*/
namespace AnalyzerRadialGlow
{
    /** Draws into `image` (a software ARGB image, drawn at one pixel per unit in its own
        coordinates) what TulmaraTheme::fillRadialGlow (g, cx, cy, radius, colour, intensity)
        draws through a juce::Graphics of the image clipped to `clip`. */
    void fill (juce::Image& image, juce::Rectangle<int> clip, float cx, float cy, float radius, juce::Colour colour, float intensity);
} // namespace AnalyzerRadialGlow
