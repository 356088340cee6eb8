#pragma once

#include <juce_core/juce_core.h>

namespace Tulmara::Platform
{
/** What became of reading a file from the user's folders. */
enum class ReadOutcome
{
    read,            // the whole file is in `data`
    missing,         // nothing of that name (or a link to nothing)
    notRegularFile,  // a folder, FIFO, device or socket: never opened for reading
    tooLarge,        // more bytes than the limit (also when it grew while being read)
    unreadable       // no permission, or the read failed
};

struct FileContents
{
    ReadOutcome outcome = ReadOutcome::missing;
    juce::MemoryBlock data;
};

/** Reads a whole file the user may have put anything in, without blocking and without growing
    past `maxBytes`. Only a regular file is read (a link to one is followed); it is opened
    non-blocking, so that a FIFO or device swapped in after the check cannot hold the thread,
    checked again on the opened descriptor, and refused above `maxBytes`. Reading stops after
    `maxBytes` + 1 bytes, so a file that grows while it is read is refused rather than followed. */
FileContents readUserFile (const juce::File& file, size_t maxBytes);

/** Whether readUserFile would find a regular file it may read, of at most `maxBytes`, there. Looks
    at the file's status and permissions only; the file is not opened. */
bool isReadableRegularFile (const juce::File& file, size_t maxBytes);
} // namespace Tulmara::Platform
