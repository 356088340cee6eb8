// The standalone program's application object. It shows the plug-in in JUCE's standalone window,
// as JUCE's own wrapper does, and keeps the user's work in the settings file on every way out
// that runs code: the window's close button, the desktop's quit request, SIGINT, SIGTERM and
// SIGHUP, the display server going away, and an ordinary shutdown. While the program runs, a
// change of state reaches the file a few seconds after it was made, so a program that is killed
// outright loses at most those seconds.
//
// The state is taken on the message thread once a second; the settings file compares it with what
// it holds and, when it changed, writes itself a few seconds after the last change (its own
// timer, also on the message thread). It writes a temporary file and renames it over the old one,
// so the file on disk is always either the old state or the new one, whole.

#include "DisplayConnection.h"
#include "QuitSignals.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <iostream>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
constexpr int stateCheckIntervalMs = 1000;
constexpr int writeDelayAfterLastChangeMs = 3000;

class TulmaraStandaloneApp final : public juce::JUCEApplication,
                                   private juce::Timer
{
public:
    TulmaraStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        options.millisecondsBeforeSaving = writeDelayAfterLastChangeMs;
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        if (const auto problem = Tulmara::Platform::findDisplayProblem(); problem.isNotEmpty())
        {
            std::cerr << getApplicationName() << ": " << problem << std::endl;
            setApplicationReturnValue (1);
            quit();
            return;
        }

        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(),
            false);

        mainWindow->setVisible (true);

        quitSignalFd = Tulmara::Platform::installQuitSignalPipe();

        if (quitSignalFd >= 0)
            juce::LinuxEventLoop::registerFdCallback (quitSignalFd, [this] (int)
            {
                if (Tulmara::Platform::drainQuitSignalPipe() > 0)
                    systemRequestedQuit();
            });

        // Nothing can be drawn or closed any more: only the work is written down.
        Tulmara::Platform::watchForDisplayLoss ([this]
        {
            storePluginState();
            appProperties.saveIfNeeded();
        });

        startTimer (stateCheckIntervalMs);
    }

    void shutdown() override
    {
        stopTimer();
        storePluginState();
        mainWindow = nullptr;
        appProperties.saveIfNeeded();

        // Only now: a signal that arrives while the work is being written waits in the pipe.
        if (quitSignalFd >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (quitSignalFd);
            Tulmara::Platform::uninstallQuitSignalPipe();
            quitSignalFd = -1;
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
    void timerCallback() override { storePluginState(); }

    /** Puts the plug-in's current state into the settings, which write themselves when it
        differs from what they hold. */
    void storePluginState()
    {
        if (mainWindow != nullptr && mainWindow->pluginHolder != nullptr)
            mainWindow->pluginHolder->savePluginState();
    }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    int quitSignalFd = -1;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new TulmaraStandaloneApp();
}
