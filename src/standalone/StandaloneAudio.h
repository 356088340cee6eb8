#pragma once

#include "KeptDevices.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Tulmara::Standalone
{
/** The standalone program's audio device as its window uses it: kept in the settings with every
    other setting, and watched while the program runs.

    A device stops in ways the device manager does not always tell: a JACK server that ends
    closes the device, but an ALSA device whose sound server restarted stays open and either
    delivers no more audio or runs away, its thread calling as fast as it can against a server
    that is gone. So besides the manager's change messages, the audio callback counts its calls
    and the samples they carry, and a device that is open with channels to run has stopped when
    it delivered no call over a few checks, when its calls carry no samples, or when they carry
    more than twice the samples its rate allows in the time between two checks. A device that
    stopped is let go (DeviceKeeper: closed away from the message thread once it answers) and
    opened anew with the setup it ran with; a device the saved setup names that is not open (a
    choice that failed, a device type with no device left, no device at all at a first start) is
    opened from the saved setup. Tries come at growing intervals, up to a few seconds apart, until
    one works, and wait while a device of the type that was let go has not answered: its server
    does not answer either. What is wrong meanwhile is `getProblem()`.

    Message thread only, but for the audio callback, which only counts and clears. */
class StandaloneAudio final : private juce::AudioIODeviceCallback,
                              private juce::ChangeListener
{
public:
    /** The channel counts are those the window's player opens the devices with; devices of the
        manager's types that are let go go to `keeper`. `nowMs` is the clock that checks are timed
        with (a test's own), `answerWaitMs` how long a try waits for a device let go to answer
        before it gives up until the next. */
    StandaloneAudio (juce::AudioDeviceManager& manager, int numInputChannels, int numOutputChannels,
                     std::shared_ptr<DeviceKeeper> keeper,
                     std::function<double()> nowMs = {},
                     int answerWaitMs = 100);
    ~StandaloneAudio() override;

    /** How often check() is meant to be called. */
    static constexpr int checkIntervalMs = 1000;

    /** Checks in a row without an audio callback after which an open device counts as stopped. */
    static constexpr int silentChecksBeforeStopped = 3;

    /** The most checks between two tries to open a device again. */
    static constexpr int longestRetryIntervalChecks = 4;

    /** How much faster than its rate a device may deliver samples over a check before it counts
        as run away. */
    static constexpr double runawayRatio = 2.0;

    /** The program's device types, each of whose devices is let go to `keeper`: ALSA, and JACK on
        the JACK library loaded when JACK is first looked for. `clientName` names the program to
        the JACK server. */
    static std::vector<std::unique_ptr<juce::AudioIODeviceType>> createDeviceTypes (const std::shared_ptr<DeviceKeeper>& keeper,
                                                                                   const juce::String& clientName);

    /** Opens the saved setup (nullptr when none is saved: the first start's setup then), having
        looked only for the devices of the type it names. */
    void openAtStart (const juce::XmlElement* saved, const juce::AudioDeviceManager::AudioDeviceSetup& firstStartSetup);

    /** The setup a first start asks for, when no setup is saved: the default device at 48 kHz
        where it offers that rate (the rate sound servers such as PipeWire run at unless told
        otherwise), else at the rate the device manager picks. */
    static juce::AudioDeviceManager::AudioDeviceSetup getFirstStartSetup();

    /** Puts the device setup the user chose and the input mute in the store, under the names
        JUCE's standalone window reads them from at its start. */
    void storeSetup (juce::PropertySet& store, bool inputMuted) const;

    /** Once every checkIntervalMs: notices a device that stopped, and tries to open the wanted
        device again when it is due. */
    void check();

    /** Empty while audio passes or while no device is wanted; else what is wrong, in a few
        words that name the device ("PipeWire Sound Server (ALSA) stopped"). */
    const juce::String& getProblem() const noexcept { return problem; }

    /** Called when getProblem() changes. */
    std::function<void()> onProblemChanged;

    /** The window's message for a problem getProblem() names: what is wrong and where the device
        is chosen. */
    static juce::String describeInWindow (const juce::String& problem);

private:
    /** The device to open again: the setup it ran with (`setup`), or the setup the user chose
        (`fromChoice`). `chosen` is the user's choice when it was wanted: a new choice ends the
        wait for it. */
    struct Wanted
    {
        juce::String typeName;
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        std::unique_ptr<juce::XmlElement> chosen;
        bool fromChoice = false;
    };

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    // A stop is acted on at the device manager's change message that follows it, on the message
    // thread.
    void audioDeviceStopped() override {}
    void audioDeviceError (const juce::String& errorMessage) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    bool isRunning (juce::AudioIODevice& device) const;
    bool runsAway (juce::AudioIODevice& device, bool called, juce::uint64 samples, double elapsedMs) const;
    void deviceStopped (juce::AudioIODevice& device);
    bool wantSavedSetup();
    void tryToOpen();
    bool open (const Wanted& w);
    void setProblem (const juce::String& newProblem);

    juce::AudioDeviceManager& manager;
    const int numInputChannels, numOutputChannels;

    std::shared_ptr<DeviceKeeper> keeper;
    std::function<double()> nowMs;
    const int answerWaitMs;

    std::atomic<juce::uint32> callbackCount { 0 };
    std::atomic<juce::uint64> sampleCount { 0 };
    std::atomic<bool> errorReported { false };
    juce::uint32 countAtLastCheck = 0;
    juce::uint64 samplesAtLastCheck = 0;
    double lastCheckMs = 0;
    int silentChecks = 0;

    std::unique_ptr<Wanted> wanted;
    std::unique_ptr<juce::AudioDeviceManager::AudioDeviceSetup> firstStart;
    int checksUntilNextTry = 0;
    int retryIntervalChecks = 1;
    juce::String problem;
};
} // namespace Tulmara::Standalone
