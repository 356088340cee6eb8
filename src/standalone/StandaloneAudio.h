#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

namespace Tulmara::Standalone
{
/** The standalone program's audio device as its window uses it: kept in the settings with every
    other setting, and watched while the program runs.

    A device stops in ways the device manager does not always tell: a JACK server that ends
    closes the device, but an ALSA device whose sound server restarted stays open and simply
    delivers no more audio. So besides the manager's change messages, the audio callback counts
    its calls, and a device that is open with channels to run and delivered no call over a few
    checks has stopped. A device that stopped is closed and opened again with the setup it ran
    with; a device the saved setup names that is not open (a choice that failed, a device type
    with no device left) is opened from the saved setup. Tries come at growing intervals, up to a
    few seconds apart, until one works; what is wrong meanwhile is `getProblem()`.

    Message thread only, but for the audio callback, which only counts and clears. */
class StandaloneAudio final : private juce::AudioIODeviceCallback,
                              private juce::ChangeListener
{
public:
    /** The channel counts are those the window's player opens the devices with. */
    StandaloneAudio (juce::AudioDeviceManager& manager, int numInputChannels, int numOutputChannels);
    ~StandaloneAudio() override;

    /** How often check() is meant to be called. */
    static constexpr int checkIntervalMs = 1000;

    /** Checks in a row without an audio callback after which an open device counts as stopped. */
    static constexpr int silentChecksBeforeStopped = 3;

    /** The most checks between two tries to open a device again. */
    static constexpr int longestRetryIntervalChecks = 4;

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
    void deviceStopped (juce::AudioIODevice& device);
    bool wantSavedSetup();
    void tryToOpen();
    bool open (const Wanted& w);
    void setProblem (const juce::String& newProblem);

    juce::AudioDeviceManager& manager;
    const int numInputChannels, numOutputChannels;

    std::atomic<juce::uint32> callbackCount { 0 };
    std::atomic<bool> errorReported { false };
    juce::uint32 countAtLastCheck = 0;
    int silentChecks = 0;

    std::unique_ptr<Wanted> wanted;
    int checksUntilNextTry = 0;
    int retryIntervalChecks = 1;
    juce::String problem;
};
} // namespace Tulmara::Standalone
