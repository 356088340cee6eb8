#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>
#include <vector>

namespace TulmaraTheme
{
    /** A meter's picture of one frame at one device pixel per unit, composed in the meter's own
        image and drawn out once.

        JUCE's software renderer blends every pixel of an image or a gradient fill on its own,
        which for a meter's few small layers costs many times what the pixels need. Here the kept
        images are copied and blended a row at a time, and the glass's gradients are blended
        through a kept coverage mask of the glass's rounded rectangle, in loops the compiler
        vectorises. The arithmetic is JUCE's own for premultiplied pixels, and the gradients take
        their colours from JUCE's lookup tables at the same entries, so the picture equals the one
        JUCE draws layer by layer (a gradient entry may differ by one where JUCE rounds the
        meter's place in the window into a gradient's start).

        When every pixel is opaque and the meter is painted through a window's context whose
        image and clip bounds hold the whole meter (PaintTarget), the picture is composed right
        in the window's image and nothing is copied out. Otherwise, when every pixel is opaque,
        the picture goes out as an RGB image, which JUCE copies without blending. Message thread
        only.
    */
    class LedMeterCanvas
    {
    public:
        /** Starts a frame of w x h pixels of a meter painted into `screen` at its (0, 0); every
            row of the frame is to be replaced (copyRows) before anything is blended over it.

            An `opaque` frame (every pixel of it) is composed in the window's image when `screen`
            draws into one that holds the whole meter and `screen`'s clip bounds hold it too;
            pixels of the meter outside the clip itself are then drawn too (a window only shows
            what it repaints). Otherwise the frame is composed in the canvas's own image and drawn
            out by `finish`. */
        void begin (int w, int h, bool opaque, juce::Graphics& screen);

        /** A context drawing into the frame at the meter's coordinates, for the layers JUCE
            draws itself; made at its first use in a frame. Wherever the frame is composed, JUCE
            draws there as it does in an image of the frame's own, at (0, 0). */
        juce::Graphics& layers();

        /** Replaces rows [y0, y1) with the same rows of `from` (ARGB, the frame's size). */
        void copyRows (const juce::Image& from, int y0, int y1);

        /** Blends `from` (premultiplied ARGB) with its top left at (x, y), within rows [y0, y1). */
        void blendImage (const juce::Image& from, int x, int y, int y0, int y1);

        /** Blends the part of `from` (the frame's size) inside `area` over the same pixels. */
        void blendImagePart (const juce::Image& from, juce::Rectangle<int> area);

        /** The shape the glass's gradients fill: its coverage per pixel, as JUCE's edge table
            of the path gives it (kept until the size changes). */
        void setGlassShape (const juce::Path& shape);

        /** Fills the glass shape with a linear gradient, as Graphics::setGradientFill and
            fillPath at one device pixel per unit do. */
        void fillGlass (const juce::ColourGradient& linearGradient);

        /** Fills the glass shape within rows [y0, y1) with a radial gradient, as
            Graphics::reduceClipRegion to those rows, setGradientFill and fillPath do at one device
            pixel per unit. */
        void fillGlassRadial (const juce::ColourGradient& radialGradient, int y0, int y1);

        /** Ends the frame and, unless it was composed in the window's image, draws it into `g`
            at (0, 0). */
        void finish (juce::Graphics& g);

        /** Bytes held by the images and the mask. */
        size_t memoryBytes() const;

    private:
        juce::uint32* row (int y) const noexcept;

        juce::Image picture, opaquePicture, drawing;
        bool opaqueFrame = false, inPlace = false;
        std::optional<juce::Image::BitmapData> pixels;
        std::unique_ptr<juce::LowLevelGraphicsContext> layerRenderer;
        std::optional<juce::Graphics> layerGraphics;
        std::vector<juce::uint16> coverage; // per pixel, 0..256 (256: wholly inside)
        std::vector<juce::uint32> colours, tableWords;
        juce::HeapBlock<juce::PixelARGB> lookup;
        int width = 0, height = 0;
    };
} // namespace TulmaraTheme
