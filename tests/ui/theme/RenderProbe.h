#pragma once

#include "ui/theme/HardwareLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

// Helpers for drawing tests: a transparent image to draw into and pixel probes at points that
// the geometry fixes. Text is never probed: font rendering differs between machines.
namespace ThemeTestSupport
{
    inline juce::Image blankImage (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true);
    }

    inline juce::Colour probe (const juce::Image& image, float x, float y)
    {
        return image.getPixelAt ((int) x, (int) y);
    }

    inline bool isUntouched (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getARGB() != 0)
                    return false;

        return true;
    }

    inline int channelDistance (juce::Colour a, juce::Colour b)
    {
        return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()),
                           std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()),
                           std::abs ((int) a.getAlpha() - (int) b.getAlpha()) });
    }

    /** Largest difference of premultiplied channels inside an area (a nearly transparent pixel
        has no meaningful colour of its own). */
    inline int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        const auto premultiplied = [] (juce::Colour c)
        {
            const auto p = c.getPixelARGB();
            return std::array<int, 4> { p.getAlpha(), p.getRed(), p.getGreen(), p.getBlue() };
        };

        // Read through one view of each image (Image::getPixelAt makes a view for every pixel).
        // Outside an image, a pixel reads as transparent black, as getPixelAt reads it.
        const auto pixels = [] (const juce::Image& image)
        {
            return image.isValid() ? std::make_unique<juce::Image::BitmapData> (image, juce::Image::BitmapData::readOnly) : nullptr;
        };
        const auto pixelAt = [] (const juce::Image& image, const juce::Image::BitmapData* data, int x, int y)
        {
            return data != nullptr && juce::isPositiveAndBelow (x, image.getWidth()) && juce::isPositiveAndBelow (y, image.getHeight())
                       ? data->getPixelColour (x, y)
                       : juce::Colour();
        };
        const auto pixelsOfA = pixels (a), pixelsOfB = pixels (b);

        // A row whose stored pixels are the same bytes in both images differs nowhere.
        const auto sameRow = [&] (int y)
        {
            return pixelsOfA != nullptr && pixelsOfB != nullptr && a.getFormat() == b.getFormat()
                && a.getBounds().contains (area) && b.getBounds().contains (area)
                && std::memcmp (pixelsOfA->getPixelPointer (area.getX(), y), pixelsOfB->getPixelPointer (area.getX(), y),
                                (size_t) (area.getWidth() * pixelsOfA->pixelStride)) == 0;
        };
        int worst = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            if (sameRow (y))
                continue;

            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = premultiplied (pixelAt (a, pixelsOfA.get(), x, y));
                const auto q = premultiplied (pixelAt (b, pixelsOfB.get(), x, y));

                for (size_t i = 0; i < 4; ++i)
                    worst = std::max (worst, std::abs (p[i] - q[i]));
            }
        }

        return worst;
    }

    /** Sets a look and feel on a component for a test's lifetime and clears it again, so that
        the look and feel never outlives a component that uses it.
    */
    struct ScopedLookAndFeel
    {
        ScopedLookAndFeel (juce::Component& c, juce::LookAndFeel& lf) : component (c) { component.setLookAndFeel (&lf); }
        ~ScopedLookAndFeel() { component.setLookAndFeel (nullptr); }

        juce::Component& component;
    };

    /** A mouse event on a component at a local position with the given button held. */
    inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, juce::Time::getCurrentTime(),
                                 position, juce::Time::getCurrentTime(), 1, false);
    }
} // namespace ThemeTestSupport
