#pragma once

#include "diagnostics/TemporaryHome.h"
#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/RenderProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>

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

    /** Points HOME (and with it the preset folder under ~/Music and the diagnostics folder under
        ~/.config) at a fresh folder of its own for the object's life. mkdtemp makes the name
        unique also among test processes that ctest starts at the same moment. */
    class UniqueHome
    {
    public:
        UniqueHome()
        {
            if (const auto* previous = std::getenv ("HOME"))
                previousHome = previous;

            const auto* tmp = std::getenv ("TMPDIR");
            std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/tulmara-overlay-home-XXXXXX";

            if (mkdtemp (pattern.data()) != nullptr)
            {
                folder = juce::File (pattern);
                setenv ("HOME", pattern.c_str(), 1);
            }
        }

        ~UniqueHome()
        {
            if (previousHome.empty())
                unsetenv ("HOME");
            else
                setenv ("HOME", previousHome.c_str(), 1);

            if (folder.isDirectory())
            {
                folder.setReadOnly (false, true);
                folder.deleteRecursively();
            }
        }

        const juce::File& getFolder() const { return folder; }

        juce::File getDiagnosticsFolder() const { return folder.getChildFile (".config/ViridireDozor/Tulmara/Diagnostics"); }

    private:
        juce::File folder;
        std::string previousHome;
    };

    using ::ScopedFileSizeLimit;
} // namespace OverlayTest
