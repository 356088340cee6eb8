#pragma once

#include "platform/FileWriting.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace Tulmara::Standalone
{
/** The standalone program's settings file, held in memory as the property set that JUCE's
    standalone window reads and writes (the plug-in's state, the audio device setup, the window's
    place), in the XML form of JUCE's own properties file, written compactly: a line a setting,
    a value that is XML as its element on that line (see Platform::toCompactXml).

    The file is read as any file from the user's folders is, and a file the program cannot use is
    never overwritten: it is moved aside beside itself and the settings start empty. It is written
    whole through the checked writer, and only when the settings differ from what was last read
    from it or written to it, so a program that changed nothing never puts its older state over
    what another copy of the program wrote meanwhile; a write takes from the file as it is then
    every setting this copy did not change, under a lock that makes the saves of two copies follow
    one another. Message thread only. */
class SettingsFile final : public juce::PropertySet
{
public:
    /** The most a settings file may hold: a larger file is not read, and settings that would
        make one are not written. */
    static constexpr size_t maxBytes = 1024 * 1024;

    /** The millisecond counter changes are timed by; a test puts its own clock in place. */
    using Clock = std::function<juce::uint32()>;

    explicit SettingsFile (const juce::File& file, Clock clock = juce::Time::getMillisecondCounter);

    const juce::File& getFile() const noexcept { return file; }

    enum class LoadOutcome
    {
        loaded,        // the file was read
        absent,        // there is no file yet
        keptAside,     // the file could not be used; it was renamed to `keptAs`
        leftInPlace    // the file could not be used nor renamed: it stays, and nothing is written
    };

    struct LoadResult
    {
        LoadOutcome outcome = LoadOutcome::absent;
        juce::File keptAs;
    };

    /** Deletes what saves that were cut off left beside the file, then reads it. A file that is
        not a readable regular file of at most maxBytes, is not a settings document, holds settings
        that could not be written back as a file this reads, was being read when a program died
        (see Platform::ReadingMarker), or whose settings `isUsable` refuses, is renamed to
        "<name>.unreadable-<date>-<time>" (`now`) and the settings start empty. */
    LoadResult load (const std::function<bool (const juce::PropertySet&)>& isUsable, juce::Time now);

    /** Whether the settings differ from what the file was last read or written with. */
    bool hasUnsavedChanges();

    /** How long the settings wait after a change for the next one before they are written, and
        the longest an unsaved change waits while more keep coming. */
    static constexpr juce::uint32 quietTimeMs = 3000;
    static constexpr juce::uint32 longestWaitMs = 5000;

    /** Whether the settings should be written now: they have unsaved changes, and either none came
        for quietTimeMs or the first of them was made longestWaitMs ago. So a burst of changes
        costs one write, and a change is written at most longestWaitMs after it was made however
        long the changes go on. */
    bool isSaveDue();

    /** Takes the settings held now as what the file holds: only a later change makes them
        unsaved. */
    void markAsSaved();

    /** Puts back the settings as the file was last read or written with: nothing is unsaved. */
    void forgetUnsavedChanges();

    /** How long a save waits for another copy of the program to finish its own save of the file:
        briefly while the program runs, as the message thread waits (a save that finds the file
        still locked fails and is tried again later, like any failed write), and longer on the
        way out, where the save is the last chance to keep the session's work. */
    static constexpr int lockWaitWhileRunningMs = 200;
    static constexpr int lockWaitOnTheWayOutMs = 10000;

    /** Writes the settings this copy changed since the file was last read or written over the
        file as it is now (all the settings held, when the file cannot be read). The read, the
        merge and the rename happen under the file's SaveLock, so that two copies saving at the
        same moment each keep the other's changes; the lock is waited for at most `lockWaitMs`.
        False, with the file as it was, when the lock stayed with another copy, the write failed,
        the text would be above maxBytes or refused by the outside reader's bounds, or the file
        could not be used and was left in place.
        `calls` are the writer's system calls (a test puts its own in place). */
    bool save (int lockWaitMs = lockWaitWhileRunningMs,
               const Platform::FileWritingCalls& calls = Platform::FileWritingCalls::system());

    /** The file's text for the settings held now. */
    juce::String createText();

    /** How many times a key has been added, looked up or compared with another while settings
        were read or merged, by every settings file of the process: the work that grows with the
        number of settings, which a test reads to see that it grows in proportion. */
    static juce::uint64 getKeyOperationCount() noexcept;

    /** Called while the file is read, with its reading mark in place; for tests, which crash
        there. */
    std::function<void()> onReading;

private:
    static juce::String createText (const juce::StringPairArray&);
    bool readSettings (const juce::MemoryBlock&, juce::StringPairArray&);
    juce::StringPairArray withChangesOnFile();
    void propertyChanged() override;

    void clearPendingChanges();

    const juce::File file;
    const Clock clock;
    juce::StringPairArray saved;
    juce::uint32 firstUnsavedChangeMs = 0, lastChangeMs = 0;
    bool changesPending = false;
    bool mayWrite = true;
};

/** Whether the settings hold no plug-in state ("filterState"), or one that the plug-in takes, in
    the base-64 form of a block that JUCE's window decodes: a size, '.', the data. JUCE's decoder
    allocates whatever size the text gives, a negative one too, so the size is checked first: at
    most the settings file's own. A settings file is used only when this holds. */
bool holdsUsablePluginState (const juce::PropertySet&);

/** What the window says about a settings file that could not be used as it was loaded; empty
    when it could. */
juce::String loadMessage (const SettingsFile::LoadResult&);

/** What the window says while the settings cannot be written to `file`. */
juce::String saveFailedMessage (const juce::File& file);
} // namespace Tulmara::Standalone
