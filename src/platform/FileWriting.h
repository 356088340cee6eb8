#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include <sys/types.h>

namespace Tulmara::Platform
{
/** The system calls replaceFileWithText and SaveLock make that a test needs to see or hold up:
    the locks taken, and the steps after the temporary file is written. A test puts its own in
    place to make one of them fail or wait; everything else uses the real ones. */
struct FileWritingCalls
{
    std::function<int (int fd, mode_t mode)> fchmod;
    std::function<int (int fd)> fsync;
    std::function<int (const char* from, const char* to)> rename;
    std::function<int (int fd, int operation)> flock;

    static FileWritingCalls system();
};

/** Writes `text` (UTF-8) to `target`, replacing what was there, and says whether every byte
    reached the disk. The text goes to a temporary file in the same folder first; each write, the
    flush to disk and the close are checked, and only then is the temporary file renamed over the
    target, so that a failed write (a full disk, a missing or read-only folder) leaves the target
    as it was and no temporary file behind.

    A target that is a symbolic link is written through to the file it names (the link stays);
    the replaced file keeps its permissions, and a new one is readable by everyone and writable
    by its owner. When what the links end at exists and is not a regular file (a folder, FIFO,
    device or socket), nothing is written and it stays as it is.

    The temporary file is held under an advisory lock (flock) from its making until it has its
    final name, which tells removeLeftoverTemporaryFiles in another program that it is in use. */
bool replaceFileWithText (const juce::File& target, const juce::String& text,
                          const FileWritingCalls& calls = FileWritingCalls::system());

/** An advisory lock (flock) on "<name>.lock" beside `file`, held from construction until
    destruction. Programs that save the file take it before they read what is on disk and keep it
    until their new version has been renamed into place, so that two saves follow one another and
    the second reads what the first wrote, instead of both reading the same old file and the last
    rename putting its version over the other's. The lock file is left in place: removing it would
    let two programs lock two different files of that name.

    While another program holds the lock, the constructor waits for it, at most `waitMs`. Message
    thread or any other; costs an open and a lock, plus the wait. */
class SaveLock
{
public:
    SaveLock (const juce::File& file, int waitMs, const FileWritingCalls& calls = FileWritingCalls::system());
    ~SaveLock();

    /** False only when another program held the lock for all of the wait: the save must wait for a
        later try. Where the lock cannot be had at all (a lock file that cannot be made, a file
        system that keeps no such locks), saving goes on unguarded, as the file is still written
        whole through its temporary file. */
    bool maySave() const noexcept { return ! heldByAnother; }

    /** Whether this object holds the lock. */
    bool isHeld() const noexcept { return fd >= 0; }

    /** The lock file that goes with `file`. */
    static juce::File lockFileFor (const juce::File& file);

private:
    int fd = -1;
    bool heldByAnother = false;

    JUCE_DECLARE_NON_COPYABLE (SaveLock)
};

/** Deletes the temporary files that replaceFileWithText leaves beside `target` when the program
    is killed while writing (only regular files of its own naming that no writer holds locked);
    returns how many. A save another program has in progress is left alone. */
int removeLeftoverTemporaryFiles (const juce::File& target);
} // namespace Tulmara::Platform
