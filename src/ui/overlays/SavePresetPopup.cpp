#include "ui/overlays/SavePresetPopup.h"

#include "processor/UserPresets.h"
#include "ui/theme/HardwareLookAndFeel.h"

SavePresetPopup::SavePresetPopup (const juce::File& preset, SaveHandler saveHandler, DeleteHandler deleteHandler)
    : onSave (std::move (saveHandler)), onDelete (std::move (deleteHandler)), currentPreset (preset), caption (folderCaption())
{
    const auto hasPreset = currentPreset != juce::File();

    nameEditor.setText (hasPreset ? currentPreset.getFileNameWithoutExtension() : juce::String ("My Tulm Preset"), false);
    nameEditor.onReturnKey = [this] { commit(); };
    addAndMakeVisible (nameEditor);

    savePresetButton.setToggleState (true, juce::dontSendNotification);
    savePresetButton.onClick = [this] { commit(); };
    addAndMakeVisible (savePresetButton);

    deletePresetButton.setEnabled (hasPreset);
    deletePresetButton.onClick = [this] { deleteCurrent(); };
    addAndMakeVisible (deletePresetButton);

    applyColours();
    setSize (264, 108);
}

SavePresetPopup::~SavePresetPopup() = default;

void SavePresetPopup::lookAndFeelChanged()
{
    applyColours();
}

// The colours follow the window's theme and glow, which the popup learns once it is given the
// window's look and feel.
void SavePresetPopup::applyColours()
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    const auto glow = lf.glowColor;

    nameEditor.setColour (juce::TextEditor::backgroundColourId, lf.getCurrentTheme().colour (TulmaraTheme::glassTop));
    nameEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    nameEditor.setColour (juce::TextEditor::outlineColourId, glow.withAlpha ((juce::uint8) 0x8c));
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, glow);
    savePresetButton.setColour (juce::TextButton::buttonOnColourId, glow);
}

juce::String SavePresetPopup::folderCaption()
{
    const auto folder = Tulmara::getUserPresetFolder();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto shown = folder.isAChildOf (home) ? "~/" + folder.getRelativePathFrom (home) : folder.getFullPathName();
    return ("SAVED IN " + shown).toUpperCase();
}

void SavePresetPopup::commit()
{
    const auto name = nameEditor.getText().trim();

    if (name.isEmpty() || onSave == nullptr)
    {
        dismissBox();
        return;
    }

    finish (onSave (name));
}

void SavePresetPopup::deleteCurrent()
{
    if (onDelete == nullptr || currentPreset == juce::File())
    {
        dismissBox();
        return;
    }

    finish (onDelete (currentPreset));
}

void SavePresetPopup::finish (const PresetActionResult& result)
{
    if (result.succeeded)
    {
        dismissBox();
        return;
    }

    failureMessage = result.failureMessage.isNotEmpty() ? result.failureMessage : juce::String ("THAT DID NOT WORK - NOTHING CHANGED");
    repaint();
}

void SavePresetPopup::dismissBox()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void SavePresetPopup::resized()
{
    const auto w = getWidth();
    nameEditor.setBounds (12, 40, w - 24, 26);
    savePresetButton.setBounds (12, 73, w - 96, 25);
    deletePresetButton.setBounds (w - 78, 73, 66, 25);
}

void SavePresetPopup::paint (juce::Graphics& g)
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    const auto& theme = lf.getCurrentTheme();
    const auto w = getWidth();

    g.fillAll (theme.colour (theme.isLight ? TulmaraTheme::controlSurface : TulmaraTheme::panelTop));

    g.setColour (theme.colour (TulmaraTheme::mainText));
    g.setFont (TulmaraTheme::getUiFont (lf.fontIndex, 10.5f * lf.fontScale, true));
    g.drawText ("SAVE USER PRESET", juce::Rectangle<int> (12, 8, w - 24, 16), juce::Justification::centredLeft, true);

    // A failure takes the caption's place, in the status rose, until the bubble closes.
    g.setColour (failureMessage.isNotEmpty() ? TulmaraTheme::statusRose : theme.colour (TulmaraTheme::secondaryText));
    g.setFont (TulmaraTheme::getUiFont (lf.fontIndex, 8.4f * lf.fontScale, false));
    g.drawText (failureMessage.isNotEmpty() ? failureMessage : caption, juce::Rectangle<int> (12, 23, w - 24, 13),
                juce::Justification::centredLeft, true);
}
