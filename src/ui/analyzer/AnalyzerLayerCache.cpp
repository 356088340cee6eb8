#include "ui/analyzer/AnalyzerLayerCache.h"

#include "ui/analyzer/AnalyzerCanvas.h"
#include "ui/theme/TextTrace.h"
#include "ui/theme/ThemeDrawing.h"

#include <cmath>
#include <cstring>

const juce::Image& AnalyzerLayerCache::background (const BackgroundKey& key, const std::function<void (juce::Graphics&)>& render,
                                                  int backdropKey, const std::function<void (juce::Image&)>& renderBackdrop)
{
    if (key.width <= 0 || key.height <= 0)
    {
        plain = withBackdrop = {};
        backgroundKey = {};
        return plain;
    }

    if (! (key == backgroundKey))
    {
        backgroundKey = key;
        plain = juce::Image (juce::Image::ARGB, (int) std::ceil ((float) key.width * key.scale),
                             (int) std::ceil ((float) key.height * key.scale), true, juce::SoftwareImageType());
        TulmaraTheme::TextTrace::ImageGraphics context (plain);
        auto& g = context.g;
        g.addTransform (juce::AffineTransform::scale (key.scale));
        render (g);
        hasBackdrop = false;
    }

    if (renderBackdrop == nullptr)
        return plain;

    if (! (hasBackdrop && backdropKey == withBackdropKey))
    {
        // Reuses the kept copy's pixels (a fresh image every few frames would fault in new pages).
        if (withBackdrop.getBounds() == plain.getBounds())
        {
            const juce::Image::BitmapData from (plain, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData to (withBackdrop, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < from.height; ++y)
                std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (from.width * from.pixelStride));
        }
        else
        {
            withBackdrop = plain.createCopy();
        }

        renderBackdrop (withBackdrop);
        hasBackdrop = true;
        withBackdropKey = backdropKey;
    }

    return withBackdrop;
}

void AnalyzerLayerCache::Layer::render (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& renderLayer,
                                        float newScale)
{
    tiles.clear();
    scale = newScale;

    if (area.isEmpty())
    {
        image = {};
        return;
    }

    // The physical pixels the area covers.
    const auto physical = (area.toFloat() * scale).getSmallestIntegerContainer();
    image = juce::Image (juce::Image::ARGB, physical.getWidth(), physical.getHeight(), true);

    {
        TulmaraTheme::TextTrace::ImageGraphics context (image);
        auto& g = context.g;
        g.addTransform (juce::AffineTransform::scale (scale).translated (-physical.getPosition().toFloat()));
        g.reduceClipRegion (area);
        renderLayer (g);
    }

    splitIntoTiles();
    image = {}; // the tiles hold copies of what they show

    for (auto& tile : tiles)
        tile.position += physical.getPosition();
}

void AnalyzerLayerCache::Layer::paint (juce::Graphics& g, AnalyzerCanvas* canvas, float newScale, bool changed,
                                       const std::function<juce::Rectangle<int>()>& area,
                                       const std::function<void (juce::Graphics&)>& renderLayer)
{
    if (! keepLayers)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area());
        renderLayer (g);
        return;
    }

    if (changed || newScale != scale)
        render (area(), renderLayer, newScale);

    draw (g, canvas);
}

void AnalyzerLayerCache::Layer::splitIntoTiles()
{
    // Narrow enough to follow a sloping curve, wide enough that the per-drawing overhead stays
    // small beside the pixels.
    constexpr int tileWidth = 32;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int x0 = 0; x0 < data.width; x0 += tileWidth)
    {
        const auto x1 = std::min (x0 + tileWidth, data.width);
        int left = x1, right = x0, top = data.height, bottom = 0;

        for (int y = 0; y < data.height; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                if (reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() == 0)
                    continue;

                left = std::min (left, x);
                right = std::max (right, x + 1);
                top = std::min (top, y);
                bottom = y + 1;
            }
        }

        if (left < right)
        {
            const juce::Rectangle<int> covered (left, top, right - left, bottom - top);
            // A compact copy: reading a narrow column of the wide image would touch a new page
            // at every row.
            tiles.push_back ({ covered.getPosition(), image.getClippedImage (covered).createCopy() });
        }
    }
}

void AnalyzerLayerCache::Layer::draw (juce::Graphics& g, AnalyzerCanvas* canvas) const
{
    if (canvas != nullptr && canvas->isDrawingInto (g))
    {
        jassert (scale == 1.0f);

        for (const auto& tile : tiles)
            canvas->drawImageAt (tile.image, tile.position.x, tile.position.y);

        return;
    }

    g.setOpacity (1.0f);

    for (const auto& tile : tiles)
    {
        if (scale == 1.0f)
            g.drawImageAt (tile.image, tile.position.x, tile.position.y);
        else // one kept pixel to one physical pixel where the context draws at the layer's scale
            g.drawImageTransformed (tile.image, juce::AffineTransform::translation (tile.position.toFloat()).scaled (1.0f / scale));
    }
}

void AnalyzerLayerCache::drawGlow (juce::Graphics& g, float cx, float cy, float radius, juce::Colour colour, float intensity,
                                   AnalyzerCanvas* canvas)
{
    const auto a = juce::jlimit (0.0f, 0.92f, intensity);

    if (radius <= 0.5f || a <= 0.004f)
        return;

    // Kept at full strength per radius and colour; the strength is applied as the opacity of the
    // drawing, so fading glows reuse one picture. Radii are kept in steps of a quarter pixel or
    // 2 % of the radius: a soft glow resized by that differs from an exact one by under one step
    // of 8-bit alpha.
    const auto step = std::max (0.25f, 0.02f * radius);
    const GlowKey key { (int) std::lround (4.0f * step * std::round (radius / step)), colour.getARGB() };
    auto found = glows.find (key);

    if (found == glows.end())
    {
        const auto r = (float) key.first / 4.0f;
        const auto size = (int) std::ceil (2.0f * r) + 2;

        if (glowPixels + size * size > maxGlowPixels)
        {
            glows.clear();
            glowPixels = 0;
        }

        juce::Image image (juce::Image::ARGB, size, size, true);
        {
            juce::Graphics ig (image);
            TulmaraTheme::fillRadialGlow (ig, 0.5f * (float) size, 0.5f * (float) size, r, colour, 0.92f);
        }

        glowPixels += size * size;
        found = glows.emplace (key, image).first;
    }

    const auto& image = found->second;
    const auto half = 0.5f * (float) image.getWidth();

    const auto x = (int) std::lround (cx - half), y = (int) std::lround (cy - half);

    if (canvas != nullptr && canvas->isDrawingInto (g))
    {
        // The opacity in the steps JUCE keeps it in.
        canvas->drawImageAt (image, x, y, juce::Colours::black.withAlpha (a / 0.92f).getAlpha(), g.getClipBounds());
        return;
    }

    // An untransformed image at a whole-pixel position is drawn without resampling.
    g.setOpacity (a / 0.92f);
    g.drawImageAt (image, x, y);
    g.setOpacity (1.0f);
}

void AnalyzerLayerCache::clear()
{
    backgroundKey = {};
    plain = withBackdrop = {};
    hasBackdrop = false;
    glows.clear();
    glowPixels = 0;
}
