// Renders every theme's knobs, buttons, meters, logo and wordmark into one PNG, so that all 16
// themes can be looked at side by side. Usage: tulmara_theme_gallery [output.png]

#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/LogoButton.h"
#include "ui/theme/TulmaraWordmark.h"
#include "ui/theme/VerticalLedMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    using namespace TulmaraTheme;

    constexpr int tileWidth = 400;
    constexpr int tileHeight = 290;
    constexpr int columns = 4;

    // One theme's widgets on a panel, drawing with their own look and feel.
    class GalleryTile : public juce::Component
    {
    public:
        explicit GalleryTile (int themeIndex)
        {
            const auto& theme = getThemeTable()[(size_t) themeIndex];
            lookAndFeel.applyTheme (themeIndex, theme.colour (accent));
            setLookAndFeel (&lookAndFeel);
            setSize (tileWidth, tileHeight);

            const auto glow = lookAndFeel.glowColor;
            setUpKnob (knob, 0.62f, glow, nullptr, { 10, 28, 78, 78 });
            setUpKnob (depthKnob, 0.8f, theme.style == ThemeStyle::mandala ? juce::Colour (0xFF1EFF6E) : secondaryAccent (glow, theme),
                       PropertyKeys::isDepthKnob, { 92, 28, 78, 78 });
            setUpKnob (mixKnob, 0.5f, glow, PropertyKeys::isMixKnob, { 174, 28, 78, 78 });
            setUpKnob (dimmer, 0.5f, glow, PropertyKeys::isGlowDimmer, { 252, 56, 44, 42 });

            const struct
            {
                juce::TextButton& button;
                bool on;
                juce::Colour onColour;
                const char* flag;
            } buttons[] = {
                { autoButton, true, statusGreen, nullptr },
                { deltaButton, true, statusRose, PropertyKeys::isDeltaBtn },
                { hardButton, true, glow, nullptr },
                { initButton, false, glow, PropertyKeys::isMomentaryGlow },
            };

            int x = 10;

            for (const auto& b : buttons)
            {
                b.button.setClickingTogglesState (true);
                b.button.setToggleState (b.on, juce::dontSendNotification);
                b.button.setColour (juce::TextButton::buttonOnColourId, b.onColour);

                if (b.flag != nullptr)
                    b.button.getProperties().set (b.flag, true);

                b.button.setBounds (x, 118, 66, 24);
                addAndMakeVisible (b.button);
                x += 72;
            }

            logo.color = glow;
            logo.setBounds (10, 160, 138, 28);
            addAndMakeVisible (logo);
            wordmark.setBounds (160, 156, 122, 35);
            addAndMakeVisible (wordmark);

            const juce::Rectangle<int> meterBounds[] = { { 300, 28, 28, 254 }, { 334, 28, 28, 254 }, { 368, 28, 28, 254 } };

            for (int i = 0; i < 3; ++i)
            {
                meters[i]->setBounds (meterBounds[i]);
                meters[i]->setClock ([this] { return nowMs; });
                addAndMakeVisible (*meters[i]);
            }

            grMeter.setAdaptiveCeilingDb (-14.0f);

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

        void paint (juce::Graphics& g) override
        {
            const auto& theme = lookAndFeel.getCurrentTheme();
            g.fillAll (theme.colour (windowBackground));
            g.setGradientFill (juce::ColourGradient (theme.colour (panelTop), 0.0f, 0.0f, theme.colour (panelBottom), 0.0f, (float) getHeight(), false));
            g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (3.0f), 8.0f);

            g.setColour (theme.colour (mainText));
            drawFittedThemeText (g, juce::String (lookAndFeel.themeIndex) + "  " + theme.name, { 12, 6, 280, 18 }, 9.0f,
                                 juce::Justification::centredLeft, lookAndFeel);

            // The same knob as the first one, drawn as it looks while bypassed.
            lookAndFeel.isLive = false;
            lookAndFeel.drawRotarySlider (g, 100, 200, 78, 78, 0.62f, juce::MathConstants<float>::pi * 1.2f,
                                          juce::MathConstants<float>::pi * 2.8f, knob);
            lookAndFeel.isLive = true;
        }

    private:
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

        HardwareLookAndFeel lookAndFeel;
        juce::Slider knob, depthKnob, mixKnob, dimmer;
        juce::TextButton autoButton { "auto" }, deltaButton { "delta" }, hardButton { "hard" }, initButton { "init" };
        CorvanthBrand::LogoButton logo;
        CorvanthBrand::TulmaraWordmark wordmark;
        VerticalLedMeter inMeter { VerticalLedMeter::level, "IN" };
        VerticalLedMeter grMeter { VerticalLedMeter::gainReduction, "GR" };
        VerticalLedMeter outMeter { VerticalLedMeter::level, "OUT" };
        VerticalLedMeter* meters[3] { &inMeter, &grMeter, &outMeter };
        double nowMs = 1000.0;
    };
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto rows = (numThemes + columns - 1) / columns;
    juce::Image gallery (juce::Image::ARGB, columns * tileWidth, rows * tileHeight, true);

    {
        juce::Graphics g (gallery);

        for (int i = 0; i < numThemes; ++i)
        {
            GalleryTile tile (i);
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin ((i % columns) * tileWidth, (i / columns) * tileHeight);
            g.reduceClipRegion (0, 0, tileWidth, tileHeight);
            tile.paintEntireComponent (g, false);
        }
    }

    const juce::File output (argc > 1 ? juce::String (argv[1]) : juce::File::getCurrentWorkingDirectory().getChildFile ("theme-gallery.png").getFullPathName());
    output.deleteFile();
    juce::FileOutputStream stream (output);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (gallery, stream))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << output.getFullPathName() << "\n";
    return 0;
}
