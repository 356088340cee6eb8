// libFuzzer target: any byte string as the standalone program's settings file. The load the
// program makes at its start either takes the file or sets it aside (never leaves it in place);
// settings it takes, after one change, are saved to a file that the next load takes with exactly
// the settings saved. JUCE's window reads the audio setup it keeps as XML with JUCE's own reader,
// which is done here too.

#include "standalone/SettingsFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
using Tulmara::Standalone::SettingsFile;

const juce::String folderPrefix = "tulmara-settings-fuzz-";
juce::File* folder = nullptr;

void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "settings fuzzer: %s\n", what);
        std::abort();
    }
}

/** Removes this process's folder, and the folder of every earlier fuzzer process that is no longer
    running: a worker that crashed (in fork mode) left its folder, and the process that started
    the workers, which ends last, takes it away. */
void removeFolders()
{
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (const auto& f : temporary.findChildFiles (juce::File::findDirectories, false, folderPrefix + "*", juce::File::FollowSymlinks::no))
    {
        const auto pid = f.getFileName().fromFirstOccurrenceOf (folderPrefix, false, false).getIntValue();

        if (pid > 0 && (pid == (int) ::getpid() || (::kill (pid, 0) != 0 && errno == ESRCH)))
        {
            std::error_code ignored;
            std::filesystem::remove_all (f.getFullPathName().toStdString(), ignored);
        }
    }
}

const juce::Time loadTime (2026, 0, 2, 3, 4, 5, 0, true);
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    removeFolders();
    folder = new juce::File (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile (folderPrefix + juce::String ((int) ::getpid())));
    require (folder->createDirectory().wasOk(), "cannot make the folder");
    std::atexit (removeFolders);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Written plainly: JUCE's own file writing flushes every file to the disk, which would cost
    // more than the rest of the input's run.
    const auto path = folder->getChildFile ("Tulmara.settings");
    {
        std::ofstream out (path.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (data), (std::streamsize) size);
        require (out.good(), "cannot write the settings file");
    }

    SettingsFile first (path);
    const auto loaded = first.load (Tulmara::Standalone::holdsUsablePluginState, loadTime);

    if (loaded.outcome != SettingsFile::LoadOutcome::loaded)
    {
        require (loaded.outcome == SettingsFile::LoadOutcome::keptAside && ! path.exists(), "a file not taken was not set aside");
        require (loaded.keptAs.deleteFile(), "cannot remove the file set aside");
        return 0;
    }

    juce::ignoreUnused (first.getXmlValue ("audioSetup"));

    // One change, chosen by the input: a setting added, one removed, or one that is XML.
    const auto& keys = first.getAllProperties().getAllKeys();

    switch (size % 3)
    {
        case 0: first.setValue ("windowX", (int) size); break;
        case 1: first.removeValue (keys.isEmpty() ? juce::String ("windowX") : keys[0]); break;
        default: first.setValue ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"a&amp;b\"/>"); break;
    }

    // Written as the program writes, but not flushed to the disk: what is written is the point here,
    // and a flush per input would slow the run a hundredfold.
    auto calls = Tulmara::Platform::FileWritingCalls::system();
    calls.fsync = [] (int) { return 0; };
    require (first.save (SettingsFile::lockWaitWhileRunningMs, calls), "settings that were read could not be saved");

    SettingsFile second (path);
    require (second.load (Tulmara::Standalone::holdsUsablePluginState, loadTime).outcome == SettingsFile::LoadOutcome::loaded, "a saved file was not taken");
    require (second.getAllProperties() == first.getAllProperties(), "a saved file was taken with other settings");
    juce::ignoreUnused (second.getXmlValue ("audioSetup"));
    return 0;
}
