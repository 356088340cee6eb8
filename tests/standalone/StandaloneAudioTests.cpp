#include "diagnostics/TemporaryHome.h"

#include "standalone/SettingsFile.h"
#include "standalone/StandaloneAudio.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Tulmara::Standalone::SettingsFile;
using Tulmara::Standalone::StandaloneAudio;

constexpr const char* standInTypeName = "Stand-in";

class StandInType;

/** A device driven by the test: it calls its callback only when told to, and can end as a JACK
    client ends when its server goes (closed, the callback told it stopped) or report an error. */
class StandInDevice final : public juce::AudioIODevice
{
public:
    StandInDevice (const StandInType& t, const juce::String& deviceName) : juce::AudioIODevice (deviceName, standInTypeName), type (t) {}
    ~StandInDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "1", "2" }; }
    juce::StringArray getInputChannelNames() override { return { "1", "2" }; }
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override { return { 128, 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int size) override;

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* c) override
    {
        if (! opened || c == nullptr)
            return;

        c->audioDeviceAboutToStart (this);
        callback = c;
    }

    void stop() override
    {
        if (auto* c = std::exchange (callback, nullptr))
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

    /** One block, as the device's own thread would deliver it. */
    void deliver()
    {
        if (callback == nullptr)
            return;

        std::vector<float> in (2 * (size_t) bufferSize, 0.1f), out (2 * (size_t) bufferSize, 0.5f);
        const float* ins[] = { in.data(), in.data() + bufferSize };
        float* outs[] = { out.data(), out.data() + bufferSize };
        callback->audioDeviceIOCallbackWithContext (ins, 2, outs, 2, bufferSize, {});
    }

    /** Its server went away: closed, and the callback told so from the server's thread. */
    void endWithServer()
    {
        opened = false;
        stop();
    }

    void reportError()
    {
        if (callback != nullptr)
            callback->audioDeviceError ("the stream broke");
    }

    /** Open, but with no channel connected: the device calls nobody. */
    bool idle = false;

private:
    const StandInType& type;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeInputs, activeOutputs;
    double sampleRate = 0;
    int bufferSize = 0;
    bool opened = false;
};

/** Devices come and go with `present`; a scan is what makes the type see them. */
class StandInType final : public juce::AudioIODeviceType
{
public:
    StandInType() : juce::AudioIODeviceType (standInTypeName) {}

    void scanForDevices() override
    {
        ++scans;
        listed = present;
    }

    juce::StringArray getDeviceNames (bool) const override { return listed; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return d != nullptr ? listed.indexOf (d->getName()) : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String& input) override
    {
        const auto name = output.isNotEmpty() ? output : input;
        return present.contains (name) ? new StandInDevice (*this, name) : nullptr;
    }

    juce::StringArray present { "Desk", "Interface" };
    juce::StringArray unopenable;
    juce::Array<double> rates { 44100.0, 48000.0 };
    int scans = 0;

private:
    juce::StringArray listed;
};

juce::Array<double> StandInDevice::getAvailableSampleRates() { return type.rates; }

juce::String StandInDevice::open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int size)
{
    if (type.unopenable.contains (getName()) || ! type.present.contains (getName()))
        return "the device is busy";

    activeInputs = ins;
    activeOutputs = outs;
    sampleRate = rate;
    bufferSize = size;
    opened = true;
    return {};
}

/** A device manager with only the stand-in type, and the program's keeper of its device. */
class StandaloneAudioTest : public testing::Test
{
public:
    std::unique_ptr<juce::AudioDeviceManager> manager;
    StandInType* type = nullptr;
    std::unique_ptr<StandaloneAudio> audio;
    int problemChanges = 0;

    void SetUp() override { fresh(); }
    void TearDown() override { audio = nullptr; }

    /** A new device manager: each case of a table starts from one. */
    void fresh()
    {
        audio = nullptr;
        manager = std::make_unique<juce::AudioDeviceManager>();
        auto t = std::make_unique<StandInType>();
        type = t.get();
        manager->addAudioDeviceType (std::move (t));
        problemChanges = 0;
    }

    void startAudio()
    {
        audio = std::make_unique<StandaloneAudio> (*manager, 2, 2);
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

    StandInDevice* device() { return dynamic_cast<StandInDevice*> (manager->getCurrentAudioDevice()); }

    /** Checks, the device delivering a block before each while it runs (when `delivering`). */
    void runChecks (int checks, bool delivering = true)
    {
        for (int i = 0; i < checks; ++i)
        {
            if (delivering && device() != nullptr)
                device()->deliver();

            audio->check();
        }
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

        ASSERT_EQ (manager->initialise (2, 2, nullptr, false), "");
        ASSERT_EQ (choose ("Interface", 48000, 256), "");
        startAudio();
        runChecks (2 * StandaloneAudio::silentChecksBeforeStopped);
        ASSERT_EQ (audio->getProblem(), "");

        c.stop (*this);
        EXPECT_EQ (audio->getProblem(), "Interface (Stand-in) stopped");
        EXPECT_EQ (problemChanges, 1);

        // While it is away, it is looked for again, less and less often, and the problem stays.
        type->present.removeString ("Interface");
        const auto scansBefore = type->scans;
        runChecks (3 * StandaloneAudio::longestRetryIntervalChecks);
        EXPECT_GT (type->scans, scansBefore);
        EXPECT_LT (type->scans - scansBefore, 3 * StandaloneAudio::longestRetryIntervalChecks);
        EXPECT_EQ (device(), nullptr) << "a stopped device is still shown as the open one";
        EXPECT_EQ (audio->getProblem(), "Interface (Stand-in) stopped");

        type->present.add ("Interface");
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

TEST_F (StandaloneAudioTest, ASavedDeviceThatCannotBeOpenedIsSaidUntilItOpens)
{
    type->unopenable.add ("Interface");
    ASSERT_EQ (manager->initialise (2, 2, nullptr, false), "");
    const auto saved = juce::parseXML (R"(<DEVICESETUP deviceType="Stand-in" audioOutputDeviceName="Interface" audioInputDeviceName="Interface" audioDeviceRate="48000"/>)");
    EXPECT_NE (manager->initialise (2, 2, saved.get(), false), "");
    startAudio();

    runChecks (StandaloneAudio::longestRetryIntervalChecks);
    EXPECT_EQ (audio->getProblem(), "Interface (Stand-in) could not be opened");
    EXPECT_EQ (device(), nullptr);

    type->unopenable.clear();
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

    type->unopenable.add ("Interface");
    EXPECT_NE (choose ("Interface"), "");
    ASSERT_EQ (device(), nullptr);

    runChecks (StandaloneAudio::silentChecksBeforeStopped + 1);
    ASSERT_NE (device(), nullptr) << "no audio after a choice that failed";
    EXPECT_EQ (device()->getName(), "Desk");
    EXPECT_EQ (device()->getCurrentBufferSizeSamples(), 128);
    EXPECT_EQ (audio->getProblem(), "");
}

TEST_F (StandaloneAudioTest, ADeviceTypeChosenWithNoDeviceSaysSoAndOpensOneWhenOneAppears)
{
    // As the JACK device type has no device while no JACK server runs.
    type->present.clear();
    ASSERT_EQ (manager->initialise (2, 2, nullptr, false), "");
    const auto chosenType = juce::parseXML (R"(<DEVICESETUP deviceType="Stand-in" audioOutputDeviceName="" audioInputDeviceName=""/>)");
    EXPECT_EQ (manager->initialise (2, 2, chosenType.get(), false), "");
    startAudio();

    runChecks (2);
    EXPECT_EQ (audio->getProblem(), "no Stand-in device found");

    type->present.add ("Desk");
    runChecks (checksToComeBack);
    ASSERT_NE (device(), nullptr);
    EXPECT_EQ (device()->getName(), "Desk");
    EXPECT_EQ (audio->getProblem(), "");
}

TEST_F (StandaloneAudioTest, NoDeviceWantedOrNoneCalledForIsNoProblem)
{
    struct Case
    {
        const char* what;
        std::function<void (StandaloneAudioTest&)> arrange;
    };

    const Case cases[] = {
        { "a first start with no device at all",
          [] (StandaloneAudioTest& t) {
              t.type->present.clear();
              ASSERT_EQ (t.manager->initialise (2, 2, nullptr, false), "");
          } },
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
        const auto scans = type->scans;
        startAudio();

        runChecks (3 * StandaloneAudio::silentChecksBeforeStopped, false);
        EXPECT_EQ (audio->getProblem(), "");
        EXPECT_EQ (problemChanges, 0);
        EXPECT_EQ (manager->getCurrentAudioDevice(), device);
        EXPECT_EQ (type->scans, scans) << "a device no one wants is looked for";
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
        type->rates = c.offered;
        const auto firstStart = StandaloneAudio::getFirstStartSetup();
        ASSERT_EQ (manager->initialise (2, 2, nullptr, true, {}, &firstStart), "");
        ASSERT_NE (device(), nullptr);
        EXPECT_EQ (device()->getCurrentSampleRate(), c.expected);
    }
}

TEST (StandaloneAudioTypes, TheProgramOffersAlsaAndJack)
{
    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes (types);

    juce::StringArray names;
    for (auto* t : types)
        names.add (t->getTypeName());

    EXPECT_TRUE (names.contains ("ALSA")) << names.joinIntoString (", ");
    EXPECT_TRUE (names.contains ("JACK")) << names.joinIntoString (", ");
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
        auto standIn = std::make_unique<StandInType>();
        atNextStart.addAudioDeviceType (std::move (standIn));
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
