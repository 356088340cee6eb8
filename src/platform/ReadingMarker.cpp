#include "ReadingMarker.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tulmara::Platform
{
namespace
{
    bool isSameFile (int fd, const char* path)
    {
        struct stat opened {}, named {};
        return ::fstat (fd, &opened) == 0 && ::lstat (path, &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }
} // namespace

ReadingMarker::ReadingMarker (const juce::File& file)
    : marker (file.getSiblingFile ("." + file.getFileName() + ".reading"))
{
    const auto* path = marker.getFullPathName().toRawUTF8();

    // A copy that finished reading removes its mark: the lock then won is on a file no longer
    // there, and a new one is made.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto candidate = ::open (path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);

        if (candidate < 0)
            return;

        struct stat info {};
        int locked = -1;

        if (::fstat (candidate, &info) == 0 && S_ISREG (info.st_mode))
        {
            do
                locked = ::flock (candidate, LOCK_EX);
            while (locked != 0 && errno == EINTR);
        }

        if (locked != 0)
        {
            ::close (candidate);
            return;
        }

        if (! isSameFile (candidate, path))
        {
            ::close (candidate);
            continue;
        }

        char byte = 0;
        leftBehind = ::pread (candidate, &byte, 1, 0) == 1;

        // Where the byte cannot be written (no room), the read goes on unmarked; the file is still
        // removed when it is over, a mark found in it included.
        [[maybe_unused]] const auto marked = ::pwrite (candidate, "r", 1, 0);
        fd = candidate;
        return;
    }
}

ReadingMarker::~ReadingMarker()
{
    if (fd < 0)
        return;

    // Removed before the lock is let go, so that a copy waiting for it finds no mark.
    ::unlink (marker.getFullPathName().toRawUTF8());
    ::close (fd);
}
} // namespace Tulmara::Platform
