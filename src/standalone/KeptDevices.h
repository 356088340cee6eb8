#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Tulmara::Standalone
{
/** Audio devices the program has let go of, held until they can be closed without harm.

    Closing a device calls into its sound server, and a server that hangs (a process stopped with
    SIGSTOP) does not return from that call: JACK's library blocks, and JUCE's ALSA device waits
    six seconds for its thread and then kills it by force, which ends the program. So a device is
    never closed on the message thread, and never while its own thread is inside a call to the
    server: it is handed over here, given a callback that only counts, and closed on a thread of
    its own once it answers again, that is once it calls that callback or has stopped running (its
    thread ended, its server shut it down), or once a call into its server returns: a device whose
    server ended without telling it (PipeWire's JACK library does not) never calls again, but is
    not inside a call either. That call is made on a thread of its own too, one at a time, and may
    block for as long as the server does. A device that never answers is kept, untouched, for as
    long as the program runs.

    Message thread only, but for the counting callbacks and the closing threads. */
class DeviceKeeper final
{
public:
    DeviceKeeper();

    /** Devices still held are let go with the program: closing them could block or kill. */
    ~DeviceKeeper();

    /** Takes a device that is no longer wanted. */
    void letGo (std::unique_ptr<juce::AudioIODevice> device);

    /** A call into the server of a device type that returns once the server answers (a JACK
        client opened and closed). Without one, a device of the type that does not answer is kept
        until it does. */
    void setServerCall (const juce::String& typeName, std::function<void()> call);

    /** Waits until no call into a server is in progress, or until `timeoutMs` passed; returns
        whether none is. */
    bool waitForServerCalls (int timeoutMs);

    /** Starts closing the held devices that answered, and deletes those that are closed. */
    void check();

    /** Whether no device of this type is held, waiting up to `answerWaitMs` for held devices to
        answer and up to `closeWaitMs` for those that answered to close. A device that does not
        answer tells that its server does not either: a new device of the type is best not opened
        beside it before it does. */
    bool isFreeOf (const juce::String& typeName, int answerWaitMs, int closeWaitMs);

    /** Whether nothing is held. */
    bool isEmpty() const noexcept { return held.empty(); }

    /** Checks until every device held is closed, or until `timeoutMs` passed; returns whether
        every device was closed. For the way out. */
    bool closeAll (int timeoutMs);

private:
    struct Held;
    struct Closing;
    struct ServerCall;

    void callServers();

    std::vector<std::unique_ptr<Held>> held;
    std::shared_ptr<Closing> closing;
    std::map<juce::String, std::shared_ptr<ServerCall>> serverCalls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceKeeper)
};

//==============================================================================
/** A device type whose devices are let go to a DeviceKeeper when the device manager is done with
    them, instead of being closed in place: the manager deletes a device whenever it closes one,
    on the message thread. Wraps another type, whose name, devices and lists it shows as they are.
    Message thread only. */
class KeptDeviceType final : public juce::AudioIODeviceType,
                             private juce::AudioIODeviceType::Listener
{
public:
    KeptDeviceType (std::unique_ptr<juce::AudioIODeviceType> inner, std::shared_ptr<DeviceKeeper> keeper);
    ~KeptDeviceType() override;

    void scanForDevices() override { inner->scanForDevices(); }
    juce::StringArray getDeviceNames (bool wantInputNames) const override { return inner->getDeviceNames (wantInputNames); }
    int getDefaultDeviceIndex (bool forInput) const override { return inner->getDefaultDeviceIndex (forInput); }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return inner->hasSeparateInputsAndOutputs(); }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

    /** The device a device of this type stands for; any other device as it is. */
    static juce::AudioIODevice* getInnerDevice (juce::AudioIODevice* device);

private:
    void audioDeviceListChanged() override { callDeviceChangeListeners(); }

    std::unique_ptr<juce::AudioIODeviceType> inner;
    std::shared_ptr<DeviceKeeper> keeper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeptDeviceType)
};
} // namespace Tulmara::Standalone
