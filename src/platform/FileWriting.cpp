#include "FileWriting.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tulmara::Platform
{
namespace
{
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
} // namespace

bool replaceFileWithText (const juce::File& target, const juce::String& text)
{
    const auto path = target.getFullPathName();

    if (path.isEmpty() || target.isDirectory())
        return false;

    auto pattern = target.getParentDirectory().getChildFile ("." + target.getFileName() + ".XXXXXX").getFullPathName().toStdString();
    const auto fd = mkstemp (pattern.data());

    if (fd < 0)
        return false;

    const auto utf8 = text.toUTF8();
    // mkstemp makes the file readable by its owner only; the target is an ordinary file.
    const auto written = fchmod (fd, 0644) == 0 && writeAll (fd, utf8.getAddress(), utf8.sizeInBytes() - 1) && fsync (fd) == 0;
    const auto closed = ::close (fd) == 0;
    const auto ok = written && closed && std::rename (pattern.c_str(), path.toRawUTF8()) == 0;

    if (! ok)
        ::unlink (pattern.c_str());

    return ok;
}
} // namespace Tulmara::Platform
