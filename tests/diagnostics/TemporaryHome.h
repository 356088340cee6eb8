#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

/** Points HOME (and with it JUCE's application-data folder, ~/.config) at a fresh temporary
    folder for the life of the object, and deletes the folder afterwards.

    A death-test child started by re-running the test program inherits the environment: it finds
    the parent's folder in TULMARA_TEST_HOME and uses that one instead of making its own, so that
    what the child writes is where the parent looks. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const auto* previous = std::getenv ("HOME"))
            previousHome = juce::String::fromUTF8 (previous);

        if (const auto* inherited = std::getenv ("TULMARA_TEST_HOME"))
        {
            folder = juce::File (juce::String::fromUTF8 (inherited));
        }
        else
        {
            // mkdtemp picks and creates the folder in one step, so test programs that ctest runs
            // side by side never share (and delete) one another's home.
            auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("tulmara_home_XXXXXX")
                               .getFullPathName()
                               .toStdString();
            if (mkdtemp (pattern.data()) == nullptr)
                throw std::runtime_error ("cannot create a temporary home folder");
            folder = juce::File (juce::String (pattern));
            owned = true;
            setenv ("TULMARA_TEST_HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previousHome.isNotEmpty())
            setenv ("HOME", previousHome.toRawUTF8(), 1);
        else
            unsetenv ("HOME");

        if (owned)
        {
            unsetenv ("TULMARA_TEST_HOME");
            folder.deleteRecursively();
        }
    }

    const juce::File& getFolder() const { return folder; }

    /** Moves HOME to `newHome` (kept until this object is destroyed). */
    void moveTo (const juce::File& newHome)
    {
        newHome.createDirectory();
        setenv ("HOME", newHome.getFullPathName().toRawUTF8(), 1);
    }

    /** The diagnostics folder that JUCE resolves under this home. */
    juce::File getDiagnosticsFolder() const
    {
        return folder.getChildFile (".config/ViridireDozor/Tulmara/Diagnostics");
    }

private:
    juce::File folder;
    juce::String previousHome;
    bool owned = false;
};

/** A file-size limit of `bytes` for the process while the object lives: every write past it
    fails as on a full disk (which stops root as well as anyone), SIGXFSZ ignored. */
struct ScopedFileSizeLimit
{
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        active = setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
    bool active = false;
};
