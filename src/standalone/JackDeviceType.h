#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <map>
#include <memory>

namespace Tulmara::Standalone
{
/** The program's JACK device type, on the JACK library loaded when JACK is first looked for (the
    program does not need it to start).

    It shows what JUCE's JACK type shows, under the same names, so saved setups keep working: the
    server's other clients as devices (a client with input ports as an output, one with output
    ports as an input), a device as a client of the program's own with a port for each of the
    chosen clients' ports (in_1…, out_1…), connected as the channels chosen, and running the
    channels whose ports are connected. It differs where JUCE's cannot be made to behave:
    - a client whose server went away is still closed with jack_client_close, which gives back
      the library's threads and descriptors (JUCE's drops it, and every restart of the server
      leaks them);
    - the client lives from open() to close(), so that a device let go can be closed on a thread
      of its own and deleted on the message thread;
    - the process callback takes no lock: it reads the callback with an atomic, and stop() waits
      for a call in progress to end.
    The type looks for devices only in scanForDevices(), which the program calls when JACK is the
    type chosen and the audio settings call when they show JACK's devices, so that a program on
    ALSA never waits for the JACK library (one that cannot reach its database waits half a
    minute). Message thread only, but for the JACK library's callbacks. */
class JackDeviceType final : public juce::AudioIODeviceType
{
public:
    /** `clientName` names the program's client to the server. */
    explicit JackDeviceType (const juce::String& clientName);
    ~JackDeviceType() override;

    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

    /** Opens a client of the server and closes it: returns once the server answered, or at once
        when none runs. Any thread; blocks for as long as a server that does not answer. */
    static void callServer (const juce::String& clientName);

    /** What a search found on the server. */
    struct Found
    {
        juce::StringArray inputNames, outputNames;
        std::map<juce::String, juce::StringArray> sourcePorts, destinationPorts;
        double sampleRate = 0;
        int bufferSize = 0;
    };

private:
    const juce::String clientName;
    Found found;
    std::shared_ptr<std::function<void()>> notifyListChanged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackDeviceType)
};
} // namespace Tulmara::Standalone
