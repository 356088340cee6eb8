#pragma once

#include <juce_core/juce_core.h>

/** The arithmetic of JUCE's premultiplied ARGB pixels, for loops that blend a row at a time and
    must give the pixels JUCE's PixelARGB gives, to the bit.

    A pixel is a 32-bit word in the machine's order (PixelARGB::getNativeARGB). Masked with
    0x00ff00ff, each half of it holds two channels with room for a product, so that one
    multiplication works on two channels at once.
*/
namespace PremultipliedPixels
{
    inline constexpr juce::uint32 lowChannels = 0x00ff00ffu;

    /** Limits each of the two channels of a half to 255 (a channel that ran over sets bit 8). */
    inline juce::uint32 saturate (juce::uint32 half) noexcept
    {
        return (half | (0x01000100u - ((half >> 8) & lowChannels))) & lowChannels;
    }

    /** Source over destination, the source given as its two halves:
        d = s + d * (256 - source alpha) / 256. */
    inline juce::uint32 over (juce::uint32 d, juce::uint32 sourceLow, juce::uint32 sourceHigh) noexcept
    {
        const auto keep = 256u - (sourceHigh >> 16);
        const auto low = sourceLow + (((d & lowChannels) * keep >> 8) & lowChannels);
        const auto high = sourceHigh + ((((d >> 8) & lowChannels) * keep >> 8) & lowChannels);
        return saturate (low) | (saturate (high) << 8);
    }

    /** Source over destination, the source a whole pixel. */
    inline juce::uint32 over (juce::uint32 d, juce::uint32 s) noexcept
    {
        return over (d, s & lowChannels, (s >> 8) & lowChannels);
    }

    /** The source's two halves with every channel scaled by alpha / 256 (alpha 0..256), as JUCE
        scales a colour by a coverage or an opacity. */
    inline void scaled (juce::uint32 s, juce::uint32 alpha, juce::uint32& low, juce::uint32& high) noexcept
    {
        low = ((s & lowChannels) * alpha >> 8) & lowChannels;
        high = (((s >> 8) & lowChannels) * alpha >> 8) & lowChannels;
    }

    /** The source with every channel scaled by alpha / 256 (alpha 0..256), as a whole pixel. */
    inline juce::uint32 scaled (juce::uint32 s, juce::uint32 alpha) noexcept
    {
        juce::uint32 low, high;
        scaled (s, alpha, low, high);
        return low | (high << 8);
    }
} // namespace PremultipliedPixels
