// Loads the freshly built Tulmara.vst3 through JUCE's VST3 hosting and checks what a DAW sees.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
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
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
