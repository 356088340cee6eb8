#pragma once

#include "SettingsFile.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace Tulmara::Standalone
{
/** The standalone program's settings file (~/.config/<name>.settings) as its window uses it: read
    before the window is made, with a file that cannot be used moved aside and the window telling
    where; written a few seconds after a change (SettingsFile::isSaveDue), a failed write tried
    again every second and said while it fails; written at the way out when anything changed,
    and a failure then said on the standard error stream. A write waits for another copy's save
    of the file in progress: briefly while the program runs (longer, it counts as a failed write),
    longer at the way out (SettingsFile::save). Message thread only. */
class StandaloneSettings
{
public:
    explicit StandaloneSettings (const juce::String& applicationName);

    /** Reads the file. Call before the window is made. */
    void load();

    /** What JUCE's standalone window reads and writes. */
    juce::PropertySet& getStore() noexcept { return file; }

    /** The window has been made and has put its state in the store: that state counts as the
        one read, so only a change from here is written. Shows the message about a file that was
        moved aside. */
    void windowOpened (juce::StandaloneFilterWindow& window);

    /** Once a second, after the window's state was put in the store. */
    void saveIfDue();

    /** Writes any change now; says so on the standard error stream when it cannot. For the way
        out, once the window has put its state in the store (or is gone). */
    bool saveNow();

    /** For a way out taken before the window reached the screen: what the window put in the
        store is no change of the user's, and nothing is written. */
    void forgetUnsavedChanges() { file.forgetUnsavedChanges(); }

    /** Whether the last write failed (and is tried again). */
    bool isSaveFailing() const noexcept { return saveFailing; }

    /** Called when isSaveFailing() changes; the window's title says it. */
    std::function<void()> onSaveFailingChanged;

    /** Shows what is wrong with the audio device (StandaloneAudio::getProblem) in the window's
        editor, pointing at the window's Options button, where the device is chosen; in place of
        the message shown before about it. An empty problem takes the message away. */
    void showAudioProblem (const juce::String& problem);

private:
    void showSaveResult (bool saved);

    /** Shows a message about the topic in the window's editor, or with no text takes it away. */
    void showMessage (const juce::String& topic, const juce::String& message, juce::Component* pointAt = nullptr);

    const juce::String applicationName;
    SettingsFile file;
    SettingsFile::LoadResult loaded;
    juce::Component::SafePointer<juce::StandaloneFilterWindow> window;
    bool saveFailing = false;
};
} // namespace Tulmara::Standalone
