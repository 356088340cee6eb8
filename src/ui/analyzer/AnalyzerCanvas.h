#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The analyser's own picture of one paint, for the layers that cover much of the view.

    JUCE's software renderer blends every pixel of a fill or an image on its own, which for the
    analyser's large translucent layers (the fills under the spectra and the curtain, the kept
    EQ curve, protected zone and nodes, the glows, the curtain's halo) costs several times what
    the pixels need. When the view is painted at one pixel per unit, the paint goes into this
    image instead: those layers are blended here a row at a time in loops the compiler
    vectorises, everything else is drawn by JUCE through the context that `begin` returns, and
    the finished picture is copied out once.

    The blending follows JUCE's own arithmetic for premultiplied pixels, the fills use JUCE's
    edge tables for their edge smoothing and its gradient tables for their colours, so a picture
    painted here equals the one JUCE draws directly (but for a step in a few edge pixels, where
    JUCE scales the last pixel of a clipped image run by 254/256).

    Message thread only. The image is kept between paints and reallocated only on a resize.
*/
class AnalyzerCanvas
{
public:
    /** No limit: the clip of a drawing that is limited only by the picture. */
    static inline const juce::Rectangle<int> everywhere { -(1 << 24), -(1 << 24), 1 << 25, 1 << 25 };

    /** Whether a paint into `g` of a view of `bounds` should go through a canvas: at one pixel
        per unit, when the area to paint is most of the view (a small repaint is cheaper drawn
        directly) and while `enabled`. */
    static bool suits (juce::Graphics& g, juce::Rectangle<int> bounds);

    /** Tests switch this off to have JUCE draw every layer directly. */
    static inline bool enabled = true;

    /** Starts a picture of the view painted into `screen`: puts `background` (ARGB, at least the
        view's size) in place and returns a context drawing into the picture at view coordinates.

        When `screen` draws into a window's image (PaintTarget) that holds the part of the view
        within `screen`'s clip bounds, that part of the picture is composed right there, over what
        the window painted behind the view; pixels within the clip's bounds but outside the clip
        itself may be drawn too, as a window shows only what it repaints. Otherwise the whole
        picture is composed in the canvas's own image and copied out by `finish`. */
    juce::Graphics& begin (const juce::Image& background, juce::Rectangle<int> bounds, juce::Graphics& screen);

    /** Whether `g` is the context of a picture in progress. */
    bool isDrawingInto (const juce::Graphics& g) const noexcept { return graphicsInUse.has_value() && &g == &*graphicsInUse; }

    /** Fills a path with a gradient whose colour changes only from top to bottom, within `clip`. */
    void fillPath (const juce::Path& path, const juce::ColourGradient& verticalGradient, juce::Rectangle<int> clip = everywhere);

    /** Fills a path with one colour, within `clip`. */
    void fillPath (const juce::Path& path, juce::Colour colour, juce::Rectangle<int> clip = everywhere);

    /** Fills an edge table built at view coordinates, as fillPath fills a path's, within `clip`:
        for a shape that is kept between paints, so that its table is built only once. */
    void fillEdgeTable (const juce::EdgeTable& edges, juce::Colour colour, juce::Rectangle<int> clip = everywhere);

    /** Composites a premultiplied ARGB image with its top left at (x, y), at an opacity of
        0..255 as JUCE keeps it (Colour::getAlpha of the context's colour), within `clip`. */
    void drawImageAt (const juce::Image& image, int x, int y, int opacity = 255, juce::Rectangle<int> clip = everywhere);

    /** Draws the theme's radial glow (TulmaraTheme::fillRadialGlow) within `clip`. */
    void fillRadialGlow (float cx, float cy, float radius, juce::Colour colour, float intensity, juce::Rectangle<int> clip = everywhere);

    /** The area the picture covers, in view coordinates. */
    juce::Rectangle<int> getBounds() const noexcept { return area; }

    /** Ends the picture and, unless it was composed in the window's image, draws it into `g` at
        the view's origin. */
    void finish (juce::Graphics& g);

    //==============================================================================
    /** The blending of the canvas, exposed so that it can be checked against JUCE's pixels.
        Pixels are premultiplied ARGB words in the machine's order (PixelARGB::getNativeARGB). */
    struct Blend
    {
        /** Blends `colour` over `count` pixels. */
        static void constantRow (juce::uint32* row, juce::uint32 colour, int count) noexcept;

        /** Blends `colour` scaled by `alpha` (0..255) over `count` pixels; at 255 the colour is
            scaled too (by 255/256), as JUCE scales a partly covered pixel. */
        static void constantRow (juce::uint32* row, juce::uint32 colour, int alpha, int count) noexcept;

        /** Blends `count` source pixels over the destination pixels. */
        static void imageRow (juce::uint32* row, const juce::uint32* source, int count) noexcept;

        /** Blends `count` source pixels scaled by `alpha` (0..255) over the destination pixels. */
        static void imageRow (juce::uint32* row, const juce::uint32* source, int alpha, int count) noexcept;
    };

private:
    juce::Image image, opaqueRows, drawing;
    bool inPlace = false;
    std::optional<juce::Image::BitmapData> pixels;
    std::optional<juce::Graphics> graphicsInUse;
    juce::Rectangle<int> area;
    juce::HeapBlock<juce::PixelARGB> lookup;
};
