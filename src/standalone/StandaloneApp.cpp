// The standalone program's application object. It shows the plug-in in JUCE's standalone window,
// as JUCE's own wrapper does, and keeps the user's work in the settings file on every way out
// that runs code: the window's close button, the desktop's quit request, SIGINT, SIGTERM and
// SIGHUP (from the program's first moment, before the window exists), the display server going
// away, and an ordinary shutdown. While the program runs, a change of state (the window's place
// too) reaches the file a few seconds after it was made, so a program that is killed outright
// loses at most those seconds. A way out taken before the window reached the screen shows no
// window and writes nothing.
//
// The state is taken on the message thread once a second; the settings compare it with what the
// file holds and, when it changed, write it a few seconds after a change, however long the
// changes go on. The file is written to a temporary file renamed over the old one, so the file on
// disk is always either the old state or the new one, whole. A settings file that cannot be used
// is moved aside at the start (StandaloneSettings).
//
// The audio device setup the user chose is kept in the settings like the rest of the state, and
// the device is watched: one that stops or cannot be opened is named in the window's title and in
// a message, and opened again until it comes back (StandaloneAudio).

#include "platform/DisplayConnection.h"
#include "platform/QuitSignals.h"
#include "platform/WindowViewability.h"
#include "StandaloneAudio.h"
#include "StandaloneSettings.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdlib>
#include <iostream>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
constexpr int stateCheckIntervalMs = Tulmara::Standalone::StandaloneAudio::checkIntervalMs;

// The quit signals are caught from the program's first moment, before JUCE, the settings or the
// window exist: as the program's own static objects are made, once the dynamic loader has loaded
// and set up its libraries (until then a signal has its default action). A signal that comes
// before the event loop runs waits in the pipe, and is read when the program is ready for it.
const int quitSignalPipe = Tulmara::Platform::installQuitSignalPipe();

class TulmaraStandaloneApp final : public juce::JUCEApplication,
                                   private juce::Timer
{
public:
    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        if (quitSignalPipe >= 0)
            juce::LinuxEventLoop::registerFdCallback (quitSignalPipe, [this] (int)
            {
                if (Tulmara::Platform::drainQuitSignalPipe() > 0)
                    systemRequestedQuit();
            });

        if (const auto problem = Tulmara::Platform::findDisplayProblem(); problem.isNotEmpty())
        {
            std::cerr << getApplicationName() << ": " << problem << std::endl;
            setApplicationReturnValue (1);
            quit();
            return;
        }

        settings.load();

        // Asked to quit already: no window is made, and nothing is written.
        if (Tulmara::Platform::drainQuitSignalPipe() > 0)
        {
            quit();
            return;
        }

        // The window's device manager opens no device: the saved setup is kept from it and opened
        // with the program's own device types (StandaloneAudio) once the window exists.
        const auto savedAudioSetup = settings.getStore().getXmlValue ("audioSetup");
        settings.getStore().removeValue ("audioSetup");
        juce::AudioDeviceManager::AudioDeviceSetup noDevice;
        noDevice.outputDeviceName = noDevice.inputDeviceName = "-";

        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            &settings.getStore(),
            false,
            juce::String(),
            &noDevice);

        auto& holder = *mainWindow->pluginHolder;
        auto& manager = holder.deviceManager;

        while (! manager.getAvailableDeviceTypes().isEmpty())
            manager.removeAudioDeviceType (manager.getAvailableDeviceTypes().getLast());

        for (auto& type : Tulmara::Standalone::StandaloneAudio::createDeviceTypes (deviceKeeper, getApplicationName()))
            manager.addAudioDeviceType (std::move (type));

        audio = std::make_unique<Tulmara::Standalone::StandaloneAudio> (manager, holder.getNumInputChannels(), holder.getNumOutputChannels(), deviceKeeper);
        audio->onProblemChanged = [this] { audioProblemChanged(); };
        audio->openAtStart (savedAudioSetup.get(), Tulmara::Standalone::StandaloneAudio::getFirstStartSetup());
        settings.onSaveFailingChanged = [this] { updateTitle(); };

        storePluginState();
        settings.windowOpened (*mainWindow);

        // Asked to quit while the window and the audio device were being made: the window never
        // shows, and what it put in the settings is not written (see shutdown).
        if (Tulmara::Platform::drainQuitSignalPipe() > 0)
        {
            quit();
            return;
        }

        mainWindow->setVisible (true);

        // Nothing can be drawn or closed any more: only the work is written down.
        Tulmara::Platform::watchForDisplayLoss ([this]
        {
            storePluginState();
            settings.saveNow();
        });

        startTimer (stateCheckIntervalMs);

        // A device that could not be opened as the window was made is said at once.
        if (audio->getProblem().isNotEmpty())
            audioProblemChanged();
    }

    void shutdown() override
    {
        stopTimer();
        storePluginState();
        audio = nullptr;
        mainWindow = nullptr;

        // A window that never reached the screen was changed by no one: what it put in the
        // settings as it closed (its place before it was ever placed) is not written.
        if (! windowShown)
            settings.forgetUnsavedChanges();

        // Work that could not be written down is a failed run, whatever way out was taken.
        if (! settings.saveNow())
            setApplicationReturnValue (1);

        // A device whose server does not answer would hold the way out for as long as the server
        // does: the program ends without it, its work written down.
        if (! deviceKeeper->closeAll (1000))
            std::_Exit (getApplicationReturnValue());

        // Only now: a signal that arrives while the work is being written waits in the pipe.
        if (quitSignalPipe >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (quitSignalPipe);
            Tulmara::Platform::uninstallQuitSignalPipe();
        }

        Tulmara::Platform::stopWatchingForDisplayLoss();
    }

    void systemRequestedQuit() override
    {
        storePluginState();

        // An open dialog (the audio settings) is dismissed first; the quit is asked again once it
        // has gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
            return;
        }

        quit();
    }

private:
    void timerCallback() override
    {
        if (! windowShown && mainWindow != nullptr)
            if (auto* peer = mainWindow->getPeer())
                windowShown = windowViewability.isViewable (peer->getNativeHandle());

        if (audio != nullptr)
            audio->check();

        storePluginState();
        settings.saveIfDue();
    }

    /** Puts the plug-in's current state, the audio device setup and the window's place into the
        settings. */
    void storePluginState()
    {
        if (mainWindow != nullptr && mainWindow->pluginHolder != nullptr)
        {
            mainWindow->pluginHolder->savePluginState();

            if (audio != nullptr)
                audio->storeSetup (settings.getStore(), mainWindow->pluginHolder->getMuteInputValue().getValue());

            // JUCE's window puts its place in the settings only as it closes, which a program
            // that is killed never does; kept here, it is written with the rest. Only once the
            // window is on screen: before that, its place is none the user chose.
            if (windowShown)
            {
                settings.getStore().setValue ("windowX", mainWindow->getX());
                settings.getStore().setValue ("windowY", mainWindow->getY());
            }
        }
    }

    /** The title names what is wrong for as long as it is. */
    void updateTitle()
    {
        if (mainWindow == nullptr)
            return;

        auto title = getApplicationName();

        if (settings.isSaveFailing())
            title << " - settings not saved, trying again";

        if (audio != nullptr && audio->getProblem().isNotEmpty())
            title << " - no audio: " << audio->getProblem() << ", trying again";

        mainWindow->setName (title);
    }

    /** What is wrong with the device is also said in a message, for as long as it holds. */
    void audioProblemChanged()
    {
        updateTitle();
        settings.showAudioProblem (audio->getProblem());
    }

    Tulmara::Standalone::StandaloneSettings settings { getApplicationName() };
    std::shared_ptr<Tulmara::Standalone::DeviceKeeper> deviceKeeper = std::make_shared<Tulmara::Standalone::DeviceKeeper>();
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<Tulmara::Standalone::StandaloneAudio> audio;
    Tulmara::Platform::WindowViewability windowViewability;
    bool windowShown = false;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new TulmaraStandaloneApp();
}
