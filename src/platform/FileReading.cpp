#include "FileReading.h"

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
        result.data.setSize (maxBytes + 1);
        auto* buffer = static_cast<char*> (result.data.getData());
        size_t total = 0;

        while (total <= maxBytes)
        {
            const auto got = ::read (fd, buffer + total, maxBytes + 1 - total);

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
