/*
 * Checks, offscreen, how the save-preset popup and the glow picker lay themselves out and paint,
 * for one theme of each drawing style. Layout rectangles are compared with fixed numbers, and
 * single pixels are probed against the background colour the theme should give. Two things make
 * the save popup grow past its designed size: a failure message, and the caption that names the
 * preset folder. Every test first points HOME at a fresh folder, because building the caption
 * touches the preset folder under it.
 */
#include "OverlayTestSupport.h"

#include "ui/overlays/GlowPickerPopup.h"
#include "ui/overlays/SavePresetPopup.h"

#include <gtest/gtest.h>

namespace
{
using namespace OverlayTest;

TEST (PopupDrawing, BackgroundFollowsTheThemeAndLayoutIsFixed)
{
    UniqueHome home; // the caption names the preset folder, which is created on the way

    for (const auto theme : themeOfEachStyle)
    {
        SCOPED_TRACE (testing::Message() << "theme " << theme);
        const auto& entry = TulmaraTheme::getTheme (theme);
        // Light themes fill popups with controlSurface and dark ones with panelTop; every
        // background probe below expects this colour.
        const auto expected = entry.colour (entry.isLight ? TulmaraTheme::controlSurface : TulmaraTheme::panelTop);

        // A short line under the title keeps the designed size; the popup itself is laid out for
        // its caption, which names the preset folder and may make it wider.
        SavePresetPopup save ({}, nullptr, nullptr);
        Styled styledSave (save, theme);
        // With a short line, the layout keeps the designed 264 by 108. The buttons sit 7 px below
        // the 26 px editor (40 + 26 + 7 = 73), and save, a 6 px gap and delete span the editor's
        // width: 168 + 6 + 66 = 240.
        const auto designed = SavePresetPopup::layoutFor (styledSave.lookAndFeel, "SAVED", false);
        EXPECT_EQ (designed.size, juce::Point<int> (264, 108));
        EXPECT_EQ (designed.nameEditor, juce::Rectangle<int> (12, 40, 240, 26));
        EXPECT_EQ (designed.saveButton, juce::Rectangle<int> (12, 73, 168, 25));
        EXPECT_EQ (designed.deleteButton, juce::Rectangle<int> (186, 73, 66, 25));

        // The live layout is built for the folder caption. Whatever size that gives, the
        // component's bounds and its children must match it exactly.
        const auto l = save.currentLayout();
        EXPECT_EQ (l.line.text, SavePresetPopup::folderCaption());
        EXPECT_EQ (save.getBounds().getBottomRight(), l.size);
        EXPECT_EQ (save.nameEditor.getBounds(), l.nameEditor);
        EXPECT_EQ (save.deletePresetButton.getBounds(), l.deleteButton);
        EXPECT_EQ (save.nameEditor.findColour (juce::TextEditor::outlineColourId),
                   styledSave.lookAndFeel.glowColor.withAlpha ((juce::uint8) 0x8c)) << "colours follow the window's glow";
        // A pixel 3 px from the left edge and 4 px above the bottom, inside the popup's
        // background.
        EXPECT_EQ (probe (render (save), 3, (float) save.getHeight() - 4.0f), expected);

        GlowPickerPopup picker (juce::Colours::red, nullptr, "logo");
        Styled styledPicker (picker, theme);
        // Consistent with swatches 28 px wide every 32 px from x 10: 10 + 7 * 32 = 234. The last
        // swatch ends at 262, the same right edge as the selector.
        EXPECT_EQ (picker.swatches[7].getBounds(), juce::Rectangle<int> (234, 26, 28, 22));
        EXPECT_EQ (picker.selector.getBounds(), juce::Rectangle<int> (10, 56, 252, 242));

        const auto image = render (picker);
        EXPECT_EQ (probe (image, 3, 300), expected);
        // On that spacing, the fourth swatch spans x 106 to 134 and y 26 to 48, so (120, 37) is
        // its middle. A channel distance of up to 40 is allowed.
        EXPECT_LE (channelDistance (probe (image, 120, 37), juce::Colour (getGlowPresets()[3].argb)), 40)
            << "the fourth swatch shows its preset colour";
    }
}

TEST (PopupDrawing, AFailureIsShownWholeAndThePopupGrowsForIt)
{
    UniqueHome home;
    const juce::String message ("COULD NOT WRITE THE PRESET FILE - NOTHING SAVED");
    SavePresetPopup save ({}, [&] (const juce::String&) { return PresetActionResult { false, message }; }, nullptr);
    Styled styled (save, 0);
    // At 264 by 108, a failing commit must enlarge the popup so that the whole message fits.
    save.setSize (264, 108); // the designed size, too small for the message at this font

    save.commit();
    EXPECT_EQ (save.getFailureMessage(), message);
    const auto l = save.currentLayout();
    EXPECT_EQ (l.line.text, message);
    EXPECT_EQ (save.getBounds().getBottomRight(), l.size);
    EXPECT_EQ (save.savePresetButton.getBounds(), l.saveButton);
    // The wrapped message must fit within the height of its box, so none of it is cut off.
    EXPECT_LE (ManualPages::layoutPageText (l.line).getHeight(), l.line.box.getHeight());
}

TEST (PopupDrawing, CaptionNamesTheRealPresetFolder)
{
    UniqueHome home;
    // The caption shows the folder under "~" rather than the temporary HOME path.
    EXPECT_EQ (SavePresetPopup::folderCaption(), juce::String ("SAVED IN ~/Music/ViridireDozor/Tulmara/UserPresets"));
}
} // namespace
