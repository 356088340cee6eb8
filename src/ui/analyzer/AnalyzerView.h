#pragma once

#include "dsp/AnalyzerFrame.h"
#include "dsp/DspParameters.h"
#include "processor/Settings.h"
#include "ui/analyzer/AnalyzerCanvas.h"
#include "ui/analyzer/AnalyzerGeometry.h"
#include "ui/analyzer/AnalyzerGlowHalo.h"
#include "ui/analyzer/AnalyzerLayerCache.h"
#include "ui/overlays/HelpEntry.h"
#include "ui/theme/HardwareLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

class TulmaraAudioProcessor;

namespace TulmaraTheme
{
    class HardwareLookAndFeel;
    struct ThemeEntry;
}

/** One held detection marker of the analyser. */
struct DetectionSlot
{
    bool live = false;
    float frequencyHz = 0.0f;
    float levelDb = -90.0f;
    float strength = 0.0f;
    float secondsLeft = 0.0f;
};

/** The analyser panel: live input, output and suppression spectra, a peak trace, held resonance
    markers (DETECT, FREEZE) and the twelve resonance-EQ nodes with their gestures.

    How the editor uses it:
    - construct it with the processor, add it as a child and give it bounds (it lays out its own
      DETECT and FREEZE buttons);
    - set onNodesChanged: called after every node edit that entered the undo history;
    - call advanceDisplay once per display frame: it copies the engine's newest analyser frame
      while the window is live, runs the display ballistics and the marker timers, and repaints
      itself when something moved (it returns whether it did);
    - getHelpAt(point) gives the hover help of any point of the view, changing nothing.

    Whether the window is live (neither bypass on) is read from the HardwareLookAndFeel that JUCE
    hands the view, which the editor keeps up to date; theme, glow colour and intensity come from
    it too. Nodes are edited on the processor's message-thread table. Message thread only.
*/
class SpectralAnalyzerView : public juce::Component
{
public:
    explicit SpectralAnalyzerView (TulmaraAudioProcessor& processor);
    ~SpectralAnalyzerView() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** One display step; returns whether it asked for a repaint. */
    bool advanceDisplay();

    /** What the hover help shows for a point of the view. Pure: reads the buttons, the gesture
        state and the node table. */
    HelpEntry getHelpAt (juce::Point<int> point) const;

    /** Replaces the millisecond clock of the display step (tests and tools step it by hand). */
    void setClock (std::function<double()> millisecondClock);

    /** Replaces where the display step takes its frames from (the engine's hand-over by default:
        copies the newest frame into its argument). Tests and tools feed frames of their own. */
    void setFrameSource (std::function<void (AnalyzerFrame&)> copyNewestFrame);

    /** The badge or width handle of a node under a point (see AnalyzerGeometry). */
    static NodeHandle hitTestHandle (const AnalyzerGeometry::NodeTable& nodes, juce::Point<float> point,
                                     int index, juce::Rectangle<float> plot) noexcept;

    juce::Rectangle<float> getPlotArea() const noexcept;

    /** One label of the grid's axes as it is drawn: its text, box, base size and justification. */
    struct AxisLabel
    {
        juce::String text;
        juce::Rectangle<int> box;
        float baseSize = 9.0f;
        juce::Justification justification { juce::Justification::centred };
    };

    static constexpr int numAxisLabels = 14;
    using AxisLabels = std::array<AxisLabel, numAxisLabels>;

    /** The nine frequency labels under the plot, then the five gain labels (clear of a node at
        the plot's left edge, see AnalyzerGeometry::gainLabelBoxes). */
    static AxisLabels axisLabels (const AnalyzerGeometry::NodeTable& nodes, juce::Rectangle<float> plot);

    /** Where a label's text lies, measured with the font it is drawn in. */
    static juce::Rectangle<float> axisLabelTextBounds (const AxisLabel&, const TulmaraTheme::HardwareLookAndFeel&);

    /** The labels, one bit each in the order of axisLabels, whose text a readout tag for a pointer
        at p would touch. */
    static juce::uint32 labelsUnderReadout (const AxisLabels&, juce::Point<float> p, juce::Rectangle<float> plot,
                                            const TulmaraTheme::HardwareLookAndFeel&);

    /** The readout tags for a pointer at p, the gain tag widened where its text would otherwise
        be drawn under 8 px (the widest typefaces). */
    static AnalyzerGeometry::ReadoutTags readoutTagsFor (juce::Point<float> p, juce::Rectangle<float> plot,
                                                         const TulmaraTheme::HardwareLookAndFeel&);

    /** The frequency labels (bits 0..8 in the order of axisLabels) whose text would stand closer
        than 6 px to that of the label kept before them, measured with the font they are drawn in:
        those are left out, the lower frequency stays. */
    static juce::uint32 crowdedAxisLabels (const AxisLabels&, const TulmaraTheme::HardwareLookAndFeel&);

    /** The status pill of the title strip for a message in a view of the given width: the pill,
        the box its text is drawn in and the text's lines and font. Rather than a font too small
        to read the text takes a second line, and where two lines are still too wide a third,
        the pill growing down to hold it (and to the left where even that is too wide). */
    struct StatusPill
    {
        juce::Rectangle<float> pill;
        juce::Rectangle<int> textBox;
        TulmaraTheme::HardwareLookAndFeel::FittedLines text;
    };

    static StatusPill statusPillFor (const juce::String& message, int viewWidth, const TulmaraTheme::HardwareLookAndFeel&);

    /** The axis labels the last paint leaves out under the pointer readout's tags, and those the
        kept background shows (one bit each in the order of axisLabels). */
    juce::uint32 hiddenAxisLabels = 0;
    juce::uint32 drawnAxisLabels = 0;

    /** Bytes the suppression curtain's halo keeps between paints (reported by the benchmark). */
    size_t curtainHaloBytes() const noexcept { return curtainHalo.bytesKept(); }

    //==============================================================================
    std::function<void()> onNodesChanged;
    /** Called as a paint of the view begins (the window times its paints from there). */
    std::function<void()> onPaintStarted;

    // Display model, read by the painting and by tests.
    TulmaraAudioProcessor& processor;
    AnalyzerFrame latestFrame;
    AnalyzerFrame displayFrame;
    float peakTraceDb[AnalyzerFrame::numPoints];
    float peakHoldSeconds[AnalyzerFrame::numPoints] {};
    float inputFallRate[AnalyzerFrame::numPoints] {};
    float outputFallRate[AnalyzerFrame::numPoints] {};
    float reductionFallRate[AnalyzerFrame::numPoints] {};
    float peakFallRate[AnalyzerFrame::numPoints] {};
    float mandalaPhase = 0.0f;
    DetectionSlot detectionSlots[12] {};
    double lastFrameTimeMs = 0.0;
    juce::TextButton detectButton { "DETECT" };
    juce::TextButton freezeButton { "FREEZE" };

    // Gesture state.
    int selectedNode = -1;
    int dragNode = -1;
    int hoverNode = -1;
    NodeHandle hoverHandle = NodeHandle::none;
    NodeHandle dragMode = NodeHandle::none;
    float dragStartQ = 1.2f;
    bool dragChanged = false;
    juce::Point<float> lastMousePos { -1.0f, -1.0f };
    bool mouseInPlot = false;

private:
    struct PaintContext;

    void clickFreeze();
    bool isWindowLive();
    void fadeForStandby (float dt, bool& changed);
    void runBallistics (float dt, int ballisticsRow, bool& changed);
    void countDownSlots (float dt, bool& changed);
    void foldMarkers (bool& changed);

    void updateHover (juce::Point<float> position);
    void updatePointer (juce::Point<float> position);
    void pushUndoEntry();
    void beginNodeGesture (int index, EqNodeType type);
    void endNodeGesture();
    void writeNodeAsGesture (int index, const EqNode& node);
    void deleteNode (int index);
    void clearSolos();

    // Painting (AnalyzerPainting.cpp, AnalyzerNodePainting.cpp, MandalaBackdrop.cpp).
    void paintBehind (juce::Graphics&);
    void paintBackground (juce::Graphics&, const PaintContext&);
    void paintGrid (juce::Graphics&, const PaintContext&, bool lines, bool labels);
    void paintSpectra (juce::Graphics&, const PaintContext&);
    void paintProtectedZone (juce::Graphics&, const PaintContext&);
    void paintCeilingLine (juce::Graphics&, const PaintContext&);
    void paintCurtain (juce::Graphics&, const PaintContext&);
    void paintEqCurve (juce::Graphics&, const PaintContext&);
    void paintStatus (juce::Graphics&, const PaintContext&);
    void paintSoloBand (juce::Graphics&, const PaintContext&);
    void paintMarkers (juce::Graphics&, const PaintContext&);
    void paintReadouts (juce::Graphics&, const PaintContext&);
    void paintNodes (juce::Graphics&, const PaintContext&);
    void paintNode (juce::Graphics&, const PaintContext&, int index);
    void paintMandala (juce::Graphics&, const PaintContext&, bool withGlows);
    void paintMandalaGlows (juce::Graphics&, const PaintContext&, float phase);
    void paintMandalaGlows (juce::Image&, const PaintContext&, float phase); // a software ARGB image of the view

    std::function<double()> clock;
    std::function<void (AnalyzerFrame&)> frameSource;
    std::uint64_t lastFoldedSequence = 0;
    bool handleHitInClick = false;
    std::vector<juce::RangedAudioParameter*> gestureParameters; // in a host change gesture now
    AnalyzerLayerCache layerCache;

    // The EQ curve changes only with the nodes and a few looks: it is kept as a layer and drawn
    // again only when one of these changed.
    struct EqCurveInputs
    {
        AnalyzerGeometry::NodeTable nodes {};
        float smooth = -1.0f, intensity = -1.0f;
        juce::uint32 accent = 0;
        bool live = false;
        int visualLoad = -1;
        juce::Rectangle<float> plot;
    };

    EqCurveInputs eqCurveInputs;

    // The status bar's title and message change only with these; their texts are kept as a
    // layer, and the message's fitted font and box with them.
    struct StatusLook
    {
        juce::String message;
        juce::uint32 messageColour = 0;
        bool live = false;
        int width = -1, themeIndex = -1, fontIndex = -1;
        float fontScale = 0.0f;

        auto tie() const { return std::tie (message, messageColour, live, width, themeIndex, fontIndex, fontScale); }
    };

    // A shape drawn at every paint that changes only with a few numbers of its geometry: the
    // edge table that the canvas fills is kept while they stay the same.
    struct KeptShape
    {
        std::array<float, 5> geometry {};
        std::optional<juce::EdgeTable> edges;
    };

    KeptShape ceilingDashes, ceilingMarks, statusPillFill, statusPillOutline;

    StatusLook statusLook;
    StatusPill statusPill;
    AnalyzerLayerCache::Layer statusTexts;
    juce::Rectangle<float> protectedZonePlot { -1.0f, -1.0f, 0.0f, 0.0f };
    AnalyzerLayerCache::Layer protectedZoneLayer;
    AnalyzerLayerCache::Layer eqCurveLayer;
    AnalyzerGlowHalo curtainHalo;
    AnalyzerCanvas canvas;

    // What a node's picture depends on besides the node itself.
    struct NodeLook
    {
        bool precision = false, invertAudition = false;
        int auditionBlend = 0;
        bool live = false;
        float intensity = -1.0f;
        int visualLoad = -1;
        juce::uint32 accent = 0, analyserAccent = 0;
        int themeIndex = -1, fontIndex = -1;
        float fontScale = 0.0f;
        juce::Rectangle<float> plot;

        auto tie() const { return std::tie (precision, invertAudition, auditionBlend, live, intensity, visualLoad, accent, analyserAccent,
                                            themeIndex, fontIndex, fontScale, plot); }
    };

    struct NodeLayerInputs
    {
        EqNode node;
        NodeLook look;
        bool hovered = false, selected = false, dragged = false;
        NodeHandle dragMode = NodeHandle::none, hoverHandle = NodeHandle::none;

        bool operator== (const NodeLayerInputs& o) const
        {
            return std::tie (node.active, node.bypassed, node.solo, node.type, node.freq, node.gain, node.q)
                       == std::tie (o.node.active, o.node.bypassed, o.node.solo, o.node.type, o.node.freq, o.node.gain, o.node.q)
                && look.tie() == o.look.tie() && hovered == o.hovered && selected == o.selected && dragged == o.dragged
                && dragMode == o.dragMode && hoverHandle == o.hoverHandle;
        }
    };

    struct NodeLayer
    {
        NodeLayerInputs inputs;
        bool rendered = false;
        AnalyzerLayerCache::Layer layer;
    };

    std::array<NodeLayer, numEqNodes> nodeLayers;

    // Fills through the canvas when g draws into it (within g's clip bounds, which must be its
    // clip: a rectangle).
    void fillWithGradient (juce::Graphics& g, const juce::Path& path, const juce::ColourGradient& gradient);
    void fillWithColour (juce::Graphics& g, const juce::Path& path, juce::Colour colour);
    // Fills the path that `build` makes; through the canvas from the kept edge table, built
    // anew only when `geometry` changed.
    void fillKeptShape (juce::Graphics& g, KeptShape& shape, const std::array<float, 5>& geometry,
                        const std::function<juce::Path()>& build, juce::Colour colour);
    juce::Path buildEqCurvePath (const PaintContext&) const;
    void renderEqCurve (juce::Graphics&, const PaintContext&, const juce::Path&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectralAnalyzerView)
};
