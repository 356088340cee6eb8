#include "ui/overlays/SavePresetPopup.h"

#include "processor/UserPresets.h"
#include "ui/theme/HardwareLookAndFeel.h"

SavePresetPopup::SavePresetPopup (const juce::File& preset, SaveHandler saveHandler, DeleteHandler deleteHandler)
    : onSave (std::move (saveHandler)), onDelete (std::move (deleteHandler)), currentPreset (preset), caption (folderCaption())
{
    const auto hasPreset = currentPreset != juce::File();

    // What the field holds is what saving keeps: typing and pasting pass the same rule as the
    // name's cleaning, and a file name that breaks it (a file put there by hand) is shown cleaned.
    nameEditor.setInputRestrictions (Tulmara::maxPresetNameLength, Tulmara::presetNameCharacters);
    nameEditor.setText (hasPreset ? Tulmara::sanitisePresetName (currentPreset.getFileNameWithoutExtension())
                                  : juce::String ("My Tulm Preset"),
                        false);
    nameEditor.onReturnKey = [this] { commit(); };
    nameEditor.onEscapeKey = [this] { dismissBox(); };
    nameEditor.onTextChange = [this] { updateReplaceNotice(); };
    addAndMakeVisible (nameEditor);

    savePresetButton.setToggleState (true, juce::dontSendNotification);
    savePresetButton.onClick = [this] { commit(); };
    addAndMakeVisible (savePresetButton);

    deletePresetButton.setEnabled (hasPreset);
    deletePresetButton.onClick = [this] { deleteCurrent(); };
    addAndMakeVisible (deletePresetButton);

    applyColours();
    updateReplaceNotice();
    updateSize();
}

SavePresetPopup::~SavePresetPopup() = default;

void SavePresetPopup::startEditing()
{
    nameEditor.grabKeyboardFocus();
    nameEditor.selectAll();
}

// Saving matches names without regard to case, so this does too.
void SavePresetPopup::updateReplaceNotice()
{
    const auto name = Tulmara::sanitisePresetName (nameEditor.getText());
    const auto replaces = name.isNotEmpty() && Tulmara::findUserPresetFile (Tulmara::getUserPresetFolder(), name) != juce::File();

    if (replaces == replacesPreset)
        return;

    replacesPreset = replaces;
    updateSize();
    repaint();
}

void SavePresetPopup::lookAndFeelChanged()
{
    applyColours();
    updateSize();
}

SavePresetPopup::Layout SavePresetPopup::layoutFor (const TulmaraTheme::HardwareLookAndFeel& lf, const juce::String& line, bool isFailure,
                                                    bool replacesPreset)
{
    const auto& theme = lf.getCurrentTheme();
    const auto lineFont = TulmaraTheme::getUiFont (lf.fontIndex, 8.4f * lf.fontScale, false);

    // A folder path has no spaces to wrap at: its word sets the width when it is the longest, up
    // to the widest popup, beyond which it loses its start to "...".
    constexpr int widest = 440;
    auto width = 264;
    auto shownLine = line;

    for (const auto& word : juce::StringArray::fromTokens (line, false))
    {
        auto shownWord = word;

        for (int cut = 1; lineFont.getStringWidthFloat (shownWord) + 25.0f > (float) widest && cut < word.length(); ++cut)
            shownWord = "..." + word.substring (cut);

        shownLine = shownLine.replace (word, shownWord);
        width = std::max (width, (int) std::ceil (lineFont.getStringWidthFloat (shownWord)) + 25);
    }

    Layout l;
    ManualPages::PageLayout texts;
    const auto titleHeight = texts.addText ("SAVE USER PRESET", TulmaraTheme::getUiFont (lf.fontIndex, 10.5f * lf.fontScale, true),
                                            theme.colour (TulmaraTheme::mainText), 12, 8, width - 24, 16);
    const auto lineHeight = texts.addText (shownLine, lineFont, isFailure ? TulmaraTheme::statusRose : theme.colour (TulmaraTheme::secondaryText),
                                           12, 7 + titleHeight, width - 24, 13);
    l.title = texts.texts[0];
    l.line = texts.texts[1];

    const auto editorY = 11 + titleHeight + lineHeight;
    l.nameEditor = { 12, editorY, width - 24, 26 };
    auto buttonsY = editorY + 33;

    if (replacesPreset)
    {
        const auto noticeHeight = texts.addText (replaceNotice, TulmaraTheme::getUiFont (lf.fontIndex, 8.4f * lf.fontScale, true),
                                                 theme.colour (TulmaraTheme::mainText), 12, editorY + 30, width - 24, 13);
        l.notice = texts.texts[2];
        buttonsY = editorY + 33 + noticeHeight;
    }

    l.saveButton = { 12, buttonsY, width - 96, 25 };
    l.deleteButton = { width - 78, buttonsY, 66, 25 };
    l.size = { width, l.saveButton.getBottom() + 10 };
    return l;
}

SavePresetPopup::Layout SavePresetPopup::currentLayout() const
{
    const auto failed = failureMessage.isNotEmpty();
    return layoutFor (TulmaraTheme::hardwareLookAndFeelOf (const_cast<SavePresetPopup&> (*this)), failed ? failureMessage : caption, failed,
                      replacesPreset);
}

// The call-out box follows its content's size.
void SavePresetPopup::updateSize()
{
    const auto size = currentLayout().size;
    setSize (size.x, size.y);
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

    // The folder as the file system spells it: on one that tells cases apart, that is the only
    // name the user can find it by.
    return "SAVED IN " + shown;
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

    failureMessage = result.failureMessage.isNotEmpty() ? result.failureMessage : juce::String (fallbackFailure);
    updateSize();
    repaint();
}

void SavePresetPopup::dismissBox()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void SavePresetPopup::resized()
{
    const auto l = currentLayout();
    nameEditor.setBounds (l.nameEditor);
    savePresetButton.setBounds (l.saveButton);
    deletePresetButton.setBounds (l.deleteButton);
}

void SavePresetPopup::paint (juce::Graphics& g)
{
    const auto& theme = TulmaraTheme::hardwareLookAndFeelOf (*this).getCurrentTheme();
    g.fillAll (theme.colour (theme.isLight ? TulmaraTheme::controlSurface : TulmaraTheme::panelTop));

    // A failure takes the caption's place, in the status rose, until the bubble closes.
    const auto l = currentLayout();

    for (const auto* text : { &l.title, &l.line, &l.notice })
        if (text->text.isNotEmpty())
            ManualPages::drawPageText (g, *text);
}
