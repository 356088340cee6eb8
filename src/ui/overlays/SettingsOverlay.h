#pragma once

#include "processor/Settings.h"
#include "ui/overlays/DiagnosticsActions.h"
#include "ui/overlays/HelpEntry.h"
#include "ui/overlays/ManualPages.h"
#include "ui/overlays/SettingsLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace TulmaraTheme
{
    class HardwareLookAndFeel;
}

/** The settings panel: a veil over the whole window and a centred glass panel with fourteen rows
    that edit every field of Tulmara::Settings but the hover-help switch, a health line and the
    two diagnostics actions. A click outside the panel closes it.

    The panel keeps a working copy of the settings; every choice edits the copy, brings the
    controls in line and hands the whole record to onSettingsChanged. It never talks to the
    processor itself.

    Editor wiring: a member child covering the window, created hidden. Connect
    onSettingsChanged to the processor's applySettings (then apply the display fields), and
    onCopyDiagnostics to DiagnosticsActions::copyReport with the processor. To show it: copy the
    processor's userSettings into `settings`, clear the status (showPanel), syncControls, set the
    bounds to the window, make it visible and bring it to the front. Keep frameRateHz current and
    repaint while visible. The hover dispatch calls getHelpAt with overlay coordinates. */
class SettingsOverlay : public juce::Component
{
public:
    SettingsOverlay();
    ~SettingsOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Brings every control in line with `settings`, without calling onSettingsChanged. */
    void syncControls();

    /** Clears the status line; the editor calls it each time it shows the panel. */
    void clearStatus();

    juce::Rectangle<int> getPanelBounds() const;

    /** The help of the row or diagnostics button at a point in the overlay's coordinates. */
    HelpEntry getHelpAt (juce::Point<int> point) const;

    /** The status line after the last diagnostics action, empty when there is none. */
    const juce::String& getStatusMessage() const noexcept { return statusMessage; }
    bool isStatusFailure() const noexcept { return statusIsFailure; }

    /** The line the panel shows under the rows now (status, warning or health summary). */
    SettingsLayout::HealthLine currentHealthLine() const;

    /** That line as drawn: wrapped to the footer's box in the largest font that fits, never
        under 8 px. */
    ManualPages::PageText healthLineText() const;

    /** A health line fitted to a box as the panel draws it: in the largest bold font from 9.2 x
        the font scale down to 8 px whose lines, broken where SettingsLayout::wrapHealthLine
        allows, fit the box. */
    static ManualPages::PageText fitHealthLine (const TulmaraTheme::HardwareLookAndFeel&, const juce::String& text, juce::Colour colour,
                                                juce::Rectangle<int> box);

    /** A toggle drawn as molten glass, lit from `isOn`, which only syncControls sets. */
    class MoltenGlassToggle : public juce::Button
    {
    public:
        MoltenGlassToggle();
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        /** The label's box and the font it is drawn in: the largest up to 9.2 x font scale that
            fits the box's width. */
        juce::Rectangle<int> labelBox (bool pressed) const;
        juce::Font labelFont();

        juce::String label;
        bool isOn = false;
    };

    //==============================================================================
    std::function<void (const Tulmara::Settings&)> onSettingsChanged;
    std::function<DiagnosticsActions::CopyOutcome()> onCopyDiagnostics;

    /** Starts the file manager on the diagnostics folder; replaceable so that a run without a
        desktop can stand in for it. */
    std::function<bool()> onRevealLogsFolder;

    Tulmara::Settings settings;
    int frameRateHz = 45;

    juce::TextButton closeButton { "X" };
    std::array<MoltenGlassToggle, 7> onToggles, offToggles;
    std::array<MoltenGlassToggle, 3> blendToggles, ballisticsToggles, visualLoadToggles;
    juce::ComboBox ceilingBox, fontBox;
    std::array<MoltenGlassToggle, 3> overdriveToggles, mixMeterToggles;
    MoltenGlassToggle copyReportButton, openLogsButton;

private:
    SettingsLayout::Panel panel() const;
    void setupToggle (MoltenGlassToggle& toggle, const juce::String& label, std::function<void()> onClick);
    std::array<MoltenGlassToggle, 3>* threeWayToggles (int row);
    void choiceMade();
    void setStatus (const juce::String& message, bool isFailure);
    void paintPanel (juce::Graphics&, juce::Rectangle<int> panelBounds);

    juce::String statusMessage;
    bool statusIsFailure = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsOverlay)
};

/** The fields the rows edit: rows 0-6 a flag each, rows 7, 8, 9, 12 and 13 a choice 0..2. */
namespace SettingsRows
{
    extern const char* const labels[SettingsLayout::numRows];
    extern bool Tulmara::Settings::* const flagFields[7];

    /** The choice field of a three-way row, or nullptr for other rows. */
    int32_t Tulmara::Settings::*choiceField (int row) noexcept;

    /** The option labels of a three-way row. */
    const std::array<const char*, 3>& choiceLabels (int row) noexcept;
} // namespace SettingsRows

/** Drawing of the settings panel's own widgets. */
namespace SettingsDrawing
{
    /** The label colour of a lit toggle for a glow colour: dark on a bright blend, else white. */
    juce::Colour litLabelColour (juce::Colour glow);

    /** The width of a footer button for its label in the window's typeface: the designed width, or
        more so that the label is drawn at least 9 px tall. */
    int footerButtonWidth (const TulmaraTheme::HardwareLookAndFeel&, const juce::String& label, int designedWidth);

    /** Depth (0.15..1) the ceiling gauge fills for a ceiling in dB. */
    float ceilingGaugeFraction (float ceilingDb) noexcept;

    /** Paints the icon of a row for the current settings into the 18 x 16 box at (ix, iy). */
    void paintRowIcon (juce::Graphics&, int row, float ix, float iy, const Tulmara::Settings&,
                       const TulmaraTheme::HardwareLookAndFeel&);
} // namespace SettingsDrawing
