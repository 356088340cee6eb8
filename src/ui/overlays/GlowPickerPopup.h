#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <functional>

/** A named preset colour of the colour picker; only the colour is shown. */
struct GlowPreset
{
    const char* name;
    juce::uint32 argb;
};

const std::array<GlowPreset, 8>& getGlowPresets();

/** The colour picker bubble for the glow, logo and wordmark colours: a title, eight preset
    swatches and a colour selector without alpha. Every change of the selected colour goes to
    onColorChanged at once (there is no OK button); the initial colour is shown, not reported.

    Owned by the juce::CallOutBox that shows it (see OverlayPopups::launchColourPicker). */
class GlowPickerPopup : public juce::Component,
                        private juce::ChangeListener
{
public:
    GlowPickerPopup (juce::Colour initial, std::function<void (juce::Colour)> onColorChanged, const juce::String& title);
    ~GlowPickerPopup() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    std::function<void (juce::Colour)> onColorChanged;
    juce::String title;
    std::array<juce::TextButton, 8> swatches;
    juce::ColourSelector selector { juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                                        | juce::ColourSelector::showColourspace,
                                    4, 6 };

private:
    juce::Font titleFont();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlowPickerPopup)
};
