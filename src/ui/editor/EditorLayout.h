#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace TulmaraEditor
{
    /** Where every child of the window goes for a window size and interface font scale. Integer
        arithmetic throughout: divisions drop the fraction, "nearest" rounds halves away from zero.
    */
    struct EditorLayout
    {
        static constexpr int numKnobs = 10;

        juce::Rectangle<int> wordmark, logo;
        juce::Rectangle<int> bypassButton, autoButton, deltaButton, hardButton;
        juce::Rectangle<int> glowKnob, glowSwatch, themeBox, redoButton, undoButton;
        juce::Rectangle<int> initButton, settingsButton, tipsButton, manualButton;
        juce::Rectangle<int> presetBox, saveButton, abButton, copyAbButton;
        juce::Rectangle<int> analyzer, inMeter, grMeter, outMeter;
        std::array<juce::Rectangle<int>, numKnobs> knobs; // knob order, depth first
        juce::Rectangle<int> overlay;
    };

    /** Knob-strip blend factor of a font scale: 0 at scale 1, 1 at scale 4 and above. */
    float stripBlend (float fontScale) noexcept;

    /** Height of the knob strip: 152 px at font scale 1 up to 178 px at 4. */
    int stripHeight (float fontScale) noexcept;

    EditorLayout computeEditorLayout (int width, int height, float fontScale);

    /** Size limits and the opening size of the window. */
    inline constexpr int minWidth = 860, maxWidth = 1920, minHeight = 500, maxHeight = 1200;
    inline constexpr int defaultWidth = 1140, defaultHeight = 660;
} // namespace TulmaraEditor
