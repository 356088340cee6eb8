#include "StandaloneSettings.h"

#include "StandaloneAudio.h"
#include "ui/editor/TulmaraAudioProcessorEditor.h"

#include <csignal>
#include <iostream>

namespace Tulmara::Standalone
{
namespace
{
    // What the messages are about: a new message replaces the one before it on its topic.
    const char* const loadTopic = "settings read";
    const char* const saveTopic = "settings written";
    const char* const audioTopic = "audio device";

    /** The Options button JUCE's standalone window puts in its title bar. */
    juce::Component* findOptionsButton (juce::Component& window)
    {
        for (auto* child : window.getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr && child->getName() == "Options")
                return child;

        return nullptr;
    }
} // namespace

StandaloneSettings::StandaloneSettings (const juce::String& name)
    : applicationName (name),
      file (juce::File ("~/.config").getChildFile (name + ".settings"))
{
}

void StandaloneSettings::load()
{
    // Under a file-size limit (as a quota sets one) a write past it then fails and is reported
    // like a full disk, instead of ending the program and the session's work with it.
    std::signal (SIGXFSZ, SIG_IGN);

    loaded = file.load (holdsUsablePluginState, juce::Time::getCurrentTime());
}

void StandaloneSettings::windowOpened (juce::StandaloneFilterWindow& w)
{
    window = &w;
    file.markAsSaved();

    if (const auto message = loadMessage (loaded); message.isNotEmpty())
        juce::MessageManager::callAsync ([this, message] { showMessage (loadTopic, message); });
}

void StandaloneSettings::saveIfDue()
{
    if (file.hasUnsavedChanges() && (saveFailing || file.isSaveDue()))
        showSaveResult (file.save (SettingsFile::lockWaitWhileRunningMs));
}

bool StandaloneSettings::saveNow()
{
    if (! file.hasUnsavedChanges() || file.save (SettingsFile::lockWaitOnTheWayOutMs))
        return true;

    std::cerr << applicationName << ": could not save the settings to " << file.getFile().getFullPathName()
              << "; the changes of this session are lost.\n";
    return false;
}

/** The first failure of a run of them shows a message. */
void StandaloneSettings::showSaveResult (bool saved)
{
    if (saved != saveFailing)
        return;

    saveFailing = ! saved;

    if (onSaveFailingChanged != nullptr)
        onSaveFailingChanged();

    // Said while it holds: a write that works again takes the message away.
    showMessage (saveTopic, saveFailing ? saveFailedMessage (file.getFile()) : juce::String());
}

void StandaloneSettings::showAudioProblem (const juce::String& problem)
{
    if (window != nullptr)
        showMessage (audioTopic, problem.isNotEmpty() ? StandaloneAudio::describeInWindow (problem) : juce::String(),
                     findOptionsButton (*window));
}

void StandaloneSettings::showMessage (const juce::String& topic, const juce::String& message, juce::Component* pointAt)
{
    if (window != nullptr)
        if (auto* processor = window->getAudioProcessor())
            if (auto* editor = dynamic_cast<TulmaraAudioProcessorEditor*> (processor->getActiveEditor()))
            {
                if (message.isEmpty())
                    editor->withdrawProgramMessage (topic);
                else
                    editor->showProgramMessage (message, topic, pointAt);
            }
}
} // namespace Tulmara::Standalone
