// History, A/B, program and preset commands of the window, and its appearance and settings
// commands. None of the appearance commands makes an undo entry: the history holds parameters,
// nodes and the program only.

#include "ui/editor/TulmaraAudioProcessorEditor.h"

#include "processor/FactoryPrograms.h"
#include "ui/editor/EditorReadouts.h"
#include "ui/overlays/OverlayPopups.h"

namespace
{
void repaintKeptPictures (juce::Component& parent)
{
    // Depth-first over every descendant; only children holding a cached image are repainted here,
    // and the rest redraw with their parent.
    for (auto* child : parent.getChildren())
    {
        if (child->getCachedComponentImage() != nullptr)
            child->repaint();

        repaintKeptPictures (*child);
    }
}
} // namespace

//==============================================================================
void TulmaraAudioProcessorEditor::updateUndoRedoButtons()
{
    const auto canUndo = processorRef.canUndo();
    const auto canRedo = processorRef.canRedo();
    undoButton.setEnabled (canUndo);
    // Disabled history keys are also dimmed to 40% alpha.
    undoButton.setAlpha (canUndo ? 1.0f : 0.4f);
    redoButton.setEnabled (canRedo);
    redoButton.setAlpha (canRedo ? 1.0f : 0.4f);
    undoButton.repaint();
    redoButton.repaint();
}

void TulmaraAudioProcessorEditor::syncPresetSelection()
{
    presetIndex = processorRef.getCurrentProgram();
    initButton.setToggleState (false, juce::dontSendNotification);

    // Factory programs map to box IDs index + 1, because ID 0 means no selection. The init program
    // clears the selection, and any other index, such as -1 for a user preset, leaves the box as
    // it was.
    if (presetIndex >= 0 && presetIndex < Tulmara::initProgramIndex)
        presetBox.setSelectedId (presetIndex + 1, juce::dontSendNotification);
    else if (presetIndex == Tulmara::initProgramIndex)
        presetBox.setSelectedId (0, juce::dontSendNotification);

    initButton.repaint();
}

void TulmaraAudioProcessorEditor::refreshPresetMenu (const juce::String& nameToSelect)
{
    const auto previous = presetBox.getSelectedId();
    // Keeps a previous ID of 1..6; any other ID, such as a user preset's, leaves the box
    // unselected.
    const auto keepFactory = [&] { presetBox.setSelectedId (previous >= 1 && previous <= 6 ? previous : 0, juce::dontSendNotification); };

    // Cleared without notification so the rebuild never triggers a load.
    presetBox.clear (juce::dontSendNotification);
    presetBox.addSectionHeading ("FACTORY PRESETS");

    for (int i = 0; i < Tulmara::initProgramIndex; ++i)
        presetBox.addItem (processorRef.getProgramName (i).toUpperCase(), i + 1);

    presetBox.addSeparator();
    presetBox.addSectionHeading ("USER PRESETS");

    // The list keeps the file behind each item, so a preset loads by its file whatever the case
    // of its name.
    presetFiles.clear();
    int selected = 0;

    for (const auto& entry : processorRef.listUserPresets())
    {
        // User IDs count up from 100 and index presetFiles as id - 100; the third file, for
        // example, gets ID 102 and presetFiles[2].
        const auto id = 100 + (int) presetFiles.size();
        presetBox.addItem (entry.name, id);
        presetFiles.push_back (entry.file);

        // The first file whose name matches, ignoring case, is selected; an empty name selects
        // none.
        if (selected == 0 && nameToSelect.isNotEmpty() && entry.file.getFileNameWithoutExtension().equalsIgnoreCase (nameToSelect))
            selected = id;
    }

    if (presetFiles.empty())
    {
        // A disabled placeholder with ID 99 so the empty section cannot be picked.
        presetBox.addItem ("(NO SAVED USER PRESETS)", 99);
        presetBox.setItemEnabled (99, false);
    }

    if (selected != 0)
        presetBox.setSelectedId (selected, juce::dontSendNotification);
    else
        keepFactory();
}

void TulmaraAudioProcessorEditor::syncSlotButtons()
{
    // Slot 1 is B. The copy key names the direction from the active slot to the other.
    const auto slotB = processorRef.abSlot == 1;
    abButton.setToggleState (slotB, juce::dontSendNotification);
    abButton.setButtonText (slotB ? "SLOT B" : "SLOT A");
    copyAbButton.setButtonText (slotB ? "B>A" : "A>B");
}

void TulmaraAudioProcessorEditor::showHistoryStep()
{
    updateUndoRedoButtons();
    syncSlotButtons();
    syncPresetSelection();
    repaint();
}

//==============================================================================
void TulmaraAudioProcessorEditor::undoOneStep()
{
    // The display refreshes only when the processor actually stepped.
    if (processorRef.undo())
        showHistoryStep();
}

void TulmaraAudioProcessorEditor::redoOneStep()
{
    if (processorRef.redo())
        showHistoryStep();
}

void TulmaraAudioProcessorEditor::toggleABSlot()
{
    processorRef.toggleABSlot();
    showHistoryStep();
}

void TulmaraAudioProcessorEditor::copyActiveSlotToOther()
{
    processorRef.copyActiveSlotToOther();
    // Only the copy key is repainted; the active slot and its labels do not change.
    copyAbButton.repaint();
}

void TulmaraAudioProcessorEditor::resetToInit()
{
    processorRef.loadInitPreset();
    // The snapshot comes after the load so the undo entry holds the init state.
    processorRef.pushUndoSnapshot();
    updateUndoRedoButtons();
    syncPresetSelection();
    repaint();
}

void TulmaraAudioProcessorEditor::loadSelectedPreset()
{
    const auto id = presetBox.getSelectedId();

    // Factory IDs 1..initProgramIndex load program id - 1. This path pushes its own undo entry,
    // whereas the user path leaves that to the loader.
    if (id >= 1 && id <= Tulmara::initProgramIndex)
    {
        processorRef.loadFactoryPreset (id - 1);
        processorRef.pushUndoSnapshot();
        updateUndoRedoButtons();
        presetIndex = id - 1;
        repaint();
        return;
    }

    // For IDs below 100, including 0 and the placeholder 99, k is negative, so they return without
    // loading.
    const auto k = id - 100;

    if (k < 0 || k >= (int) presetFiles.size())
        return;

    // The processor's loader checks the file, keeps the host bypass and makes the one undo entry.
    const auto file = presetFiles[(size_t) k];

    if (! processorRef.loadUserPreset (file))
    {
        // Nothing changed: the box shows again what it showed, from a list read afresh.
        refreshPresetMenu (presetIndex == -1 ? shownUserPreset : juce::String());

        if (presetIndex >= 0 && presetIndex < Tulmara::initProgramIndex)
            presetBox.setSelectedId (presetIndex + 1, juce::dontSendNotification);

        infoPopover.hideAndClear();
        OverlayPopups::launchMessage (*this, presetBox.getBounds(), OverlayPopups::presetNotLoadedMessage (file));
        return;
    }

    updateUndoRedoButtons();
    // -1 marks a user preset as current. The file's name is kept so later rebuilds of the menu can
    // reselect it.
    presetIndex = -1;
    shownUserPreset = file.getFileNameWithoutExtension();
    repaint();
}

void TulmaraAudioProcessorEditor::showProgramMessage (const juce::String& message, const juce::String& topic, juce::Component* pointAt)
{
    infoPopover.hideAndClear();
    // Without a target, the message points at the settings key.
    programMessages.show (topic, message, pointAt != nullptr ? *pointAt : settingsButton);
}

void TulmaraAudioProcessorEditor::withdrawProgramMessage (const juce::String& topic)
{
    programMessages.withdraw (topic);
}

void TulmaraAudioProcessorEditor::pushUndoAndRefresh()
{
    processorRef.pushUndoSnapshot();
    updateUndoRedoButtons();
}

void TulmaraAudioProcessorEditor::knobValueChanged (int)
{
    // Only the repaint: the undo entry of a drag, wheel step or double-click comes from the
    // knob's drag end, which the slider sends around each of them; a value that changes while
    // the pointer merely rests on a knob may come from the host.
    repaintArea ({ 26, juce::jmax (0, getHeight() - 170), getWidth() - 52, getHeight() - 4 - juce::jmax (0, getHeight() - 170) });
}

//==============================================================================
void TulmaraAudioProcessorEditor::applyKnobAndButtonColours (juce::Colour glow)
{
    const auto& theme = lookAndFeel.getCurrentTheme();

    glowSwatch.swatchColor = glow;
    glowSwatch.repaint();
    glowKnob.setColour (juce::Slider::rotarySliderFillColourId, glow);

    // These four toggle keys light in the glow colour when on.
    for (auto* b : { &hardButton, &tipsButton, &initButton, &copyAbButton })
        b->setColour (juce::TextButton::buttonOnColourId, glow);

    // Depth and mix take colours derived from the glow; knobs 1 to 8 below take the glow itself.
    depthKnob.setColour (juce::Slider::rotarySliderFillColourId, TulmaraEditor::depthColourFor (glow, theme));

    for (int i = 1; i < 9; ++i)
        knob (i).setColour (juce::Slider::rotarySliderFillColourId, glow);

    mixKnob.setColour (juce::Slider::rotarySliderFillColourId, TulmaraEditor::mixColourFor (glow));
}

void TulmaraAudioProcessorEditor::repaintLookAndFeelUsers()
{
    // A repaint of a parent leaves the pictures its children keep as they are.
    repaintKeptPictures (*this);

    // The manual's tab buttons light from the current tab; the page stays where it is.
    manualOverlay.relightTabs();
    manualOverlay.repaint();
    analyzerView.repaint();
    wordmark.repaint();
    logo.repaint();
    inMeter.repaint();
    grMeter.repaint();
    outMeter.repaint();
    repaint();
}

void TulmaraAudioProcessorEditor::applyThemeAndGlow (int themeIndex, int glowArgb)
{
    // The theme index is clamped into range, and the glow is held as a packed ARGB int. Both are
    // stored in the processor first, then applied to the look and feel.
    const auto theme = juce::jlimit (0, TulmaraTheme::numThemes - 1, themeIndex);
    const auto glow = juce::Colour ((juce::uint32) glowArgb);

    processorRef.uiThemeIndex.store (theme, std::memory_order_relaxed);
    processorRef.uiGlowArgb.store (glowArgb, std::memory_order_relaxed);

    lookAndFeel.applyTheme (theme, glow);
    // Intensity is read back from the processor, clamped to 0..2.
    lookAndFeel.glowIntensity = juce::jlimit (0.0f, 2.0f, processorRef.uiGlowIntensity.load (std::memory_order_relaxed));

    applyKnobAndButtonColours (glow);

    // Marks the cached background for re-rendering with the new theme.
    backgroundDirty = true;
    sendLookAndFeelChange();
    repaintLookAndFeelUsers();
}

void TulmaraAudioProcessorEditor::selectTheme()
{
    const auto id = themeBox.getSelectedId();
    // Box IDs 0 and 1 give theme 0, and ID n from 2 up gives n - 1, capped at the last theme; ID
    // 3, for example, gives theme 2. The glow resets to that theme's accent.
    const auto index = id >= 2 ? juce::jmin (id - 1, TulmaraTheme::numThemes - 1) : 0;
    const auto accent = TulmaraTheme::getTheme (index).colour (TulmaraTheme::accent);
    applyThemeAndGlow (index, (int) accent.getARGB());
}

void TulmaraAudioProcessorEditor::setGlowIntensity()
{
    // The knob's value is in percent: 150, for example, gives 1.5, clamped to 0..2.
    const auto v = juce::jlimit (0.0f, 2.0f, (float) glowKnob.getValue() / 100.0f);
    processorRef.uiGlowIntensity.store (v, std::memory_order_relaxed);
    lookAndFeel.glowIntensity = v;
    repaintLookAndFeelUsers();
}

void TulmaraAudioProcessorEditor::setLogoStyle (int style)
{
    // Any positive style is stored as 1, anything else as 0.
    processorRef.uiLogoStyle.store (style > 0 ? 1 : 0, std::memory_order_relaxed);
}

void TulmaraAudioProcessorEditor::setLogoColor (juce::Colour c)
{
    processorRef.uiLogoArgb.store ((int) c.getARGB(), std::memory_order_relaxed);
    logo.color = c;
    logo.repaint();
}

void TulmaraAudioProcessorEditor::setWordmarkColor (juce::Colour c)
{
    processorRef.uiTulmTextArgb.store ((int) c.getARGB(), std::memory_order_relaxed);
    wordmark.textColor = c;
    wordmark.repaint();
}

void TulmaraAudioProcessorEditor::applySettingsToUi (const Tulmara::Settings& settings)
{
    // A copy first: the argument may be the processor's own record, which applySettings replaces.
    const auto s = settings;
    processorRef.applySettings (s);

    const auto previousFontScale = lookAndFeel.fontScale;
    lookAndFeel.fontIndex = juce::jlimit (0, TulmaraTheme::numFonts - 1, (int) s.fontIndex);
    // The font scale is set to 1.5 whatever the settings hold; only the font index comes from
    // them.
    lookAndFeel.fontScale = 1.5f;

    tipsButton.setToggleState (s.hoverGuidancePopouts, juce::dontSendNotification);
    grMeter.setAdaptiveCeilingDb (s.adaptiveCeilingDb);

    if (! s.hoverGuidancePopouts)
        infoPopover.hideAndClear();

    // Visual load 0 runs the frame timer at 60 Hz, and any other value at 120.
    timerHz = s.visualLoad == 0 ? 60 : 120;
    restartFrameTimer();

    if (settingsOverlay.frameRateHz != timerHz)
    {
        settingsOverlay.frameRateHz = timerHz;

        if (settingsOverlay.isVisible())
            settingsOverlay.repaint();
    }

    // The background draws no text: of the settings, only the font scale (its plates' heights)
    // reaches it.
    if (lookAndFeel.fontScale != previousFontScale)
        backgroundDirty = true;

    // Layout runs again before the look-and-feel change and repaints, so controls take their new
    // sizes first.
    resized();
    sendLookAndFeelChange();
    settingsOverlay.repaint();
    repaintLookAndFeelUsers();
}

void TulmaraAudioProcessorEditor::settingsChanged (const Tulmara::Settings& s)
{
    applySettingsToUi (s);
}

void TulmaraAudioProcessorEditor::toggleHoverTips()
{
    // A copy of the current settings with only the tips flag changed goes through the same path as
    // the settings page.
    auto s = processorRef.userSettings;
    s.hoverGuidancePopouts = tipsButton.getToggleState();
    applySettingsToUi (s);
}

//==============================================================================
void TulmaraAudioProcessorEditor::showSettings()
{
    infoPopover.hideAndClear();
    // Only one overlay shows at a time. The page gets a fresh copy of the settings, syncs its
    // controls and covers the whole window.
    manualOverlay.setVisible (false);

    settingsOverlay.settings = processorRef.userSettings;
    settingsOverlay.clearStatus();
    settingsOverlay.syncControls();
    settingsOverlay.setBounds (getLocalBounds());
    settingsOverlay.setVisible (true);
    settingsOverlay.toFront (true);
}

void TulmaraAudioProcessorEditor::showManual()
{
    infoPopover.hideAndClear();
    settingsOverlay.setVisible (false);

    manualOverlay.setBounds (getLocalBounds());
    manualOverlay.setTab (ManualAboutOverlay::manual);
    manualOverlay.setVisible (true);
    manualOverlay.toFront (true);
}

void TulmaraAudioProcessorEditor::openGlowColorPicker()
{
    infoPopover.hideAndClear();
    // The picker opens on the stored glow; a pick reapplies the current theme with the new glow.
    const auto glow = juce::Colour ((juce::uint32) processorRef.uiGlowArgb.load (std::memory_order_relaxed));

    OverlayPopups::launchColourPicker (*this, glowSwatch.getBounds(), "TRON GLOW COLOR", glow, [this] (juce::Colour c)
    {
        applyThemeAndGlow (processorRef.uiThemeIndex.load (std::memory_order_relaxed), (int) c.getARGB());
    });
}

void TulmaraAudioProcessorEditor::pickLogoColor()
{
    infoPopover.hideAndClear();
    const auto colour = juce::Colour ((juce::uint32) processorRef.uiLogoArgb.load (std::memory_order_relaxed));
    OverlayPopups::launchColourPicker (*this, logo.getBounds(), "CORVANTH LOGO COLOR", colour, [this] (juce::Colour c) { setLogoColor (c); });
}

void TulmaraAudioProcessorEditor::pickWordmarkColor()
{
    infoPopover.hideAndClear();
    const auto colour = juce::Colour ((juce::uint32) processorRef.uiTulmTextArgb.load (std::memory_order_relaxed));
    OverlayPopups::launchColourPicker (*this, wordmark.getBounds(), "TULMARA TEXT COLOR", colour, [this] (juce::Colour c) { setWordmarkColor (c); });
}

void TulmaraAudioProcessorEditor::openSaveUserPresetPopup()
{
    infoPopover.hideAndClear();

    const auto k = presetBox.getSelectedId() - 100;
    // Passes the selected user preset's file, or an empty File when a factory preset or nothing is
    // selected.
    const auto current = k >= 0 && k < (int) presetFiles.size() ? presetFiles[(size_t) k] : juce::File();

    OverlayPopups::launchSavePresetPopup (*this, saveButton.getBounds(), current,
        [this] (const juce::String& name)
        {
            const auto outcome = OverlayPopups::savePreset (processorRef, name);

            // On success the menu is rebuilt with the saved file selected, and -1 marks it as
            // current. The outcome's result goes back to the popup either way.
            if (outcome.result.succeeded)
            {
                shownUserPreset = outcome.file.getFileNameWithoutExtension();
                refreshPresetMenu (shownUserPreset);
                presetIndex = -1;
            }

            return outcome.result;
        },
        [this] (const juce::File& file)
        {
            const auto result = OverlayPopups::deletePresetFile (file);

            // After a delete the menu is rebuilt with no name to select, so only a factory
            // selection survives.
            if (result.succeeded)
                refreshPresetMenu ({});

            return result;
        });
}
