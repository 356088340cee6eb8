#include "FileReading.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tulmara::Platform
{
FileContents readUserFile (const juce::File& file, size_t maxBytes)
{
    FileContents result;
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return result;

    // Looked at before opening: opening some devices already does something (a tape rewinds).
    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        result.outcome = errno == ENOENT || errno == ENOTDIR ? ReadOutcome::missing : ReadOutcome::unreadable;
        return result;
    }

    if (! S_ISREG (info.st_mode))
    {
        result.outcome = ReadOutcome::notRegularFile;
        return result;
    }

    const auto fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
    {
        result.outcome = errno == ENOENT ? ReadOutcome::missing : ReadOutcome::unreadable;
        return result;
    }

    // The name may have been given to something else between the two looks.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        result.outcome = ReadOutcome::notRegularFile;
    else if ((juce::uint64) info.st_size > maxBytes)
        result.outcome = ReadOutcome::tooLarge;
    else
        result.outcome = ReadOutcome::read;

    if (result.outcome == ReadOutcome::read)
    {
        // Room for what the file holds and a byte more, which finds a file that grew since; more
        // only when it did grow, never past the limit's byte more. Taking the limit up front would
        // cost a large allocation for every small file.
        size_t capacity = std::min ((size_t) info.st_size, maxBytes) + 1;
        result.data.setSize (capacity);
        size_t total = 0;

        while (total <= maxBytes)
        {
            if (total == capacity)
            {
                capacity = std::min (std::max (capacity * 2, (size_t) 4096), maxBytes + 1);
                result.data.setSize (capacity);
            }

            auto* buffer = static_cast<char*> (result.data.getData());
            const auto got = ::read (fd, buffer + total, capacity - total);

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
            {
                result.outcome = ReadOutcome::unreadable;
                break;
            }

            if (got == 0)
                break;

            total += (size_t) got;
        }

        if (result.outcome == ReadOutcome::read && total > maxBytes)
            result.outcome = ReadOutcome::tooLarge;

        result.data.setSize (result.outcome == ReadOutcome::read ? total : 0);
    }

    ::close (fd);
    return result;
}

bool isReadableRegularFile (const juce::File& file, size_t maxBytes)
{
    const auto path = file.getFullPathName();
    struct stat info {};

    return path.isNotEmpty()
        && ::stat (path.toRawUTF8(), &info) == 0
        && S_ISREG (info.st_mode)
        && (juce::uint64) info.st_size <= maxBytes
        && ::access (path.toRawUTF8(), R_OK) == 0;
}
} // namespace Tulmara::Platform
