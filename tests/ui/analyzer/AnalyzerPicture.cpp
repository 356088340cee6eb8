// Runs the engine on a few seconds of noise with two resonances, feeds its frames to an analyser
// view with four active nodes and DETECT on, and writes the view to a PNG.
// Usage: tulmara_analyzer_picture [output.png] [theme index]

#include "processor/ParameterLayout.h"
#include "processor/TulmaraAudioProcessor.h"
#include "ui/analyzer/AnalyzerView.h"
#include "ui/theme/HardwareLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// Renders one analyser picture offline: the processor, the view, the look and feel and a
// hand-stepped clock all live on this stack, and the PNG is written only after every block has
// been processed and drawn.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "analyzer.png");
    // juce::String::getIntValue gives 0 for text with no number, so a missing or unreadable theme
    // argument falls back to theme 0.
    const auto themeIndex = argc > 2 ? juce::String (argv[2]).getIntValue() : 0;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    TulmaraAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setParameterValue (Tulmara::ParamIds::depth, 1.4f);

    // The four parameter nodes, shaped a little.
    processor.setEqNode (0, makeActiveEqNode (EqNodeType::lowCut, 45.0f, 0.0f, 1.0f), true);
    processor.setEqNode (1, makeActiveEqNode (EqNodeType::bell, 900.0f, -5.0f, 1.6f), true);
    processor.setEqNode (2, makeActiveEqNode (EqNodeType::bell, 3100.0f, 4.0f, 1.1f), true);
    processor.setEqNode (3, makeActiveEqNode (EqNodeType::highShelf, 11000.0f, -3.0f, 1.0f), true);

    TulmaraTheme::HardwareLookAndFeel lookAndFeel;
    lookAndFeel.applyTheme (themeIndex, TulmaraTheme::getTheme (themeIndex).colour (TulmaraTheme::accent));

    SpectralAnalyzerView view (processor);
    view.setLookAndFeel (&lookAndFeel);
    view.setSize (922, 392);
    // DETECT is switched on with dontSendNotification, so no button callback runs while the view
    // is set up.
    view.detectButton.setToggleState (true, juce::dontSendNotification);
    view.selectedNode = 1;

    double nowMs = 1000.0;
    // The view reads time only through this lambda, which captures nowMs by reference, so the loop
    // below moves the view's clock forward.
    view.setClock ([&nowMs] { return nowMs; });

    // Pink-ish noise with two narrow resonances (about 1.4 kHz and 5.2 kHz).
    juce::Random random (2024);
    juce::IIRFilter resonanceA[2], resonanceB[2], tilt[2];

    for (int ch = 0; ch < 2; ++ch)
    {
        resonanceA[ch].setCoefficients (juce::IIRCoefficients::makeBandPass (sampleRate, 1400.0, 40.0));
        resonanceB[ch].setCoefficients (juce::IIRCoefficients::makeBandPass (sampleRate, 5200.0, 35.0));
        tilt[ch].setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, 2500.0, 0.6));
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // 4 s of audio in whole blocks: 4 × 48000 / 512 = 375 blocks.
    const auto blocks = (int) (4.0 * sampleRate / blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* data = buffer.getWritePointer (ch);

            for (int i = 0; i < blockSize; ++i)
            {
                const auto noise = random.nextFloat() * 2.0f - 1.0f;
                // Each channel has its own filter instances, so filter state carries from one
                // block to the next. All three filters take the same noise sample and are mixed
                // with the dry noise.
                data[i] = 0.06f * tilt[ch].processSingleSampleRaw (noise) + 0.03f * noise
                        + 0.5f * resonanceA[ch].processSingleSampleRaw (noise) + 0.35f * resonanceB[ch].processSingleSampleRaw (noise);
            }
        }

        // The block is processed before the clock moves by one block's length (1000 × 512 / 48000
        // ≈ 10.67 ms), and only then does the view step. Each display step therefore sees the
        // newly processed audio at a later time.
        processor.processBlock (buffer, midi);
        nowMs += 1000.0 * blockSize / sampleRate;
        view.advanceDisplay();
    }

    // The image starts cleared to transparent, so the theme's window background is filled in
    // before the view paints over it.
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (lookAndFeel.getCurrentTheme().colour (TulmaraTheme::windowBackground));
        view.paintEntireComponent (g, false);
    }

    view.setLookAndFeel (nullptr);
    // juce::FileOutputStream appends to a file that already exists, so any earlier file is deleted
    // first and the PNG is written from the start.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    // Returns 1 when the stream could not be opened or the PNG could not be encoded into it.
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << output.getFullPathName() << "\n";
    return 0;
}
