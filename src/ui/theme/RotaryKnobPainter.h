#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

    /** The point at an angle (radians, clockwise from 12 o'clock) and radius from a centre. */
    inline juce::Point<float> pointOnDial (float cx, float cy, float radius, float angle) noexcept
    {
        return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
    }
} // namespace TulmaraTheme
