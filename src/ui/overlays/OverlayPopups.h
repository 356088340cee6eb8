#pragma once

#include "ui/overlays/GlowPickerPopup.h"
#include "ui/overlays/SavePresetPopup.h"

#include <limits>

class TulmaraAudioProcessor;

/** Launching the popups from the window, and the preset actions behind the save popup.

    Editor wiring (each command first hides the hover bubble with hideAndClear):
    - SAVE: launchSavePresetPopup (*this, saveButton.getBounds(), file behind the selected user
      preset or {}, save, delete), where save calls savePreset (processor, name) and, on success,
      rebuilds the presets box selecting the file it returns and sets presetIndex to -1; delete
      calls deletePresetFile (file) and, on success, rebuilds the box with nothing selected.
    - GLOW swatch: launchColourPicker (*this, swatch bounds, "TRON GLOW COLOR", glow, handler
      calling applyThemeAndGlow); logo and wordmark the same with their own titles and setters.
    The launchers hold only a SafePointer to the window: once it is gone a late callback does
    nothing (a save or delete then reports that nothing was done). The window's destructor calls
    closePopupsOf first, so that no popup keeps its look and feel or stays modal after it. */
namespace OverlayPopups
{
    /** Opens the save popup with its name field focused and the offered name selected. */
    void launchSavePresetPopup (juce::Component& window, juce::Rectangle<int> anchor, const juce::File& currentPreset,
                                SavePresetPopup::SaveHandler onSave, SavePresetPopup::DeleteHandler onDelete);

    void launchColourPicker (juce::Component& window, juce::Rectangle<int> anchor, const juce::String& title,
                             juce::Colour initial, std::function<void (juce::Colour)> onPicked);

    /** Deletes every popup open on the window at once, box and content, and puts the program's
        messages away (ProgramMessages). */
    void closePopupsOf (juce::Component& window);

    /** Every line the save popup can show under its title in place of the caption. */
    juce::StringArray presetFailureMessages();

    /** A one-line failure message in a call-out box next to the anchor, in the status rose; a
        click anywhere else closes it. */
    void launchMessage (juce::Component& window, juce::Rectangle<int> anchor, const juce::String& message);

    /** The message for a preset file that could not be loaded, naming the file as the file
        system spells it. */
    juce::String presetNotLoadedMessage (const juce::File& presetFile);

    /** The content of the box launchMessage opens (and of a program message's, ProgramMessages),
        sized to its text: one line where it fits, else wrapped at spaces to the widest content
        that keeps its call-out box inside the window the box is put in. */
    struct MessageBubble : public juce::Component
    {
        explicit MessageBubble (const juce::String& text);
        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override;
        void paint (juce::Graphics&) override;
        juce::Font font();

        /** Fits the message again to the window its box is in, as after a change of its size. */
        void refit();

        /** The message laid out in the font, at most `width` wide, 12 px in from either side. */
        juce::TextLayout layout (int width);

        const juce::String message;

    private:
        void updateSize();
        int widest = std::numeric_limits<int>::max();
    };

    /** A save: the result, and the file that now holds the preset when it worked. */
    struct SaveOutcome
    {
        PresetActionResult result;
        juce::File file;
    };

    /** Saves the processor's state under the typed name through its case-insensitive preset
        functions (a name in another case replaces that file). Fails, writing nothing, for a
        name that sanitises to nothing or a write that fails. */
    SaveOutcome savePreset (TulmaraAudioProcessor& processor, const juce::String& typedName);

    /** Deletes exactly this preset file, the one behind the presets box's item; fails for a file
        that is gone, is not a preset in the preset folder, or cannot be removed. */
    PresetActionResult deletePresetFile (const juce::File& presetFile);
} // namespace OverlayPopups
