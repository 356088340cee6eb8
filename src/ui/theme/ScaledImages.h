#pragma once

#include "ui/theme/TextTrace.h"

#include <juce_graphics/juce_graphics.h>

namespace TulmaraTheme
{
    /** The whole number of device pixels per unit the context draws with (1 to 3), or 0 when it
        is not a whole number: images made at that scale then land exactly on device pixels.
    */
    inline int wholeDeviceScale (juce::Graphics& g)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto whole = juce::roundToInt (scale);
        return (whole >= 1 && whole <= 3 && std::abs (scale - (float) whole) < 1.0e-3f) ? whole : 0;
    }

    /** A clear image of w x h units at a scale, and a context that draws into it in units. */
    inline juce::Image makeScaledImage (int w, int h, int scale)
    {
        return juce::Image (juce::Image::ARGB, std::max (1, w * scale), std::max (1, h * scale), true);
    }

    struct ScaledImageGraphics
    {
        ScaledImageGraphics (juce::Image& image, int scale) : context (TextTrace::imageContext (image)), g (*context)
        {
            if (scale != 1)
                g.addTransform (juce::AffineTransform::scale ((float) scale));
        }

        std::unique_ptr<juce::LowLevelGraphicsContext> context;
        juce::Graphics g;
    };

    /** Draws an image made by makeScaledImage with its top-left corner at (x, y) units: a plain
        copy of its pixels when the context's scale matches.
    */
    inline void drawScaledImageAt (juce::Graphics& g, const juce::Image& image, int x, int y, int scale)
    {
        if (scale == 1)
            g.drawImageAt (image, x, y);
        else
            g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / (float) scale).translated ((float) x, (float) y));
    }

    /** Draws only the part (in units, from the image's top-left corner) of an image made by
        makeScaledImage that sits at (x, y) units: the same pixels as drawing it all through a clip
        to that part, but JUCE then outlines only the part, not the whole image.
    */
    inline void drawScaledImagePart (juce::Graphics& g, const juce::Image& image, int x, int y, int scale, juce::Rectangle<int> part)
    {
        const auto pixels = (part * scale).getIntersection (image.getBounds());

        if (! pixels.isEmpty())
            drawScaledImageAt (g, image.getClippedImage (pixels), x + pixels.getX() / scale, y + pixels.getY() / scale, scale);
    }

    /** Bytes held by an image. */
    inline size_t imageBytes (const juce::Image& image)
    {
        return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * 4u : 0u;
    }
} // namespace TulmaraTheme
