// Renders the settings panel and the manual page over a plain window, for two themes, into one
// PNG. Usage: tulmara_overlay_gallery [output.png] [page]   (page: manual, product, developer)

#include "diagnostics/TemporaryHome.h"
#include "ui/overlays/ManualAboutOverlay.h"
#include "ui/overlays/SettingsOverlay.h"
#include "ui/theme/HardwareLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    using namespace TulmaraTheme;

    // The gallery is a two by two grid of these windows, so the PNG is 2280 by 1320 pixels. The
    // panel rectangles in paint are laid out for this size.
    constexpr int windowWidth = 1140;
    constexpr int windowHeight = 660;

    /** A stand-in for the editor: the theme's background and a few empty panels, so that the
        veils have something to darken. */
    class PlainWindow : public juce::Component
    {
    public:
        // showManual decides which of the two member overlays becomes a visible child. The other
        // is never added, so it is neither laid out nor painted. tab only affects the manual.
        PlainWindow (int themeIndex, ManualAboutOverlay::Tab tab, bool showManual)
        {
            const auto& theme = getTheme (themeIndex);
            // Themed with the theme's own accent and set on the window. The overlay, as a child,
            // finds this look and feel through its parent.
            lookAndFeel.applyTheme (themeIndex, theme.colour (accent));
            setLookAndFeel (&lookAndFeel);
            setSize (windowWidth, windowHeight);

            // Both overlays are handled through their juce::Component base, so the same add, size
            // and show steps serve either one.
            auto& overlay = showManual ? static_cast<juce::Component&> (manual) : static_cast<juce::Component&> (settings);
            addChildComponent (overlay);
            // The overlay covers the whole window, so its veil lies over all four painted panels.
            overlay.setBounds (getLocalBounds());
            overlay.setVisible (true);

            if (showManual)
            {
                manual.setTab (tab);
            }
            else
            {
                // Fixed values are written into the overlay's fields and then synced into its
                // controls, so every run shows the settings column in the same state.
                settings.settings.sub500AdaptiveFocus = false;
                settings.settings.visualLoad = 1;
                settings.settings.mixTelemetry = 2;
                settings.frameRateHz = 120;
                settings.syncControls();
            }
        }

        // lookAndFeel is destroyed before the Component base, so the window's pointer to it is
        // cleared here first.
        ~PlainWindow() override { setLookAndFeel (nullptr); }

        void paint (juce::Graphics& g) override
        {
            const auto& theme = lookAndFeel.getCurrentTheme();
            g.fillAll (theme.colour (windowBackground));

            // The four rectangles keep a 12 px margin and gap inside the 1140 by 660 window. For
            // example, 12 + 900 + 12 + 204 = 1128, which is 1140 - 12.
            for (const auto& r : { juce::Rectangle<float> (12, 10, 1116, 48), { 12, 70, 900, 430 }, { 924, 70, 204, 430 }, { 12, 512, 1116, 136 } })
            {
                // Both x coordinates are 0, so the gradient runs only vertically, from panelTop at
                // each rectangle's top edge to panelBottom at its bottom edge.
                g.setGradientFill (juce::ColourGradient (theme.colour (panelTop), 0.0f, r.getY(), theme.colour (panelBottom), 0.0f, r.getBottom(), false));
                g.fillRoundedRectangle (r, 8.0f);
                g.setColour (theme.colour (outline));
                g.drawRoundedRectangle (r, 8.0f, 1.0f);
            }
        }

    private:
        HardwareLookAndFeel lookAndFeel;
        SettingsOverlay settings;
        ManualAboutOverlay manual;
    };
} // namespace

int main (int argc, char** argv)
{
    // Declared first so JUCE stays initialised until every component and image below has been
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    TemporaryHome home; // the health line looks for a crash log: never the user's own

    // Stays on the manual tab unless a second argument names "product" or "developer"; any other
    // text is ignored.
    auto tab = ManualAboutOverlay::manual;

    if (argc > 2 && juce::String (argv[2]) == "product")
        tab = ManualAboutOverlay::aboutProduct;
    else if (argc > 2 && juce::String (argv[2]) == "developer")
        tab = ManualAboutOverlay::aboutDeveloper;

    // Two themes of different styles: a dark standard one and the light glass one.
    const int themes[] = { 0, 13 };
    // An RGB image cleared at creation. Rows hold the two themes; column 0 shows settings and
    // column 1 shows the manual.
    juce::Image gallery (juce::Image::RGB, 2 * windowWidth, 2 * windowHeight, true);

    {
        // Scoped so that the drawing context is gone before the image is encoded and written.
        juce::Graphics g (gallery);

        for (int row = 0; row < 2; ++row)
        {
            for (int column = 0; column < 2; ++column)
            {
                // A fresh window for each cell, with that row's theme; column 1 shows the manual.
                PlainWindow window (themes[row], tab, column == 1);
                // setOrigin moves the origin relative to the current one. Restoring the state
                // after each cell stops offsets from adding up, so cell (1,1) starts at (1140,
                // 660).
                juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (column * windowWidth, row * windowHeight);
                // Clipped to one window, so a cell cannot paint into its neighbours.
                g.reduceClipRegion (0, 0, windowWidth, windowHeight);
                window.paintEntireComponent (g, false);
            }
        }
    }

    // With no first argument, the output is overlays.png in the current working directory.
    const juce::File output (argc > 1 ? juce::String (argv[1]) : juce::File::getCurrentWorkingDirectory().getChildFile ("overlays.png").getFullPathName());
    // A juce::FileOutputStream on an existing file appends to it, so the old file is removed first
    // to get a fresh PNG.
    output.deleteFile();
    juce::FileOutputStream stream (output);

    // Exits with 1 if the file cannot be opened or the PNG cannot be written.
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (gallery, stream))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << output.getFullPathName() << "\n";
    return 0;
}
