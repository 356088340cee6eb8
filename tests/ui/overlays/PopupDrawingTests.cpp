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
        const auto expected = entry.colour (entry.isLight ? TulmaraTheme::controlSurface : TulmaraTheme::panelTop);

        SavePresetPopup save ({}, nullptr, nullptr);
        Styled styledSave (save, theme);
        EXPECT_EQ (save.getWidth(), 264);
        EXPECT_EQ (save.getHeight(), 108);
        EXPECT_EQ (save.nameEditor.getBounds(), juce::Rectangle<int> (12, 40, 240, 26));
        EXPECT_EQ (save.savePresetButton.getBounds(), juce::Rectangle<int> (12, 73, 168, 25));
        EXPECT_EQ (save.deletePresetButton.getBounds(), juce::Rectangle<int> (186, 73, 66, 25));
        EXPECT_EQ (save.nameEditor.findColour (juce::TextEditor::outlineColourId),
                   styledSave.lookAndFeel.glowColor.withAlpha ((juce::uint8) 0x8c)) << "colours follow the window's glow";
        EXPECT_EQ (probe (render (save), 3, 104), expected);

        GlowPickerPopup picker (juce::Colours::red, nullptr, "logo");
        Styled styledPicker (picker, theme);
        EXPECT_EQ (picker.swatches[7].getBounds(), juce::Rectangle<int> (234, 26, 28, 22));
        EXPECT_EQ (picker.selector.getBounds(), juce::Rectangle<int> (10, 56, 252, 242));

        const auto image = render (picker);
        EXPECT_EQ (probe (image, 3, 300), expected);
        EXPECT_LE (channelDistance (probe (image, 120, 37), juce::Colour (getGlowPresets()[3].argb)), 40)
            << "the fourth swatch shows its preset colour";
    }
}

TEST (PopupDrawing, CaptionNamesTheRealPresetFolder)
{
    UniqueHome home;
    EXPECT_EQ (SavePresetPopup::folderCaption(), juce::String ("SAVED IN ~/MUSIC/VIRIDIREDOZOR/TULMARA/USERPRESETS"));
}
} // namespace
