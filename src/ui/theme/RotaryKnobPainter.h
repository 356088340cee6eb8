#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace TulmaraTheme
{
    class HardwareLookAndFeel;

    /** Draws a rotary knob as a lit hardware control: LED ring, glowing value arc, knurled ring,
        shaded cap and pointer, tinted by the slider's rotarySliderFillColourId. The glow-dimmer,
        depth and mix knobs are chosen by component properties. Stateless; message thread only.
    */
    void paintRotaryKnob (juce::Graphics& g, juce::Rectangle<int> bounds, float position,
                          float startAngle, float endAngle, juce::Slider& slider,
                          const HardwareLookAndFeel& lookAndFeel);

    /** A label of the glow dimmer's scale: its text, box and the font it is drawn in. */
    struct ScaleLabel
    {
        juce::String text;
        juce::Rectangle<float> box;
        juce::Font font;
        juce::Justification justification;
    };

    /** The dimmer's "100%" above the dial and "0%" and "200%" beside it, for a knob's bounds. The
        side labels take all the width beside the dial, in a font kept moderately wide so that
        they stay whole at 8 px or more. */
    std::array<ScaleLabel, 3> glowDimmerLabels (juce::Rectangle<int> bounds, const HardwareLookAndFeel&);

    /** The point at an angle (radians, clockwise from 12 o'clock) and radius from a centre. */
    inline juce::Point<float> pointOnDial (float cx, float cy, float radius, float angle) noexcept
    {
        return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
    }
} // namespace TulmaraTheme
