// libFuzzer target: any byte string as the content of a user preset file leaves a usable processor
// with no NaN or infinity anywhere the engine or the editor reads, the host bypass untouched, and
// every parameter reading the normalised value of its own plain value.

#include "processor/TulmaraAudioProcessor.h"
#include "processor/ParameterLayout.h"
#include "diagnostics/CrashHandler.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
TulmaraAudioProcessor* processor = nullptr;
juce::File* presetFile = nullptr;
std::string folderToRemove;
int hostBypassChanges = 0;

void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "preset fuzzer: %s\n", what);
        std::abort();
    }
}

void requireFinite (const DspParameters& p)
{
    for (auto v : { p.depth, p.sharpness, p.selectivity, p.curveSmooth, p.transientGuard, p.attackMs,
                    p.releaseMs, p.stereoLink, p.msBalance, p.mix, p.adaptiveCeilingDb, p.auditionBlendGain })
        require (std::isfinite (v), "non-finite control value in DspParameters");

    for (const auto& node : p.nodes)
        require (std::isfinite (node.freq) && std::isfinite (node.gain) && std::isfinite (node.q),
                 "non-finite node in DspParameters");
}

struct HostBypassWatcher : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++hostBypassChanges; }
    void parameterGestureChanged (int, bool) override {}
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Tulmara::setCrashHandlerInstallEnabled (false);

    // Kept for the whole run and never destroyed, as in the state fuzzer: the message manager, one
    // processor every preset is loaded into (host bypass on, which no preset may change), and the
    // file each input is written to.
    static auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceRuntime);
    processor = new TulmaraAudioProcessor();
    processor->setParameterValue (Tulmara::ParamIds::hostBypass, 1.0f);
    processor->getBypassParameter()->addListener (new HostBypassWatcher());

    // A folder of this process's own in the temporary folder, removed when the process ends (in
    // fork mode every child makes one).
    const auto folder = juce::File::createTempFile ("tulmara-preset-fuzz");
    folder.createDirectory();
    presetFile = new juce::File (folder.getChildFile ("Fuzz.tulmpreset"));
    folderToRemove = folder.getFullPathName().toStdString();
    std::atexit ([] { std::error_code ignored; std::filesystem::remove_all (folderToRemove, ignored); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    require (presetFile->replaceWithData (data, size), "cannot write the preset file");

    const auto entries = processor->history.size();
    const auto loaded = processor->loadUserPreset (*presetFile);

    requireFinite (processor->makeDspParameters());
    requireFinite (processor->makeDisplayParameters());
    require (processor->apvts.state.isValid(), "parameter state lost its tree");
    require (hostBypassChanges == 0 && processor->hostBypassValue->load() == 1.0f, "a preset changed the host bypass");
    // A load adds at most one entry (none when it brings back the current state); a refusal none.
    require (processor->history.size() - entries <= (loaded ? 1u : 0u), "a load added more than one undo entry");
    require (! loaded || processor->getCurrentProgram() == -1, "a loaded preset left a program index");

    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto value = ranged->getValue();
        require (std::isfinite (value) && value == ranged->convertTo0to1 (ranged->convertFrom0to1 (value)),
                 "a parameter reads a value between its steps");
    }

    // The loaded state saves and reads back unchanged.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    const auto depthBefore = processor->apvts.getRawParameterValue ("depth")->load();
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    require (processor->apvts.getRawParameterValue ("depth")->load() == depthBefore, "saved state does not round-trip");

    // The restore reset the history to one entry, which keeps memory flat over a long run.
    require (processor->history.size() == 1, "restore did not reset the history");
    return 0;
}
