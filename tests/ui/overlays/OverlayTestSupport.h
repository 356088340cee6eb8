#pragma once

#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/RenderProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <sys/resource.h>

// Shared fixtures of the overlay tests: a look and feel set on the component under test, one
// theme index per drawing style, and a file-size limit that makes every write fail (a full disk,
// which stops root as well as anyone).
namespace OverlayTest
{
    using ThemeTestSupport::blankImage;
    using ThemeTestSupport::channelDistance;
    using ThemeTestSupport::probe;

    /** One theme of each drawing style: standard, carbon weave, liquid glass, ice, mandala. */
    inline constexpr int themeOfEachStyle[] = { 0, 12, 13, 14, 15 };

    /** A component with its own look and feel for the test's lifetime. */
    struct Styled
    {
        Styled (juce::Component& c, int themeIndex, bool live = true) : component (c)
        {
            lookAndFeel.applyTheme (themeIndex, juce::Colour (0xffffa024));
            lookAndFeel.isLive = live;
            component.setLookAndFeel (&lookAndFeel);
        }

        ~Styled() { component.setLookAndFeel (nullptr); }

        juce::Component& component;
        TulmaraTheme::HardwareLookAndFeel lookAndFeel;
    };

    inline juce::Image render (juce::Component& c)
    {
        auto image = blankImage (c.getWidth(), c.getHeight());
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    struct ScopedFileSizeLimit
    {
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &previous);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit = previous;
            limit.rlim_cur = bytes;
            active = setrlimit (RLIMIT_FSIZE, &limit) == 0;
        }

        ~ScopedFileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
        bool active = false;
    };
} // namespace OverlayTest
