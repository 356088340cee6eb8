// The analyser's kept pictures must composite to exactly what drawing them whole gives.

#include "AnalyzerTestSupport.h"

#include "ui/analyzer/AnalyzerLayerCache.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    juce::Image backdrop (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF203040), 0.0f, 0.0f, juce::Colour (0xFF605040), 0.0f, (float) h, false));
        g.fillAll();
        return image;
    }

    struct LayerCase
    {
        const char* name;
        juce::Rectangle<int> area;
        std::function<void (juce::Graphics&)> draw;
    };
} // namespace

TEST (AnalyzerLayerCache, ALayerCompositesExactlyLikeItsWholeImage)
{
    constexpr int w = 300, h = 160;

    const LayerCase cases[] = {
        { "sloping glowing curve", { 10, 12, 270, 130 }, [] (juce::Graphics& g)
          {
              juce::Path curve;
              curve.startNewSubPath (15.0f, 120.0f);

              for (int i = 1; i <= 60; ++i)
                  curve.lineTo (15.0f + 4.3f * (float) i, 70.0f + 45.0f * std::sin (0.21f * (float) i));

              for (int pass = 6; pass >= 0; --pass)
              {
                  g.setColour (juce::Colour (0xFF30C0FF).withAlpha ((juce::uint8) (6 + 4 * (6 - pass))));
                  g.strokePath (curve, juce::PathStrokeType (2.0f + 3.0f * (float) pass));
              }
          } },
        { "dense translucent block", { 0, 0, 97, 61 }, [] (juce::Graphics& g)
          {
              g.setColour (juce::Colour (0x2440FF80));
              g.fillRect (0, 0, 97, 61);
          } },
        { "single pixels in the last column and row", { 40, 20, 65, 33 }, [] (juce::Graphics& g)
          {
              g.setColour (juce::Colour (0x80FFFFFF));
              g.fillRect (104, 20, 1, 1);
              g.fillRect (40, 52, 1, 1);
              g.fillRect (71, 37, 2, 2);
          } },
        { "empty layer", { 5, 5, 50, 50 }, [] (juce::Graphics&) {} },
        { "area reaching past the view", { 250, 100, 80, 80 }, [] (juce::Graphics& g)
          {
              g.setColour (juce::Colour (0x66FF4020));
              g.fillEllipse (255.0f, 105.0f, 70.0f, 70.0f);
          } },
    };

    for (const auto& layerCase : cases)
    {
        SCOPED_TRACE (layerCase.name);

        AnalyzerLayerCache::Layer layer;
        layer.render (layerCase.area, layerCase.draw);

        auto viaLayer = backdrop (w, h);
        {
            juce::Graphics g (viaLayer);
            g.setColour (juce::Colours::white.withAlpha (0.3f)); // a leftover colour must not fade the layer
            layer.draw (g);
        }

        juce::Image whole (juce::Image::ARGB, layerCase.area.getWidth(), layerCase.area.getHeight(), true);
        {
            juce::Graphics g (whole);
            g.setOrigin (-layerCase.area.getPosition());
            layerCase.draw (g);
        }

        auto reference = backdrop (w, h);
        {
            juce::Graphics g (reference);
            g.drawImageAt (whole, layerCase.area.getX(), layerCase.area.getY());
        }

        int differing = 0;
        const juce::Image::BitmapData a (viaLayer, juce::Image::BitmapData::readOnly), b (reference, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (a.getPixelColour (x, y) != b.getPixelColour (x, y))
                    ++differing;

        EXPECT_EQ (differing, 0);
    }
}

TEST (AnalyzerLayerCache, KeptMandalaGlowsMatchTheExactPicture)
{
    using namespace AnalyzerTestSupport;

    struct Case
    {
        int width, height;
        float glowIntensity;
    };

    // The default and the largest view; the default glow and the strongest.
    const Case cases[] = { { 922, 392, 1.0f }, { 922, 392, 2.0f }, { 1702, 932, 2.0f } };

    // Phases on a kept step (they lie 0.1 apart), just before and just past halfway to the next
    // (the farthest from a kept one), back again, and far on.
    const float phases[] = { 1.0f, 1.049f, 1.051f, 1.0f, 37.35f, 611.95f };

    for (const auto& c : cases)
    {
        ViewFixture f (c.width, c.height);
        f.setTheme (15);
        f.lookAndFeel.glowIntensity = c.glowIntensity;

        for (const auto phase : phases)
        {
            SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", glow " + juce::String (c.glowIntensity)
                          + ", phase " + juce::String (phase));
            f.view->mandalaPhase = phase;

            AnalyzerLayerCache::keepSlowPictures = false;
            const auto exact = f.render();
            AnalyzerLayerCache::keepSlowPictures = true;
            const auto kept = f.render();

            int largest = 0, overOneStep = 0;
            const juce::Image::BitmapData e (exact, juce::Image::BitmapData::readOnly), k (kept, juce::Image::BitmapData::readOnly);

            for (int y = 0; y < e.height; ++y)
                for (int x = 0; x < e.width; ++x)
                {
                    const auto d = pixelDistance (e.getPixelColour (x, y), k.getPixelColour (x, y));
                    largest = std::max (largest, d);
                    overOneStep += d > 1 ? 1 : 0;
                }

            // Each of the three stacked glows rounds to whole steps: where all three round the
            // other way, a pixel can land two steps off, in a few pixels in ten thousand (at most
            // 2.5 in ten thousand at a phase halfway between kept ones).
            EXPECT_LE (largest, 2);
            EXPECT_LT (overOneStep, exact.getWidth() * exact.getHeight() / 2000);
        }
    }
}
