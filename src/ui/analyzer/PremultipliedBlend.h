#pragma once

#include <juce_graphics/juce_graphics.h>

/** The arithmetic of JUCE's premultiplied ARGB pixels, for the analyser's own pixel loops.

    A pixel is a 32-bit word in the machine's order (PixelARGB::getNativeARGB). Masked with
    0x00ff00ff, each half of it holds two channels with room to spare, and a blend works on both
    halves at once, rounding exactly as JUCE's PixelARGB does, so that pictures blended here equal
    the ones JUCE draws to the bit.
*/
namespace PremultipliedBlend
{
    constexpr juce::uint32 lowChannels = 0x00ff00ffu;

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

    /** The source's two halves with every channel scaled by alpha / 256 (alpha 0..256), as JUCE
        scales a colour by a coverage or an opacity. */
    inline void scaled (juce::uint32 s, juce::uint32 alpha, juce::uint32& low, juce::uint32& high) noexcept
    {
        low = ((s & lowChannels) * alpha >> 8) & lowChannels;
        high = (((s >> 8) & lowChannels) * alpha >> 8) & lowChannels;
    }
} // namespace PremultipliedBlend
