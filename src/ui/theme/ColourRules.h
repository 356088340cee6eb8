#pragma once

#include <juce_graphics/juce_graphics.h>

namespace TulmaraTheme
{
    /** Brightens by a divisor: each of red, green and blue becomes 255 - (255 - c) / k, alpha
        unchanged (truncated like juce::Colour). k = 1 leaves the colour as it is.
    */
    inline juce::Colour brightenedBy (juce::Colour c, float k) noexcept
    {
        const auto channel = [k] (juce::uint8 v)
        { return (juce::uint8) juce::jlimit (0.0f, 255.0f, 255.0f - (255.0f - (float) v) / k); };

        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    /** Each of red, green and blue divided by t (truncated), alpha unchanged. */
    inline juce::Colour dividedBy (juce::Colour c, float t) noexcept
    {
        const auto channel = [t] (juce::uint8 v)
        { return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) v / t); };

        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }
} // namespace TulmaraTheme
