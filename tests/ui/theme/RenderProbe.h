#pragma once

#include "ui/theme/HardwareLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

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
