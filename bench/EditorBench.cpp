// Cost of the product's window: a whole-window paint (the cached background plus the live
// surface and every child) at the default and largest sizes per theme style, a rebuild of the
// background cache, one steady frame with the engine running on noise with a resonance (the frame
// loop plus painting what it marked dirty, through a real window), and the memory one open window
// adds. Each timing also reports its ratio to a plain fill of the same image, measured in the
// same run ("xFill"), so that figures survive a noisy machine.
//
// The steady-frame and memory runs need an X display (editor_bench_xvfb.sh); without one they skip.

#include "processor/ParameterLayout.h"
#include "processor/TulmaraAudioProcessor.h"
#include "ui/editor/EditorBackground.h"
#include "ui/editor/TulmaraAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <thread>

namespace juce
{
    // JUCE's own step of its message loop (juce_events, Linux): lets a benchmark take the X
    // server's replies between frames without a modal loop.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
    void takePendingMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    // One theme per drawing style: standard, carbon weave, liquid glass, ice, mandala.
    constexpr int styleThemes[] = { 0, 12, 13, 14, 15 };

    void sizesAndStyles (benchmark::internal::Benchmark* b)
    {
        for (const auto& [w, h] : { std::pair { 1140, 660 }, std::pair { 1920, 1200 } })
            for (const int theme : styleThemes)
                b->Args ({ w, h, theme });
    }

    /** Seconds per plain fill of an image of this size, measured now. */
    double plainFillSeconds (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black); // touches every page before the timing
        constexpr int rounds = 50;
        const auto start = std::chrono::steady_clock::now();

        for (int i = 0; i < rounds; ++i)
        {
            g.fillAll (juce::Colour ((juce::uint8) i, 0x13, 0x17));
            benchmark::ClobberMemory();
        }

        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / rounds;
    }

    void reportRatio (benchmark::State& state, double seconds, int w, int h)
    {
        state.counters["xFill"] = seconds / plainFillSeconds (w, h);
    }

    struct Timer
    {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        double total = 0.0;
        void lap() { total += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(); }
    };

    void BM_FillWindowImage (benchmark::State& state)
    {
        juce::Image image (juce::Image::ARGB, (int) state.range (0), (int) state.range (1), true);
        juce::Graphics g (image);

        for (auto _ : state)
        {
            g.fillAll (juce::Colour (0xFF111317));
            benchmark::ClobberMemory();
        }
    }

    void BM_WholeWindowPaint (benchmark::State& state)
    {
        const auto w = (int) state.range (0), h = (int) state.range (1);
        TulmaraAudioProcessor processor;
        processor.uiThemeIndex = (int) state.range (2);
        processor.uiGlowArgb = (int) TulmaraTheme::getTheme ((int) state.range (2)).colour (TulmaraTheme::accent).getARGB();
        TulmaraAudioProcessorEditor editor (processor);
        editor.setSize (w, h);

        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics first (image);
            editor.paintEntireComponent (first, true); // renders the background cache
        }

        double seconds = 0.0;

        for (auto _ : state)
        {
            juce::Graphics g (image);
            Timer t;
            editor.paintEntireComponent (g, true);
            t.lap();
            seconds += t.total;
            benchmark::ClobberMemory();
        }

        reportRatio (state, seconds / (double) state.iterations(), w, h);
    }

    void BM_BackgroundRebuild (benchmark::State& state)
    {
        const auto w = (int) state.range (0), h = (int) state.range (1);
        const auto& theme = TulmaraTheme::getTheme ((int) state.range (2));
        double seconds = 0.0;

        for (auto _ : state)
        {
            Timer t;
            auto image = TulmaraEditor::renderEditorBackground (w, h, 1.0f, theme, 1.5f);
            t.lap();
            seconds += t.total;
            benchmark::DoNotOptimize (image);
        }

        reportRatio (state, seconds / (double) state.iterations(), w, h);
    }

    //==============================================================================
    /** Feeds the processor noise with a strong resonance at real-time pace on its own thread. */
    struct AudioFeed
    {
        explicit AudioFeed (TulmaraAudioProcessor& p) : processor (p)
        {
            processor.prepareToPlay (48000.0, 512);
            thread = std::thread ([this] { run(); });
        }

        ~AudioFeed()
        {
            running = false;
            thread.join();
            processor.releaseResources();
        }

        void run()
        {
            std::minstd_rand random (7);
            std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            double phase = 0.0;
            auto next = std::chrono::steady_clock::now();

            while (running)
            {
                for (int i = 0; i < 512; ++i)
                {
                    const auto tone = 0.3f * (float) std::sin (phase);
                    phase += juce::MathConstants<double>::twoPi * 2500.0 / 48000.0;
                    buffer.setSample (0, i, noise (random) + tone);
                    buffer.setSample (1, i, noise (random) + tone);
                }

                processor.processBlock (buffer, midi);
                next += std::chrono::microseconds (10667);
                std::this_thread::sleep_until (next);
            }
        }

        TulmaraAudioProcessor& processor;
        std::atomic<bool> running { true };
        std::thread thread;
    };

    bool haveDisplay()
    {
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    void BM_SteadyFrame (benchmark::State& state)
    {
        if (! haveDisplay())
        {
            state.SkipWithError ("needs an X display (xvfb-run)");
            return;
        }

        const auto w = (int) state.range (0), h = (int) state.range (1);
        TulmaraAudioProcessor processor;
        processor.setParameterValue (Tulmara::ParamIds::depth, 1.2f);
        auto settings = processor.userSettings;
        settings.hoverGuidancePopouts = false;
        processor.applySettings (settings);

        AudioFeed feed (processor);
        TulmaraAudioProcessorEditor editor (processor);
        double nowMs = 1000.0;
        editor.setClocks ([&nowMs] { return nowMs; }, [] { return (juce::int64) 0; });
        editor.setSize (w, h);
        editor.addToDesktop (0);
        editor.setVisible (true);
        auto* peer = editor.getPeer();

        // One frame as the vertical blank starts it, 8 ms after the one before (120 Hz). The
        // window's own timer and vertical blank see no time pass, so they add no frames.
        const auto runFrame = [&]
        {
            nowMs += 8.0;
            editor.onVBlank();
            peer->performAnyPendingRepaintsNow();
        };

        // Settle: the background cache, the meters' first rise, and one whole turn of the brand's
        // animation (the wordmark breathes in 3.9 s, the logo pulses in 3.3 s), whose kept
        // pictures are each drawn once per window and then only shown: 520 frames are 4.2 s.
        for (int i = 0; i < 520; ++i)
        {
            runFrame();
            std::this_thread::sleep_for (std::chrono::milliseconds (8));
            takePendingMessages();
        }

        // The plain fill is timed once after every frame, so that it is measured over the same
        // seconds as the frames: on a shared machine, a busy moment weighs on both alike.
        juce::Image fillImage (juce::Image::ARGB, w, h, true);
        juce::Graphics fill (fillImage);
        double seconds = 0.0, fillSeconds = 0.0;

        // The X server confirms each painted image later; a paint that finds the last one
        // unconfirmed is done when the messages are taken, so both count as the frame's work.
        takePendingMessages();

        for (auto _ : state)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (8));
            Timer t;
            runFrame();
            takePendingMessages();
            t.lap();
            seconds += t.total;
            state.SetIterationTime (t.total);

            Timer f;
            fill.fillAll (juce::Colour ((juce::uint8) state.iterations(), 0x13, 0x17));
            benchmark::ClobberMemory();
            f.lap();
            fillSeconds += f.total;
        }

        state.counters["msPerFrame"] = 1000.0 * seconds / (double) state.iterations();
        state.counters["msPerFill"] = 1000.0 * fillSeconds / (double) state.iterations();
        state.counters["xFill"] = seconds / fillSeconds;
        editor.removeFromDesktop();
    }

    //==============================================================================
    double residentMegabytes()
    {
        std::ifstream statm ("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    void BM_WindowMemory (benchmark::State& state)
    {
        if (! haveDisplay())
        {
            state.SkipWithError ("needs an X display (xvfb-run)");
            return;
        }

        const auto count = (int) state.range (0);

        for (auto _ : state)
        {
            std::vector<std::unique_ptr<TulmaraAudioProcessor>> processors;
            for (int i = 0; i < count; ++i)
                processors.push_back (std::make_unique<TulmaraAudioProcessor>());

            const auto before = residentMegabytes();
            std::vector<std::unique_ptr<TulmaraAudioProcessorEditor>> editors;

            for (auto& p : processors)
            {
                auto& e = *editors.emplace_back (std::make_unique<TulmaraAudioProcessorEditor> (*p));
                e.addToDesktop (0);
                e.setVisible (true);

                for (int f = 0; f < 5; ++f)
                {
                    e.advanceFrame();
                    e.getPeer()->performAnyPendingRepaintsNow();
                    takePendingMessages();
                }
            }

            state.counters["MBPerWindow"] = (residentMegabytes() - before) / count;

            for (auto& e : editors)
                e->removeFromDesktop();
        }
    }
} // namespace

BENCHMARK (BM_FillWindowImage)->Args ({ 1140, 660 })->Args ({ 1920, 1200 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_WholeWindowPaint)->Apply (sizesAndStyles)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BackgroundRebuild)->Apply (sizesAndStyles)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SteadyFrame)->Args ({ 1140, 660 })->Args ({ 1920, 1200 })->UseManualTime()->Iterations (400)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WindowMemory)->Arg (1)->Arg (2)->Arg (4)->Iterations (1);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TulmaraTheme::getResolvedFamily (0);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
