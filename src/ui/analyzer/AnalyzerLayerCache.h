#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

class AnalyzerCanvas;

/** Pictures the analyser keeps between paints because they rarely change.

    The background (panel, title strip, glow wash, grid labels and, where nothing animates under
    it, the grid lines) is kept as one ARGB image of the view, optionally with a slowly changing
    backdrop drawn over it. Node and marker glows are kept as small pictures per radius and
    colour, drawn with their strength as opacity. Translucent layers that change only with their
    own inputs (the EQ curve, the protected zone, each node) are kept as images of the area they
    cover.
    Message thread only.
*/
class AnalyzerLayerCache
{
public:
    /** Everything the background depends on. */
    struct BackgroundKey
    {
        int width = 0, height = 0, themeIndex = -1, fontIndex = -1;
        juce::Point<int> positionInParent;
        juce::uint32 glowArgb = 0;
        float intensity = -1.0f, fontScale = 0.0f;
        float scale = 1.0f; // physical pixels per unit of the kept picture
        bool live = false, withGridLines = false;
        std::array<juce::Rectangle<int>, 5> gainLabels {}; // moved clear of nodes at the plot's edge
        juce::uint32 hiddenLabels = 0; // axis labels left out under the pointer readout

        auto tie() const
        {
            return std::tie (width, height, themeIndex, fontIndex, positionInParent, glowArgb, intensity, fontScale, scale, live,
                             withGridLines, gainLabels, hiddenLabels);
        }
        bool operator== (const BackgroundKey& other) const { return tie() == other.tie(); }
    };

    /** The background picture of the view, first rendered with `render` when the key changed, at
        the key's scale (render draws in view coordinates).

        `renderBackdrop`, when given, draws a slowly changing picture over the background, into
        the kept image itself (a software ARGB image of the view, at a scale of 1); it is kept with
        the background and drawn again only when `backdropKey` or the background changed. The
        picture is empty for an empty view. */
    const juce::Image& background (const BackgroundKey& key, const std::function<void (juce::Graphics&)>& render,
                                   int backdropKey = 0, const std::function<void (juce::Image&)>& renderBackdrop = {});

    /** When false, slowly changing pictures are drawn afresh at every paint rather than kept in
        steps that look identical: the exact picture that the kept ones are checked against. */
    static inline bool keepSlowPictures = true;

    /** When false, the background and the layers are drawn straight into the view's context at
        every paint instead of kept: the picture that the kept ones are checked against. */
    static inline bool keepLayers = true;

    /** A translucent layer kept as an image of the part of the view it covers, for a layer that
        is drawn between others but changes only with its own inputs. It is kept at the display's
        pixel density and composited one kept pixel to one physical pixel. */
    class Layer
    {
    public:
        /** Renders the layer anew at `scale` physical pixels per unit; `render` draws in view
            coordinates, clipped to `area`. */
        void render (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& render, float scale = 1.0f);

        /** Composites the kept image where it was rendered, through `canvas` when `g` draws into
            it. */
        void draw (juce::Graphics& g, AnalyzerCanvas* canvas = nullptr) const;

        /** Renders the layer anew when `changed` or when it was kept at another scale, then
            composites it; with keepLayers off, draws it straight into `g` instead. `area` is asked
            only when the layer is drawn. */
        void paint (juce::Graphics& g, AnalyzerCanvas* canvas, float scale, bool changed,
                    const std::function<juce::Rectangle<int>()>& area, const std::function<void (juce::Graphics&)>& render);

    private:
        void splitIntoTiles();

        // The layer cut into columns, each trimmed to the pixels in it that hold any colour (in
        // view coordinates, each a copy of its part of the image). A curve's layer is mostly empty
        // above and below the curve: compositing only the trimmed columns leaves the picture
        // exactly as it was and skips the blending of empty pixels.
        struct Tile
        {
            juce::Point<int> position;
            juce::Image image;
        };

        juce::Image image;
        std::vector<Tile> tiles; // positions in physical pixels
        float scale = 0.0f;      // none kept yet
    };

    /** Draws a radial glow centred at (cx, cy) from a kept picture of it, through `canvas` when
        `g` draws into it. */
    void drawGlow (juce::Graphics& g, float cx, float cy, float radius, juce::Colour colour, float intensity,
                   AnalyzerCanvas* canvas = nullptr);

    void clear();

private:
    BackgroundKey backgroundKey;
    juce::Image plain, withBackdrop;
    int withBackdropKey = 0;
    bool hasBackdrop = false;

    using GlowKey = std::pair<int, juce::uint32>;
    std::map<GlowKey, juce::Image> glows;
    int glowPixels = 0;
    static constexpr int maxGlowPixels = 4 * 1024 * 1024;
};
