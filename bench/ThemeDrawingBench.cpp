// Drawing cost of the look and feel's widgets, each drawn into an image of the editor's default
// size (1140 x 660) the way a component repaint would draw it: origin moved to the widget and
// clipped to its bounds. One run per theme style; BM_FillEditorImage is the baseline that turns
// the figures into ratios which survive a noisy machine.

#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/VerticalLedMeter.h"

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

    void BM_LevelMeter (benchmark::State& state)
    {
        Canvas canvas;
        HardwareLookAndFeel lf;
        lf.applyTheme ((int) state.range (0), getThemeTable()[(size_t) state.range (0)].colour (accent));

        VerticalLedMeter meter (VerticalLedMeter::level, "IN");
        meter.setLookAndFeel (&lf);
        meter.setSize (28, 364);
        double now = 1000.0;
        meter.setClock ([&now] { return now; });

        for (int i = 0; i < 30; ++i)
        {
            now += 1000.0 / 60.0;
            meter.setLevels (0.8f, 0.6f); // about two thirds of both columns lit
        }

        for (auto _ : state)
        {
            paintAt (canvas.g, { 1040, 100, 28, 364 }, [&] (juce::Graphics& g) { meter.paint (g); });
            benchmark::ClobberMemory();
        }

        meter.setLookAndFeel (nullptr);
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
BENCHMARK (BM_LevelMeter)->Apply (themeStyles)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Button)->Apply (themeStyles)->Unit (benchmark::kMicrosecond);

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
