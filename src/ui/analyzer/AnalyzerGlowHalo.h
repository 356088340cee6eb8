#pragma once

#include "ui/analyzer/AnalyzerPaths.h"

class AnalyzerCanvas;

#include <vector>

/** The halo of a glowing stroke drawn in one pass instead of as a stack of widening strokes.

    Every pass of the halo is a round-capped stroke of one colour, so the stack covers a pixel with
    an opacity that depends only on the pixel's distance to the curve. That distance is measured
    once per pixel near the curve, the stacked opacity looked up in a table of it, and the result
    composited once. The stroker's cost grows with the curve's edges for every pass; this one's
    with the pixels near the curve. The picture matches the stacked strokes composited exactly to
    within three steps of 8-bit colour (edge smoothing, rounding and the blend each differ by up to
    one), except at bends sharper than the stroke is wide, where the stroker's joints of the wide
    passes reach a little further than the stroke's width. Strokes drawn one after another lose up
    to a step at each blend, so this halo is a few steps brighter near the curve than they were.

    The distances are measured for a tile of eight columns at once, along the rows. A segment is
    measured only on the rows where it could be nearer than the curve's own course across the
    tile, so that a pixel is measured by a few segments rather than every one within reach. Only
    the rows near the curve are written and composited, and cleared again afterwards.

    The curve must run left to right (x never decreasing), as every curve of the analyser does.
    The buffers are kept between paints and only grow. Message thread only.
*/
class AnalyzerGlowHalo
{
public:
    /** Draws the halo passes of `halo` around `path` in `colour`, limited to `clip` (and to the
        context's own clip). The path is expected to be drawn at one pixel per unit. When `g`
        draws into `canvas`, the halo is blended straight into the canvas (limited to `clip`). */
    void draw (juce::Graphics& g, const juce::Path& path, juce::Colour colour, const AnalyzerPaths::Halo& halo,
               juce::Rectangle<int> clip, AnalyzerCanvas* canvas = nullptr);

    /** Bytes held by the kept buffers. */
    size_t bytesKept() const noexcept;

    /** A segment of the flattened curve: its start, its extent, 1 / its squared length and its
        bounds. */
    struct Segment
    {
        float x, y, dx, dy, inverse, left, right, top, bottom;
    };

    /** The columns measured at once. */
    static constexpr int tileWidth = 8;

    /** Steps of the opacity table (by squared distance) per square pixel. */
    static constexpr int profileSteps = 64;

    /** The rows of a tile that a segment is to measure. */
    struct Reach
    {
        size_t segment;
        int top, count;
    };

private:
    void buildProfile (juce::Colour colour, const AnalyzerPaths::Halo& halo);
    // Writes the halo's pixels into the image, from its top left, and notes the columns written
    // in each row; the rest of the image is clear.
    void renderArea (juce::Rectangle<int> area, float reach);
    // The rows of a tile, between the centres of its first and last columns, that the segments
    // near it reach: its span (empty if none), with the rows each segment is to measure in
    // `reaches`.
    juce::Range<int> reachTile (juce::Rectangle<int> area, float left, float right, float reach, size_t first, size_t last);
    // Clears what renderArea wrote.
    void clearWritten (juce::Rectangle<int> area);
    // The outline of the written pixels.
    void buildBand (juce::Rectangle<int> area);

    std::vector<juce::Point<float>> points;   // the flattened curve
    std::vector<Segment> segments;            // its segments
    std::vector<Reach> reaches;               // the rows of one tile each segment is to measure
    std::vector<juce::uint32> profile;        // premultiplied halo colour (native ARGB) by squared distance
    juce::Colour profileColour;               // the look the profile was built for
    AnalyzerPaths::Halo profileHalo;
    std::vector<float> tile;                  // squared distances in one tile of the band, by rows
    float curveLeft = 0.0f, curveRight = 0.0f; // the curve's extent from left to right
    std::vector<juce::Range<int>> spans;      // rows written per column of the area
    std::vector<int> runStarts, runEnds;      // columns written per row of the area: [start, end)
    juce::Path band;                          // the outline of the written pixels
    juce::Image image;                        // the halo over the area it reaches (also for a canvas)
};
