// Drawing cost of the look and feel's widgets, each drawn into an image of the editor's default
// size (1140 x 660) the way a component repaint would draw it: origin moved to the widget and
// clipped to what it repaints. BM_FillEditorImage is the baseline that turns the figures into
// ratios which survive a noisy machine.
//
// The live frame is what the editor's frame loop repaints every frame while audio plays: the
// input and output meters, the gain-reduction meter, the wordmark and the logo, at the sizes and
// places the window gives them at 1140 x 660, fed and animated as the frame loop does at 120 Hz.
// The run ends with one line, "live frame: <ms> ms (<ratio>x fill)", from the medians when the
// run has repetitions.

#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/LogoButton.h"
#include "ui/theme/TulmaraWordmark.h"
#include "ui/theme/VerticalLedMeter.h"

#include <iostream>
#include <map>

#include <benchmark/benchmark.h>

namespace
{
    using namespace TulmaraTheme;

    constexpr int editorWidth = 1140;
    constexpr int editorHeight = 660;

    // One theme per drawing style: standard dark, standard light, carbon weave, liquid glass, ice, mandala.
    void themeStyles (benchmark::internal::Benchmark* b)
    {
        for (const int theme : { 0, 2, 12, 13, 14, 15 })
            b->Arg (theme);
    }

    struct Canvas
    {
        juce::Image image { juce::Image::ARGB, editorWidth, editorHeight, true };
        juce::Graphics g { image };
    };

    void paintAt (juce::Graphics& g, juce::Rectangle<int> bounds, const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (bounds.getPosition());
        g.reduceClipRegion (0, 0, bounds.getWidth(), bounds.getHeight());
        paint (g);
    }

    void BM_FillEditorImage (benchmark::State& state)
    {
        Canvas canvas;

        for (auto _ : state)
        {
            canvas.g.fillAll (juce::Colour (0xFF111317));
            benchmark::ClobberMemory();
        }
    }

    void BM_Knob (benchmark::State& state)
    {
        Canvas canvas;
        HardwareLookAndFeel lf;
        lf.applyTheme ((int) state.range (0), getThemeTable()[(size_t) state.range (0)].colour (accent));

        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setColour (juce::Slider::rotarySliderFillColourId, lf.glowColor);

        for (auto _ : state)
        {
            paintAt (canvas.g, { 530, 500, 78, 78 }, [&] (juce::Graphics& g)
                     { lf.drawRotarySlider (g, 0, 0, 78, 78, 0.65f, juce::MathConstants<float>::pi * 1.2f,
                                            juce::MathConstants<float>::pi * 2.8f, knob); });
            benchmark::ClobberMemory();
        }
    }

    // The five widgets the frame loop repaints, placed as in the window at its default size.
    struct LiveWindow
    {
        explicit LiveWindow (int themeIndex)
        {
            lf.applyTheme (themeIndex, getThemeTable()[(size_t) themeIndex].colour (accent));
            window.setLookAndFeel (&lf);
            window.setBounds (0, 0, editorWidth, editorHeight);

            wordmark.setBounds (38, 12, 122, 35);
            logo.setBounds (166, 15, 138, 28);
            inMeter.setBounds (983, 118, 28, 364);
            grMeter.setBounds (1032, 118, 26, 364);
            outMeter.setBounds (1062, 118, 28, 364);

            for (auto* c : std::initializer_list<juce::Component*> { &wordmark, &logo, &inMeter, &grMeter, &outMeter })
                window.addAndMakeVisible (c);

            for (auto* m : { &inMeter, &grMeter, &outMeter })
                m->setClock ([this] { return nowMs; });

            for (int i = 0; i < 240; ++i)
                advance();
        }

        ~LiveWindow() { window.setLookAndFeel (nullptr); }

        // One frame of the frame loop: feeds (levels around 0.8 and 0.6, which light 116 and
        // 111 of 120 segments, and about 9 dB of reduction), then the animation steps.
        void advance()
        {
            const auto dt = 1.0f / 120.0f;
            nowMs += 1000.0 * dt;
            ++frame;
            const auto wobble = 0.04f * std::sin (0.37f * (float) frame);
            inMeter.setLevels (0.8f + wobble, 0.6f - wobble);
            outMeter.setLevels (0.78f - wobble, 0.62f + wobble);
            grMeter.setReduction (9.0f + 20.0f * wobble);
            inMeter.tick (2.35f * dt);
            grMeter.tick (2.6f * dt);
            outMeter.tick (2.35f * dt);
            brandPhase += 1.9f * dt;
            wordmark.wordmarkPhase = brandPhase;
            logo.logoPhase = brandPhase;
        }

        // What each widget repaints: the meters their bounds, the brand widgets everything their
        // glows reach (they paint unclipped).
        static void paintWidget (juce::Graphics& g, juce::Component& c, juce::Rectangle<int> area, bool plain)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (c.getPosition());
            g.reduceClipRegion (area);

            if (! plain)
                c.paint (g);
            else if (auto* meter = dynamic_cast<VerticalLedMeter*> (&c))
                meter->paintWithoutCache (g);
            else if (auto* mark = dynamic_cast<CorvanthBrand::TulmaraWordmark*> (&c))
                mark->paintWithoutCache (g);
            else if (auto* sigil = dynamic_cast<CorvanthBrand::LogoButton*> (&c))
                sigil->paintWithoutCache (g);
        }

        void paintFrame (juce::Graphics& g, bool plain)
        {
            for (auto* m : { &inMeter, &grMeter, &outMeter })
                paintWidget (g, *m, m->getLocalBounds(), plain);

            paintWidget (g, wordmark, wordmark.getPaintedArea(), plain);
            paintWidget (g, logo, logo.getPaintedArea(), plain);
        }

        size_t cacheBytes() const
        {
            return inMeter.getCacheMemoryBytes() + grMeter.getCacheMemoryBytes() + outMeter.getCacheMemoryBytes()
                 + wordmark.getCacheMemoryBytes() + logo.getCacheMemoryBytes();
        }

        // The window's surface, which the opaque meters keep behind them.
        struct Window : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF16181D)); }
        };

        HardwareLookAndFeel lf;
        Window window;
        CorvanthBrand::TulmaraWordmark wordmark;
        CorvanthBrand::LogoButton logo;
        VerticalLedMeter inMeter { VerticalLedMeter::level, "IN" };
        VerticalLedMeter grMeter { VerticalLedMeter::gainReduction, "GR" };
        VerticalLedMeter outMeter { VerticalLedMeter::level, "OUT" };
        double nowMs = 1000.0;
        float brandPhase = 0.0f;
        int frame = 0;
    };

    size_t cacheBytesPerWindow = 0;
    juce::String cacheBreakdown;

    // All five widgets, one frame each iteration. Arg 1 selects the plain drawing without caches.
    void BM_LiveFrame (benchmark::State& state)
    {
        Canvas canvas;
        LiveWindow live ((int) state.range (0));
        const auto plain = state.range (1) != 0;

        // One whole breathing cycle first, so that every cached level exists, as after a few
        // seconds in the window.
        for (int i = 0; i < 600 && ! plain; ++i)
        {
            live.advance();
            live.paintFrame (canvas.g, false);
        }

        for (auto _ : state)
        {
            live.advance();
            live.paintFrame (canvas.g, plain);
            benchmark::ClobberMemory();
        }

        if (! plain && live.cacheBytes() > cacheBytesPerWindow)
        {
            cacheBytesPerWindow = live.cacheBytes();
            cacheBreakdown = "meters " + juce::String ((double) (live.inMeter.getCacheMemoryBytes() + live.grMeter.getCacheMemoryBytes()
                                                                 + live.outMeter.getCacheMemoryBytes()) / 1024.0, 1)
                           + " KB, wordmark " + juce::String ((double) live.wordmark.getCacheMemoryBytes() / 1024.0, 1)
                           + " KB, logo " + juce::String ((double) live.logo.getCacheMemoryBytes() / 1024.0, 1) + " KB";
        }

        state.counters["cacheKB"] = (double) live.cacheBytes() / 1024.0;
    }

    // One widget of the live frame at a time (0 input meter, 1 gain-reduction meter, 2 wordmark,
    // 3 logo), in a theme.
    void BM_LiveWidget (benchmark::State& state)
    {
        Canvas canvas;
        LiveWindow live ((int) state.range (1));
        const auto which = (int) state.range (0);

        for (int i = 0; i < 600; ++i)
        {
            live.advance();
            live.paintFrame (canvas.g, false);
        }

        for (auto _ : state)
        {
            live.advance();

            switch (which)
            {
                case 0:  LiveWindow::paintWidget (canvas.g, live.inMeter, live.inMeter.getLocalBounds(), false); break;
                case 1:  LiveWindow::paintWidget (canvas.g, live.grMeter, live.grMeter.getLocalBounds(), false); break;
                case 2:  LiveWindow::paintWidget (canvas.g, live.wordmark, live.wordmark.getPaintedArea(), false); break;
                default: LiveWindow::paintWidget (canvas.g, live.logo, live.logo.getPaintedArea(), false); break;
            }

            benchmark::ClobberMemory();
        }
    }

    void BM_Button (benchmark::State& state)
    {
        Canvas canvas;
        HardwareLookAndFeel lf;
        lf.applyTheme ((int) state.range (0), getThemeTable()[(size_t) state.range (0)].colour (accent));

        juce::TextButton button ("auto");
        button.setLookAndFeel (&lf);
        button.setSize (64, 24);
        button.setToggleState (true, juce::dontSendNotification);

        for (auto _ : state)
        {
            paintAt (canvas.g, { 600, 20, 64, 24 }, [&] (juce::Graphics& g)
                     {
                         lf.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), false, false);
                         lf.drawButtonText (g, button, false, false);
                     });
            benchmark::ClobberMemory();
        }

        button.setLookAndFeel (nullptr);
    }
} // namespace

BENCHMARK (BM_FillEditorImage)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Knob)->Apply (themeStyles)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LiveFrame)->ArgsProduct ({ { 0, 2, 12, 13, 14, 15 }, { 0 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LiveFrame)->Args ({ 0, 1 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LiveWidget)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 12 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Button)->Apply (themeStyles)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // The typeface table is resolved against the installed fonts once per process; keep that
    // one-time scan out of the first measured paint.
    TulmaraTheme::getResolvedFamily (0);

    // One second of live frames before anything is timed, so that the first benchmark does not
    // pay for the process's first paints (glyph and typeface caches, the processor's clock).
    {
        Canvas canvas;
        LiveWindow warmUp (0);

        for (int i = 0; i < 120; ++i)
        {
            warmUp.advance();
            warmUp.paintFrame (canvas.g, i % 2 == 0);
        }
    }

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // Keeps each run's time (the median when there are repetitions) for the closing line.
    struct Collector : benchmark::ConsoleReporter
    {
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                const auto name = run.benchmark_name();
                const auto isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";

                if (run.run_type == Run::RT_Iteration || isMedian)
                {
                    const auto base = isMedian ? name.substr (0, name.rfind ("_median")) : name;

                    if (isMedian || medians.count (base) == 0)
                        microseconds[base] = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1000.0 : 1.0);

                    if (isMedian)
                        medians[base] = true;
                }
            }
        }

        std::map<std::string, double> microseconds;
        std::map<std::string, bool> medians;
    } collector;

    benchmark::RunSpecifiedBenchmarks (&collector);
    benchmark::Shutdown();

    const auto fill = collector.microseconds.find ("BM_FillEditorImage");
    const auto frame = collector.microseconds.find ("BM_LiveFrame/0/0");

    if (fill != collector.microseconds.end() && frame != collector.microseconds.end() && fill->second > 0.0)
    {
        std::cout << "cache memory per window: " << (double) cacheBytesPerWindow / 1024.0 << " KB (" << cacheBreakdown << ")\n";
        std::cout << "live frame: " << juce::String (frame->second / 1000.0, 3) << " ms ("
                  << juce::String (frame->second / fill->second, 2) << "x fill)" << std::endl;
    }

    return 0;
}
