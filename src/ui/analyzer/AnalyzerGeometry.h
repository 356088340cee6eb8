#pragma once

#include "dsp/EqNode.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The part of an EQ node under the pointer. */
enum class NodeHandle
{
    none,
    body,
    lowWidth,
    highWidth,
    soloButton,
    bypassButton,
    deleteButton
};

/** Pixel geometry of the analyser: the plot rectangle, the mappings between frequency, gain,
    level and reduction and pixels, and where each node's handles and badges sit. Drawing, hit
    testing and the help lookup all use these functions, so what is drawn is what is hit.
*/
namespace AnalyzerGeometry
{
    using NodeTable = std::array<EqNode, numEqNodes>;

    constexpr float minFrequency = 20.0f;
    constexpr float maxFrequency = 20000.0f;
    constexpr float log10MinFrequency = 1.30103f;
    constexpr float decades = 3.0f;

    /** Radii of the nearest-node search (strictly inside wins). */
    constexpr float hoverRadius = 16.0f;
    constexpr float pressRadius = 17.0f;
    constexpr float wheelRadius = 18.0f;

    /** Drawn radius of a node's disc: larger while hovered or selected, largest while dragged;
        its outline is centred on that radius. */
    constexpr float nodeRadius = 9.0f;
    constexpr float hotNodeRadius = 10.2f;
    constexpr float draggedNodeRadius = 11.2f;
    constexpr float nodeOutlineWidth = 2.4f;

    constexpr float badgeRadius = 6.8f;
    constexpr float badgeHitRadius = 8.0f;
    constexpr float widthHandleHitRadius = 10.0f;

    /** The plot inside a view of the given size: (46, 32, max(0, W - 56), max(0, H - 60)). */
    juce::Rectangle<float> plotArea (float viewWidth, float viewHeight) noexcept;

    /** Whether a point lies in the plot (left and top edges inside, right and bottom outside). */
    bool isInsidePlot (juce::Point<float> p, juce::Rectangle<float> plot) noexcept;

    /** 0 at 20 Hz, 1 at 20 kHz (and above), log-spaced. */
    float frequencyToNorm (float hz) noexcept;
    float frequencyToX (float hz, juce::Rectangle<float> plot) noexcept;

    /** The frequency under a pointer x, clamped to 20..20000 Hz. */
    float xToFrequency (float x, juce::Rectangle<float> plot) noexcept;

    /** +12 dB at the top, -12 dB at the bottom, clamped to the plot. */
    float gainToY (float gainDb, juce::Rectangle<float> plot) noexcept;

    /** The gain under a pointer y, clamped to -12..12 dB. */
    float yToGain (float y, juce::Rectangle<float> plot) noexcept;

    /** Spectrum level: 0 dB at the top, -84 dB and below at the bottom. */
    float levelToY (float levelDb, juce::Rectangle<float> plot) noexcept;

    /** Suppression: none at the top, 18 dB and more at the bottom. */
    float reductionToY (float reductionDb, juce::Rectangle<float> plot) noexcept;

    /** Frequency of display point j of an analyser frame whose points end at topHz. */
    float displayPointFrequency (int j, float topHz) noexcept;

    /** Where a node is drawn: at its frequency and gain; a low cut always at mid height. */
    juce::Point<float> nodePosition (const EqNode& node, juce::Rectangle<float> plot) noexcept;

    /** Width of a node's band in octaves as its width handles show it. */
    float handleBandwidthOctaves (float q) noexcept;

    /** Centres of a node's badges and width handles. The badges sit below the node, or above it
        when the node is in the plot's lowest 34 px (direction -1).
    */
    struct HandleLayout
    {
        juce::Point<float> node, solo, bypass, remove, lowWidth, highWidth;
        float direction;
    };

    HandleLayout handleLayout (const EqNode& node, juce::Rectangle<float> plot) noexcept;

    /** The badge or width handle of node `index` under a point, tested in the order solo, bypass,
        delete, low width, high width; none for an inactive node or an index outside 0..11.
        Never body. The node is the one in focus, drawn hot: a point inside its drawn disc (with
        the outline) is on the node, not on a handle that reaches into the disc.
    */
    NodeHandle hitTestHandle (const NodeTable& nodes, juce::Point<float> p, int index, juce::Rectangle<float> plot) noexcept;

    /** The active node strictly within radius of p and nearer than every lower index; -1 when none. */
    int nearestNode (const NodeTable& nodes, juce::Point<float> p, float radius, juce::Rectangle<float> plot) noexcept;

    /** Frequency as the readouts print it: "12.5K", "3.40K", "480" (halves away from zero). */
    juce::String frequencyText (float hz);

    /** The gain axis: its grid lines and labels, top to bottom. */
    constexpr float gainGridDb[] = { 12.0f, 6.0f, 0.0f, -6.0f, -12.0f };
    using GainLabelBoxes = std::array<juce::Rectangle<int>, 5>;

    /** The boxes the gain axis labels are drawn right-aligned in, in the order of gainGridDb:
        (2, y - 8, 36, 16) at each line's y. A label that the disc of an active node at the
        plot's left edge would reach (at the disc's largest, while dragged) ends 2 px short of
        that disc instead. */
    GainLabelBoxes gainLabelBoxes (const NodeTable& nodes, juce::Rectangle<float> plot);

    /** The pointer readout's texts for a point of the plot: the frequency under it as
        frequencyText prints it, and the gain under it with one decimal, "+" above 0.05 dB and no
        sign where it rounds to zero. */
    struct PointerReadout
    {
        juce::String frequency, gain;
    };

    PointerReadout pointerReadout (juce::Point<float> p, juce::Rectangle<float> plot);

    /** The areas the pointer readout's two tags cover for a pointer at p: the frequency tag under
        the plot, centred on the pointer's x as far as the plot's width allows, and the gain tag at
        the view's left edge. */
    struct ReadoutTags
    {
        juce::Rectangle<float> frequency, gain;
    };

    /** gainTextWidth: the width of the gain tag's text box, 28 px unless its text needs more. */
    ReadoutTags readoutTags (juce::Point<float> p, juce::Rectangle<float> plot, float gainTextWidth = 28.0f) noexcept;

    /** A held detection marker as its label is placed: the centre and half-size of its diamond
        and its strength. */
    struct MarkerPlace
    {
        bool shown = false;
        juce::Point<float> centre;
        float halfSize = 0.0f, strength = 0.0f;
    };

    using MarkerPlaces = std::array<MarkerPlace, 12>;
    using MarkerLabelBoxes = std::array<juce::Rectangle<float>, 12>;

    /** Where a marker's diamond is drawn: at its frequency, its level mapped to 8 % to 88 % of the
        plot's height as the spectrum maps it, half-size 1.8 strength + 4.6. */
    MarkerPlace markerPlace (float frequencyHz, float levelDb, float strength, juce::Rectangle<float> plot) noexcept;

    /** The 36 x 13 label box of each shown marker, empty for a marker drawn without its label.
        A label sits centred above its diamond, inside the plot. Labels are placed stronger marker
        first (equal strengths in slot order); one that would touch a label already placed moves
        up in steps of its height and 2 px, or else below its diamond and on down, to the first
        place where it touches none; with no such place inside the plot it is left out. */
    MarkerLabelBoxes markerLabelBoxes (const MarkerPlaces& markers, juce::Rectangle<float> plot);

    /** Height of the adaptive ceiling line: a sixth of the plot down for -3 dB and above, c / -18
        of it down to -18 dB, the whole plot below; kept 3 px inside the plot. */
    float ceilingToY (float ceilingDb, juce::Rectangle<float> plot) noexcept;
} // namespace AnalyzerGeometry

/** The short name drawn on a node: "SUB", "F1", "F2", "AIR" for the four parameter nodes while
    they keep their slot's type, else "S", "H" or "N" and the one-based slot number.
*/
juce::String nodeLabel (int index, int type);

/** The colour a node is drawn in: grey in standby and when bypassed, rose when soloed, else by
    type: high shelf in the analyser accent, low cut green, a bell in the accent (slots 0-3) or
    the accent blended 0.45 toward the analyser accent. */
juce::Colour nodeColour (const EqNode& node, int index, juce::Colour accent, juce::Colour analyserAccent, bool live);
