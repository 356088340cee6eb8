// Cost of the suppression curtain's one-pass halo, drawn through the analyser's canvas at the
// window's steady-frame size: a curve of 128 straight segments across an 866 px plot, as live
// audio leaves it (flat steps at the low end, jagged in the middle, a block of resonances cut
// to the top), at the default visual load. BM_CurtainHalo/1 draws it straight into an image
// instead, as a small repaint does.

#include "ui/analyzer/AnalyzerCanvas.h"
#include "ui/analyzer/AnalyzerGlowHalo.h"

#include <benchmark/benchmark.h>

namespace
{
    const juce::Rectangle<int> bounds { 0, 0, 912, 380 }, plot { 46, 33, 866, 302 };

    juce::Path liveCurve()
    {
        juce::Random random (7);
        juce::Point<float> points[AnalyzerFrame::numPoints];

        for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
        {
            const auto y = j < 40 ? 320.0f - 20.0f * (float) (j / 10) : (j >= 84 && j < 95 ? 32.0f + 30.0f * random.nextFloat()
                                                                                            : 200.0f + 85.0f * random.nextFloat());
            points[j] = { (float) plot.getX() + (float) plot.getWidth() * (float) j / 127.0f, y };
        }

        juce::Path path;
        AnalyzerPaths::buildSmoothPath (path, points, 0.0f);
        return path;
    }

    // The halo is drawn over and over into one picture: the blending costs the same whatever the
    // pixels below.
    void BM_CurtainHalo (benchmark::State& state)
    {
        const auto path = liveCurve();
        const auto halo = AnalyzerPaths::glowHalo (1.0f, 2, 1.85f);
        const juce::Colour colour (0xFF00E5FF);
        const auto clip = plot.withTrimmedTop (1);
        juce::Image picture (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics direct (picture);
        direct.reduceClipRegion (clip);
        AnalyzerCanvas canvas;
        auto& inCanvas = canvas.begin (picture, bounds, direct);
        inCanvas.reduceClipRegion (clip);
        AnalyzerGlowHalo glow;

        for (auto _ : state)
        {
            if (state.range (0) == 0)
                glow.draw (inCanvas, path, colour, halo, clip, &canvas);
            else
                glow.draw (direct, path, colour, halo, clip);

            benchmark::ClobberMemory();
        }

        canvas.finish (direct);
    }
} // namespace

BENCHMARK (BM_CurtainHalo)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK_MAIN();
