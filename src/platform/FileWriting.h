#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include <sys/types.h>

namespace Tulmara::Platform
{
/** The system calls replaceFileWithText makes after its temporary file is written. A test puts
    its own in place to make one of them fail; everything else uses the real ones. */
struct FileWritingCalls
{
    std::function<int (int fd, mode_t mode)> fchmod;
    std::function<int (int fd)> fsync;
    std::function<int (const char* from, const char* to)> rename;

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

/** Deletes the temporary files that replaceFileWithText leaves beside `target` when the program
    is killed while writing (only regular files of its own naming that no writer holds locked);
    returns how many. A save another program has in progress is left alone. */
int removeLeftoverTemporaryFiles (const juce::File& target);
} // namespace Tulmara::Platform
