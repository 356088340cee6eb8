// The standalone program's application object. It shows the plug-in in JUCE's standalone window,
// as JUCE's own wrapper does, and keeps the user's work in the settings file on every way out
// that runs code: the window's close button, the desktop's quit request, SIGINT and SIGTERM, and
// an ordinary shutdown. While the program runs, a change of state reaches the file a few seconds
// after it was made, so a program that is killed outright loses at most those seconds.
//
// The state is taken on the message thread once a second; when the settings differ from what the
// file holds and the last change is a few seconds old, they are written (a temporary file renamed
// over the old one, so the file on disk is always either the old state or the new one, whole). A
// write that fails is tried again every second and named in the window's title while it fails.
// A settings file that cannot be used is moved aside at the start, and the window says where.

#include "QuitSignals.h"
#include "SettingsFile.h"
#include "processor/StateFormat.h"
#include "ui/editor/TulmaraAudioProcessorEditor.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <csignal>
#include <iostream>

namespace
{
constexpr int stateCheckIntervalMs = 1000;
constexpr int writeDelayAfterLastChangeMs = 3000;

class TulmaraStandaloneApp final : public juce::JUCEApplication,
                                   private juce::Timer
{
public:
    TulmaraStandaloneApp() = default;

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Under a file-size limit (as a quota sets one) a write past it then fails and is
        // reported like a full disk, instead of ending the program with the session's work.
        std::signal (SIGXFSZ, SIG_IGN);

        const auto loaded = settings.load (holdsUsableState, juce::Time::getCurrentTime());

        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            &settings,
            false);

        // The state as this program writes it is what it read: only a change from here is saved.
        storePluginState();
        settings.markAsSaved();

        mainWindow->setVisible (true);

        if (const auto message = describeLoad (loaded); message.isNotEmpty())
            juce::MessageManager::callAsync ([this, message] { showMessage (message); });

        quitSignalFd = Tulmara::Platform::installQuitSignalPipe();

        if (quitSignalFd >= 0)
            juce::LinuxEventLoop::registerFdCallback (quitSignalFd, [this] (int)
            {
                if (Tulmara::Platform::drainQuitSignalPipe() > 0)
                    systemRequestedQuit();
            });

        startTimer (stateCheckIntervalMs);
    }

    void shutdown() override
    {
        stopTimer();
        storePluginState();
        mainWindow = nullptr;

        if (settings.hasUnsavedChanges() && ! settings.save())
            std::cerr << getApplicationName() << ": could not save the settings to "
                      << settings.getFile().getFullPathName() << "; the changes of this session are lost.\n";

        // Only now: a signal that arrives while the work is being written waits in the pipe.
        if (quitSignalFd >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (quitSignalFd);
            Tulmara::Platform::uninstallQuitSignalPipe();
            quitSignalFd = -1;
        }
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
        storePluginState();

        const auto sinceLastChange = juce::Time::getMillisecondCounter() - settings.getLastChangeTime();

        if (settings.hasUnsavedChanges() && (saveFailing || sinceLastChange >= (juce::uint32) writeDelayAfterLastChangeMs))
            showSaveResult (settings.save());
    }

    /** The window's title names a failing save for as long as it fails; the first failure of a
        run of them also shows a message. */
    void showSaveResult (bool saved)
    {
        if (saved != saveFailing)
            return;

        saveFailing = ! saved;

        if (mainWindow == nullptr)
            return;

        mainWindow->setName (saveFailing ? getApplicationName() + " - settings not saved, trying again" : getApplicationName());

        if (saveFailing)
            showMessage ("COULD NOT SAVE THE SETTINGS TO " + shortPath (settings.getFile()) + " - TRYING AGAIN");
    }

    void showMessage (const juce::String& message)
    {
        if (mainWindow != nullptr)
            if (auto* processor = mainWindow->getAudioProcessor())
                if (auto* editor = dynamic_cast<TulmaraAudioProcessorEditor*> (processor->getActiveEditor()))
                    editor->showProgramMessage (message);
    }

    static juce::String shortPath (const juce::File& file)
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        return file.isAChildOf (home) ? "~/" + file.getRelativePathFrom (home) : file.getFullPathName();
    }

    static juce::String describeLoad (const Tulmara::Platform::SettingsFile::LoadResult& loaded)
    {
        using Outcome = Tulmara::Platform::SettingsFile::LoadOutcome;

        if (loaded.outcome == Outcome::keptAside)
            return "THE SETTINGS COULD NOT BE READ - STARTED FROM DEFAULTS. THE OLD FILE IS KEPT AS " + shortPath (loaded.keptAs);

        if (loaded.outcome == Outcome::leftInPlace)
            return "THE SETTINGS COULD NOT BE READ - STARTED FROM DEFAULTS. CHANGES ARE NOT SAVED";

        return {};
    }

    /** A settings file is used only when the plug-in's state in it, if any, is one it can read. */
    static bool holdsUsableState (const juce::PropertySet& properties)
    {
        if (! properties.containsKey ("filterState"))
            return true;

        juce::MemoryBlock block;
        return block.fromBase64Encoding (properties.getValue ("filterState"))
            && Tulmara::parseStateBlock (block.getData(), (int) block.getSize()).isValid();
    }

    /** Puts the plug-in's current state into the settings, which write themselves when it
        differs from what they hold. */
    void storePluginState()
    {
        if (mainWindow != nullptr && mainWindow->pluginHolder != nullptr)
            mainWindow->pluginHolder->savePluginState();
    }

    Tulmara::Platform::SettingsFile settings { juce::File ("~/.config").getChildFile (getApplicationName() + ".settings") };
    bool saveFailing = false;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    int quitSignalFd = -1;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new TulmaraStandaloneApp();
}
