// Renders every theme's knobs, buttons, combo box, meters, logo and wordmark into one PNG at the
// sizes the editor window gives them at its default size (1140 x 660), lit and bypassed, so that
// all 16 themes can be looked at side by side. Usage: tulmara_theme_gallery [output.png]

#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/LogoButton.h"
#include "ui/theme/TulmaraWordmark.h"
#include "ui/theme/VerticalLedMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    using namespace TulmaraTheme;

    // Each tile is 430 x 420 px, and four tiles make a gallery row 1720 px wide.
    constexpr int tileWidth = 430;
    constexpr int tileHeight = 420;
    constexpr int columns = 4;

    // One theme's widgets on a panel, drawing with their own look and feel.
    class GalleryTile : public juce::Component
    {
    public:
        // Builds one theme's tile. The theme goes into the tile's own look and feel, and every
        // widget gets fixed tile-local bounds. The meters are then fed simulated frames, so they
        // have levels to draw before the first paint.
        explicit GalleryTile (int themeIndex)
        {
            // main only passes indices from 0 to numThemes - 1, so the unchecked cast stays inside
            // the table.
            const auto& theme = getThemeTable()[(size_t) themeIndex];
            // The theme is applied before the look and feel is installed, so the tile and its
            // children first see it already themed.
            lookAndFeel.applyTheme (themeIndex, theme.colour (accent));
            setLookAndFeel (&lookAndFeel);
            setSize (tileWidth, tileHeight);

            // The glow colour is read only after applyTheme, so the knobs and buttons take
            // whatever value applyTheme leaves.
            const auto glow = lookAndFeel.glowColor;
            // In mandala-style themes the depth knob uses a fixed colour. In all other themes it
            // uses the secondary accent of the glow against this theme.
            setUpKnob (depthKnob, 0.8f, theme.style == ThemeStyle::mandala ? juce::Colour (0xFF1EFF6E) : secondaryAccent (glow, theme),
                       PropertyKeys::isDepthKnob, { 10, 196, 94, 94 });
            // With a null flag, setUpKnob sets no property, so this knob carries none of the role
            // flags.
            setUpKnob (knob, 0.62f, glow, nullptr, { 112, 204, 78, 78 });
            setUpKnob (mixKnob, 0.5f, glow, PropertyKeys::isMixKnob, { 198, 204, 78, 78 });
            // The dimmer's bounds are 70 x 35, wider than they are tall.
            setUpKnob (dimmer, 0.5f, glow, PropertyKeys::isGlowDimmer, { 230, 70, 70, 35 });

            // Header buttons at their window sizes: row 1 is 26 px high, row 2 23 px.
            const struct
            {
                // This is a reference, so the loop below configures the member buttons themselves,
                // not copies.
                juce::TextButton& button;
                bool on;
                juce::Colour onColour;
                const char* flag;
                juce::Rectangle<int> bounds;
            } buttons[] = {
                { hardButton, true, glow, nullptr, { 10, 74, 40, 26 } },
                { deltaButton, true, statusRose, PropertyKeys::isDeltaBtn, { 54, 74, 58, 26 } },
                { autoButton, true, statusGreen, nullptr, { 116, 74, 42, 26 } },
                { undoButton, false, glow, nullptr, { 162, 74, 42, 26 } },
                { initButton, false, glow, PropertyKeys::isMomentaryGlow, { 10, 108, 50, 23 } },
                { manualButton, false, glow, nullptr, { 64, 108, 66, 23 } },
                { tipsButton, true, glow, nullptr, { 134, 108, 48, 23 } },
                { settingsButton, false, glow, nullptr, { 186, 108, 74, 23 } },
            };

            // The toggle state is set with dontSendNotification, so no listener runs. JUCE uses
            // buttonOnColourId for a button whose toggle state is on.
            for (const auto& b : buttons)
            {
                b.button.setClickingTogglesState (true);
                b.button.setToggleState (b.on, juce::dontSendNotification);
                b.button.setColour (juce::TextButton::buttonOnColourId, b.onColour);

                // A non-null flag becomes a property set to true on the button. Buttons without a
                // flag get no property.
                if (b.flag != nullptr)
                    b.button.getProperties().set (b.flag, true);

                b.button.setBounds (b.bounds);
                addAndMakeVisible (b.button);
            }

            // The combo box holds a single item, the theme's name. It is selected without
            // notification, so it shows that name.
            themeBox.addItem (theme.name, 1);
            themeBox.setSelectedId (1, juce::dontSendNotification);
            themeBox.setBounds (10, 140, 152, 26);
            addAndMakeVisible (themeBox);

            wordmark.setBounds (38, 30, 122, 35);
            addAndMakeVisible (wordmark);
            logo.color = glow;
            logo.setBounds (166, 33, 138, 28);
            addAndMakeVisible (logo);

            // The three meters stand side by side, 364 px tall, from y 40 to y 404, inside the 420
            // px tile.
            const juce::Rectangle<int> meterBounds[] = { { 316, 40, 28, 364 }, { 349, 40, 26, 364 }, { 379, 40, 28, 364 } };

            for (int i = 0; i < 3; ++i)
            {
                meters[i]->setBounds (meterBounds[i]);
                // Each meter's clock returns the tile's nowMs, which the loop below advances. The
                // time the meters see is therefore the simulated one, not wall time.
                meters[i]->setClock ([this] { return nowMs; });
                addAndMakeVisible (*meters[i]);
            }

            // The ceiling is set before any reduction is fed in.
            grMeter.setAdaptiveCeilingDb (-14.0f);

            // There are 40 frames at 60 per second, so nowMs goes from 1000 to about 1666.7 ms.
            // The first 30 frames (500 ms) are loud, with 11 dB of reduction. The last 10 drop to
            // lower input and 6.5 dB, while the output stays at 0.98 / 0.6.
            for (int frame = 0; frame < 40; ++frame)
            {
                nowMs += 1000.0 / 60.0;
                inMeter.setLevels (frame < 30 ? 0.9f : 0.35f, frame < 30 ? 0.7f : 0.3f);
                grMeter.setReduction (frame < 30 ? 11.0f : 6.5f);
                outMeter.setLevels (0.98f, 0.6f);
            }
        }

        ~GalleryTile() override
        {
            setLookAndFeel (nullptr);
        }

        // The window colour is filled first. A vertical panel gradient is then drawn 3 px inside
        // the edge with 8 px corners, followed by the title, and then the bypassed copies.
        void paint (juce::Graphics& g) override
        {
            const auto& theme = lookAndFeel.getCurrentTheme();
            g.fillAll (theme.colour (windowBackground));
            g.setGradientFill (juce::ColourGradient (theme.colour (panelTop), 0.0f, 0.0f, theme.colour (panelBottom), 0.0f, (float) getHeight(), false));
            g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (3.0f), 8.0f);

            g.setColour (theme.colour (mainText));
            // The title is the theme's index, two spaces and its name, for example "3  " followed
            // by the name.
            drawFittedThemeText (g, juce::String (lookAndFeel.themeIndex) + "  " + theme.name, { 12, 6, 280, 18 }, 9.0f,
                                 juce::Justification::centredLeft, lookAndFeel);

            // Below the line: the same knob and switches as they look while bypassed.
            lookAndFeel.isLive = false;
            // This is the plain knob redrawn at (170, 300) with the same 0.62 value and a rotary
            // arc from 1.2π to 2.8π. Because isLive is false, it draws as bypassed.
            lookAndFeel.drawRotarySlider (g, 170, 300, 78, 78, 0.62f, juce::MathConstants<float>::pi * 1.2f,
                                          juce::MathConstants<float>::pi * 2.8f, knob);

            // The three switches are painted a second time, 226 px lower (row y 74 becomes 300).
            // The origin is moved by hand, so their real bounds are not changed.
            for (auto* b : { &hardButton, &deltaButton, &autoButton })
            {
                juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (b->getX(), b->getY() + 226);
                b->paintEntireComponent (g, false);
            }

            // This restore is needed because child components are painted after this paint
            // returns. Without it, the real knobs and buttons would also draw as bypassed.
            lookAndFeel.isLive = true;
        }

    private:
        // The 0 to 1 range makes value a plain proportion of the knob's travel. No text box is
        // shown, so the whole bounds hold the dial.
        void setUpKnob (juce::Slider& slider, float value, juce::Colour fill, const char* flag, juce::Rectangle<int> bounds)
        {
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setRange (0.0, 1.0);
            slider.setValue (value, juce::dontSendNotification);
            slider.setColour (juce::Slider::rotarySliderFillColourId, fill);

            if (flag != nullptr)
                slider.getProperties().set (flag, true);

            slider.setBounds (bounds);
            addAndMakeVisible (slider);
        }

        // This member is declared before the widgets, so it is destroyed after them.
        HardwareLookAndFeel lookAndFeel;
        juce::Slider knob, depthKnob, mixKnob, dimmer;
        juce::TextButton autoButton { "auto" }, deltaButton { "delta" }, hardButton { "hard" }, undoButton { "undo" },
            initButton { "init" }, manualButton { "manual" }, tipsButton { "tips" }, settingsButton { "settings" };
        juce::ComboBox themeBox;
        CorvanthBrand::LogoButton logo;
        CorvanthBrand::TulmaraWordmark wordmark;
        VerticalLedMeter inMeter { VerticalLedMeter::level, "IN" };
        VerticalLedMeter grMeter { VerticalLedMeter::gainReduction, "GR" };
        VerticalLedMeter outMeter { VerticalLedMeter::level, "OUT" };
        // These pointers let the constructor set up the three meters in a single loop.
        VerticalLedMeter* meters[3] { &inMeter, &grMeter, &outMeter };
        // Simulated time starts at 1000 ms and only the constructor's frame loop advances it.
        double nowMs = 1000.0;
    };
} // namespace

int main (int argc, char** argv)
{
    // JUCE's GUI subsystem must be initialised before any component, font or image is created.
    juce::ScopedJuceInitialiser_GUI juce;

    // This is a ceiling division. For example, 16 themes in 4 columns give 4 rows, and 17 would
    // give 5.
    const auto rows = (numThemes + columns - 1) / columns;
    // The image is cleared to transparent, so any cells after the last theme stay empty.
    juce::Image gallery (juce::Image::ARGB, columns * tileWidth, rows * tileHeight, true);

    {
        // The inner block ends the Graphics context before the image is encoded.
        juce::Graphics g (gallery);

        for (int i = 0; i < numThemes; ++i)
        {
            // A fresh tile is built per theme and destroyed at the end of each iteration.
            GalleryTile tile (i);
            juce::Graphics::ScopedSaveState saved (g);
            // Theme 5, for example, lands in column 1, row 1, with its origin at (430, 420).
            g.setOrigin ((i % columns) * tileWidth, (i / columns) * tileHeight);
            // The clip stops a tile from drawing into its neighbours.
            g.reduceClipRegion (0, 0, tileWidth, tileHeight);
            tile.paintEntireComponent (g, false);
        }
    }

    // Without an argument, the output is theme-gallery.png in the working directory.
    const juce::File output (argc > 1 ? juce::String (argv[1]) : juce::File::getCurrentWorkingDirectory().getChildFile ("theme-gallery.png").getFullPathName());
    // JUCE's FileOutputStream appends to an existing file, so the old file is removed first.
    output.deleteFile();
    juce::FileOutputStream stream (output);

    // The program exits with 1 if the file cannot be opened or the PNG cannot be encoded.
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (gallery, stream))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << output.getFullPathName() << "\n";
    return 0;
}
