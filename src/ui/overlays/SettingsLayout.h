#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

/** Geometry and health-line text of the settings panel, as pure functions of their inputs, so
    that painting, layout, mouse handling and the help lookup share one answer. */
namespace SettingsLayout
{
    constexpr int numRows = 14;

    struct Panel
    {
        juce::Rectangle<int> bounds;
        int rowHeight = 22;
        int controlWidth = 180;

        /** The diagnostics buttons' widths: the designed ones, or more where a label needs it. */
        int copyReportWidth = 100, openLogsWidth = 82;

        int rowTop (int row) const noexcept { return bounds.getY() + 50 + row * rowHeight; }
    };

    /** The centred panel of an overlay of width x height at an interface font scale; its size is
        clamped between fixed bounds, so it may stick out of a very small overlay. */
    Panel computePanel (int width, int height, float fontScale) noexcept;

    /** The row under a y coordinate, or -1 above the first row or below the last. */
    int rowAt (const Panel& panel, int y) noexcept;

    /** Bounds of the controls of a row: index 0..1 for the ON/OFF rows 0-6, 0..2 for the
        three-way rows 7, 8, 9, 12, 13; rows 10 and 11 have one box (index 0). */
    juce::Rectangle<int> controlBounds (const Panel& panel, int row, int index) noexcept;

    juce::Rectangle<int> closeButtonBounds (const Panel& panel) noexcept;
    juce::Rectangle<int> openLogsButtonBounds (const Panel& panel) noexcept;
    juce::Rectangle<int> copyReportButtonBounds (const Panel& panel) noexcept;

    /** The box of a row's icon (18 x 16) and of its label. */
    juce::Rectangle<int> iconBox (const Panel& panel, int row) noexcept;
    juce::Rectangle<int> labelBox (const Panel& panel, int row) noexcept;

    /** The box that holds the health line, which may wrap to two lines: the footer's height and
        the width the diagnostics buttons leave. */
    juce::Rectangle<int> healthLineBox (const Panel& panel) noexcept;

    //==============================================================================
    /** What the health line reads, taken at one moment. */
    struct HealthInputs
    {
        juce::String statusMessage;
        bool statusIsFailure = false;
        bool crashLogFound = false;
        int runtimeErrors = 0;
        uint64_t nanInfFixes = 0;
        int frameRateHz = 45;
        uint64_t peakDspTimeUs = 0;
    };

    struct HealthLine
    {
        juce::String text;
        juce::Colour colour;
    };

    /** A status message when there is one (green, or rose for a failure); else the diagnostics
        warning when a crash log exists or events were counted; else the health summary. */
    HealthLine makeHealthLine (const HealthInputs& inputs);

    /** The health line broken into lines no wider than maxWidth as `widthOf` measures them. Its
        parts (between the "|" separators) share a line while they fit; a break between two parts
        takes the separator with it. A part wider than a line breaks between its words, never
        between a number and the word after it (its unit). A word wider than a line stands alone. */
    juce::StringArray wrapHealthLine (const juce::String& text, const std::function<float (const juce::String&)>& widthOf,
                                      float maxWidth);

    /** The ceiling-box item (1..5) nearest to a ceiling in dB, and the dB value of an item id
        (ids outside 1..5 read as the nearest end). */
    int ceilingItemFor (float ceilingDb) noexcept;
    float ceilingDbForItem (int itemId) noexcept;
} // namespace SettingsLayout
