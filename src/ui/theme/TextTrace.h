#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** Where the window's texts go, for a watcher that wants to see every one of them (a test that
    measures them).

    JUCE's contexts see glyphs but not the box a text was laid out in, and a text drawn into a
    kept image or as a filled outline reaches the window's context as pixels. So the window draws
    its texts through the helpers here, which tell the watcher the box of each text, and makes the
    contexts of its kept images with imageContext, which lets the watcher follow a text from an
    image into the window. With no watcher (always, outside tests) the helpers only draw: the cost
    is one pointer test. Message thread only.
*/
namespace TulmaraTheme::TextTrace
{
class Watcher
{
public:
    virtual ~Watcher() = default;

    /** The context to draw into a kept image with. */
    virtual std::unique_ptr<juce::LowLevelGraphicsContext> contextFor (const juce::Image&) = 0;

    /** A text is about to be drawn through `g` in `box` (in g's coordinates): as glyphs, or,
        with `outlineFont`, as the filled outlines of that font's glyphs. */
    virtual void begin (juce::Graphics& g, juce::StringRef text, juce::Rectangle<float> box, const juce::Font* outlineFont) = 0;

    /** The text begun last through `g` is drawn. */
    virtual void end (juce::Graphics& g) = 0;
};

/** The watcher, if any. */
inline Watcher* watcher = nullptr;

/** Marks what is drawn through `g` during its life as one text laid out in `box`. */
class Run
{
public:
    Run (juce::Graphics& graphics, juce::StringRef text, juce::Rectangle<float> box, const juce::Font* outlineFont = nullptr)
        : g (graphics)
    {
        if (watcher != nullptr)
            watcher->begin (g, text, box, outlineFont);
    }

    ~Run()
    {
        if (watcher != nullptr)
            watcher->end (g);
    }

    Run (const Run&) = delete;
    Run& operator= (const Run&) = delete;

private:
    juce::Graphics& g;
};

/** The context a kept image is drawn with: the image's own, or the watcher's. */
inline std::unique_ptr<juce::LowLevelGraphicsContext> imageContext (const juce::Image& image)
{
    return watcher != nullptr ? watcher->contextFor (image) : image.createLowLevelContext();
}

/** Graphics::drawText, seen by the watcher. */
inline void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, bool useEllipsesIfTooBig)
{
    const Run run (g, text, area);
    g.drawText (text, area, justification, useEllipsesIfTooBig);
}

inline void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                      juce::Justification justification, bool useEllipsesIfTooBig)
{
    drawText (g, text, area.toFloat(), justification, useEllipsesIfTooBig);
}

/** Graphics::drawFittedText, seen by the watcher. */
inline void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                            juce::Justification justification, int maximumLines, float minimumHorizontalScale)
{
    const Run run (g, text, area.toFloat());
    g.drawFittedText (text, area, justification, maximumLines, minimumHorizontalScale);
}

/** A graphics context on a kept image, made by imageContext. */
struct ImageGraphics
{
    explicit ImageGraphics (const juce::Image& image) : context (imageContext (image)), g (*context) {}

    std::unique_ptr<juce::LowLevelGraphicsContext> context;
    juce::Graphics g;
};
} // namespace TulmaraTheme::TextTrace
