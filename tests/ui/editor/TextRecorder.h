#pragma once

#include "ui/theme/TextTrace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

/** A graphics context that draws with JUCE's software renderer and records every text drawn
    through it: the glyphs' ink in device pixels, the font height, the box the text was laid out
    in and the clip in force. Texts drawn into kept images are recorded against the image, and
    follow it, moved and scaled, into the context the image is drawn into. */
namespace TextRecording
{
struct Run
{
    juce::String text; // as the window named it; empty for a text drawn without a box
    std::optional<juce::Rectangle<float>> box;
    float fontHeight = 1.0e9f;                  // the smallest the run's glyphs are drawn with
    std::vector<juce::Rectangle<float>> glyphs; // ink
    std::vector<int> glyphNumbers;
    juce::Rectangle<float> clip;
    bool outline = false;

    juce::Rectangle<float> ink() const
    {
        juce::Rectangle<float> r;

        for (const auto& g : glyphs)
            r = r.isEmpty() ? g : r.getUnion (g);

        return r;
    }
};

/** The runs drawn into one kept image, in its pixels. */
struct ImageRecord
{
    juce::Image pinned; // keeps the pixels, and with them the address, for the record's life
    const juce::uint8* base = nullptr;
    int lineStride = 0, pixelStride = 0, width = 0, height = 0;
    std::vector<Run> runs;
};

class Watcher;

inline float verticalScale (const juce::AffineTransform& t) { return std::hypot (t.mat01, t.mat11); }

/** The ink of a glyph of a typeface at height 1, kept per typeface and glyph (the typefaces are
    held, so that no other takes the address of one JUCE's cache lets go of). */
inline juce::Rectangle<float> unitGlyphBounds (const juce::Font& font, int glyph)
{
    // Looked up for every glyph of every paint: hashed, not ordered.
    struct KeyHash
    {
        size_t operator() (const std::pair<const void*, int>& k) const noexcept
        {
            return std::hash<const void*>() (k.first) ^ (std::hash<int>() (k.second) * 0x9e3779b97f4a7c15ull);
        }
    };

    static std::unordered_map<std::pair<const void*, int>, std::pair<juce::Typeface::Ptr, juce::Rectangle<float>>, KeyHash> cache;
    auto typeface = font.getTypefacePtr();
    const auto key = std::make_pair ((const void*) typeface.get(), glyph);

    if (const auto found = cache.find (key); found != cache.end())
        return found->second.second;

    juce::Path outline;
    typeface->getOutlineForGlyph (glyph, outline);
    return (cache[key] = { typeface, outline.getBounds() }).second;
}

class Recorder final : public juce::LowLevelGraphicsContext
{
public:
    /** With drawPixels false, the delegate keeps the state (transform, clip, font) but fills no
        pixel: for a window's context, whose pixels nothing reads back. */
    Recorder (std::unique_ptr<juce::LowLevelGraphicsContext> delegateToUse, std::vector<Run>& sinkToUse, Watcher& w,
              bool drawPixels = true)
        : delegate (std::move (delegateToUse)), sink (sinkToUse), watcher (w), draws (drawPixels)
    {
    }

    ~Recorder() override { closeUnboxed(); }

    /** A text of the window begins: what is drawn until end() is one run in `box`. */
    void begin (juce::StringRef text, juce::Rectangle<float> box, const juce::Font* outlineFont)
    {
        closeUnboxed();

        if (depth++ > 0)
            return; // a text inside a text: one run

        open.emplace();
        open->text = text.text;
        open->box = box.transformedBy (transform);
        open->clip = deviceClip();
        open->outline = outlineFont != nullptr;

        if (outlineFont != nullptr)
            outlineHeight = outlineFont->getHeight() * verticalScale (transform);
    }

    void end()
    {
        if (depth == 0 || --depth > 0)
            return;

        if (open.has_value() && ! open->glyphs.empty())
            sink.push_back (std::move (*open));

        open.reset();
    }

    //==============================================================================
    bool isVectorDevice() const override { return delegate->isVectorDevice(); }
    void setOrigin (juce::Point<int> o) override
    {
        other();
        transform = juce::AffineTransform::translation (o.toFloat()).followedBy (transform);
        delegate->setOrigin (o);
    }
    void addTransform (const juce::AffineTransform& t) override
    {
        other();
        transform = t.followedBy (transform);
        delegate->addTransform (t);
    }
    float getPhysicalPixelScaleFactor() override { return delegate->getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override
    {
        other();
        return delegate->clipToRectangle (r);
    }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override
    {
        other();
        return delegate->clipToRectangleList (r);
    }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override
    {
        other();
        delegate->excludeClipRectangle (r);
    }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        other();
        delegate->clipToPath (p, t);
    }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override
    {
        other();
        delegate->clipToImageAlpha (i, t);
    }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return delegate->clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return delegate->getClipBounds(); }
    bool isClipEmpty() const override { return delegate->isClipEmpty(); }
    void saveState() override
    {
        other();
        transforms.push_back (transform);
        delegate->saveState();
    }
    void restoreState() override
    {
        other();
        pop();
        delegate->restoreState();
    }
    void beginTransparencyLayer (float opacity) override
    {
        other();
        transforms.push_back (transform);
        delegate->beginTransparencyLayer (opacity);
    }
    void endTransparencyLayer() override
    {
        other();
        pop();
        delegate->endTransparencyLayer();
    }
    void setFill (const juce::FillType& f) override { delegate->setFill (f); }
    void setOpacity (float o) override { delegate->setOpacity (o); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { delegate->setInterpolationQuality (q); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        other();

        if (draws)
            delegate->fillRect (r, replace);
    }
    void fillRect (const juce::Rectangle<float>& r) override
    {
        other();

        if (draws)
            delegate->fillRect (r);
    }
    void fillRectList (const juce::RectangleList<float>& r) override
    {
        other();

        if (draws)
            delegate->fillRectList (r);
    }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        if (open.has_value() && open->outline)
        {
            open->glyphs.push_back (p.getBoundsTransformed (t.followedBy (transform)));
            open->glyphNumbers.push_back (-1);
            open->fontHeight = std::min (open->fontHeight, outlineHeight);
        }
        else
        {
            other();
        }

        if (draws)
            delegate->fillPath (p, t);
    }
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override;
    void drawLine (const juce::Line<float>& l) override
    {
        other();

        if (draws)
            delegate->drawLine (l);
    }
    void setFont (const juce::Font& f) override { delegate->setFont (f); }
    const juce::Font& getFont() override { return delegate->getFont(); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        const auto& font = delegate->getFont();
        const auto h = font.getHeight();
        const auto unit = unitGlyphBounds (font, glyph);

        if (! unit.isEmpty())
        {
            const auto toDevice = juce::AffineTransform::scale (h * font.getHorizontalScale(), h).followedBy (t).followedBy (transform);

            if (! open.has_value() && ! unboxed.has_value())
            {
                unboxed.emplace();
                unboxed->clip = deviceClip();
            }

            auto& run = open.has_value() ? *open : *unboxed;
            run.glyphs.push_back (unit.transformedBy (toDevice));
            run.glyphNumbers.push_back (glyph);
            run.fontHeight = std::min (run.fontHeight, h * verticalScale (t.followedBy (transform)));
        }

        if (draws)
            delegate->drawGlyph (glyph, t);
    }
    bool drawTextLayout (const juce::AttributedString& s, const juce::Rectangle<float>& r) override
    {
        return delegate->drawTextLayout (s, r);
    }

private:
    juce::Rectangle<float> deviceClip() const { return delegate->getClipBounds().toFloat().transformedBy (transform); }

    void pop()
    {
        if (! transforms.empty())
        {
            transform = transforms.back();
            transforms.pop_back();
        }
    }

    /** Anything drawn but a glyph ends a run of glyphs drawn without a box. */
    void other() { closeUnboxed(); }

    void closeUnboxed()
    {
        if (unboxed.has_value())
            sink.push_back (std::move (*unboxed));

        unboxed.reset();
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> delegate;
    std::vector<Run>& sink;
    Watcher& watcher;
    juce::AffineTransform transform;
    std::vector<juce::AffineTransform> transforms;
    std::optional<Run> open, unboxed;
    int depth = 0;
    float outlineHeight = 0.0f;
    const bool draws;
};

/** Installed as the window's text watcher for its life: records the texts drawn into kept images
    and notes any text drawn where it cannot follow it. */
class Watcher final : public TulmaraTheme::TextTrace::Watcher
{
public:
    Watcher() { TulmaraTheme::TextTrace::watcher = this; }
    ~Watcher() override { TulmaraTheme::TextTrace::watcher = nullptr; }

    std::unique_ptr<juce::LowLevelGraphicsContext> contextFor (const juce::Image& image) override
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        forgetDroppedImages();
        auto& record = images[pixels.data];
        record.pinned = image;
        record.base = pixels.data;
        record.lineStride = pixels.lineStride;
        record.pixelStride = pixels.pixelStride;
        record.width = pixels.width;
        record.height = pixels.height;
        record.runs.clear(); // a kept image is drawn afresh
        return std::make_unique<Recorder> (image.createLowLevelContext(), record.runs, *this, false);
    }

    void begin (juce::Graphics& g, juce::StringRef text, juce::Rectangle<float> box, const juce::Font* outlineFont) override
    {
        if (auto* recorder = dynamic_cast<Recorder*> (&g.getInternalContext()))
            recorder->begin (text, box, outlineFont);
        else
            unfollowed.add (text.text);
    }

    void end (juce::Graphics& g) override
    {
        if (auto* recorder = dynamic_cast<Recorder*> (&g.getInternalContext()))
            recorder->end();
    }

    /** The record of the kept image whose pixels hold `image`'s (the image itself or a part of
        it), and where `image` starts in it. */
    std::pair<const ImageRecord*, juce::Point<int>> find (const juce::Image& image) const
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        // The kept images' pixels never overlap: the one that can hold these starts at the
        // greatest address not above them.
        auto next = images.upper_bound (pixels.data);

        if (next == images.begin())
            return {nullptr, {}};

        const auto& record = std::prev (next)->second;
        const auto offset = pixels.data - record.base;

        if (offset >= 0 && offset < (std::ptrdiff_t) record.lineStride * record.height)
            return {&record, {(int) (offset % record.lineStride) / record.pixelStride, (int) (offset / record.lineStride)}};

        return {nullptr, {}};
    }

    juce::StringArray unfollowed; // texts drawn into a context that is not a recorder

private:
    /** Drops the records of images that only the records still hold (the window let them go),
        now and then, so that the records stay as many as the window keeps. */
    void forgetDroppedImages()
    {
        if (images.size() < 2 * keptAfterLastSweep + 64)
            return;

        for (auto it = images.begin(); it != images.end();)
            it = it->second.pinned.getReferenceCount() <= 1 ? images.erase (it) : std::next (it);

        keptAfterLastSweep = images.size();
    }

    std::map<const juce::uint8*, ImageRecord> images;
    size_t keptAfterLastSweep = 0;
};

inline void Recorder::drawImage (const juce::Image& image, const juce::AffineTransform& t)
{
    other();
    const auto [record, offset] = watcher.find (image);

    if (record != nullptr)
    {
        // The image is a part of the kept one: its runs move by the part's place, and the part
        // clips them.
        const auto part = juce::Rectangle<int> (offset.x, offset.y, image.getWidth(), image.getHeight()).toFloat();
        const auto toDevice = juce::AffineTransform::translation (-offset.toFloat()).followedBy (t).followedBy (transform);
        const auto clip = deviceClip();
        const auto scale = verticalScale (toDevice);

        for (const auto& run : record->runs)
        {
            if (! run.ink().intersects (part))
                continue;

            auto moved = run;
            moved.glyphs.clear();

            for (const auto& g : run.glyphs)
                moved.glyphs.push_back (g.transformedBy (toDevice));

            if (moved.box.has_value())
                moved.box = moved.box->transformedBy (toDevice);

            moved.clip = run.clip.getIntersection (part).transformedBy (toDevice).getIntersection (clip);
            moved.fontHeight = run.fontHeight * scale;
            sink.push_back (std::move (moved));
        }
    }

    if (draws)
        delegate->drawImage (image, t);
}
} // namespace TextRecording
