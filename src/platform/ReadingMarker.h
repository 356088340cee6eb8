#pragma once

#include <juce_core/juce_core.h>

namespace Tulmara::Platform
{
/** A mark put beside a file while it is read, and taken away when the read is over, so that a
    program that died while reading the file leaves it behind: the next start can then tell a
    file that crashes its reader from any other and leave it unread.

    The mark is the file ".<name>.reading" beside the file read, holding one byte while a read is
    under way, under an advisory lock (flock) for as long as its owner reads. Another copy of the
    program that reads the same file meanwhile waits for the lock (a read takes milliseconds), so
    it never takes a read in progress for one that crashed; a lock dies with its process, so a
    mark found unlocked with its byte in it was left by a reader that died. No other lock is ever
    taken while the mark is held, so waiting for it cannot deadlock.

    Where the mark cannot be made (a read-only folder, a file system without locks, something
    other than a regular file at its path), the read goes on without one. Any thread. */
class ReadingMarker
{
public:
    /** Puts the mark beside `file`, waiting first for another program reading it. */
    explicit ReadingMarker (const juce::File& file);

    /** Takes the mark away: the read is over. */
    ~ReadingMarker();

    /** Whether a program died while reading the file: the mark was there before this one. */
    bool wasLeftBehind() const noexcept { return leftBehind; }

private:
    const juce::File marker;
    int fd = -1;
    bool leftBehind = false;

    JUCE_DECLARE_NON_COPYABLE (ReadingMarker)
};
} // namespace Tulmara::Platform
