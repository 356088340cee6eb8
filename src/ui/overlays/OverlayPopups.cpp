#include "ui/overlays/OverlayPopups.h"

#include "processor/TulmaraAudioProcessor.h"
#include "processor/UserPresets.h"
#include "ui/theme/HardwareLookAndFeel.h"

namespace OverlayPopups
{
void launchSavePresetPopup (juce::Component& window, juce::Rectangle<int> anchor, const juce::File& currentPreset,
                            SavePresetPopup::SaveHandler onSave, SavePresetPopup::DeleteHandler onDelete)
{
    juce::Component::SafePointer<juce::Component> safeWindow (&window);
    const PresetActionResult windowGone { false, "THE WINDOW IS CLOSED - NOTHING CHANGED" };

    auto save = [safeWindow, windowGone, handler = std::move (onSave)] (const juce::String& name)
    { return safeWindow != nullptr && handler != nullptr ? handler (name) : windowGone; };

    auto remove = [safeWindow, windowGone, handler = std::move (onDelete)] (const juce::File& file)
    { return safeWindow != nullptr && handler != nullptr ? handler (file) : windowGone; };

    auto popup = std::make_unique<SavePresetPopup> (currentPreset, std::move (save), std::move (remove));
    popup->setLookAndFeel (&window.getLookAndFeel());
    juce::CallOutBox::launchAsynchronously (std::move (popup), anchor, &window);
}

void launchColourPicker (juce::Component& window, juce::Rectangle<int> anchor, const juce::String& title,
                         juce::Colour initial, std::function<void (juce::Colour)> onPicked)
{
    juce::Component::SafePointer<juce::Component> safeWindow (&window);

    auto forward = [safeWindow, handler = std::move (onPicked)] (juce::Colour colour)
    {
        if (safeWindow != nullptr && handler != nullptr)
            handler (colour);
    };

    auto popup = std::make_unique<GlowPickerPopup> (initial, std::move (forward), title);
    juce::CallOutBox::launchAsynchronously (std::move (popup), anchor, &window);
}

MessageBubble::MessageBubble (const juce::String& text) : message (text)
{
    lookAndFeelChanged();
}

juce::Font MessageBubble::font()
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    return TulmaraTheme::getUiFont (lf.fontIndex, 8.4f * lf.fontScale, false);
}

// Measured with the font it is drawn in, so the whole line fits.
void MessageBubble::lookAndFeelChanged()
{
    const auto f = font();
    setSize ((int) std::ceil (f.getStringWidthFloat (message)) + 24, (int) std::ceil (f.getHeight()) + 16);
}

void MessageBubble::paint (juce::Graphics& g)
{
    g.setColour (TulmaraTheme::statusRose);
    g.setFont (font());
    g.drawText (message, getLocalBounds().reduced (12, 0), juce::Justification::centredLeft, false);
}

void launchMessage (juce::Component& window, juce::Rectangle<int> anchor, const juce::String& message)
{
    auto bubble = std::make_unique<MessageBubble> (message);
    bubble->setLookAndFeel (&window.getLookAndFeel());
    juce::CallOutBox::launchAsynchronously (std::move (bubble), anchor, &window);
}

SaveOutcome savePreset (TulmaraAudioProcessor& processor, const juce::String& typedName)
{
    const auto name = Tulmara::sanitisePresetName (typedName);

    if (name.isEmpty())
        return { { false, "USE LETTERS OR DIGITS IN THE NAME - NOTHING SAVED" }, {} };

    if (! processor.saveUserPreset (name))
        return { { false, "COULD NOT WRITE THE PRESET FILE - NOTHING SAVED" }, {} };

    return { { true, {} }, Tulmara::findUserPresetFile (Tulmara::getUserPresetFolder(), name) };
}

PresetActionResult deletePresetFile (const juce::File& file)
{
    const auto isPresetInFolder = file.getParentDirectory() == Tulmara::getUserPresetFolder()
                               && file.getFileName().endsWithIgnoreCase (Tulmara::userPresetExtension);

    if (! isPresetInFolder || ! file.existsAsFile())
        return { false, "THAT PRESET FILE IS GONE - NOTHING DELETED" };

    if (! file.deleteFile())
        return { false, "COULD NOT DELETE THE PRESET FILE" };

    return { true, {} };
}
} // namespace OverlayPopups
