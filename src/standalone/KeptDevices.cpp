/*
 * Holds audio devices the device manager lets go until they can be closed without blocking the
 * message thread. KeptDeviceType wraps another type and hands out KeptDevice wrappers; deleting a
 * wrapper that was opened passes its real device to DeviceKeeper::letGo. There a Held callback
 * silences the device's output and counts calls. check(), on the message thread, closes a held
 * device on a detached thread once it shows it answers, and deletes it after that thread marks it
 * closed. callServers runs at most one call into a type's server at a time, and each finishing
 * thread wakes the waiting functions through the shared Closing condition.
 */
#include "KeptDevices.h"

#include <chrono>
#include <thread>

namespace Tulmara::Standalone
{
/** A device let go, with the callback that tells whether it answers. */
struct DeviceKeeper::Held final : public juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        // A device kept running writes only silence.
        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                juce::FloatVectorOperations::clear (outputs[i], numSamples);

        calls.fetch_add (1, std::memory_order_relaxed);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    bool answered()
    {
        // Any one sign is enough: a server call started after the let-go returned, the callback
        // ran since the let-go, or the device is no longer open or playing.
        return serverAnswered || calls.load (std::memory_order_relaxed) != callsWhenLetGo || ! device->isOpen() || ! device->isPlaying();
    }

    std::unique_ptr<juce::AudioIODevice> device;
    juce::String typeName;
    std::atomic<juce::uint32> calls { 0 };
    juce::uint32 callsWhenLetGo = 0;
    int serverCallsWhenLetGo = 0;
    bool serverAnswered = false;
    bool closingStarted = false;
    std::atomic<bool> closed { false };
};

/** What the closing threads tell the message thread. */
struct DeviceKeeper::Closing
{
    // Shared with every detached thread, so the mutex and condition stay alive when the keeper is
    // deleted before its threads finish.
    std::mutex lock;
    std::condition_variable done;
};

/** A type's call into its server, and how many of them were started and have returned. */
struct DeviceKeeper::ServerCall
{
    std::function<void()> call;
    // `started` changes only on the message thread; `returned` is counted up by the calling
    // threads.
    int started = 0;
    std::atomic<int> returned { 0 };
};

DeviceKeeper::DeviceKeeper()
    : closing (std::make_shared<Closing>())
{
}

DeviceKeeper::~DeviceKeeper()
{
    check();

    // What is left is still in a call to its server, or being closed: deleting it would close it
    // here, or pull it from under its closing thread.
    for (auto& h : held)
    {
        if (! h->closed.load (std::memory_order_acquire))
        {
            // Released rather than deleted: these objects stay allocated for the rest of the
            // process.
            [[maybe_unused]] auto* device = h->device.release();
            [[maybe_unused]] auto* left = h.release();
        }
    }
}

void DeviceKeeper::letGo (std::unique_ptr<juce::AudioIODevice> device)
{
    if (device == nullptr)
        return;

    auto h = std::make_unique<Held>();
    h->typeName = device->getTypeName();
    h->device = std::move (device);

    // Stopping only exchanges the callback: the device's thread holds it only while calling it.
    h->device->stop();

    // Restarting with the Held callback keeps the device's thread running into a callback that
    // writes silence and counts calls, which answered() reads.
    if (h->device->isOpen())
        h->device->start (h.get());

    h->callsWhenLetGo = h->calls.load (std::memory_order_relaxed);

    // Only a later call counts: if 3 calls were started when the device was let go, answered()
    // needs returned to reach 4.
    if (auto call = serverCalls.find (h->typeName); call != serverCalls.end())
        h->serverCallsWhenLetGo = call->second->started;

    held.push_back (std::move (h));
    check();
}

void DeviceKeeper::setServerCall (const juce::String& typeName, std::function<void()> call)
{
    auto s = std::make_shared<ServerCall>();
    s->call = std::move (call);
    serverCalls[typeName] = std::move (s);
}

void DeviceKeeper::callServers()
{
    for (auto& [typeName, s] : serverCalls)
    {
        const auto returned = s->returned.load (std::memory_order_acquire);
        bool anyUnanswered = false;

        for (auto& h : held)
        {
            if (h->typeName != typeName || h->closingStarted || h->answered())
                continue;

            // A call made after the device was let go returned: the server answers.
            if (returned > h->serverCallsWhenLetGo)
                h->serverAnswered = true;
            else
                anyUnanswered = true;
        }

        // One call at a time: one that does not return holds no more than its own thread.
        if (anyUnanswered && returned == s->started)
        {
            ++s->started;

            // The thread holds its own shared pointers, so the ServerCall and Closing stay alive
            // even when the keeper or this map entry goes.
            std::thread ([server = s, state = closing]
            {
                server->call();
                server->returned.fetch_add (1, std::memory_order_release);

                const std::lock_guard<std::mutex> sl (state->lock);
                state->done.notify_all();
            }).detach();
        }
    }
}

// True once every started server call has returned; wakes when a thread finishes, or every 2 ms,
// until the deadline.
bool DeviceKeeper::waitForServerCalls (int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        bool calling = false;

        for (auto& [typeName, s] : serverCalls)
            calling = calling || s->returned.load (std::memory_order_acquire) != s->started;

        if (! calling)
            return true;

        if (std::chrono::steady_clock::now() >= deadline)
            return false;

        std::unique_lock<std::mutex> sl (closing->lock);
        closing->done.wait_for (sl, std::chrono::milliseconds (2));
    }
}

void DeviceKeeper::check()
{
    // Server calls are updated first, so a server that answered lets its devices close in this
    // same pass.
    callServers();

    for (auto i = held.begin(); i != held.end();)
    {
        auto& h = **i;

        // The acquire load pairs with the closing thread's release store, so everything close()
        // did is seen before the delete.
        if (h.closed.load (std::memory_order_acquire))
        {
            // Closed already: deleting it calls nobody.
            i = held.erase (i);
            continue;
        }

        if (! h.closingStarted && h.answered())
        {
            h.closingStarted = true;

            // The thread touches `h` last when it marks it closed; the message thread deletes it
            // only after that.
            std::thread ([&h, state = closing]
            {
                // Closing may block on a server that does not answer, which is why it runs here
                // and not on the message thread.
                h.device->close();
                h.closed.store (true, std::memory_order_release);

                const std::lock_guard<std::mutex> sl (state->lock);
                state->done.notify_all();
            }).detach();
        }

        ++i;
    }
}

// Waits separately for devices not yet answering and for devices being closed: with answerWaitMs
// 100 and closeWaitMs 2000, a device still silent after 100 ms gives false, while one being closed
// is waited for up to 2 s.
bool DeviceKeeper::isFreeOf (const juce::String& typeName, int answerWaitMs, int closeWaitMs)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();

    for (;;)
    {
        check();

        bool waitingForAnswer = false, waitingForClose = false;

        for (auto& h : held)
            if (h->typeName == typeName)
                (h->closingStarted ? waitingForClose : waitingForAnswer) = true;

        if (! waitingForAnswer && ! waitingForClose)
            return true;

        const auto waited = Clock::now() - start;
        const auto waitForClose = waitingForClose && waited < std::chrono::milliseconds (closeWaitMs);
        const auto waitForAnswer = waitingForAnswer && waited < std::chrono::milliseconds (answerWaitMs);

        if (! waitForClose && ! waitForAnswer)
            return false;

        std::unique_lock<std::mutex> sl (closing->lock);
        closing->done.wait_for (sl, std::chrono::milliseconds (2));
    }
}

// True once every held device is closed and deleted; wakes when a thread finishes, or every 5 ms,
// until the deadline.
bool DeviceKeeper::closeAll (int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        check();

        if (held.empty())
            return true;

        if (std::chrono::steady_clock::now() >= deadline)
            return false;

        std::unique_lock<std::mutex> sl (closing->lock);
        closing->done.wait_for (sl, std::chrono::milliseconds (5));
    }
}

//==============================================================================
namespace
{
    /** What the device manager holds: the real device, passed on to the keeper when the manager
        deletes it. Everything else is the real device's. */
    class KeptDevice final : public juce::AudioIODevice
    {
    public:
        // Takes the real device's name and type name, so the manager sees it as that device.
        KeptDevice (std::unique_ptr<juce::AudioIODevice> d, std::shared_ptr<DeviceKeeper> k)
            : juce::AudioIODevice (d->getName(), d->getTypeName()),
              device (std::move (d)),
              keeper (std::move (k))
        {
        }

        // A device never opened has called no server: the manager makes such devices only to ask
        // them things.
        ~KeptDevice() override
        {
            if (opened)
                keeper->letGo (std::move (device));
        }

        // Lets a type match the real device, whose class its own code checks for.
        juce::AudioIODevice& getInner() noexcept { return *device; }

        juce::StringArray getOutputChannelNames() override { return device->getOutputChannelNames(); }
        juce::StringArray getInputChannelNames() override { return device->getInputChannelNames(); }
        juce::Array<double> getAvailableSampleRates() override { return device->getAvailableSampleRates(); }
        juce::Array<int> getAvailableBufferSizes() override { return device->getAvailableBufferSizes(); }
        int getDefaultBufferSize() override { return device->getDefaultBufferSize(); }

        juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int size) override
        {
            // Set before the call, so a device whose open failed still goes to the keeper, as it
            // may have reached its server.
            opened = true;
            return device->open (ins, outs, rate, size);
        }

        // The manager closes a device before it opens it with other settings, and then keeps it:
        // that close is the device's own.
        void close() override { device->close(); }
        bool isOpen() override { return device->isOpen(); }
        void start (juce::AudioIODeviceCallback* callback) override { device->start (callback); }
        void stop() override { device->stop(); }
        bool isPlaying() override { return device->isPlaying(); }
        juce::String getLastError() override { return device->getLastError(); }
        int getCurrentBufferSizeSamples() override { return device->getCurrentBufferSizeSamples(); }
        double getCurrentSampleRate() override { return device->getCurrentSampleRate(); }
        int getCurrentBitDepth() override { return device->getCurrentBitDepth(); }
        juce::BigInteger getActiveOutputChannels() const override { return device->getActiveOutputChannels(); }
        juce::BigInteger getActiveInputChannels() const override { return device->getActiveInputChannels(); }
        int getOutputLatencyInSamples() override { return device->getOutputLatencyInSamples(); }
        int getInputLatencyInSamples() override { return device->getInputLatencyInSamples(); }
        bool hasControlPanel() const override { return device->hasControlPanel(); }
        bool showControlPanel() override { return device->showControlPanel(); }
        bool setAudioPreprocessingEnabled (bool enabled) override { return device->setAudioPreprocessingEnabled (enabled); }
        int getXRunCount() const noexcept override { return device->getXRunCount(); }

    private:
        std::unique_ptr<juce::AudioIODevice> device;
        std::shared_ptr<DeviceKeeper> keeper;
        bool opened = false;
    };
} // namespace

KeptDeviceType::KeptDeviceType (std::unique_ptr<juce::AudioIODeviceType> t, std::shared_ptr<DeviceKeeper> k)
    : juce::AudioIODeviceType (t->getTypeName()),
      inner (std::move (t)),
      keeper (std::move (k))
{
    // Removed again in the destructor, so the inner type never calls a deleted listener.
    inner->addListener (this);
}

KeptDeviceType::~KeptDeviceType()
{
    inner->removeListener (this);
}

juce::AudioIODevice* KeptDeviceType::getInnerDevice (juce::AudioIODevice* device)
{
    // The inner type's getIndexOfDevice only knows its own devices, so a wrapper is unwrapped
    // first; any other device passes through unchanged.
    if (auto* kept = dynamic_cast<KeptDevice*> (device))
        return &kept->getInner();

    return device;
}

int KeptDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    return inner->getIndexOfDevice (getInnerDevice (device), asInput);
}

juce::AudioIODevice* KeptDeviceType::createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName)
{
    std::unique_ptr<juce::AudioIODevice> device (inner->createDevice (outputDeviceName, inputDeviceName));

    if (device == nullptr)
        return nullptr;

    // Each wrapper shares the keeper, so a device deleted after this type still has somewhere to
    // go.
    return new KeptDevice (std::move (device), keeper);
}
} // namespace Tulmara::Standalone
