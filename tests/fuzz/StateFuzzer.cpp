// libFuzzer target: any byte string handed to setStateInformation leaves a usable processor with
// no NaN or infinity anywhere the engine or the editor reads.

#include "processor/TulmaraAudioProcessor.h"
#include "processor/ParameterLayout.h"
#include "diagnostics/CrashHandler.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
TulmaraAudioProcessor* processor = nullptr;

void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "state fuzzer: %s\n", what);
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
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Tulmara::setCrashHandlerInstallEnabled (false);

    // Kept for the whole run and never destroyed (the run ends with exit, where static
    // destructors would run in the wrong order against the framework's own statics): the message
    // manager, and one processor that every input is restored into, as a host would do with one
    // plug-in instance.
    static auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceRuntime);
    processor = new TulmaraAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    processor->setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    requireFinite (processor->makeDspParameters());
    requireFinite (processor->makeDisplayParameters());
    require (std::isfinite (processor->uiGlowIntensity.load()), "non-finite glow intensity");
    require (std::isfinite (processor->userSettings.adaptiveCeilingDb), "non-finite ceiling setting");
    require (processor->apvts.state.isValid(), "parameter state lost its tree");
    require (! processor->history.empty() && processor->historyPos == 0, "history not reset");

    // Whatever the tree held, each parameter reads the normalised value of its own plain value.
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto value = ranged->getValue();
        require (std::isfinite (value) && value == ranged->convertTo0to1 (ranged->convertFrom0to1 (value)),
                 "a parameter reads a value between its steps");
    }

    // The processor must still save a state that it reads back to the same values.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    require (saved.getSize() > 9, "empty saved state");

    const auto depthBefore = processor->apvts.getRawParameterValue ("depth")->load();
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    require (processor->apvts.getRawParameterValue ("depth")->load() == depthBefore, "saved state does not round-trip");

    return 0;
}
