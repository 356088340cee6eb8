#include "Desktop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Tulmara::Platform
{
juce::File findProgramOnPath (const juce::String& programName, const juce::String& searchPath)
{
    for (const auto& folder : juce::StringArray::fromTokens (searchPath, ":", {}))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile (programName);

        if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }

    return {};
}

bool revealFolderInFileBrowser (const juce::File& folder)
{
    const auto* path = std::getenv ("PATH");
    const auto program = findProgramOnPath ("xdg-open", path != nullptr ? juce::String::fromUTF8 (path) : juce::String());

    if (program.getFullPathName().isEmpty())
        return false;

    // Everything the children need is prepared here: between fork and exec only
    // async-signal-safe calls are allowed.
    const juce::String programPath = program.getFullPathName();
    const juce::String folderPath = folder.getFullPathName();
    const char* const argv[] = { "xdg-open", folderPath.toRawUTF8(), nullptr };
    const char* const executable = programPath.toRawUTF8();

    const auto intermediate = fork();

    if (intermediate < 0)
        return false;

    if (intermediate == 0)
    {
        setsid();

        const auto browser = fork();

        if (browser == 0)
        {
            // Descriptors the host left inheritable (audio devices, sockets) stay with the host.
            close_range (3, ~0u, 0);
            execve (executable, const_cast<char* const*> (argv), environ);
            _exit (127);
        }

        _exit (browser < 0 ? 1 : 0);
    }

    int status = 0;

    while (waitpid (intermediate, &status, 0) < 0)
        if (errno != EINTR)
            return false;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

bool copyTextToSystemClipboard (const juce::String& text)
{
    // JUCE's clipboard talks to the X server; without a display there is none to hold the text.
    const auto* display = std::getenv ("DISPLAY");

    if (display == nullptr || *display == '\0')
        return false;

    juce::SystemClipboard::copyTextToClipboard (text);
    return juce::SystemClipboard::getTextFromClipboard() == text;
}
} // namespace Tulmara::Platform
