// Loads the freshly built Tulmara.vst3 through JUCE's VST3 hosting and checks what a DAW sees.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <fftw3.h>

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iostream>
#include <random>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace
{
class HostedPlugin : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, TULMARA_VST3_BUNDLE);
        ASSERT_EQ (found.size(), 1) << "no plug-in found in " << TULMARA_VST3_BUNDLE;
        description = *found[0];
        plugin = createInstance();
        ASSERT_NE (plugin, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    static void process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);
    }

    // Sends an impulse through in 512-sample blocks and returns the first channel's output.
    static std::vector<float> impulseResponse (juce::AudioPluginInstance& instance, int impulseAt, int totalSamples)
    {
        instance.prepareToPlay (48000.0, 512);
        std::vector<float> out;

        for (int start = 0; start < totalSamples; start += 512)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            buffer.clear();
            if (impulseAt >= start && impulseAt < start + 512)
            {
                buffer.setSample (0, impulseAt - start, 0.5f);
                buffer.setSample (1, impulseAt - start, 0.5f);
            }
            process (instance, buffer);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }

        instance.releaseResources();
        return out;
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F (HostedPlugin, DescribesItselfAsAnEffectFromItsVendor)
{
    EXPECT_EQ (description.name, "Tulmara");
    EXPECT_EQ (description.manufacturerName, "Corvanth Audio");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_TRUE (description.category.contains ("EQ")) << description.category;
    EXPECT_TRUE (description.category.contains ("Dynamics")) << description.category;
    EXPECT_TRUE (description.category.contains ("Mastering")) << description.category;
    EXPECT_EQ (plugin->getName(), "Tulmara");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_F (HostedPlugin, ExposesTheParametersWithHostBypassAsTheBypass)
{
    const char* const names[] = {
        "Depth", "Sharpness", "Selectivity", "EQ Smooth", "Transient Suppress", "Attack", "Release", "Stereo Link",
        "M/S Focus", "Mix", "Hard Mode", "Delta Listen", "Auto Gain", "Bypass", "Power Bypass", "Sub Protect Hz",
        "Focus 1 Freq", "Focus 1 Gain", "Focus 2 Freq", "Focus 2 Gain", "Air Tulm Hz", "Air Tulm Gain",
    };

    // The VST3 wrapper adds a program-change parameter of its own after ours.
    juce::StringArray hostNames;
    for (auto* parameter : plugin->getParameters())
        if (! parameter->getName (100).equalsIgnoreCase ("Program"))
            hostNames.add (parameter->getName (100));

    ASSERT_EQ (hostNames.size(), (int) std::size (names)) << hostNames.joinIntoString (", ");
    for (int i = 0; i < hostNames.size(); ++i)
        EXPECT_EQ (hostNames[i], names[i]) << i;

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Power Bypass");
}

TEST_F (HostedPlugin, OffersSevenNamedPrograms)
{
    const char* const names[] = {
        "Master Tulm", "Vocal Velvet", "Harsh Synth", "Cymbal Smooth", "Mud Cleaner", "Acoustic Polish", "Init (Transparent)",
    };

    ASSERT_EQ (plugin->getNumPrograms(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]) << i;
}

TEST_F (HostedPlugin, ReportsLatencyTailAndAcceptedLayouts)
{
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 2048);
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 0.1, 1.0e-6);
    plugin->releaseResources();

    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);

    juce::AudioProcessor::BusesLayout monoLayout;
    monoLayout.inputBuses.add (mono);
    monoLayout.outputBuses.add (mono);
    EXPECT_TRUE (plugin->setBusesLayout (monoLayout));
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 1);

    juce::AudioProcessor::BusesLayout stereoLayout;
    stereoLayout.inputBuses.add (stereo);
    stereoLayout.outputBuses.add (stereo);
    EXPECT_TRUE (plugin->setBusesLayout (stereoLayout));
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
}

TEST_F (HostedPlugin, AudioComesOutDelayedByExactlyTheReportedLatency)
{
    constexpr int impulseAt = 100;

    // With the host's bypass on, the output is the input delayed, sample for sample.
    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
    const auto bypassed = impulseResponse (*plugin, impulseAt, 8192);
    for (size_t i = 0; i < bypassed.size(); ++i)
        ASSERT_EQ (bypassed[i], i == impulseAt + 2048 ? 0.5f : 0.0f) << i;

    // Processing at the transparent starting point keeps the impulse where the latency says.
    plugin->getBypassParameter()->setValueNotifyingHost (0.0f);
    const auto processed = impulseResponse (*plugin, impulseAt, 8192);
    const auto peak = std::max_element (processed.begin(), processed.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (std::distance (processed.begin(), peak), impulseAt + 2048);
    EXPECT_NEAR (*peak, 0.5f, 0.05f);
}

TEST_F (HostedPlugin, StateFromOneInstanceRestoresIntoAnother)
{
    auto& parameters = plugin->getParameters();
    for (int i = 0; i < 10; ++i)
        parameters[i]->setValueNotifyingHost (0.2f + 0.05f * (float) i);
    parameters[11]->setValueNotifyingHost (1.0f); // Delta Listen

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto other = createInstance();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (state.getData(), (int) state.getSize());

    // The plug-in snaps values to each parameter's step, so the host's own copy may differ by less
    // than one step; the saved states must match exactly.
    for (int i = 0; i < 22; ++i)
        EXPECT_NEAR (other->getParameters()[i]->getValue(), parameters[i]->getValue(), 2.0e-3f) << parameters[i]->getName (100);
    EXPECT_EQ (other->getParameters()[11]->getValue(), 1.0f);

    juce::MemoryBlock restored;
    other->getStateInformation (restored);
    EXPECT_EQ (restored, state);
}

double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// AddressSanitizer holds freed memory back in its quarantine, so there the resident size grows
// with every allocation whether or not anything leaks; its own leak check covers that build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool residentSizeShowsLeaks = false;
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
constexpr bool residentSizeShowsLeaks = false;
 #else
constexpr bool residentSizeShowsLeaks = true;
 #endif
#else
constexpr bool residentSizeShowsLeaks = true;
#endif

TEST_F (HostedPlugin, EditorOpensResizesAndClosesWhileAudioRuns)
{
    ASSERT_TRUE (plugin->hasEditor());
    plugin->prepareToPlay (48000.0, 512);

    // Audio keeps running on its own thread, with a tone to give the engine something to show.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        double phase = 0.0;

        while (running)
        {
            for (int i = 0; i < 512; ++i, phase += 0.2)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.3f * (float) std::sin (phase));

            process (*plugin, buffer);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    double settledMegabytes = 0.0;

    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << round;
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);

        editor->setSize (900 + 40 * (round % 5), 520 + 30 * (round % 4));
        editor->setSize (1140, 660);
        editor.reset();

        if (round == 4)
            settledMegabytes = residentMegabytes();
    }

    running = false;
    audio.join();
    plugin->releaseResources();

    EXPECT_GT (blocks.load(), 0);
    if (residentSizeShowsLeaks)
        EXPECT_LT (residentMegabytes() - settledMegabytes, 8.0) << "memory grows with each opened window";
}
//==============================================================================
/* A render in a process of its own, as a host makes one: this program, started again with
   renderArgument, a saved state and an output file, loads the module, restores the state, renders
   a fixed input and writes both output channels as raw floats. */
constexpr std::string_view renderArgument = "--render-through-module";
constexpr std::string_view planFirstArgument = "--plan-with-system-fftw-first";
constexpr int renderBlockSize = 512;
constexpr int renderBlocks = 100;

/** Plans the engine's transform size with the system's FFTW, timed on this machine, as a host that
    uses FFTW itself could before it loads the plug-in: the library goes into the process's global
    scope and keeps the wisdom it gathered for the rest of the process. */
bool planWithTheSystemFftw()
{
    auto* library = dlopen ("libfftw3f.so.3", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr)
    {
        std::cerr << "cannot load the system FFTW: " << dlerror() << "\n";
        return false;
    }

    const auto allocate = reinterpret_cast<decltype (&fftwf_malloc)> (dlsym (library, "fftwf_malloc"));
    const auto release = reinterpret_cast<decltype (&fftwf_free)> (dlsym (library, "fftwf_free"));
    const auto planForward = reinterpret_cast<decltype (&fftwf_plan_dft_r2c_1d)> (dlsym (library, "fftwf_plan_dft_r2c_1d"));
    const auto planInverse = reinterpret_cast<decltype (&fftwf_plan_dft_c2r_1d)> (dlsym (library, "fftwf_plan_dft_c2r_1d"));
    const auto destroy = reinterpret_cast<decltype (&fftwf_destroy_plan)> (dlsym (library, "fftwf_destroy_plan"));
    if (allocate == nullptr || release == nullptr || planForward == nullptr || planInverse == nullptr || destroy == nullptr)
        return false;

    constexpr int size = 2048;
    auto* time = static_cast<float*> (allocate (sizeof (float) * size));
    auto* spectrum = static_cast<fftwf_complex*> (allocate (sizeof (fftwf_complex) * (size / 2 + 1)));
    auto planned = true;

    for (const auto flags : {FFTW_MEASURE, FFTW_MEASURE | FFTW_NO_BUFFERING})
    {
        auto* forward = planForward (size, time, spectrum, flags);
        auto* inverse = planInverse (size, spectrum, time, flags);
        planned = planned && forward != nullptr && inverse != nullptr;
        if (forward != nullptr)
            destroy (forward);
        if (inverse != nullptr)
            destroy (inverse);
    }

    release (time);
    release (spectrum);
    return planned;
}

/** Noise with a steady 3 kHz tone, the same samples in every process. */
void fillRenderInput (juce::AudioBuffer<float>& block, std::mt19937& rng, int64_t& sampleIndex)
{
    std::normal_distribution<float> noise (0.0f, 0.1f);

    for (int i = 0; i < block.getNumSamples(); ++i, ++sampleIndex)
    {
        const auto tone = 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 3000.0 * (double) sampleIndex / 48000.0);
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            block.setSample (ch, i, tone + noise (rng));
    }
}

int renderInThisProcess (const juce::File& stateFile, const juce::File& outputFile)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, TULMARA_VST3_BUNDLE);
    if (found.size() != 1)
        return 2;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, renderBlockSize, error);
    juce::MemoryBlock state;
    if (instance == nullptr || ! stateFile.loadFileAsData (state))
        return 3;

    instance->setStateInformation (state.getData(), (int) state.getSize());
    instance->prepareToPlay (48000.0, renderBlockSize);

    juce::AudioBuffer<float> block (2, renderBlockSize);
    juce::MidiBuffer midi;
    std::mt19937 rng (7);
    int64_t sampleIndex = 0;
    juce::FileOutputStream out (outputFile);
    if (! out.openedOk())
        return 4;

    for (int b = 0; b < renderBlocks; ++b)
    {
        fillRenderInput (block, rng, sampleIndex);
        instance->processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.write (block.getReadPointer (ch), sizeof (float) * renderBlockSize);
    }

    instance->releaseResources();
    return out.getStatus().wasOk() ? 0 : 5;
}

std::vector<float> renderInAFreshProcess (const juce::File& stateFile, bool planWithSystemFftwFirst)
{
    juce::TemporaryFile output;
    juce::StringArray command{juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                              juce::String (renderArgument.data()),
                              stateFile.getFullPathName(),
                              output.getFile().getFullPathName()};
    if (planWithSystemFftwFirst)
        command.add (juce::String (planFirstArgument.data()));

    juce::ChildProcess child;
    if (! child.start (command))
    {
        ADD_FAILURE() << "cannot start " << command.joinIntoString (" ");
        return {};
    }

    const auto printed = child.readAllProcessOutput();
    child.waitForProcessToFinish (-1);
    EXPECT_EQ (child.getExitCode(), 0u) << command.joinIntoString (" ") << "\n"
                                        << printed;

    juce::MemoryBlock bytes;
    output.getFile().loadFileAsData (bytes);
    std::vector<float> samples (bytes.getSize() / sizeof (float));
    std::memcpy (samples.data(), bytes.getData(), samples.size() * sizeof (float));
    return samples;
}

/** Two fresh processes render one saved state and one input through the module, one of them after
    the process planned the engine's transform size with the system's FFTW, as a host could: they
    must give the same bits. Transforms planned by timing them on the machine, or a plug-in that
    shares the host's FFTW and so its wisdom, give each process its own rounding. */
TEST_F (HostedPlugin, RendersTheSameBitsInEveryProcessWhateverTheHostPlannedWithFftw)
{
    auto& parameters = plugin->getParameters();
    parameters[0]->setValueNotifyingHost (0.5f); // Depth 100 %
    parameters[1]->setValueNotifyingHost (0.3f); // Sharpness
    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    juce::TemporaryFile stateFile;
    ASSERT_TRUE (stateFile.getFile().replaceWithData (state.getData(), state.getSize()));

    const auto fresh = renderInAFreshProcess (stateFile.getFile(), false);
    const auto afterHostPlanned = renderInAFreshProcess (stateFile.getFile(), true);

    ASSERT_EQ (fresh.size(), (size_t) (2 * renderBlockSize * renderBlocks));
    ASSERT_EQ (afterHostPlanned.size(), fresh.size());

    // The renders carry the processed signal, not silence.
    const auto peak = std::abs (*std::max_element (fresh.begin(), fresh.end(), [] (float a, float b)
                                                   { return std::abs (a) < std::abs (b); }));
    EXPECT_GT (peak, 0.1f);

    size_t differing = 0, firstDifference = fresh.size();
    auto largestDifference = 0.0f;
    for (size_t i = 0; i < fresh.size(); ++i)
    {
        if (std::memcmp (&fresh[i], &afterHostPlanned[i], sizeof (float)) != 0)
        {
            ++differing;
            firstDifference = std::min (firstDifference, i);
            largestDifference = std::max (largestDifference, std::abs (fresh[i] - afterHostPlanned[i]));
        }
    }

    EXPECT_EQ (differing, 0u) << "first at sample " << firstDifference % (size_t) renderBlockSize << " of block "
                              << firstDifference / (size_t) (2 * renderBlockSize) << ", largest " << largestDifference
                              << " against a peak of " << peak;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc >= 4 && argv[1] == renderArgument)
    {
        if (argc >= 5 && argv[4] == planFirstArgument && ! planWithTheSystemFftw())
            return 1;

        juce::ScopedJuceInitialiser_GUI juce;
        return renderInThisProcess (juce::File (argv[2]), juce::File (argv[3]));
    }

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
