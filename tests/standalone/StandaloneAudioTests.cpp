#include "diagnostics/TemporaryHome.h"

#include "standalone/SettingsFile.h"
#include "standalone/StandaloneAudio.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Tulmara::Standalone::DeviceKeeper;
using Tulmara::Standalone::KeptDeviceType;
using Tulmara::Standalone::SettingsFile;
using Tulmara::Standalone::StandaloneAudio;

constexpr const char* standInTypeName = "Stand-in";

class StandInDevice;

/** What the test's sound server holds: the devices it offers (`present`), those it refuses to
    open, its rates, and every device of it that exists, as a server knows its clients. Shared by
    the type and its devices, so that a device the program keeps outlives the device manager. */
struct StandInServer
{
    /** What the server does in a check's time: each of its devices delivers. */
    void deliverToAll (int blocks = 1, int samples = -1);

    juce::StringArray present { "Desk", "Interface" };
    juce::StringArray unopenable;
    juce::Array<double> rates { 44100.0, 48000.0 };
    std::vector<StandInDevice*> devices;
    int devicesMade = 0;
    int scans = 0;
    std::atomic<int> closedWhileHung { 0 };

    /** Whether a call into the server returns (it does not while the server is stopped). */
    std::atomic<bool> answering { true };

    /** A call into the server, for the program's keeper of devices: returns when it answers. */
    void call() const
    {
        while (! answering)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
};

/** A device driven by the test as a sound server drives its clients: its "thread" calls the
    callback only when the test delivers, and the device can end as a JACK client ends when its
    server goes (closed, the callback told it stopped), report an error, run away, or hang inside a
    call to its server, where closing it would block or kill the program (that is recorded). It
    may be closed on another thread, as the program closes devices it let go. */
class StandInDevice final : public juce::AudioIODevice
{
public:
    StandInDevice (std::shared_ptr<StandInServer> s, const juce::String& deviceName);
    ~StandInDevice() override;

    juce::StringArray getOutputChannelNames() override { return { "1", "2" }; }
    juce::StringArray getInputChannelNames() override { return { "1", "2" }; }
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override { return { 128, 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int size) override;

    void close() override
    {
        if (hung)
        {
            ++server->closedWhileHung;
            return;
        }

        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* c) override
    {
        if (! opened || c == nullptr)
            return;

        c->audioDeviceAboutToStart (this);
        const std::lock_guard<std::mutex> sl (lock);
        callback = c;
    }

    void stop() override
    {
        juce::AudioIODeviceCallback* c = nullptr;

        {
            const std::lock_guard<std::mutex> sl (lock);
            c = std::exchange (callback, nullptr);
        }

        if (c != nullptr)
            c->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return idle ? juce::BigInteger() : activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return idle ? juce::BigInteger() : activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** Blocks as the device's own thread would deliver them, each of `samples` samples (its
        buffer size when not given). Nothing while it hangs. */
    void deliver (int blocks = 1, int samples = -1)
    {
        if (hung || deaf)
            return;

        const std::lock_guard<std::mutex> sl (lock);

        if (callback == nullptr)
            return;

        const auto n = samples >= 0 ? samples : bufferSize;
        std::vector<float> in (2 * (size_t) bufferSize, 0.1f), out (2 * (size_t) bufferSize, 0.5f);
        const float* ins[] = { in.data(), in.data() + bufferSize };
        float* outs[] = { out.data(), out.data() + bufferSize };

        for (int i = 0; i < blocks; ++i)
            callback->audioDeviceIOCallbackWithContext (ins, 2, outs, 2, n, {});
    }

    /** Its server went away: closed, and the callback told so from the server's thread. */
    void endWithServer()
    {
        opened = false;
        stop();
    }

    void reportError()
    {
        const std::lock_guard<std::mutex> sl (lock);

        if (callback != nullptr)
            callback->audioDeviceError ("the stream broke");
    }

    /** Open, but with no channel connected: the device calls nobody. */
    bool idle = false;

    /** Its thread is inside a call to a server that does not answer. */
    std::atomic<bool> hung { false };

    /** Its server ended without telling it: it calls no more, but is in no call either. */
    std::atomic<bool> deaf { false };

    /** Which of the server's devices it is, in the order they were made. */
    const int serial;

private:
    std::shared_ptr<StandInServer> server;
    std::mutex lock;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeInputs, activeOutputs;
    double sampleRate = 0;
    int bufferSize = 0;
    std::atomic<bool> opened { false };
};

/** Devices come and go with the server's `present`; a scan is what makes the type see them. */
class StandInType final : public juce::AudioIODeviceType
{
public:
    explicit StandInType (std::shared_ptr<StandInServer> s, const juce::String& name = standInTypeName)
        : juce::AudioIODeviceType (name), server (std::move (s)) {}

    void scanForDevices() override
    {
        ++server->scans;
        listed = server->present;
    }

    juce::StringArray getDeviceNames (bool) const override { return listed; }
    int getDefaultDeviceIndex (bool) const override { return 0; }

    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override
    {
        d = Tulmara::Standalone::KeptDeviceType::getInnerDevice (d);
        return d != nullptr ? listed.indexOf (d->getName()) : -1;
    }

    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String& input) override
    {
        const auto name = output.isNotEmpty() ? output : input;
        return server->present.contains (name) ? new StandInDevice (server, name) : nullptr;
    }

private:
    std::shared_ptr<StandInServer> server;
    juce::StringArray listed;
};

void StandInServer::deliverToAll (int blocks, int samples)
{
    for (auto* d : devices)
        d->deliver (blocks, samples);
}

StandInDevice::StandInDevice (std::shared_ptr<StandInServer> s, const juce::String& deviceName)
    : juce::AudioIODevice (deviceName, standInTypeName),
      serial (++s->devicesMade),
      server (std::move (s))
{
    server->devices.push_back (this);
}

StandInDevice::~StandInDevice()
{
    close();
    server->devices.erase (std::find (server->devices.begin(), server->devices.end(), this));
}

juce::Array<double> StandInDevice::getAvailableSampleRates() { return server->rates; }

juce::String StandInDevice::open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int size)
{
    if (server->unopenable.contains (getName()) || ! server->present.contains (getName()))
        return "the device is busy";

    activeInputs = ins;
    activeOutputs = outs;
    sampleRate = rate;
    bufferSize = size;
    opened = true;
    return {};
}

/** A device manager with only the stand-in type, and the program's keeper of its device, checked
    on a clock of the test's own: one second a check. */
class StandaloneAudioTest : public testing::Test
{
public:
    std::shared_ptr<DeviceKeeper> keeper;
    std::unique_ptr<juce::AudioDeviceManager> manager;
    std::shared_ptr<StandInServer> server;
    std::unique_ptr<StandaloneAudio> audio;
    int problemChanges = 0;
    double nowMs = 0;

    void SetUp() override { fresh(); }

    void TearDown() override { closeEverything(); }

    /** What the program does at its way out: the devices it let go are closed once they answer,
        as a device's thread does within a block. */
    void closeEverything()
    {
        audio = nullptr;
        manager = nullptr;

        if (keeper != nullptr)
        {
            server->answering = true;
            server->deliverToAll();
            ASSERT_TRUE (keeper->closeAll (10000)) << "a device let go was never closed";
        }
    }

    /** A new device manager: each case of a table starts from one. */
    void fresh()
    {
        closeEverything();

        keeper = std::make_shared<DeviceKeeper>();
        manager = std::make_unique<juce::AudioDeviceManager>();
        server = std::make_shared<StandInServer>();
        manager->addAudioDeviceType (std::make_unique<KeptDeviceType> (std::make_unique<StandInType> (server), keeper));
        problemChanges = 0;
    }

    /** The stand-in "Interface" chosen at 48 kHz in blocks of 256, and the program's audio started
        on it. */
    void openInterface()
    {
        ASSERT_EQ (manager->initialise (2, 2, nullptr, false), "");
        ASSERT_EQ (choose ("Interface", 48000, 256), "");
        startAudio();
    }

    void startAudio()
    {
        // Tries do not wait for a device let go to answer: the stand-in answers only when told.
        audio = std::make_unique<StandaloneAudio> (*manager, 2, 2, keeper, [this] { return nowMs; }, 0);
        audio->onProblemChanged = [this] { ++problemChanges; };
    }

    /** What the audio settings dialog does when the user picks a device and its settings. */
    juce::String choose (const juce::String& device, double rate = 0, int bufferSize = 0)
    {
        auto setup = manager->getAudioDeviceSetup();
        setup.outputDeviceName = setup.inputDeviceName = device;
        setup.sampleRate = rate;
        setup.bufferSize = bufferSize;
        return manager->setAudioDeviceSetup (setup, true);
    }

    StandInDevice* device() { return dynamic_cast<StandInDevice*> (KeptDeviceType::getInnerDevice (manager->getCurrentAudioDevice())); }

    /** Checks a second apart, every device delivering a block before each (when `delivering`). */
    void runChecks (int checks, bool delivering = true)
    {
        for (int i = 0; i < checks; ++i)
            check (delivering ? 1 : 0);
    }

    /** One check a second after the last, with `blocks` delivered by every device before it. */
    void check (int blocks, int samples = -1)
    {
        if (blocks > 0)
            server->deliverToAll (blocks, samples);

        nowMs += 1000.0;
        audio->check();

        if (server->answering)
            keeper->waitForServerCalls (10000);

        // Closing a stand-in takes no time: the devices the check began to close are closed.
        keeper->isFreeOf (standInTypeName, 0, 10000);
    }

    /** The checks a device that came back takes to be open and called again, at most. */
    static constexpr int checksToComeBack = 2 * StandaloneAudio::longestRetryIntervalChecks + StandaloneAudio::silentChecksBeforeStopped;
};

TEST_F (StandaloneAudioTest, ADeviceThatStopsIsSaidAndOpenedAgainWithItsSetupWhenItComesBack)
{
    struct Case
    {
        const char* how;
        std::function<void (StandaloneAudioTest&)> stop;
    };

    const Case cases[] = {
        { "stops calling", [] (StandaloneAudioTest& t) { t.runChecks (StandaloneAudio::silentChecksBeforeStopped, false); } },
        { "ends with its server", [] (StandaloneAudioTest& t) { t.device()->endWithServer(); t.manager->dispatchPendingMessages(); } },
        { "reports an error", [] (StandaloneAudioTest& t) { t.device()->reportError(); t.audio->check(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        fresh();

        ASSERT_NO_FATAL_FAILURE (openInterface());
        runChecks (2 * StandaloneAudio::silentChecksBeforeStopped);
        ASSERT_EQ (audio->getProblem(), "");

        c.stop (*this);
        EXPECT_EQ (audio->getProblem(), "Interface (Stand-in) stopped");
        EXPECT_EQ (problemChanges, 1);

        // While it is away, it is looked for again, less and less often, and the problem stays.
        server->present.removeString ("Interface");
        const auto scansBefore = server->scans;
        runChecks (3 * StandaloneAudio::longestRetryIntervalChecks);
        EXPECT_GT (server->scans, scansBefore);
        EXPECT_LT (server->scans - scansBefore, 3 * StandaloneAudio::longestRetryIntervalChecks);
        EXPECT_EQ (device(), nullptr) << "a stopped device is still shown as the open one";
        EXPECT_EQ (audio->getProblem(), "Interface (Stand-in) stopped");

        server->present.add ("Interface");
        runChecks (checksToComeBack);
        ASSERT_NE (device(), nullptr);
        EXPECT_EQ (device()->getName(), "Interface");
        EXPECT_EQ (device()->getCurrentSampleRate(), 48000.0);
        EXPECT_EQ (device()->getCurrentBufferSizeSamples(), 256);
        EXPECT_EQ (audio->getProblem(), "");
        EXPECT_EQ (problemChanges, 2);
        EXPECT_NE (manager->createStateXml(), nullptr);
        EXPECT_EQ (manager->createStateXml()->getStringAttribute ("audioOutputDeviceName"), "Interface");
    }
}

TEST_F (StandaloneAudioTest, ADeviceThatRunsAwayOrCallsWithNoTimeCountsAsStopped)
{
    // At 48 kHz in blocks of 256 samples a device calls 187.5 times a second.
    struct Case
    {
        const char* how;
        int blocksPerCheck, samplesPerBlock;
        bool stopped;
    };

    const Case cases[] = {
        { "at its rate", 188, 256, false },
        { "at 1.8 times its rate", 338, 256, false },
        { "at 2.5 times its rate", 469, 256, true },
        { "calling with no samples", 5, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        fresh();
        ASSERT_NO_FATAL_FAILURE (openInterface());
        runChecks (2);

        check (c.blocksPerCheck, c.samplesPerBlock);
        check (c.blocksPerCheck, c.samplesPerBlock);

        if (! c.stopped)
        {
            EXPECT_EQ (audio->getProblem(), "");
            continue;
        }

        EXPECT_EQ (audio->getProblem(), "Interface (Stand-in) stopped");

        // It goes on running away until it is let go at the first try, then closed.
        const auto runaway = device()->serial;
        check (c.blocksPerCheck, c.samplesPerBlock);
        check (c.blocksPerCheck, c.samplesPerBlock);
        EXPECT_TRUE (device() == nullptr || device()->serial != runaway) << "the device that ran away was not let go";

        // The server is back.
        runChecks (checksToComeBack);
        ASSERT_NE (device(), nullptr);
        EXPECT_EQ (audio->getProblem(), "");
        EXPECT_EQ (server->devices.size(), 1u) << "the device that ran away was never closed";
    }
}

TEST_F (StandaloneAudioTest, ADeviceInACallThatDoesNotReturnIsNeverClosedAndAnotherOpensWhenTheServerAnswers)
{
    ASSERT_NO_FATAL_FAILURE (openInterface());
    runChecks (2);

    // Its server stops (SIGSTOP), for as long as the test likes.
    auto* stuck = device();
    stuck->hung = true;
    const auto scans = server->scans;
    runChecks (40);

    EXPECT_EQ (audio->getProblem(), "Interface (Stand-in) stopped");
    EXPECT_EQ (device(), nullptr) << "the device manager still holds a device that does not answer";
    EXPECT_EQ (server->closedWhileHung, 0) << "a device was closed inside a call to its server";
    EXPECT_EQ (server->devices.size(), 1u) << "a device was opened beside one whose server does not answer";
    EXPECT_EQ (server->scans, scans) << "the server that does not answer was called";

    // The server goes on: the device answers, is closed, and a new one opens.
    stuck->hung = false;
    runChecks (checksToComeBack);
    ASSERT_NE (device(), nullptr);
    EXPECT_EQ (device()->getName(), "Interface");
    EXPECT_EQ (audio->getProblem(), "");
    EXPECT_EQ (server->devices.size(), 1u);
    EXPECT_EQ (server->closedWhileHung, 0);
}

TEST_F (StandaloneAudioTest, ADeviceWhoseServerEndedUntoldIsClosedOnceACallIntoTheServerReturns)
{
    // As PipeWire's JACK library leaves a client whose server ended: it calls no more, and is told
    // nothing.
    keeper->setServerCall (standInTypeName, [s = server] { s->call(); });

    for (const auto answering : { true, false })
    {
        SCOPED_TRACE (answering ? "a server that answers" : "a server that does not answer");
        ASSERT_NO_FATAL_FAILURE (openInterface());
        runChecks (2);

        device()->deaf = true;
        server->answering = answering;
        runChecks (StandaloneAudio::silentChecksBeforeStopped);
        EXPECT_EQ (audio->getProblem(), "Interface (Stand-in) stopped");
        runChecks (checksToComeBack);

        if (answering)
        {
            ASSERT_NE (device(), nullptr) << "a device that no longer answers held the type after its server answered";
            EXPECT_EQ (audio->getProblem(), "");
            EXPECT_EQ (server->devices.size(), 1u) << "the device whose server ended was never closed";
        }
        else
        {
            EXPECT_EQ (device(), nullptr);
            EXPECT_EQ (server->devices.size(), 1u) << "a device was opened beside one whose server does not answer";
        }

        fresh();
        keeper->setServerCall (standInTypeName, [s = server] { s->call(); });
    }
}

TEST_F (StandaloneAudioTest, AtTheWayOutADeviceInACallThatDoesNotReturnIsNotWaitedFor)
{
    ASSERT_NO_FATAL_FAILURE (openInterface());
    runChecks (2);
    device()->hung = true;

    audio = nullptr;
    manager = nullptr;
    EXPECT_FALSE (keeper->closeAll (0));
    EXPECT_EQ (server->closedWhileHung, 0);
    ASSERT_EQ (server->devices.size(), 1u);

    // Should the server answer after all, the device is closed then.
    server->devices.front()->hung = false;
    server->deliverToAll();
    EXPECT_TRUE (keeper->closeAll (10000));
    EXPECT_TRUE (server->devices.empty());
}

namespace
{
    int countEntries (const char* folder)
    {
        const auto d = juce::File (folder);
        return d.isDirectory() ? d.getNumberOfChildFiles (juce::File::findFilesAndDirectories) : -1;
    }
} // namespace

TEST_F (StandaloneAudioTest, ADeviceThatStopsAndComesBackTenTimesLeavesNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE (openInterface());
    runChecks (2);

    const auto stopAndComeBack = [this] (bool hangFirst)
    {
        if (hangFirst)
        {
            device()->hung = true;
            runChecks (6);
            server->devices.front()->hung = false;
        }
        else
        {
            device()->endWithServer();
            manager->dispatchPendingMessages();
        }

        server->present.removeString ("Interface");
        runChecks (5);
        server->present.add ("Interface");
        runChecks (checksToComeBack);
        ASSERT_NE (device(), nullptr);
        ASSERT_EQ (audio->getProblem(), "");
    };

    stopAndComeBack (false);
    ASSERT_TRUE (keeper->closeAll (10000));
    const auto descriptors = countEntries ("/proc/self/fd");
    const auto threads = countEntries ("/proc/self/task");

    for (int i = 1; i < 10; ++i)
        stopAndComeBack (i % 2 == 0);

    // Each stop said once and taken back once, never two at a time.
    EXPECT_EQ (problemChanges, 2 * 10);
    EXPECT_EQ (server->devices.size(), 1u);
    EXPECT_EQ (server->closedWhileHung, 0);
    ASSERT_TRUE (keeper->closeAll (10000));

    if (descriptors >= 0)
    {
        EXPECT_LE (countEntries ("/proc/self/fd"), descriptors + 2);
    }

    // A closing thread may take a moment to be gone once it has closed its device.
    if (threads >= 0)
    {
        EXPECT_LE (countEntries ("/proc/self/task"), threads + 3);
    }
}

TEST_F (StandaloneAudioTest, AStoppedDeviceIsTriedAgainAtItsScheduleAndComesBackWithinItsLongestInterval)
{
    ASSERT_NO_FATAL_FAILURE (openInterface());
    runChecks (2);

    device()->endWithServer();
    manager->dispatchPendingMessages();
    server->present.removeString ("Interface");

    // Away for 40 checks: each try looks for the device anew.
    int closedAt = -1;
    std::vector<int> tries;

    for (int i = 1; i <= 40; ++i)
    {
        const auto scans = server->scans;
        runChecks (1);

        if (closedAt < 0 && manager->getCurrentAudioDevice() == nullptr)
            closedAt = i;

        if (server->scans != scans)
            tries.push_back (i);
    }

    // A whole check passes before the stopped device is closed: the JACK library can still call
    // a client while its server shuts down.
    EXPECT_EQ (closedAt, 2);
    EXPECT_EQ (tries, (std::vector<int> { 2, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40 }));

    server->present.add ("Interface");
    int checks = 0;

    while (audio->getProblem().isNotEmpty() && checks < 100)
    {
        runChecks (1);
        ++checks;
    }

    EXPECT_LE (checks, StandaloneAudio::longestRetryIntervalChecks + 1) << "audio came back " << checks << " checks after its device";
    ASSERT_NE (device(), nullptr);
}

TEST_F (StandaloneAudioTest, ASavedDeviceThatCannotBeOpenedIsSaidUntilItOpens)
{
    server->unopenable.add ("Interface");
    ASSERT_EQ (manager->initialise (2, 2, nullptr, false), "");
    const auto saved = juce::parseXML (R"(<DEVICESETUP deviceType="Stand-in" audioOutputDeviceName="Interface" audioInputDeviceName="Interface" audioDeviceRate="48000"/>)");
    EXPECT_NE (manager->initialise (2, 2, saved.get(), false), "");
    startAudio();

    runChecks (StandaloneAudio::longestRetryIntervalChecks);
    EXPECT_EQ (audio->getProblem(), "Interface (Stand-in) could not be opened");
    EXPECT_EQ (device(), nullptr);

    server->unopenable.clear();
    runChecks (checksToComeBack);
    ASSERT_NE (device(), nullptr);
    EXPECT_EQ (device()->getName(), "Interface");
    EXPECT_EQ (audio->getProblem(), "");
}

TEST_F (StandaloneAudioTest, AChoiceThatCannotBeOpenedGivesWayToTheSavedDevice)
{
    ASSERT_EQ (manager->initialise (2, 2, nullptr, false), "");
    ASSERT_EQ (choose ("Desk", 48000, 128), "");
    startAudio();
    runChecks (2);

    server->unopenable.add ("Interface");
    EXPECT_NE (choose ("Interface"), "");
    ASSERT_EQ (device(), nullptr);

    runChecks (StandaloneAudio::silentChecksBeforeStopped + 1);
    ASSERT_NE (device(), nullptr) << "no audio after a choice that failed";
    EXPECT_EQ (device()->getName(), "Desk");
    EXPECT_EQ (device()->getCurrentBufferSizeSamples(), 128);
    EXPECT_EQ (audio->getProblem(), "");
}

TEST_F (StandaloneAudioTest, NoDeviceToOpenIsSaidAndOneIsOpenedWhenOneAppears)
{
    struct Case
    {
        const char* what;
        std::function<void (StandaloneAudioTest&)> arrange;
        const char* problem;
    };

    const Case cases[] = {
        // As the JACK device type has no device while no JACK server runs.
        { "a device type chosen with no device",
          [] (StandaloneAudioTest& t) {
              t.server->present.clear();
              ASSERT_EQ (t.manager->initialise (2, 2, nullptr, false), "");
              const auto chosenType = juce::parseXML (R"(<DEVICESETUP deviceType="Stand-in" audioOutputDeviceName="" audioInputDeviceName=""/>)");
              EXPECT_EQ (t.manager->initialise (2, 2, chosenType.get(), false), "");
          },
          "no Stand-in device found" },
        // As ALSA offers "<< none >>" on a machine with no sound card and no sound server.
        { "a first start with no device at all",
          [] (StandaloneAudioTest& t) {
              t.server->present.clear();
              ASSERT_EQ (t.manager->initialise (2, 2, nullptr, false), "");
          },
          "no Stand-in device found" },
        { "a first start whose devices cannot be opened",
          [] (StandaloneAudioTest& t) {
              t.server->unopenable = t.server->present;
              EXPECT_NE (t.manager->initialise (2, 2, nullptr, false), "");
          },
          "no Stand-in device could be opened" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fresh();
        c.arrange (*this);
        startAudio();

        runChecks (2);
        EXPECT_EQ (audio->getProblem(), c.problem);
        EXPECT_EQ (device(), nullptr);

        server->present.addIfNotAlreadyThere ("Desk");
        server->unopenable.clear();
        runChecks (checksToComeBack);
        ASSERT_NE (device(), nullptr);
        EXPECT_EQ (device()->getName(), "Desk");
        EXPECT_EQ (audio->getProblem(), "");
        EXPECT_EQ (problemChanges, 2);
    }
}

TEST_F (StandaloneAudioTest, NoDeviceWantedOrNoneCalledForIsNoProblem)
{
    struct Case
    {
        const char* what;
        std::function<void (StandaloneAudioTest&)> arrange;
    };

    const Case cases[] = {
        { "no device chosen",
          [] (StandaloneAudioTest& t) {
              ASSERT_EQ (t.manager->initialise (2, 2, nullptr, false), "");
              ASSERT_EQ (t.choose (""), "");
          } },
        { "every channel turned off",
          [] (StandaloneAudioTest& t) {
              ASSERT_EQ (t.manager->initialise (2, 2, nullptr, false), "");
              auto setup = t.manager->getAudioDeviceSetup();
              setup.inputChannels.clear();
              setup.outputChannels.clear();
              setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
              ASSERT_EQ (t.manager->setAudioDeviceSetup (setup, true), "");
          } },
        { "open with no channel connected",
          [] (StandaloneAudioTest& t) {
              ASSERT_EQ (t.manager->initialise (2, 2, nullptr, false), "");
              t.device()->idle = true;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fresh();
        c.arrange (*this);
        const auto device = manager->getCurrentAudioDevice();
        const auto scans = server->scans;
        startAudio();

        runChecks (3 * StandaloneAudio::silentChecksBeforeStopped, false);
        EXPECT_EQ (audio->getProblem(), "");
        EXPECT_EQ (problemChanges, 0);
        EXPECT_EQ (manager->getCurrentAudioDevice(), device);
        EXPECT_EQ (server->scans, scans) << "a device no one wants is looked for";
    }
}

TEST_F (StandaloneAudioTest, AFirstStartAsksForFortyEightKilohertzWhereTheDeviceOffersIt)
{
    struct Case
    {
        juce::Array<double> offered;
        double expected;
    };

    const Case cases[] = {
        { { 44100.0, 48000.0, 96000.0 }, 48000.0 },
        { { 44100.0, 88200.0 }, 44100.0 },
        { { 96000.0 }, 96000.0 },
    };

    for (const auto& c : cases)
    {
        fresh();
        server->rates = c.offered;
        const auto firstStart = StandaloneAudio::getFirstStartSetup();
        ASSERT_EQ (manager->initialise (2, 2, nullptr, true, {}, &firstStart), "");
        ASSERT_NE (device(), nullptr);
        EXPECT_EQ (device()->getCurrentSampleRate(), c.expected);
    }
}

TEST_F (StandaloneAudioTest, AtTheStartOnlyTheTypeOfTheSavedSetupIsLookedAt)
{
    // A second type, as JACK beside ALSA: looking at it can take half a minute.
    struct Case
    {
        const char* what;
        const char* saved;
    };

    const Case cases[] = {
        { "a saved device", R"(<DEVICESETUP deviceType="Stand-in" audioOutputDeviceName="Interface" audioInputDeviceName="Interface"/>)" },
        { "nothing saved", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fresh();

        // The window's device manager looks at every type it has once, as it is made; the
        // program's types are added after.
        manager->getAvailableDeviceTypes();
        auto other = std::make_shared<StandInServer>();
        manager->addAudioDeviceType (std::make_unique<KeptDeviceType> (std::make_unique<StandInType> (other, "Other"), keeper));
        server->scans = 0;
        startAudio();

        const auto saved = c.saved != nullptr ? juce::parseXML (c.saved) : nullptr;
        audio->openAtStart (saved.get(), StandaloneAudio::getFirstStartSetup());

        ASSERT_NE (device(), nullptr);
        EXPECT_EQ (device()->getName(), c.saved != nullptr ? "Interface" : "Desk");
        EXPECT_EQ (server->scans, 1);
        EXPECT_EQ (other->scans, 0) << "the type not chosen was looked at";
    }
}

TEST (StandaloneAudioTypes, TheProgramOffersAlsaAndJackWithoutLoadingTheJackLibrary)
{
    const auto types = StandaloneAudio::createDeviceTypes (std::make_shared<DeviceKeeper>(), "Tulmara-test");

    juce::StringArray names;
    for (auto& t : types)
        names.add (t->getTypeName());

    EXPECT_EQ (names.joinIntoString (", "), "ALSA, JACK");

    // A JACK library that cannot reach its database delays whatever looks for JACK devices: only
    // choosing JACK, or opening the list of its devices, may.
    EXPECT_EQ (dlopen ("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD), nullptr) << "the JACK library was loaded";
}

/** The audio setup and the input mute as the program keeps them: put in the settings at the next
    check after a change, written with the rest, and read back by a device manager at a start. */
class StandaloneAudioSettingsTest : public StandaloneAudioTest
{
protected:
    TemporaryHome home;
    const juce::File path = home.getFolder().getChildFile (".config").getChildFile ("Tulmara.settings");
};

TEST_F (StandaloneAudioSettingsTest, AChangeOfDeviceRateBufferOrMuteReachesTheFileWithoutAQuit)
{
    struct Case
    {
        const char* change;
        juce::String device;
        double rate;
        int bufferSize;
        bool muted;
    };

    const Case cases[] = {
        { "device", "Interface", 44100.0, 256, true },
        { "rate", "Desk", 48000.0, 256, true },
        { "buffer", "Desk", 44100.0, 128, true },
        { "input mute", "Desk", 44100.0, 256, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        fresh();
        path.deleteFile();

        ASSERT_EQ (manager->initialise (2, 2, nullptr, false), "");
        ASSERT_EQ (choose ("Desk", 44100.0, 256), "");
        startAudio();

        SettingsFile settings (path);
        settings.load (nullptr, juce::Time::getCurrentTime());
        audio->storeSetup (settings, true);
        ASSERT_TRUE (settings.save());

        // Nothing changed: nothing to write.
        audio->storeSetup (settings, true);
        EXPECT_FALSE (settings.hasUnsavedChanges());

        ASSERT_EQ (choose (c.device, c.rate, c.bufferSize), "");
        audio->storeSetup (settings, c.muted);
        EXPECT_TRUE (settings.hasUnsavedChanges());
        ASSERT_TRUE (settings.save());

        SettingsFile reread (path);
        ASSERT_EQ (reread.load (nullptr, juce::Time::getCurrentTime()).outcome, SettingsFile::LoadOutcome::loaded);
        EXPECT_EQ (reread.getBoolValue ("shouldMuteInput", ! c.muted), c.muted);

        juce::AudioDeviceManager atNextStart;
        atNextStart.addAudioDeviceType (std::make_unique<StandInType> (server));
        const auto setup = reread.getXmlValue ("audioSetup");
        ASSERT_NE (setup, nullptr);
        ASSERT_EQ (atNextStart.initialise (2, 2, setup.get(), false), "");
        auto* restored = atNextStart.getCurrentAudioDevice();
        ASSERT_NE (restored, nullptr);
        EXPECT_EQ (restored->getName(), c.device);
        EXPECT_EQ (restored->getCurrentSampleRate(), c.rate);
        EXPECT_EQ (restored->getCurrentBufferSizeSamples(), c.bufferSize);
    }
}
} // namespace
