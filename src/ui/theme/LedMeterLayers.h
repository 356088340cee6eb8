#pragma once

#include "ui/theme/LedMeterPainter.h"

#include <optional>

/** The layers of a meter's picture, shared by the plain drawing and the cache. */
namespace TulmaraTheme::LedMeterLayers
{
    inline const juce::Colour idleSegment { 0x6B232833 };

    /** How far a lit segment's glow reaches from its centre. */
    float glowRadius (float gi, float w, float h);

    /** The glass's inner rounded rectangle: everything drawn inside the glass is clipped to it,
        so filling it with a gradient is the same as filling the whole panel through that clip. */
    juce::Path glassShape (const LedMeterGeometry& geo);
    void fillOverlay (juce::Graphics& g, const LedMeterGeometry& geo, const juce::ColourGradient& gradient);

    /** The glass's dark side edges, drawn over the segments. */
    void drawGlassEdgeShade (juce::Graphics& g, const LedMeterGeometry& geo);

    /** The gain-reduction meter's ceiling marker, where it has one. */
    void drawCeilingMarker (juce::Graphics& g, const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent, bool live);

    /** The glass layers that change from frame to frame: a sheen whose bright stops move with the
        glow phase, and while live a diagonal band that drifts up and down the glass and a glow
        round the level's end. */
    juce::ColourGradient sheenGradient (const LedMeterGeometry& geo, const LedMeterState& state, bool live);
    juce::ColourGradient bandGradient (const LedMeterGeometry& geo, const LedMeterState& state);
    struct LevelGlow
    {
        juce::ColourGradient gradient; // radial
        juce::Rectangle<int> rows;     // the glow is drawn within these rows of the glass
    };

    std::optional<LevelGlow> levelGlow (const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent, float gi);
    void drawLevelGlow (juce::Graphics& g, const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent, float gi);
    void drawMovingGlass (juce::Graphics& g, const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent, bool live, float gi);

    /** The last glass layer, a highlight along the top; it does not move. */
    void drawTopHighlight (juce::Graphics& g, const LedMeterGeometry& geo, bool live);

    void drawOutline (juce::Graphics& g, const LedMeterGeometry& geo, float flash, bool live);
    void drawLabel (juce::Graphics& g, const LedMeterGeometry& geo, const LedMeterState& state, juce::Colour accent,
                    const HardwareLookAndFeel& lf, float yOffset);
} // namespace TulmaraTheme::LedMeterLayers
