#pragma once

#include "ui/overlays/ManualPages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What a preset action did; a failure carries the line the popup shows instead of closing. */
struct PresetActionResult
{
    bool succeeded = false;
    juce::String failureMessage;
};

/** The small bubble behind the SAVE button: a name field, SAVE PRESET and DELETE.

    It knows the preset file selected in the presets box when it opened (if any) and works on
    that file: the field shows its name as it is on disk, DELETE removes that very file. Saving
    hands the trimmed name to onSave. A save or delete that worked closes the bubble; one that
    failed keeps it open and shows why, so nothing is reported done that was not done. A name of
    only blanks closes the bubble and saves nothing.

    The field takes only what a preset name may hold (its characters, 48 at most), so the name
    seen is the name saved; while it names an existing preset (case aside, as saving matches
    names), a line under it says that saving replaces that preset. Escape closes the bubble.

    The title and the line under it wrap, and the popup grows to show them whole.

    Owned by the juce::CallOutBox that shows it (see OverlayPopups::launchSavePresetPopup). */
class SavePresetPopup : public juce::Component
{
public:
    using SaveHandler = std::function<PresetActionResult (const juce::String& name)>;
    using DeleteHandler = std::function<PresetActionResult (const juce::File& presetFile)>;

    /** `currentPreset` is the file behind the selected user preset, or a default File. */
    SavePresetPopup (const juce::File& currentPreset, SaveHandler onSave, DeleteHandler onDelete);
    ~SavePresetPopup() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    /** SAVE PRESET and the return key. */
    void commit();

    /** DELETE. */
    void deleteCurrent();

    /** Gives the name field the keyboard focus with the whole name selected, so that typing
        replaces it. Called once the bubble is on screen. */
    void startEditing();

    /** Whether the field names a preset that exists, which saving would replace. */
    bool replacesExistingPreset() const noexcept { return replacesPreset; }

    /** Shown under the field while saving would replace an existing preset. */
    static constexpr const char* replaceNotice = "SAVING REPLACES THE PRESET OF THIS NAME";

    /** The failure shown under the title, empty while there is none. */
    const juce::String& getFailureMessage() const noexcept { return failureMessage; }

    /** Shown when a failed action gives no reason. */
    static constexpr const char* fallbackFailure = "THAT DID NOT WORK - NOTHING CHANGED";

    /** "SAVED IN " and the preset folder in its own letter case, with the home folder written as
        "~" (a path too wide for the popup is shown with "..." for its start). */
    static juce::String folderCaption();

    /** Where everything sits for a line under the title (the caption or a failure): the popup is
        wide enough for the line's longest word and tall enough for all its lines. */
    struct Layout
    {
        ManualPages::PageText title, line, notice;
        juce::Rectangle<int> nameEditor, saveButton, deleteButton;
        juce::Point<int> size;
    };

    /** With `replacesPreset` the replace notice goes under the field (else the notice is empty). */
    static Layout layoutFor (const TulmaraTheme::HardwareLookAndFeel&, const juce::String& line, bool isFailure,
                             bool replacesPreset = false);
    Layout currentLayout() const;

    SaveHandler onSave;
    DeleteHandler onDelete;
    juce::File currentPreset;
    juce::TextEditor nameEditor;
    juce::TextButton savePresetButton { "SAVE PRESET" };
    juce::TextButton deletePresetButton { "DELETE" };

private:
    void applyColours();
    void updateSize();
    void finish (const PresetActionResult& result);
    void dismissBox();
    void updateReplaceNotice();

    juce::String caption;
    juce::String failureMessage;
    bool replacesPreset = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetPopup)
};
