/*
 * Presents the other clients of a running JACK server as audio devices, and runs a chosen one
 * through a JACK client of the program's own. scanForDevices opens a short-lived client, sorts
 * every other client's audio ports into `found`, and reads the server's rate and block size;
 * createDevice gives a copy of that to a JackDevice. In open() the device registers one port for
 * each found port and connects the chosen ones. The server's process thread then calls process(),
 * which reads the user callback through an atomic and sets `processing` so that exchangeCallback
 * can wait out a call in progress. Connection changes reach the message thread through the async
 * updater, which restarts the callback on the connected channels and tells the type's listeners
 * through a weak pointer.
 */
#include "JackDeviceType.h"

#include "platform/JackLibrary.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace Tulmara::Standalone
{
namespace
{
    using Tulmara::Platform::JackLibrary;

    // JACK port names are "client:port", so "system:capture_1" gives "system" here and "capture_1"
    // below.
    juce::String clientOf (const juce::String& port) { return port.upToFirstOccurrenceOf (":", false, false); }
    juce::String channelOf (const juce::String& port) { return port.fromFirstOccurrenceOf (":", false, false); }

    /** The full names of the server's ports with these flags, in the server's order. */
    juce::StringArray listPorts (const JackLibrary& jack, jack_client_t* client, unsigned long flags)
    {
        juce::StringArray names;

        // A null result means there are no matching ports and leaves the list empty; otherwise the
        // array ends with a null entry and is the library's, freed through jack.free once copied.
        if (const char** ports = jack.getPorts (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags))
        {
            for (auto** p = ports; *p != nullptr; ++p)
                names.add (juce::CharPointer_UTF8 (*p));

            jack.free (ports);
        }

        return names;
    }

    //==============================================================================
    class JackDevice final : public juce::AudioIODevice,
                             private juce::AsyncUpdater
    {
    public:
        /** The most ports a side runs: the channels running are kept in one atomic word. */
        static constexpr int maxPorts = 64;

        // A non-empty `in` or `out` must be a key of found's port maps, or at() throws;
        // createDevice only passes names listed in inputNames or outputNames, and scanForDevices
        // fills those together with the maps. The device takes the output's name when it has one.
        JackDevice (const JackLibrary* library, const juce::String& programName, const juce::String& in, const juce::String& out,
                    const JackDeviceType::Found& found, std::weak_ptr<std::function<void()>> listChanged)
            : juce::AudioIODevice (out.isNotEmpty() ? out : in, "JACK"),
              inputName (in),
              outputName (out),
              jack (library),
              clientName (programName),
              sources (in.isNotEmpty() ? found.sourcePorts.at (in) : juce::StringArray()),
              destinations (out.isNotEmpty() ? found.destinationPorts.at (out) : juce::StringArray()),
              foundRate (found.sampleRate),
              foundBufferSize (found.bufferSize),
              notifyListChanged (std::move (listChanged))
        {
            // Only the first 64 ports of a client get a port of ours, because the running channels
            // are bits of one 64-bit word: a client with 70 ports shows 64 channels.
            sources.removeRange (maxPorts, sources.size());
            destinations.removeRange (maxPorts, destinations.size());
        }

        // close() stops the callback and closes the client, so the server makes no more calls into
        // this object; an update queued by a connection callback is then dropped.
        ~JackDevice() override
        {
            close();
            cancelPendingUpdate();
        }

        const juce::String inputName, outputName;

        juce::StringArray getOutputChannelNames() override { return channelNames (destinations); }
        juce::StringArray getInputChannelNames() override { return channelNames (sources); }
        // The client cannot choose the server's rate or block size, so the only choice offered is
        // the current one; before open() this is the value the last scan found.
        juce::Array<double> getAvailableSampleRates() override { return { getCurrentSampleRate() }; }
        juce::Array<int> getAvailableBufferSizes() override { return { getCurrentBufferSizeSamples() }; }
        int getDefaultBufferSize() override { return getCurrentBufferSizeSamples(); }
        double getCurrentSampleRate() override { return rate > 0 ? rate : foundRate; }
        int getCurrentBufferSizeSamples() override { return bufferSize > 0 ? bufferSize : foundBufferSize; }
        int getCurrentBitDepth() override { return 32; }

        // The requested rate and buffer size are not used: the server's own values are read once
        // the client opens.
        juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double, int) override
        {
            close();

            // Locks are taken as clientLock, then the library's lock; handleAsyncUpdate only tries
            // clientLock, so it cannot wait on this.
            const std::lock_guard<std::mutex> sl (clientLock);
            const std::lock_guard<std::mutex> library (JackLibrary::getClientLock());
            lastError.clear();
            jack_status_t status {};
            // JackNoStartServer makes the call fail when no server runs, instead of starting one.
            client = jack->clientOpen (clientName.toRawUTF8(), JackNoStartServer, &status);

            if (client == nullptr)
                return lastError = "no JACK server is running";

            // Ports are registered for every found port, whatever was chosen, as in_1, in_2 and so
            // on; a failed registration leaves a null entry, which later loops skip.
            for (int i = 0; i < sources.size(); ++i)
                inPorts.push_back (jack->portRegister (client, ("in_" + juce::String (i + 1)).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));

            for (int i = 0; i < destinations.size(); ++i)
                outPorts.push_back (jack->portRegister (client, ("out_" + juce::String (i + 1)).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));

            // Sized here, so process() only writes into these and never allocates on the server's
            // thread; the extra slot keeps each array non-empty when a side has no ports.
            inBuffers.assign (inPorts.size() + 1, nullptr);
            outBuffers.assign (outPorts.size() + 1, nullptr);
            rate = jack->getSampleRate (client);
            bufferSize = (int) jack->getBufferSize (client);
            // Cleared before the callbacks are set, so a shutdown of an earlier server does not
            // mark this new client gone.
            serverGone.store (false);

            // JACK takes these callbacks only while the client is inactive, so they are set before
            // activate().
            jack->setProcessCallback (client, processCallback, this);
            jack->setPortConnectCallback (client, portConnectCallback, this);
            jack->setXRunCallback (client, xrunCallback, this);
            jack->onInfoShutdown (client, shutdownCallback, this);

            if (jack->activate (client) != 0)
            {
                lastError = "the JACK server did not start the program's client";
                closeClient();
                return lastError;
            }

            // JACK connects only the ports of an active client. Bit i of the chosen channels
            // connects found port i with our port i: bits 0 and 2 connect the first and third
            // source to in_1 and in_3.
            for (int i = 0; i < sources.size(); ++i)
                if (inputChannels[i] && inPorts[(size_t) i] != nullptr)
                    jack->connect (client, sources[i].toRawUTF8(), jack->portName (inPorts[(size_t) i]));

            for (int i = 0; i < destinations.size(); ++i)
                if (outputChannels[i] && outPorts[(size_t) i] != nullptr)
                    jack->connect (client, jack->portName (outPorts[(size_t) i]), destinations[i].toRawUTF8());

            // The running channels are the ports that really have a connection, not the bits asked
            // for: a failed connect leaves its channel off.
            activeInputs.store (connectedPorts (inPorts));
            activeOutputs.store (connectedPorts (outPorts));
            deviceIsOpen = true;
            return {};
        }

        void close() override
        {
            // Stopping first means the process thread no longer calls the user callback while the
            // client is being closed.
            stop();

            const std::lock_guard<std::mutex> sl (clientLock);
            closeClient();
        }

        // After a server shutdown the device reports itself closed while still holding its client;
        // close() then releases it.
        bool isOpen() override { return deviceIsOpen && ! serverGone.load(); }
        bool isPlaying() override { return callback.load() != nullptr && ! serverGone.load(); }
        juce::String getLastError() override { return lastError; }
        int getXRunCount() const noexcept override { return xruns.load (std::memory_order_relaxed); }

        juce::BigInteger getActiveOutputChannels() const override { return toBits (activeOutputs.load()); }
        juce::BigInteger getActiveInputChannels() const override { return toBits (activeInputs.load()); }
        int getOutputLatencyInSamples() override { return latency (outPorts, JackPlaybackLatency); }
        int getInputLatencyInSamples() override { return latency (inPorts, JackCaptureLatency); }

        // Starting a closed device, or starting again with the same callback, does nothing. The
        // new callback is prepared before the process thread can call it, and the old one hears it
        // stopped only after exchangeCallback has waited out its last call.
        void start (juce::AudioIODeviceCallback* newCallback) override
        {
            if (! deviceIsOpen || newCallback == callback.load())
                return;

            if (newCallback != nullptr)
                newCallback->audioDeviceAboutToStart (this);

            auto* old = exchangeCallback (newCallback);

            if (old != nullptr)
                old->audioDeviceStopped();
        }

        void stop() override
        {
            if (auto* old = exchangeCallback (nullptr))
                old->audioDeviceStopped();
        }

    private:
        static juce::StringArray channelNames (const juce::StringArray& ports)
        {
            juce::StringArray names;

            for (auto& p : ports)
                names.add (channelOf (p));

            return names;
        }

        // Bit i of the mask becomes bit i of the result: 0b101 gives channels 0 and 2.
        static juce::BigInteger toBits (juce::uint64 mask)
        {
            juce::BigInteger bits;

            for (int i = 0; i < maxPorts; ++i)
                if ((mask >> i) & 1)
                    bits.setBit (i);

            return bits;
        }

        // Bit i is set when our port i has at least one connection; a null port never sets its
        // bit.
        juce::uint64 connectedPorts (const std::vector<jack_port_t*>& ports) const
        {
            juce::uint64 mask = 0;

            for (size_t i = 0; i < ports.size(); ++i)
                if (ports[i] != nullptr && jack->portConnected (ports[i]) > 0)
                    mask |= juce::uint64 (1) << i;

            return mask;
        }

        // Returns the largest maximum latency over the ports, and 0 when the device is closed or
        // has no ports.
        int latency (const std::vector<jack_port_t*>& ports, jack_latency_callback_mode_t mode)
        {
            jack_nframes_t most = 0;

            for (auto* p : ports)
            {
                if (p == nullptr || client == nullptr)
                    continue;

                jack_latency_range_t range {};
                jack->portGetLatencyRange (p, mode, &range);
                most = juce::jmax (most, range.max);
            }

            return (int) most;
        }

        /** Swaps the callback the process thread calls, and waits for a call in progress to end:
            the old one is not called after this returns. The process thread is never stopped
            inside the callback by its server, which waits for it to return. */
        juce::AudioIODeviceCallback* exchangeCallback (juce::AudioIODeviceCallback* newCallback)
        {
            // process() sets `processing` before it loads the callback, and both are sequentially
            // consistent atomics, so any call that could still see the old pointer is one this
            // loop waits for.
            auto* old = callback.exchange (newCallback);

            while (processing.load())
                std::this_thread::yield();

            return old;
        }

        /** Closes the client, after its server went away too: that gives back its threads and
            descriptors. */
        void closeClient()
        {
            if (client != nullptr)
            {
                const std::lock_guard<std::mutex> library (JackLibrary::getClientLock());

                if (! serverGone.load())
                    jack->deactivate (client);

                jack->clientClose (client);
                client = nullptr;
            }

            // The port handles belong to the closed client; open() appends to these vectors, so
            // clearing them here keeps the next open from adding to stale entries.
            inPorts.clear();
            outPorts.clear();
            deviceIsOpen = false;
        }

        // Active ports are packed from the start of the buffer arrays: with inputs 0 and 3 active,
        // their buffers land in slots 0 and 1 and numIns is 2.
        void process (jack_nframes_t numFrames) noexcept
        {
            processing.store (true);
            auto* target = callback.load();
            const auto ins = activeInputs.load (std::memory_order_relaxed);
            const auto outs = activeOutputs.load (std::memory_order_relaxed);
            int numIns = 0, numOuts = 0;

            for (size_t i = 0; i < inPorts.size(); ++i)
                if ((ins >> i) & 1)
                    if (auto* buffer = static_cast<const float*> (jack->portGetBuffer (inPorts[i], numFrames)))
                        inBuffers[(size_t) numIns++] = buffer;

            for (size_t i = 0; i < outPorts.size(); ++i)
                if ((outs >> i) & 1)
                    if (auto* buffer = static_cast<float*> (jack->portGetBuffer (outPorts[i], numFrames)))
                        outBuffers[(size_t) numOuts++] = buffer;

            // With no callback or no channels, the active outputs are zeroed so the ports put out
            // silence.
            if (target != nullptr && numIns + numOuts > 0)
                target->audioDeviceIOCallbackWithContext (inBuffers.data(), numIns, outBuffers.data(), numOuts, (int) numFrames, {});
            else
                for (int i = 0; i < numOuts; ++i)
                    juce::FloatVectorOperations::clear (outBuffers[(size_t) i], (int) numFrames);

            processing.store (false);
        }

        static int processCallback (jack_nframes_t numFrames, void* device)
        {
            static_cast<JackDevice*> (device)->process (numFrames);
            return 0;
        }

        static int xrunCallback (void* device)
        {
            // Relaxed is enough: the count is only read for display and orders nothing.
            static_cast<JackDevice*> (device)->xruns.fetch_add (1, std::memory_order_relaxed);
            return 0;
        }

        // Called as a signal handler would be: it only marks the device, and the program's checks
        // see a device that is no longer open.
        static void shutdownCallback (jack_status_t, const char*, void* device)
        {
            static_cast<JackDevice*> (device)->serverGone.store (true);
        }

        static void portConnectCallback (jack_port_id_t, jack_port_id_t, int, void* device)
        {
            // Runs on a JACK thread; the work is passed to the message thread.
            static_cast<JackDevice*> (device)->triggerAsyncUpdate();
        }

        /** A connection made or broken by anyone: the channels that run follow the ports that are
            connected, as with JUCE's JACK device. A device being closed elsewhere is left be. */
        void handleAsyncUpdate() override
        {
            // When open() or close() holds the lock, this update is skipped rather than waiting on
            // it.
            std::unique_lock<std::mutex> sl (clientLock, std::try_to_lock);

            if (! sl.owns_lock() || client == nullptr || serverGone.load())
                return;

            const auto ins = connectedPorts (inPorts), outs = connectedPorts (outPorts);

            if (ins == activeInputs.load() && outs == activeOutputs.load())
                return;

            // The masks change only while no callback is installed, so a callback never sees its
            // channel counts change between being prepared and being stopped.
            sl.unlock();
            auto* old = exchangeCallback (nullptr);
            activeInputs.store (ins);
            activeOutputs.store (outs);

            if (old != nullptr)
            {
                old->audioDeviceStopped();
                // Restarting tells the same callback to prepare again, now for the newly connected
                // channels.
                start (old);
            }

            // If the type has been deleted, its shared function has gone and the lock gives
            // nothing to call.
            if (auto notify = notifyListChanged.lock())
                (*notify)();
        }

        // The library is not owned by the device.
        const JackLibrary* jack;
        const juce::String clientName;
        juce::StringArray sources, destinations;
        const double foundRate;
        const int foundBufferSize;
        std::weak_ptr<std::function<void()>> notifyListChanged;

        std::mutex clientLock;
        // Non-null from a successful clientOpen until closeClient.
        jack_client_t* client = nullptr;
        std::vector<jack_port_t*> inPorts, outPorts;
        std::vector<const float*> inBuffers;
        std::vector<float*> outBuffers;
        double rate = 0;
        int bufferSize = 0;
        bool deviceIsOpen = false;
        juce::String lastError;

        std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
        std::atomic<bool> processing { false }, serverGone { false };
        std::atomic<juce::uint64> activeInputs { 0 }, activeOutputs { 0 };
        std::atomic<int> xruns { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackDevice)
    };
} // namespace

//==============================================================================
JackDeviceType::JackDeviceType (const juce::String& name)
    : juce::AudioIODeviceType ("JACK"),
      clientName (name),
      notifyListChanged (std::make_shared<std::function<void()>> ([this] { callDeviceChangeListeners(); }))
{
}

JackDeviceType::~JackDeviceType() = default;

void JackDeviceType::scanForDevices()
{
    // Cleared first, so a scan that finds no library or no server leaves no devices.
    found = {};

    const auto* jack = JackLibrary::get();

    if (jack == nullptr)
        return;

    // The library's lock is held from clientOpen to clientClose, as in open() and closeClient().
    const std::lock_guard<std::mutex> library (JackLibrary::getClientLock());
    jack_status_t status {};
    auto* client = jack->clientOpen ((clientName + "-scan").toRawUTF8(), JackNoStartServer, &status);

    if (client == nullptr)
        return;

    // A client's output ports are an input of the program's, and the other way round.
    for (auto& port : listPorts (*jack, client, JackPortIsOutput))
    {
        const auto owner = clientOf (port);

        // Ports of a client named as the program's own client are left out, so a running device
        // does not list itself.
        if (owner != clientName)
        {
            // A client "system" with ports capture_1 and capture_2 becomes the input "system" with
            // both ports.
            found.inputNames.addIfNotAlreadyThere (owner);
            found.sourcePorts[owner].add (port);
        }
    }

    for (auto& port : listPorts (*jack, client, JackPortIsInput))
    {
        const auto owner = clientOf (port);

        if (owner != clientName)
        {
            found.outputNames.addIfNotAlreadyThere (owner);
            found.destinationPorts[owner].add (port);
        }
    }

    found.sampleRate = jack->getSampleRate (client);
    found.bufferSize = (int) jack->getBufferSize (client);
    jack->clientClose (client);
}

void JackDeviceType::callServer (const juce::String& clientName)
{
    if (const auto* jack = JackLibrary::get())
    {
        const std::lock_guard<std::mutex> library (JackLibrary::getClientLock());
        jack_status_t status {};

        // A client that opens means the server answered; it is closed again at once.
        if (auto* client = jack->clientOpen ((clientName + "-call").toRawUTF8(), JackNoStartServer, &status))
            jack->clientClose (client);
    }
}

juce::StringArray JackDeviceType::getDeviceNames (bool wantInputNames) const
{
    return wantInputNames ? found.inputNames : found.outputNames;
}

int JackDeviceType::getDefaultDeviceIndex (bool) const
{
    // Index 0 is the first found client, even when the list is empty.
    return 0;
}

int JackDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    // Only a JackDevice can be matched; any other device gives -1.
    if (auto* d = dynamic_cast<JackDevice*> (device))
        return asInput ? found.inputNames.indexOf (d->inputName) : found.outputNames.indexOf (d->outputName);

    return -1;
}

juce::AudioIODevice* JackDeviceType::createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName)
{
    const auto* jack = JackLibrary::get();
    // A name the last scan did not find counts as no device for that side; when both sides are
    // unknown, no device is made.
    const auto in = found.inputNames.contains (inputDeviceName) ? inputDeviceName : juce::String();
    const auto out = found.outputNames.contains (outputDeviceName) ? outputDeviceName : juce::String();

    if (jack == nullptr || (in.isEmpty() && out.isEmpty()))
        return nullptr;

    return new JackDevice (jack, clientName, in, out, found, notifyListChanged);
}
} // namespace Tulmara::Standalone
