// Cost of painting the whole analyser view into an image at the editor's default size (922 x 392)
// and at its largest (1702 x 932), per theme style, with live jagged curves, a suppression
// curtain, twelve nodes (one selected, one hovered), eight held markers and the pointer readouts.
// BM_FillViewImage, a plain fill of an image of the same size, is the baseline that turns the
// figures into ratios which survive a noisy machine. The phase advances by one 60 Hz frame's turn
// per paint, so the mandala's kept glows are redrawn as often as on screen (every 7th frame);
// BM_PaintMandalaGlowsRedrawn turns it a whole kept step per paint: the dearest single frame.
// haloBytes: the memory the curtain's one-pass halo keeps between paints.

#include "processor/TulmaraAudioProcessor.h"
#include "ui/analyzer/AnalyzerView.h"
#include "ui/theme/HardwareLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
    using namespace TulmaraTheme;

    const juce::Point<int> sizes[] = { { 922, 392 }, { 1702, 932 } };

    // One theme per drawing style (standard dark, standard light, carbon weave, liquid glass, ice,
    // mandala) at both sizes; visual load 2 (ADAPTIVE, the default) and 1 (ULTRA, the widest glow).
    void themesAndSizes (benchmark::internal::Benchmark* b)
    {
        for (const int size : { 0, 1 })
        {
            for (const int theme : { 0, 2, 12, 13, 14, 15 })
                b->Args ({ theme, size, 2 });

            b->Args ({ 15, size, 1 });
        }
    }

    struct Scene
    {
        Scene (int theme, juce::Point<int> size, int visualLoad)
        {
            lookAndFeel.applyTheme (theme, getTheme (theme).colour (accent));
            view.setLookAndFeel (&lookAndFeel);
            view.setSize (size.x, size.y);

            auto settings = processor.userSettings;
            settings.visualLoad = visualLoad;
            settings.sub500AdaptiveFocus = false;
            processor.applySettings (settings);

            for (int i = 0; i < numEqNodes; ++i)
            {
                const auto type = i == 0 ? EqNodeType::lowCut : (i == 3 ? EqNodeType::highShelf : EqNodeType::bell);
                const auto freq = 40.0f * std::pow (2.0f, 0.8f * (float) i);
                processor.setEqNode (i, makeActiveEqNode (type, freq, (i % 2 == 0 ? -1.0f : 1.0f) * (2.0f + (float) (i % 5)),
                                                          0.8f + 0.3f * (float) (i % 4)), false);
            }

            juce::Random random (5);

            for (int j = 0; j < AnalyzerFrame::numPoints; ++j)
            {
                const auto shape = -38.0f + 14.0f * std::sin (0.11f * (float) j) - 0.12f * (float) j;
                view.displayFrame.inputDb[j] = shape + 7.0f * random.nextFloat();
                view.displayFrame.outputDb[j] = shape - 4.0f + 6.0f * random.nextFloat();
                view.peakTraceDb[j] = view.displayFrame.outputDb[j] + 3.0f;
                view.displayFrame.reductionDb[j] = std::max (0.0f, 5.0f * std::sin (0.07f * (float) j) + 3.0f * random.nextFloat());
            }

            for (int m = 0; m < 8; ++m)
                view.detectionSlots[m] = { true, 150.0f * std::pow (2.0f, 0.85f * (float) m), -20.0f - 4.0f * (float) m,
                                           0.2f + 0.1f * (float) m, 0.6f + 0.2f * (float) m };

            view.selectedNode = 5;
            view.hoverNode = 8;
            view.hoverHandle = NodeHandle::body;
            view.lastMousePos = view.getPlotArea().getRelativePoint (0.6f, 0.4f);
            view.mouseInPlot = true;
        }

        ~Scene() { view.setLookAndFeel (nullptr); }

        TulmaraAudioProcessor processor;
        HardwareLookAndFeel lookAndFeel;
        SpectralAnalyzerView view { processor };
    };

    void BM_FillViewImage (benchmark::State& state)
    {
        const auto size = sizes[state.range (0)];
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        juce::Graphics g (image);

        for (auto _ : state)
        {
            g.fillAll (juce::Colour (0xFF111317));
            benchmark::ClobberMemory();
        }
    }

    void BM_PaintAnalyzer (benchmark::State& state)
    {
        const auto size = sizes[state.range (1)];
        Scene scene ((int) state.range (0), size, (int) state.range (2));
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        juce::Graphics g (image);

        // The first paint after a resize or a change of theme builds the kept layers; the figure
        // is that of the frames after it.
        scene.view.paintEntireComponent (g, false);

        for (auto _ : state)
        {
            scene.view.mandalaPhase += 0.015f; // one frame's turn
            scene.view.paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }

        state.counters["haloBytes"] = (double) scene.view.curtainHaloBytes();
    }

    void BM_PaintMandalaGlowsRedrawn (benchmark::State& state)
    {
        const auto size = sizes[state.range (0)];
        Scene scene (15, size, 2);
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        juce::Graphics g (image);
        scene.view.paintEntireComponent (g, false);

        for (auto _ : state)
        {
            scene.view.mandalaPhase += 0.1f;
            scene.view.paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }
    }
} // namespace

BENCHMARK (BM_FillViewImage)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintAnalyzer)->Apply (themesAndSizes)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintMandalaGlowsRedrawn)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // The typeface table is resolved against the installed fonts once per process; keep that
    // one-time scan out of the first measured paint.
    TulmaraTheme::getResolvedFamily (0);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
