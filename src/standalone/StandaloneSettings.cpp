#include "StandaloneSettings.h"

#include "ui/editor/TulmaraAudioProcessorEditor.h"

#include <csignal>
#include <iostream>

namespace Tulmara::Standalone
{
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
        juce::MessageManager::callAsync ([this, message] { showMessage (message); });
}

void StandaloneSettings::saveIfDue()
{
    if (file.hasUnsavedChanges() && (saveFailing || file.isSaveDue()))
        showSaveResult (file.save());
}

bool StandaloneSettings::saveNow()
{
    if (! file.hasUnsavedChanges() || file.save())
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

    if (saveFailing)
        showMessage (saveFailedMessage (file.getFile()));
}

void StandaloneSettings::showMessage (const juce::String& message)
{
    if (window != nullptr)
        if (auto* processor = window->getAudioProcessor())
            if (auto* editor = dynamic_cast<TulmaraAudioProcessorEditor*> (processor->getActiveEditor()))
                editor->showProgramMessage (message);
}
} // namespace Tulmara::Standalone
