#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

/** Runs `work` on a thread of its own and returns its result. When it has not returned within
    `seconds`, the test program ends at once with a message naming `what`: a call that blocks
    fails the run instead of stopping it for good. */
template <typename Work>
auto withinTimeLimit (const juce::String& what, Work work, int seconds = 20)
{
    using Result = decltype (work());
    auto task = std::make_shared<std::packaged_task<Result()>> (std::move (work));
    auto result = task->get_future();
    std::thread ([task] { (*task)(); }).detach();

    if (result.wait_for (std::chrono::seconds (seconds)) != std::future_status::ready)
    {
        std::fprintf (stderr, "FAILED: %s did not return within %d s\n", what.toRawUTF8(), seconds);
        std::_Exit (1);
    }

    return result.get();
}

/** One kind of file a user's folder may hold in place of the file a program wants to read. */
struct HostileFile
{
    const char* name;
    std::function<bool (const juce::File&)> make; // false when it could not be made
    bool needsNonRoot = false;                    // root reads a file whatever its mode
    bool contentOnly = false;                     // a readable regular file within the limit: only what it holds is wrong
    bool needsRoot = false;                       // only root may make it
};

/** XML an outside reader must refuse without hanging, running out of stack or taking time
    quadratic in its size, each the valid document `validText` with markup added as the last child
    of its root:
    - a processing instruction followed by text inside an element and directly under the root
      (which sends JUCE's reader round in an endless loop);
    - elements nested 30,000 deep (deep enough to exhaust the stack of a recursive reader) and
      20,000 deep (no crash, but a tree that costs a great deal to copy, write and read again);
    - nesting hidden from a count of start and end tags: end tags inside comments, which the reader
      skips (30,000 real levels, and 100, which the reader survives but no file of the program
      holds), and a comment opened inside an end tag, which the reader ends at its first '>';
    - a CDATA section and a declaration, which the program never writes;
    - 20,000 attributes on one element and 180,000 references in one value (each costs the reader
      or the tree time quadratic in the number).
    `element` is the start tag, without its brackets, of an element the document's reader looks
    into, such as `VALUE name="x"`. */
inline std::vector<std::pair<const char*, juce::String>> hostileXml (const juce::String& validText, const juce::String& element)
{
    const auto endTag = "</" + element.upToFirstOccurrenceOf (" ", false, false) + ">";
    const auto asLastChild = [validText] (const juce::String& markup)
    { return validText.replaceSection (validText.lastIndexOf ("</"), 0, markup); };
    const auto inElement = [&] (const juce::String& markup) { return asLastChild ("<" + element + ">" + markup + endTag); };
    const auto repeated = [] (const juce::String& text, int times) { return juce::String::repeatedString (text, times); };
    const auto nested = [&] (int depth) { return inElement (repeated ("<a>", depth) + repeated ("</a>", depth)); };

    // Built in a stream: appending to a juce::String copies it whole at every step.
    juce::MemoryOutputStream attributes;

    for (int i = 0; i < 20000; ++i)
        attributes << " a" << i << "=\"\"";

    return {
        { "instruction inside an element", inElement ("<?pi?>text") },
        { "instruction under the root", asLastChild ("<?pi?>text") },
        { "nested 30,000 deep", nested (30000) },
        { "nested 20,000 deep", nested (20000) },
        { "nesting hidden in comments", inElement (repeated (repeated ("<a>", 60) + "<!--" + repeated ("</", 60) + "-->", 500)) },
        { "100 levels hidden in a comment", inElement (repeated ("<a>", 100) + "<!--" + repeated ("</", 100) + "-->" + repeated ("</a>", 100)) },
        { "comment opened in an end tag", inElement ("<b></b <!-- >" + repeated ("<a>", 100) + "-->" + repeated ("</a>", 100)) },
        { "CDATA section", inElement ("<![CDATA[<a/>]]>") },
        { "declaration", inElement ("<!ELEMENT a ANY>") },
        { "20,000 attributes", inElement ("<b" + attributes.toUTF8() + "/>") },
        { "180,000 references in a value", inElement ("<b v=\"" + repeated ("&amp;", 180000) + "\"/>") },
    };
}

/** The kinds of file no reader may block on, grow without bound on or accept: a link to
    /dev/zero, a FIFO, a folder, a file one byte over `limit` (otherwise `validText`), an empty
    file, `validText` cut in the middle, random bytes, and `validText` its owner may not read; for
    a reader of XML (`element` given, see hostileXml) also each of the hostileXml documents. */
inline std::vector<HostileFile> hostileFiles (size_t limit, const juce::String& validText, const juce::String& element = {})
{
    const auto path = [] (const juce::File& f) { return f.getFullPathName().toRawUTF8(); };

    std::vector<HostileFile> files {
        { "link to /dev/zero", [=] (const juce::File& f) { return ::symlink ("/dev/zero", path (f)) == 0; } },
        { "FIFO", [=] (const juce::File& f) { return ::mkfifo (path (f), 0644) == 0; } },
        { "folder", [] (const juce::File& f) { return f.createDirectory().wasOk(); } },
        { "one byte too large", [=] (const juce::File& f)
          {
              const auto padding = (int) (limit + 1) - (int) validText.getNumBytesAsUTF8();
              return padding > 0 && f.replaceWithText (validText + juce::String::repeatedString (" ", padding), false, false, nullptr);
          } },
        { "empty", [] (const juce::File& f) { return f.replaceWithText ({}); }, false, true },
        { "cut short", [=] (const juce::File& f) { return f.replaceWithText (validText.substring (0, validText.length() / 2), false, false, nullptr); }, false, true },
        { "random bytes", [] (const juce::File& f)
          {
              juce::Random random (28);
              juce::MemoryBlock bytes (4096);

              for (size_t i = 0; i < bytes.getSize(); ++i)
                  bytes[i] = (char) random.nextInt (256);

              return f.replaceWithData (bytes.getData(), bytes.getSize());
          },
          false, true },
        { "unreadable", [=] (const juce::File& f) { return f.replaceWithText (validText, false, false, nullptr) && ::chmod (path (f), 0) == 0; }, true },
    };

    if (element.isNotEmpty())
        for (const auto& [name, text] : hostileXml (validText, element))
            files.push_back ({ name, [text = text] (const juce::File& f) { return f.replaceWithText (text, false, false, nullptr); }, false, true });

    return files;
}

/** What stands at a path that is not a regular file and that no writer may replace: a FIFO, a
    device node (made here, the one for the null device: root only), a listening socket's name and
    a folder. */
inline std::vector<HostileFile> specialFiles()
{
    const auto path = [] (const juce::File& f) { return f.getFullPathName().toStdString(); };

    return {
        { "FIFO", [=] (const juce::File& f) { return ::mkfifo (path (f).c_str(), 0644) == 0; } },
        { "device node", [=] (const juce::File& f) { return ::mknod (path (f).c_str(), S_IFCHR | 0666, makedev (1, 3)) == 0; }, false, false, true },
        { "socket", [=] (const juce::File& f)
          {
              sockaddr_un address {};
              address.sun_family = AF_UNIX;
              const auto name = path (f);

              if (name.size() >= sizeof (address.sun_path))
                  return false;

              std::copy (name.begin(), name.end(), address.sun_path);
              const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
              const auto bound = fd >= 0 && ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;

              if (fd >= 0)
                  ::close (fd); // the name stays in the folder

              return bound;
          } },
        { "folder", [] (const juce::File& f) { return f.createDirectory().wasOk(); } },
    };
}

/** The kind, identity and times of what is at the path (links not followed), to tell whether it
    was replaced or written; empty when there is nothing. */
inline juce::String fileStatus (const juce::File& f)
{
    struct stat info {};

    if (::lstat (f.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return juce::String::formatted ("mode %o inode %llu device %llu size %lld modified %lld.%09ld", (unsigned) info.st_mode,
                                    (unsigned long long) info.st_ino, (unsigned long long) info.st_rdev, (long long) info.st_size,
                                    (long long) info.st_mtim.tv_sec, (long) info.st_mtim.tv_nsec);
}

/** Whether a case must be left out here (it says so on stdout; the rest of the table still runs,
    so the test is not reported as skipped). */
inline bool skipHostileFile (const HostileFile& c)
{
    if (c.needsNonRoot && ::geteuid() == 0)
    {
        std::printf ("Row '%s' left out: running as root, who may read a file whatever its mode\n", c.name);
        return true;
    }

    if (c.needsRoot && ::geteuid() != 0)
    {
        std::printf ("Row '%s' left out: only root may make it\n", c.name);
        return true;
    }

    return false;
}
