#pragma once

#include "ui/overlays/HelpEntry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

/** Every hover-help text of the window and of the settings panel, and the lookups that turn a
    point into the help of the control under it.

    The editor wires it like this: each time the hover dispatch needs help for a point in window
    coordinates it fills an EditorHelpLayout with its children's current bounds (hidden children
    included), reads the four live values of EditorHelpValues and calls findEditorHelp, giving it
    the analyser's own lookup for points over the analyser. Over the settings panel the dispatch
    calls SettingsOverlay::getHelpAt instead, which answers from settingsRowHelp and the two
    diagnostics entries below. Texts keep the case written here; the dispatch upper-cases them.
*/
namespace TulmaraHelp
{
    /** The controls of the window that explain themselves, in the order their regions are
        tested: the first region that holds the point answers. */
    enum class Control : int
    {
        wordmark,
        logo,
        glowKnob,
        undoButton,
        redoButton,
        themeBox,
        glowSwatch,
        hardButton,
        deltaButton,
        autoButton,
        bypassButton,
        initButton,
        presetsBox,
        saveButton,
        abSlotButton,
        copySlotButton,
        manualButton,
        tipsButton,
        settingsButton,
        analyser,
        reductionReadout,
        inMeter,
        grMeter,
        outMeter,
        depthKnob,
        sharpnessKnob,
        selectivityKnob,
        curveSmoothKnob,
        transientKnob,
        attackKnob,
        releaseKnob,
        stereoLinkKnob,
        msBalanceKnob,
        mixKnob,
        count
    };

    constexpr int numControls = (int) Control::count;

    /** The fixed help of a control; the composed titles of the logo, glow knob, UNDO and REDO
        come from the functions below, and the analyser and readout band answer elsewhere, so
        their fixed entry here is the body only (or empty for the analyser). */
    const HelpEntry& fixedHelp (Control control);

    HelpEntry logoHelp (int logoStyle);
    HelpEntry glowKnobHelp (double glowPercent);
    HelpEntry undoHelp (int historyPos);
    HelpEntry redoHelp (int historySize, int historyPos);

    /** Bounds of the window's children in window coordinates, by control. The analyser's and
        the readout band's entries are not read: the analyser uses `analyserBounds` and the band
        sits at a fixed place. */
    struct EditorHelpLayout
    {
        juce::Rectangle<int> windowBounds;
        std::array<juce::Rectangle<int>, numControls> bounds {};

        juce::Rectangle<int>& operator[] (Control c) { return bounds[(size_t) c]; }
        const juce::Rectangle<int>& operator[] (Control c) const { return bounds[(size_t) c]; }
    };

    /** What the composed titles show at lookup time. */
    struct EditorHelpValues
    {
        int logoStyle = 0;
        double glowPercent = 100.0;
        int historySize = 0;
        int historyPos = 0;
    };

    /** The analyser's own lookup, given a point relative to the analyser's top-left corner. */
    using AnalyserHelpLookup = std::function<HelpEntry (juce::Point<int>)>;

    /** Half-open rectangle test: x <= px < x + w and y <= py < y + h. */
    bool containsPoint (juce::Rectangle<int> r, juce::Point<int> p) noexcept;

    /** Whether p lies in a knob's help column: the knob widened by 4 px on both sides and
        reaching from its top edge to 14 px above the window's bottom edge. */
    bool isOverKnobColumn (int windowHeight, juce::Point<int> p, juce::Rectangle<int> knobBounds) noexcept;

    /** The region of the fixed gain-reduction readout for a window of the given width. */
    juce::Rectangle<int> reductionReadoutBand (int windowWidth) noexcept;

    /** The help of the window at p (window coordinates): the first region in Control order
        that holds the point, or the empty entry. Over the analyser the analyser's answer is
        final, even when empty. */
    HelpEntry findEditorHelp (juce::Point<int> p, const EditorHelpLayout& layout, const EditorHelpValues& values,
                              const AnalyserHelpLookup& analyserLookup);

    //==============================================================================
    /** The settings panel's help, row by row (fourteen rows). */
    constexpr int numSettingsRows = 14;
    const std::array<HelpEntry, numSettingsRows>& settingsRowHelp();

    const HelpEntry& copyReportHelp();
    const HelpEntry& openLogsHelp();
} // namespace TulmaraHelp
