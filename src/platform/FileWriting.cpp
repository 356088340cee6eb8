#include "FileWriting.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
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
} // namespace

FileWritingCalls FileWritingCalls::system()
{
    return { ::fchmod, ::fsync, ::rename };
}

bool replaceFileWithText (const juce::File& link, const juce::String& text, const FileWritingCalls& calls)
{
    const auto target = followLinks (link);
    const auto path = target.getFullPathName();

    if (path.isEmpty() || target.isDirectory())
        return false;

    // mkstemp makes the file readable by its owner only; the file it replaces keeps its own mode.
    mode_t mode = 0644;
    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) == 0)
        mode = info.st_mode & 07777;

    auto pattern = target.getParentDirectory().getChildFile (temporaryPrefix (target) + temporarySuffix).getFullPathName().toStdString();
    const auto fd = mkstemp (pattern.data());

    if (fd < 0)
        return false;

    const auto utf8 = text.toUTF8();
    const auto written = calls.fchmod (fd, mode) == 0 && writeAll (fd, utf8.getAddress(), utf8.sizeInBytes() - 1) && calls.fsync (fd) == 0;
    const auto closed = ::close (fd) == 0;
    const auto ok = written && closed && calls.rename (pattern.c_str(), path.toRawUTF8()) == 0;

    if (! ok)
        ::unlink (pattern.c_str());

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
        struct stat info {};

        if (file.getFileName().length() == nameLength
            && ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode)
            && file.deleteFile())
            ++removed;
    }

    return removed;
}
} // namespace Tulmara::Platform
