#include "ui/analyzer/AnalyzerLayerCache.h"

#include "ui/theme/ThemeDrawing.h"

#include <cmath>

namespace
{
    // Rows at the top and bottom that the rounded panel leaves partly transparent.
    constexpr int cornerRows = 8;

    juce::Image renderInto (juce::Image::PixelFormat format, int width, int height, int originY,
                            const std::function<void (juce::Graphics&)>& render)
    {
        juce::Image image (format, width, height, true);
        juce::Graphics g (image);
        g.setOrigin (0, -originY);
        render (g);
        return image;
    }
} // namespace

void AnalyzerLayerCache::drawBackground (juce::Graphics& g, const BackgroundKey& key,
                                         const std::function<void (juce::Graphics&)>& render)
{
    const auto w = key.width, h = key.height;

    if (w <= 0 || h <= 0)
        return;

    const auto split = h > 2 * cornerRows + 1;

    if (! (key == backgroundKey))
    {
        backgroundKey = key;

        if (split)
        {
            top = renderInto (juce::Image::ARGB, w, cornerRows, 0, render);
            middle = renderInto (juce::Image::RGB, w, h - 2 * cornerRows, cornerRows, render);
            bottom = renderInto (juce::Image::ARGB, w, cornerRows, h - cornerRows, render);
            whole = {};
        }
        else
        {
            whole = renderInto (juce::Image::ARGB, w, h, 0, render);
            top = middle = bottom = {};
        }
    }

    // drawImageAt takes the current colour's alpha as the opacity.
    g.setOpacity (1.0f);

    if (split)
    {
        g.drawImageAt (top, 0, 0);
        g.drawImageAt (middle, 0, cornerRows);
        g.drawImageAt (bottom, 0, h - cornerRows);
    }
    else
    {
        g.drawImageAt (whole, 0, 0);
    }
}

void AnalyzerLayerCache::drawGlow (juce::Graphics& g, float cx, float cy, float radius, juce::Colour colour, float intensity)
{
    if (radius <= 0.5f || juce::jlimit (0.0f, 0.92f, intensity) <= 0.004f)
        return;

    // Radius in quarter pixels and intensity in 1/256 steps: close enough that a kept picture
    // looks the same as a fresh one, coarse enough that animated values reuse few pictures.
    const GlowKey key { (int) std::lround (radius * 4.0f), colour.getARGB(), (int) std::lround (intensity * 256.0f) };
    auto found = glows.find (key);

    if (found == glows.end())
    {
        if (glows.size() > 256)
            glows.clear();

        const auto r = (float) std::get<0> (key) / 4.0f;
        const auto size = (int) std::ceil (2.0f * r) + 2;
        juce::Image image (juce::Image::ARGB, size, size, true);
        {
            juce::Graphics ig (image);
            TulmaraTheme::fillRadialGlow (ig, 0.5f * (float) size, 0.5f * (float) size, r, colour,
                                          (float) std::get<2> (key) / 256.0f);
        }
        found = glows.emplace (key, image).first;
    }

    const auto& image = found->second;
    const auto half = 0.5f * (float) image.getWidth();
    // A whole-pixel position: a soft glow shifted by under half a pixel looks the same, and an
    // untransformed image is drawn without resampling.
    g.setOpacity (1.0f);
    g.drawImageAt (image, (int) std::lround (cx - half), (int) std::lround (cy - half));
}

void AnalyzerLayerCache::clear()
{
    backgroundKey = {};
    top = middle = bottom = whole = {};
    glows.clear();
}
