#pragma once

#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/LedMeterCanvas.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace TulmaraTheme
{
    /** What a meter paint depends on besides its size and look and feel. */
    struct LedMeterState
    {
        int mode = 0; // 0 level (two columns), 1 gain reduction (one column)
        juce::String label;
        float display[2] {};
        float peak[2] {};
        float glowPhase = 0.0f;
        float flash = 0.0f;
        bool hasCeiling = false;
        float ceilingDb = -18.0f;
    };

    /** What lies behind a meter that is opaque: a painter of it, in the meter's coordinates, and
        every value that picture depends on besides the meter's own size and look.
    */
    struct LedMeterBehind
    {
        std::function<void (juce::Graphics&)> paint;
        std::vector<double> key;
    };

    /** Where the 120 segments of a meter go. Every segment sits on whole pixels with the same
        height, so that all lit segments of one colour look alike; the tops are spread over the
        inner height with gaps of one or more whole pixels where the height allows it.
    */
    struct LedMeterGeometry
    {
        static constexpr int numSegments = 120;

        LedMeterGeometry (int width, int height, int mode);

        float W, H, labelHeight, panelWidth, panelHeight, innerHeight, innerWidth;
        int numColumns, columnWidth, segmentHeight;
        std::array<int, 2> columnX {};
        std::array<int, numSegments> top {}; // top row of segment i; segment 0 is at the zero end

        juce::Rectangle<float> panel() const { return { 1.0f, 1.0f, panelWidth, panelHeight }; }
        juce::Rectangle<float> overlayClip() const;
        juce::Rectangle<float> segment (int column, int i) const;
    };

    /** The lit, peak and dark looks of one segment, drawn at r. */
    void drawLedSegment (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, bool lit, bool isPeak, bool live, float gi);

    /** The colour of segment i of a meter (before the peak's lightening). */
    juce::Colour ledSegmentColour (int mode, int i, juce::Colour accent);

    /** Number of lit segments for a displayed fraction, and the peak segment (-1 for none). */
    int litSegmentCount (float fraction);
    int peakSegmentIndex (float peak);

    /** Draws a meter the plain way, every layer every time: the reference that the cache
        reproduces.
    */
    void paintLedMeterDirect (juce::Graphics& g, int width, int height, const LedMeterState& state, const HardwareLookAndFeel& lf);

    /** The meter drawn from images made once per size, theme, glow, intensity and live state:
        the glass panel with every segment dark, and with every segment lit (per column), each
        segment look as a small sprite, and the label with the resting outline. A frame blits the
        bands of rows that are wholly lit or wholly dark and redraws only the rows within a
        glow's reach of a column's lit edge or peak segment, then the moving glass overlays.

        What lies behind the meter is kept in an image of its own, remade when its key changes,
        and drawn first. At one device pixel per unit the frame is composed in the meter's own
        canvas over opaque copies of the panel and band images (the picture behind under them),
        and, when the picture behind is opaque, composed right in the window's image or drawn
        out as one opaque image (see LedMeterCanvas).
        One per meter, so one set per window.
    */
    class LedMeterCache
    {
    public:
        /** Paints the meter; the images are made at the context's scale (1, 2 or 3 device pixels
            per unit), other scales draw plainly.
        */
        void paint (juce::Graphics& g, int width, int height, const LedMeterState& state, const HardwareLookAndFeel& lf,
                    const LedMeterBehind& behind = {});

        /** Bytes held by the images. */
        size_t memoryBytes() const;

        /** Tests switch this off to have JUCE draw every frame's layers from the kept images. */
        static inline bool composeFrames = true;

    private:
        struct Key
        {
            int width = -1, height = -1, scale = 0, mode = -1, themeIndex = -1, fontIndex = -1;
            juce::uint32 glow = 0;
            float gi = -1.0f, fontScale = 0.0f;
            bool live = false;
            juce::String label;

            bool operator== (const Key& other) const;
        };

        enum SegmentLook
        {
            dark = 0,
            lit = 1,
            peak = 2
        };

        // The lit segment counts and peak segments of the two columns.
        struct Levels
        {
            explicit Levels (const LedMeterState& state);
            int litCount[2], peakIndex[2];
        };

        void rebuild (const Key& key, const LedMeterState& state, const HardwareLookAndFeel& lf);
        void rebuildBehind (const LedMeterBehind& behind);
        void forEachBand (const Levels& levels, const std::function<void (int y0, int y1, int left, int right)>& band) const;
        void forEachSprite (const Levels& levels, int y0, int y1, const std::function<void (const juce::Image&, int x, int y)>& sprite) const;
        void drawBands (juce::Graphics& g, const LedMeterState& state);
        void drawZone (juce::Graphics& g, int y0, int y1, const Levels& levels);
        void paintLayers (juce::Graphics& g, const LedMeterState& state);
        void paintComposed (juce::Graphics& g, const LedMeterState& state);
        int colourKind (int i) const;
        juce::Rectangle<int> labelStrip() const;
        std::array<juce::Rectangle<int>, 4> stillStrips() const;

        Key key;
        std::unique_ptr<LedMeterGeometry> geometry;
        juce::Colour accent;
        int reach = 1;                          // rows a segment's glow reaches past its own
        int reachX = 1;                         // columns it reaches past the column's sides
        juce::Image panelOnly;                  // glass panel
        juce::Image edgeShade;                  // the glass's dark side edges, drawn over the segments
        juce::Image columns[2][2];              // [left lit][right lit]: panel, segments, edge shade
        juce::Image sprites[3][3];              // [colour kind][look]
        juce::Image labelAndOutline;            // top highlight, resting outline and label
        std::vector<int> firstInReach, lastInReach; // per row: the segments whose glow reaches it

        juce::Image behindImage;                // what lies behind the meter
        std::optional<std::vector<double>> behindKey;
        bool behindIsOpaque = false;
        juce::Image opaquePanel;                // at one pixel per unit: panelOnly over the picture behind
        juce::Image opaqueColumns[2][2];        // and columns over it
        LedMeterCanvas canvas;
        bool canvasShapeIsStale = true;
    };
} // namespace TulmaraTheme
