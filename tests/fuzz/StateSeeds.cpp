// Writes the seed corpus for the state fuzzer: real states saved by the processor in several
// shapes (defaults, every factory program, edited nodes and settings, a restored state).
// Usage: tulmara_state_seeds <output folder>

#include "processor/TulmaraAudioProcessor.h"
#include "diagnostics/CrashHandler.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    Tulmara::setCrashHandlerInstallEnabled (false);
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.createDirectory())
        return 1;

    int written = 0;

    const auto save = [&] (TulmaraAudioProcessor& processor, const juce::String& name)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);

        if (folder.getChildFile (name + ".state").replaceWithData (block.getData(), block.getSize()))
            ++written;
    };

    {
        TulmaraAudioProcessor processor;
        save (processor, "default");

        for (int program = 0; program < processor.getNumPrograms(); ++program)
        {
            processor.setCurrentProgram (program);
            save (processor, "program" + juce::String (program));
        }
    }

    {
        TulmaraAudioProcessor processor;
        processor.setParameterValue ("hostBypass", 1.0f);
        processor.uiThemeIndex = 9;
        processor.uiGlowArgb = (int) 0x80FF0010;
        processor.activePresetIdx = -1;

        for (int i = 0; i < numEqNodes; ++i)
        {
            EqNode node;
            node.active = i % 2 == 0;
            node.bypassed = i % 3 == 0;
            node.type = (EqNodeType) (i % 3);
            node.freq = 40.0f + 1500.0f * (float) i;
            node.gain = (float) i - 6.0f;
            node.q = 0.4f + 0.6f * (float) i;
            processor.setEqNode (i, node, true);
        }

        Tulmara::Settings settings;
        settings.adaptiveCeilingDb = -9.5f;
        settings.fontIndex = 57;
        settings.auditionBlend = 2;
        settings.depthOverdrive = 1;
        processor.applySettings (settings);
        save (processor, "edited");

        // A state restored from itself carries its saved children in the parameter tree too.
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        save (processor, "restored");
    }

    std::printf ("%d seed states written to %s\n", written, folder.getFullPathName().toRawUTF8());
    return written > 0 ? 0 : 1;
}
