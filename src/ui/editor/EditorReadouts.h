#pragma once

#include "ui/theme/HardwareLookAndFeel.h"

#include <array>

namespace TulmaraEditor
{
    /** Knob colour that stands apart from the glow colour: red when the glow is yellow-green to
        blue, otherwise green (a brighter green in the mandala style). */
    juce::Colour depthColourFor (juce::Colour glow, const TulmaraTheme::ThemeEntry& theme);

    /** The glow's hue turned by 0.46 at saturation 0.88 and brightness 0.96 (hue 0.46 for a grey). */
    juce::Colour mixColourFor (juce::Colour glow);

    /** The depth knob's text colour: its own colour, turning toward orange-red above 100 %. */
    juce::Colour depthAccentFor (juce::Colour depthColour, double depth);

    /** The text shown under knob `knob` (knob order, depth first) for the value v. */
    juce::String knobValueText (int knob, double v);

    /** Caption of knob `knob`. */
    const char* knobCaption (int knob);

    /** Text of the numeric reduction readout. */
    juce::String reductionReadoutText (bool live, float reductionDb);

    /** Rows of the meter scales for a meter's bounds: level rows for 0, -6 ... -60 dB and
        reduction rows for 0, -3 ... -18 dB. */
    struct MeterScaleRows
    {
        std::array<int, 8> level {};
        std::array<int, 7> reduction {};
    };

    MeterScaleRows meterScaleRows (juce::Rectangle<int> meterBounds);

    /** One mark of a meter scale at row y: the text's box and justification and the 2 x 1 tick at
        the meter's edge. Left of the IN and GR meters the text is right-aligned and ends 1 px
        before the tick; right of the OUT meter it is left-aligned and its box starts 6 px after
        the tick, so that the tick reads as the meter's mark and not as a second minus sign. */
    struct ScaleMark
    {
        juce::Rectangle<int> text, tick;
        juce::Justification justification;
    };

    enum class ScaleSide
    {
        inMeter,
        grMeter,
        outMeter
    };

    ScaleMark scaleMark (ScaleSide, juce::Rectangle<int> meterBounds, int y);

    /** Metrics of the caption and value box under each knob. */
    struct KnobTextMetrics
    {
        int captionHeight, boxHeight, boxTop, captionTop, maxCaptionWidth;
    };

    KnobTextMetrics knobTextMetrics (int width, int height, float fontScale);

    /** Where one knob's caption and value box go. */
    struct KnobTextBoxes
    {
        juce::Rectangle<int> caption, box;
    };

    KnobTextBoxes knobTextBoxes (const KnobTextMetrics&, float fontScale, int knobX, int knobWidth, bool emphasised);

    /** Everything the live parts of the window surface are drawn from. */
    struct ReadoutState
    {
        int width = 0, height = 0;
        bool bypassOn = false, poweredOff = false;
        float lampPhase = 0.0f;
        float reductionDb = 0.0f;
        juce::Rectangle<int> bypassButton, inMeter, grMeter, outMeter;
        std::array<juce::Rectangle<int>, 10> knobs;
        std::array<double, 10> knobValues {};
    };

    /** Draws the standby halo, the reduction readout, the meter scales and the knob captions and
        values over the cached background. Groups outside the clip are skipped. */
    void paintReadouts (juce::Graphics&, const ReadoutState&, const TulmaraTheme::HardwareLookAndFeel&);
} // namespace TulmaraEditor
