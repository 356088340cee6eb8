// The mandala's large glows are drawn into the kept backdrop by the analyser's own row loops;
// the picture must be the one JUCE draws for the theme's radial glow.

#include "AnalyzerTestSupport.h"

#include "ui/analyzer/AnalyzerLayerCache.h"
#include "ui/analyzer/AnalyzerRadialGlow.h"
#include "ui/theme/ThemeDrawing.h"

#include <cmath>

using namespace AnalyzerTestSupport;

namespace
{
    // A backdrop with every channel varying: a diagonal gradient from opaque dark blue to a
    // translucent warm colour, so that the blend's keep-factor meets all kinds of pixels.
    juce::Image gradientBackdrop (int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0B1430), 0.0f, 0.0f, juce::Colour (0x60E07020), (float) width,
                                                 (float) height, false));
        g.fillAll();
        return image;
    }
} // namespace

// Each case draws the glow twice over the same backdrop: once through juce::Graphics with the
// case's clip, and once through the analyser's row fill given that clip directly. The two results
// must match byte for byte.
TEST (AnalyzerRadialGlow, DrawsWhatJuceDrawsForTheThemesGlow)
{
    struct Case
    {
        const char* name;
        float cx, cy, radius;
        juce::uint32 colour;
        float intensity;
        juce::Rectangle<int> clip;
        // Whether the glow changes any backdrop pixel at all.
        bool draws;
    };

    // The odd sizes and the inner clip keep the image and clip edges off round numbers.
    constexpr int width = 181, height = 127;
    const juce::Rectangle<int> whole (0, 0, width, height), inner (23, 17, 131, 88);

    const Case cases[] = {
        { "centre inside, medium", 90.0f, 63.0f, 40.0f, 0xFFFF8020, 0.5f, whole, true },
        { "centre off the pixel grid", 71.25f, 48.75f, 33.3f, 0xFF20C0FF, 0.3f, whole, true },
        { "centre on a pixel's middle", 60.5f, 60.5f, 27.5f, 0xFFE040FF, 0.7f, inner, true },
        { "larger than the image, at the cap", 90.0f, 63.0f, 300.0f, 0xFFFFFFFF, 0.92f, whole, true },
        { "beyond the cap", 88.6f, 61.2f, 150.0f, 0xFF40FF80, 1.7f, inner, true },
        { "larger than the clip", 97.3f, 55.1f, 70.0f, 0xFF8040FF, 0.2f, inner, true },
        { "centre on the clip's left edge", 23.0f, 60.0f, 50.0f, 0xFFFF2050, 0.6f, inner, true },
        { "centre on the clip's bottom edge", 100.0f, 105.0f, 45.0f, 0xFF00FFFF, 0.45f, inner, true },
        { "centre left of the clip", -7.0f, 50.0f, 60.0f, 0xFFFFD000, 0.8f, inner, true },
        { "centre outside the image", 210.0f, -30.0f, 120.0f, 0xFF3070FF, 0.9f, whole, true },
        { "small", 40.3f, 30.6f, 2.3f, 0xFFFFFFFF, 0.92f, whole, true },
        { "about a pixel", 50.0f, 50.0f, 1.3f, 0xFFFF0000, 0.92f, whole, true },
        { "faint", 90.0f, 63.0f, 80.0f, 0xFFFFFFFF, 0.012f, whole, true },
        { "translucent colour", 120.0f, 70.0f, 55.0f, 0x80FF8000, 0.9f, whole, true },
        { "clip away from the glow", 20.0f, 20.0f, 15.0f, 0xFFFF8020, 0.5f, { 100, 80, 40, 30 }, false },
        { "too small to draw", 50.0f, 50.0f, 0.5f, 0xFFFF8020, 0.9f, whole, false },
        { "too faint to draw", 50.0f, 50.0f, 40.0f, 0xFFFF8020, 0.004f, whole, false },
    };

    // The backdrop is built once, and every case works on its own copies, so no case sees
    // another's drawing.
    const auto backdrop = gradientBackdrop (width, height);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        auto byJuce = backdrop.createCopy();
        {
            juce::Graphics g (byJuce);
            g.reduceClipRegion (c.clip);
            TulmaraTheme::fillRadialGlow (g, c.cx, c.cy, c.radius, juce::Colour (c.colour), c.intensity);
        }

        auto byRows = backdrop.createCopy();
        AnalyzerRadialGlow::fill (byRows, c.clip, c.cx, c.cy, c.radius, juce::Colour (c.colour), c.intensity);

        // The comparison is on the stored premultiplied bytes with zero tolerance, so even a
        // one-step rounding difference in any channel fails.
        const auto d = compareStored (byRows, byJuce);
        EXPECT_EQ (d.largest, 0);
        EXPECT_EQ (d.differing, 0);
        // Comparing the JUCE picture with the untouched backdrop shows whether anything was drawn.
        // A clip away from the glow, a 0.5 px radius and an intensity of 0.004 must leave every
        // pixel unchanged.
        EXPECT_EQ (compareStored (byJuce, backdrop).differing > 0, c.draws);
    }
}

// At several sizes and glow strengths, the view rendered with kept slow pictures must equal the
// view rendered without them.
TEST (AnalyzerRadialGlow, KeptMandalaGlowsOnTheirStepsAreTheExactPicture)
{
    struct Case
    {
        int width, height;
        float glowIntensity;
    };

    // The smallest, default and largest views; the default glow and the strongest.
    const Case cases[] = { { 642, 232, 1.0f }, { 922, 392, 2.0f }, { 1702, 932, 1.0f } };

    for (const auto& c : cases)
    {
        ViewFixture f (c.width, c.height);
        f.setTheme (15);
        f.lookAndFeel.glowIntensity = c.glowIntensity;

        // Phases the kept glows are drawn at (0.1 apart): both pictures show the same glows.
        for (const int step : { 0, 7, 10, 25, 373 })
        {
            SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", glow " + juce::String (c.glowIntensity)
                          + ", step " + juce::String (step));
            // The phase is 0.1 per step, so step 373 gives 37.3.
            f.view->mandalaPhase = 0.1f * (float) step;

            // keepSlowPictures is a static switch. Setting it false renders the exact picture,
            // setting it true renders through the kept layers, and it is left true after each
            // step.
            AnalyzerLayerCache::keepSlowPictures = false;
            const auto exact = f.render();
            AnalyzerLayerCache::keepSlowPictures = true;
            const auto kept = f.render();

            EXPECT_EQ (compareStored (kept, exact).differing, 0);
        }
    }
}
