// Renders the window as it looks with the engine running on noise with three resonances and a few
// EQ nodes set, into a PNG file: the picture at the top of the README.
//
//   tulmara_window_picture <output.png> [theme index]

#include "processor/ParameterLayout.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/TulmaraAudioProcessorEditor.h"

#include <cmath>
#include <random>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output.png> [theme index] [window width] [typeface index]\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    TulmaraAudioProcessor processor;
    processor.uiThemeIndex = argc > 2 ? juce::jlimit (0, 15, std::atoi (argv[2])) : 0;
    processor.uiGlowArgb = (int) TulmaraTheme::getTheme (processor.uiThemeIndex).colour (TulmaraTheme::accent).getARGB();

    namespace Ids = Tulmara::ParamIds;
    processor.setParameterValue (Ids::depth, 1.15f);
    processor.setParameterValue (Ids::sharpness, 0.62f);
    processor.setParameterValue (Ids::selectivity, 0.45f);
    processor.setParameterValue (Ids::attackMs, 4.5f);
    processor.setParameterValue (Ids::releaseMs, 120.0f);
    processor.setParameterValue (Ids::msBalance, -0.2f);
    processor.setParameterValue (Ids::mix, 0.9f);
    processor.setParameterValue (Ids::autoGain, 1.0f);

    auto bell = processor.eqNodes[1];
    bell.freq = 900.0f;
    bell.gain = -6.0f;
    processor.setEqNode (1, bell, true);
    auto free = processor.eqNodes[5];
    free.active = true;
    free.type = EqNodeType::bell;
    free.freq = 5200.0f;
    free.gain = -9.0f;
    free.q = 2.0f;
    processor.setEqNode (5, free, false);

    // Noise with three ringing tones, two seconds of it before the window opens, then more
    // between frames so that the meters and readout show live values.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    processor.prepareToPlay (sampleRate, blockSize);
    std::minstd_rand random (11);
    std::uniform_real_distribution<float> noise (-0.08f, 0.08f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double t = 0.0;

    const auto processBlocks = [&] (int count)
    {
        for (int b = 0; b < count; ++b)
        {
            for (int i = 0; i < blockSize; ++i, t += 1.0 / sampleRate)
            {
                const auto tones = 0.22 * std::sin (juce::MathConstants<double>::twoPi * 1250.0 * t)
                                 + 0.16 * std::sin (juce::MathConstants<double>::twoPi * 3400.0 * t)
                                 + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 7100.0 * t);
                buffer.setSample (0, i, noise (random) + (float) tones);
                buffer.setSample (1, i, noise (random) + 0.9f * (float) tones);
            }

            processor.processBlock (buffer, midi);
        }
    };

    processBlocks (190);

    TulmaraAudioProcessorEditor editor (processor);
    double nowMs = 1000.0;
    editor.setClocks ([&nowMs] { return nowMs; }, [] { return (juce::int64) 0; });

    // A narrower or wider window and another typeface show how the texts fit there.
    if (argc > 3)
        editor.setSize (juce::jlimit (TulmaraEditor::minWidth, TulmaraEditor::maxWidth, std::atoi (argv[3])), editor.getHeight());

    if (argc > 4)
    {
        auto& lf = TulmaraTheme::hardwareLookAndFeelOf (editor);
        lf.fontIndex = juce::jlimit (0, TulmaraTheme::numFonts - 1, std::atoi (argv[4]));
        editor.sendLookAndFeelChange();
    }

    for (int frame = 0; frame < 90; ++frame)
    {
        processBlocks (1);
        nowMs += 10.7;
        editor.advanceFrame();
    }

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (juce::CharPointer_UTF8 (argv[1])));
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::fprintf (stderr, "could not write %s\n", argv[1]);
        return 1;
    }

    processor.releaseResources();
    return 0;
}
