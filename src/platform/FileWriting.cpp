#include "FileWriting.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tulmara::Platform
{
namespace
{
    // mkstemp replaces the six X by letters and digits.
    constexpr const char* temporarySuffix = "XXXXXX";

    bool writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            data += written;
            size -= (size_t) written;
        }

        return true;
    }

    /** The file a chain of symbolic links ends at (which need not exist yet). */
    juce::File followLinks (juce::File file)
    {
        for (int depth = 0; depth < 40 && file.isSymbolicLink(); ++depth)
            file = file.getLinkedTarget();

        return file;
    }

    juce::String temporaryPrefix (const juce::File& target)
    {
        return "." + target.getFileName() + ".saving-";
    }

    bool isSameFile (int fd, const char* path)
    {
        struct stat opened {};
        struct stat named {};
        return ::fstat (fd, &opened) == 0 && ::lstat (path, &named) == 0 && opened.st_dev == named.st_dev
               && opened.st_ino == named.st_ino;
    }

    /** Makes a new temporary file from `pattern` (which gets its name) and takes the lock that
        tells removeLeftoverTemporaryFiles a writer still owns it. The lock belongs to the open
        file, not to the descriptor, so it lasts until every duplicate of `fd` is closed. A file
        another program's cleanup locked and removed in the moment between its making and the
        lock is given up for a new one (that cleanup removes it). */
    int makeLockedTemporaryFile (std::string& pattern, const FileWritingCalls& calls)
    {
        const auto original = pattern;

        for (int attempt = 0; attempt < 8; ++attempt)
        {
            pattern = original;
            const auto fd = ::mkstemp (pattern.data());

            if (fd < 0)
                return -1;

            // A file system that keeps no such locks still gets the write, unguarded.
            if (calls.flock (fd, LOCK_EX | LOCK_NB) == 0 ? isSameFile (fd, pattern.c_str()) : errno != EWOULDBLOCK)
                return fd;

            ::close (fd);
        }

        return -1;
    }
} // namespace

FileWritingCalls FileWritingCalls::system()
{
    return { ::fchmod, ::fsync, ::rename, ::flock };
}

//==============================================================================
SaveLock::SaveLock (const juce::File& file, int waitMs, const FileWritingCalls& calls)
{
    const auto path = lockFileFor (file).getFullPathName();
    fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat info {};

    // A link, folder or anything but a regular file of that name is no lock file of ours.
    if (fd >= 0 && (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode)))
    {
        ::close (fd);
        fd = -1;
    }

    if (fd < 0)
        return;

    // Another program's save takes milliseconds; a program stopped in its save (or one held in a
    // flush to a slow disk) is waited for only as long as the caller can afford.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (waitMs);

    while (calls.flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        const auto busy = errno == EWOULDBLOCK || errno == EINTR;

        if (! busy || std::chrono::steady_clock::now() >= deadline)
        {
            heldByAnother = busy;
            ::close (fd);
            fd = -1;
            return;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

SaveLock::~SaveLock()
{
    // Closing the only descriptor of the open file releases its lock.
    if (fd >= 0)
        ::close (fd);
}

juce::File SaveLock::lockFileFor (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".lock");
}

bool replaceFileWithText (const juce::File& link, const juce::String& text, const FileWritingCalls& calls)
{
    const auto target = followLinks (link);
    const auto path = target.getFullPathName();

    if (path.isEmpty())
        return false;

    // Only a regular file is replaced: a folder, FIFO, device or socket at the end of the links
    // stays what it is. mkstemp makes the file readable by its owner only; the file it replaces
    // keeps its own mode.
    mode_t mode = 0644;
    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) == 0)
    {
        if (! S_ISREG (info.st_mode))
            return false;

        mode = info.st_mode & 07777;
    }

    auto pattern = target.getParentDirectory().getChildFile (temporaryPrefix (target) + temporarySuffix).getFullPathName().toStdString();
    const auto fd = makeLockedTemporaryFile (pattern, calls);

    if (fd < 0)
        return false;

    // The duplicate keeps the lock after `fd` is closed (whose close is checked, as it may report
    // a failed write), until the file has its final name.
    const auto lockHolder = ::fcntl (fd, F_DUPFD_CLOEXEC, 0);
    const auto utf8 = text.toUTF8();
    const auto written = lockHolder >= 0 && calls.fchmod (fd, mode) == 0
                         && writeAll (fd, utf8.getAddress(), utf8.sizeInBytes() - 1) && calls.fsync (fd) == 0;
    const auto closed = ::close (fd) == 0;
    const auto ok = written && closed && calls.rename (pattern.c_str(), path.toRawUTF8()) == 0;

    if (! ok)
        ::unlink (pattern.c_str());

    if (lockHolder >= 0)
        ::close (lockHolder);

    return ok;
}

int removeLeftoverTemporaryFiles (const juce::File& link)
{
    const auto target = followLinks (link);
    const auto prefix = temporaryPrefix (target);
    const auto nameLength = prefix.length() + (int) std::strlen (temporarySuffix);
    int removed = 0;

    for (const auto& file : target.getParentDirectory().findChildFiles (juce::File::findFiles, false, prefix + "*", juce::File::FollowSymlinks::no))
    {
        const auto path = file.getFullPathName().toRawUTF8();
        struct stat info {};

        if (file.getFileName().length() != nameLength || ::lstat (path, &info) != 0 || ! S_ISREG (info.st_mode))
            continue;

        // A writer holds the lock on its temporary file until it has renamed it: such a file is
        // another copy's save in progress. The lock is held here while the file is removed, so
        // that a writer that made the file a moment ago finds it gone and makes another.
        const auto fd = ::open (path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
            continue;

        if (::flock (fd, LOCK_EX | LOCK_NB) == 0 && isSameFile (fd, path) && ::unlink (path) == 0)
            ++removed;

        ::close (fd);
    }

    return removed;
}
} // namespace Tulmara::Platform
