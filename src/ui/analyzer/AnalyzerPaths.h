#pragma once

#include "dsp/AnalyzerFrame.h"
#include "dsp/EqNode.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Curve building and glowing strokes of the analyser, shared by its layers. */
namespace AnalyzerPaths
{
    using Curve = std::array<float, AnalyzerFrame::numPoints>;
    using NodeTable = std::array<EqNode, numEqNodes>;

    /** Smooths a curve in place: floor(10 s) passes of [1/4, 1/2, 1/4] (end points kept) and a
        partial pass of weight 10 s - floor(10 s) when that exceeds 0.001. */
    void smoothCurve (Curve& values, float s) noexcept;

    /** A curve through 128 points: quadratic segments whose ends move toward the midpoints as
        roundness grows (0: straight lines). */
    void buildSmoothPath (juce::Path& out, const juce::Point<float>* points, float roundness);

    /** A spectrum curve in an area: the levels smoothed (at least 0.14), point j at the x of its
        true frequency (frames end at topHz) and the y of its level (0 dB top, -84 dB bottom). */
    void buildSpectrumPath (float smoothness, juce::Rectangle<float> area, const float* levelsDb, float topHz,
                            juce::Path& out);

    /** The net display curve of the nodes (active and not bypassed) at the 128 log-spaced bands
        from 20 Hz to 20 kHz, in dB, clamped to -18..14; a low cut shows as a -12 dB floor below
        its frequency. */
    Curve eqCurveDb (const NodeTable& nodes) noexcept;

    /** The halo passes of a glowing stroke, widest first: strokes of the colour at `alpha` and
        `width`, curved joints and round caps. */
    struct Halo
    {
        struct Pass
        {
            float width;
            juce::uint8 alpha;
        };

        std::array<Pass, 12> passes {};
        int count = 0;
    };

    /** The halo of a glowing stroke: none for halo mode 0 or an intensity of 0.01 or less, 12 wide
        passes for mode 1, 8 for mode 2. */
    Halo glowHalo (float intensity, int haloMode, float width) noexcept;

    /** A glowing stroke: the halo passes of `glowHalo`, then `strokeGlowCore`. */
    void strokeGlowPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float intensity,
                         int haloMode, float width);

    /** The sharp part of a glowing stroke: a brightened core of `width` and a hot line of 0.42
        width, curved joints and round caps. */
    void strokeGlowCore (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float intensity, float width);

    /** A colour's RGB at an alpha given as 0..1 (clamped, rounded to the nearest byte). */
    juce::Colour atAlpha (juce::Colour colour, float alpha) noexcept;
} // namespace AnalyzerPaths
