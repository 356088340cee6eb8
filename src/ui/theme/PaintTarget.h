#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

/** The window's own image, for a view that composes its picture itself.

    JUCE hands a component's paint a graphics context, never the image behind it, so a view that
    composes its picture in its own pixel loops (the analyser) would have to copy the finished
    picture into the context at every paint. A window's peer asks the look-and-feel of its
    component for the context it paints with; the contexts made here are JUCE's software
    renderer, only able to say which image they draw into and where, so that such a view can
    compose its picture right in the window's image.

    Message thread only.
*/
namespace PaintTarget
{
    /** JUCE's software renderer for a window's image, as LookAndFeel::createGraphicsContext
        makes it. */
    std::unique_ptr<juce::LowLevelGraphicsContext> createContext (const juce::Image& image, juce::Point<int> origin,
                                                                  const juce::RectangleList<int>& clip);

    /** The image a context draws into, and where the context's (0, 0) lies in it. */
    struct Pixels
    {
        juce::Image image;
        juce::Point<int> origin;
    };

    /** Where `g` puts its pixels: only for a context made by createContext that draws into an
        ARGB image, one pixel per unit, with no transform but a move. */
    std::optional<Pixels> find (juce::Graphics& g);

    /** The part of the window's image under `area` (in `g`'s coordinates), when `g` is a context
        find() answers for and its image holds all of `area`. */
    std::optional<juce::Image> imageUnder (juce::Graphics& g, juce::Rectangle<int> area);

    /** JUCE's default look-and-feel, with the context above. An editor installs it as the
        default while it is open, so that a window it does not own (a host's, the standalone
        program's) paints with that context; it changes nothing else that is drawn. */
    class DefaultLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image& image, juce::Point<int> origin,
                                                                              const juce::RectangleList<int>& clip) override
        {
            return createContext (image, origin, clip);
        }
    };
} // namespace PaintTarget
