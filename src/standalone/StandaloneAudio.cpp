#include "StandaloneAudio.h"

#include "JackDeviceType.h"

namespace Tulmara::Standalone
{
namespace
{
    // The names JUCE's standalone window keeps the device setup and the input mute under.
    constexpr const char* audioSetupKey = "audioSetup";
    constexpr const char* muteInputKey = "shouldMuteInput";

    juce::String describeDevice (const juce::String& deviceName, const juce::String& typeName)
    {
        return deviceName + " (" + typeName + ")";
    }

    juce::AudioIODeviceType* findType (juce::AudioDeviceManager& manager, const juce::String& typeName)
    {
        for (auto* type : manager.getAvailableDeviceTypes())
            if (type->getTypeName() == typeName)
                return type;

        return nullptr;
    }

    /** The output and input devices a saved setup names, read as the device manager reads them. */
    std::pair<juce::String, juce::String> savedDeviceNames (const juce::XmlElement& saved)
    {
        if (const auto both = saved.getStringAttribute ("audioDeviceName"); both.isNotEmpty())
            return { both, both };

        return { saved.getStringAttribute ("audioOutputDeviceName"), saved.getStringAttribute ("audioInputDeviceName") };
    }

    bool listsAnyDevice (juce::AudioIODeviceType& type)
    {
        return ! type.getDeviceNames (false).isEmpty() || ! type.getDeviceNames (true).isEmpty();
    }

    bool isSameChoice (const juce::XmlElement* a, const juce::XmlElement* b)
    {
        return a == nullptr ? b == nullptr : b != nullptr && a->isEquivalentTo (b, false);
    }

    bool allChannelsOff (const juce::AudioDeviceManager& manager)
    {
        const auto setup = manager.getAudioDeviceSetup();
        return setup.inputChannels.isZero() && setup.outputChannels.isZero();
    }
} // namespace

StandaloneAudio::StandaloneAudio (juce::AudioDeviceManager& m, int ins, int outs, std::shared_ptr<DeviceKeeper> k,
                                  std::function<double()> clock, int answerWait)
    : manager (m),
      numInputChannels (ins),
      numOutputChannels (outs),
      keeper (std::move (k)),
      nowMs (clock != nullptr ? std::move (clock) : [] { return juce::Time::getMillisecondCounterHiRes(); }),
      answerWaitMs (answerWait)
{
    lastCheckMs = nowMs();
    manager.addAudioCallback (this);
    manager.addChangeListener (this);
}

StandaloneAudio::~StandaloneAudio()
{
    manager.removeChangeListener (this);
    manager.removeAudioCallback (this);
}

std::vector<std::unique_ptr<juce::AudioIODeviceType>> StandaloneAudio::createDeviceTypes (const std::shared_ptr<DeviceKeeper>& k,
                                                                                        const juce::String& clientName)
{
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;

    if (auto* alsa = juce::AudioIODeviceType::createAudioIODeviceType_ALSA())
        types.push_back (std::make_unique<KeptDeviceType> (std::unique_ptr<juce::AudioIODeviceType> (alsa), k));

    types.push_back (std::make_unique<KeptDeviceType> (std::make_unique<JackDeviceType> (clientName), k));

    // PipeWire's JACK library does not tell a client that its server ended: such a client is
    // closed once a call into the server returns.
    k->setServerCall ("JACK", [clientName] { JackDeviceType::callServer (clientName); });
    return types;
}

void StandaloneAudio::openAtStart (const juce::XmlElement* saved, const juce::AudioDeviceManager::AudioDeviceSetup& firstStartSetup)
{
    firstStart = std::make_unique<juce::AudioDeviceManager::AudioDeviceSetup> (firstStartSetup);

    // Only the type the setup names is looked at: another type's search can take long (a JACK
    // library that cannot reach its database waits half a minute), and is done when the user
    // opens the list of devices.
    const auto typeName = saved != nullptr ? saved->getStringAttribute ("deviceType") : juce::String();
    auto* type = findType (manager, typeName);

    if (type == nullptr && ! manager.getAvailableDeviceTypes().isEmpty())
        type = manager.getAvailableDeviceTypes().getFirst();

    if (type != nullptr)
    {
        type->scanForDevices();
        manager.setCurrentAudioDeviceType (type->getTypeName(), false);
    }

    manager.initialise (numInputChannels, numOutputChannels, saved, saved != nullptr, {}, firstStart.get());
}

juce::AudioDeviceManager::AudioDeviceSetup StandaloneAudio::getFirstStartSetup()
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.sampleRate = 48000.0;
    return setup;
}

void StandaloneAudio::storeSetup (juce::PropertySet& store, bool inputMuted) const
{
    const auto chosen = manager.createStateXml();
    store.setValue (audioSetupKey, chosen.get());
    store.setValue (muteInputKey, inputMuted);
}

void StandaloneAudio::audioDeviceIOCallbackWithContext (const float* const*, int,
                                                        float* const* outputChannelData, int numOutputs,
                                                        int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    // The device manager adds what every callback but its first writes to the outputs.
    for (int i = 0; i < numOutputs; ++i)
        if (outputChannelData[i] != nullptr)
            juce::FloatVectorOperations::clear (outputChannelData[i], numSamples);

    sampleCount.fetch_add ((juce::uint64) juce::jmax (0, numSamples), std::memory_order_relaxed);
    callbackCount.fetch_add (1, std::memory_order_relaxed);
}

void StandaloneAudio::audioDeviceError (const juce::String&)
{
    errorReported.store (true, std::memory_order_relaxed);
}

void StandaloneAudio::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A device that closed itself (a JACK server that ended) is said at once, not at the next check.
    if (auto* device = manager.getCurrentAudioDevice(); device != nullptr && wanted == nullptr)
        if (! isRunning (*device) && ! allChannelsOff (manager))
            deviceStopped (*device);
}

bool StandaloneAudio::isRunning (juce::AudioIODevice& device) const
{
    return device.isOpen() && device.isPlaying();
}

bool StandaloneAudio::runsAway (juce::AudioIODevice& device, bool called, juce::uint64 samples, double elapsedMs) const
{
    if (! called)
        return false;

    // Calls that carry no time come from a device that no longer waits for its server.
    if (samples == 0)
        return true;

    // A device fills its buffer as it starts: a few blocks more than real time are no runaway.
    const auto rate = device.getCurrentSampleRate();
    const auto slack = 4.0 * juce::jmax (1, device.getCurrentBufferSizeSamples());
    return rate > 0 && (double) samples > runawayRatio * rate * juce::jmax (0.0, elapsedMs) / 1000.0 + slack;
}

void StandaloneAudio::check()
{
    keeper->check();

    const auto now = nowMs();
    const auto elapsedMs = now - lastCheckMs;
    lastCheckMs = now;

    const auto count = callbackCount.load (std::memory_order_relaxed);
    const auto called = count != countAtLastCheck;
    countAtLastCheck = count;

    const auto samples = sampleCount.load (std::memory_order_relaxed);
    const auto samplesSinceLastCheck = samples - samplesAtLastCheck;
    samplesAtLastCheck = samples;

    // A choice made since (another device, another type, no device) replaces the wanted device.
    if (wanted != nullptr
        && (! isSameChoice (wanted->chosen.get(), manager.createStateXml().get())
            || (! wanted->fromChoice && wanted->typeName != manager.getCurrentAudioDeviceType())))
        wanted.reset();

    if (wanted == nullptr)
    {
        if (auto* device = manager.getCurrentAudioDevice())
        {
            // A device with every channel turned off is not opened; one whose channels are all
            // idle (a JACK client none of whose ports is connected) is not called.
            const auto channelsOff = allChannelsOff (manager);
            const auto idle = channelsOff || (device->getActiveInputChannels().isZero() && device->getActiveOutputChannels().isZero());

            if (errorReported.exchange (false, std::memory_order_relaxed) || ! (channelsOff || isRunning (*device))
                || runsAway (*device, called, samplesSinceLastCheck, elapsedMs))
                silentChecks = silentChecksBeforeStopped;
            else if (called || idle)
                silentChecks = 0;
            else
                ++silentChecks;

            if (silentChecks >= silentChecksBeforeStopped)
                deviceStopped (*device);
            else if (silentChecks == 0)
                setProblem ({});

            return;
        }

        silentChecks = 0;

        if (! wantSavedSetup())
        {
            setProblem ({});
            return;
        }
    }

    if (--checksUntilNextTry <= 0)
        tryToOpen();
}

void StandaloneAudio::deviceStopped (juce::AudioIODevice& device)
{
    auto w = std::make_unique<Wanted>();
    w->typeName = device.getTypeName();
    w->setup = manager.getAudioDeviceSetup();
    w->chosen = manager.createStateXml();
    setProblem (describeDevice (device.getName(), w->typeName) + " stopped");

    wanted = std::move (w);
    silentChecks = 0;
    retryIntervalChecks = 1;

    // The stopped device is closed only at the first try, a whole check later: a JACK client
    // whose server went away is never closed by JUCE, and the JACK library can still call it
    // while the server shuts down.
    checksUntilNextTry = 2;
}

bool StandaloneAudio::wantSavedSetup()
{
    auto saved = manager.createStateXml();

    // Nothing chosen, and no device open: a first start that found no device it could open.
    if (saved == nullptr)
    {
        auto* type = findType (manager, manager.getCurrentAudioDeviceType());

        if (type == nullptr && ! manager.getAvailableDeviceTypes().isEmpty())
            type = manager.getAvailableDeviceTypes().getFirst();

        if (type == nullptr)
            return false;

        wanted = std::make_unique<Wanted>();
        wanted->typeName = type->getTypeName();
        wanted->fromChoice = true;
        retryIntervalChecks = 1;
        checksUntilNextTry = 0;
        return true;
    }

    const auto [output, input] = savedDeviceNames (*saved);
    const auto typeName = saved->getStringAttribute ("deviceType");

    // A device type chosen with no device is wanted only while the type has no device to offer
    // (JACK while no JACK server runs), not when the user chose no device.
    if (output.isEmpty() && input.isEmpty())
    {
        auto* type = findType (manager, typeName);

        if (type == nullptr || typeName != manager.getCurrentAudioDeviceType() || listsAnyDevice (*type))
            return false;
    }

    wanted = std::make_unique<Wanted>();
    wanted->typeName = typeName;
    wanted->chosen = std::move (saved);
    wanted->fromChoice = true;
    retryIntervalChecks = 1;
    checksUntilNextTry = 0;
    return true;
}

void StandaloneAudio::tryToOpen()
{
    // Opened anew, not reopened: a device whose server went away cannot be brought back. The
    // stopped device is let go, and closed once it answers.
    if (manager.getCurrentAudioDevice() != nullptr)
        manager.closeAudioDevice();

    // A device let go that does not answer is inside a call to its server, which does not answer
    // either: opening beside it would wait for the server too. The schedule waits with it.
    if (! keeper->isFreeOf (wanted->typeName, answerWaitMs, 1000))
    {
        checksUntilNextTry = retryIntervalChecks;
        return;
    }

    if (open (*wanted))
    {
        // Whether it runs, the next checks tell.
        wanted.reset();
        countAtLastCheck = callbackCount.load (std::memory_order_relaxed);
        silentChecks = 0;
        return;
    }

    retryIntervalChecks = juce::jmin (retryIntervalChecks * 2, longestRetryIntervalChecks);
    checksUntilNextTry = retryIntervalChecks;

    if (problem.isNotEmpty() || ! wanted->fromChoice)
        return;

    const auto [output, input] = wanted->chosen != nullptr ? savedDeviceNames (*wanted->chosen) : std::pair<juce::String, juce::String>();

    if (wanted->chosen == nullptr)
    {
        auto* type = findType (manager, wanted->typeName);
        setProblem ("no " + wanted->typeName + " device " + (type != nullptr && listsAnyDevice (*type) ? "could be opened" : "found"));
    }
    else if (output.isEmpty() && input.isEmpty())
        setProblem ("no " + wanted->typeName + " device found" + (wanted->typeName == "JACK" ? " (is a JACK server running?)" : ""));
    else
        setProblem (describeDevice (output.isNotEmpty() ? output : input, wanted->typeName) + " could not be opened");
}

bool StandaloneAudio::open (const Wanted& w)
{
    auto* type = findType (manager, w.typeName);

    if (type == nullptr)
        return false;

    // A device that came back, or a sound server that started, shows only in a new scan.
    type->scanForDevices();

    juce::String error;

    if (! w.fromChoice)
    {
        error = manager.setAudioDeviceSetup (w.setup, false);
    }
    else if (w.chosen == nullptr)
    {
        error = listsAnyDevice (*type) ? manager.initialise (numInputChannels, numOutputChannels, nullptr, false, {}, firstStart.get())
                                       : juce::String ("no device");
    }
    else
    {
        const auto [output, input] = savedDeviceNames (*w.chosen);

        if (output.isEmpty() && input.isEmpty())
            error = listsAnyDevice (*type) ? manager.initialise (numInputChannels, numOutputChannels, nullptr, false)
                                           : juce::String ("no device");
        else
            error = manager.initialise (numInputChannels, numOutputChannels, w.chosen.get(), false);
    }

    auto* device = manager.getCurrentAudioDevice();
    return error.isEmpty() && device != nullptr && device->isOpen();
}

juce::String StandaloneAudio::describeInWindow (const juce::String& problem)
{
    // The window points at its Options button as it says this; the device is chosen there.
    return "NO AUDIO IS PASSING: " + problem.toUpperCase() + " - TRYING AGAIN. THE DEVICE IS CHOSEN UNDER OPTIONS, AUDIO/MIDI SETTINGS";
}

void StandaloneAudio::setProblem (const juce::String& newProblem)
{
    if (newProblem == problem)
        return;

    problem = newProblem;

    if (onProblemChanged != nullptr)
        onProblemChanged();
}
} // namespace Tulmara::Standalone
