// Time to load and to save the standalone program's settings file when it is as large as it may
// be: 30,000 small settings, just under the file's size limit. A save follows one changed setting
// and writes the whole file through the checked writer (its sync to the disk included).
//
//   build/bench/tulmara_settings_file_bench

#include "standalone/SettingsFile.h"

#include <benchmark/benchmark.h>

namespace
{
using Tulmara::Standalone::SettingsFile;

constexpr int numSettings = 30000;

/** A folder of its own holding a settings file of numSettings small settings. */
struct LargeSettingsFile
{
    LargeSettingsFile()
    {
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n";

        for (int i = 0; i < numSettings; ++i)
            text << "  <VALUE name=\"k" << juce::String (i).paddedLeft ('0', 5) << "\" val=\"" << i % 10 << "\"/>\r\n";

        text << "</PROPERTIES>\r\n";
        saved = folder.createDirectory() && text.getDataSize() <= SettingsFile::maxBytes
                && file.replaceWithData (text.getData(), text.getDataSize());
    }

    ~LargeSettingsFile() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tulmara-settings-bench", {});
    const juce::File file = folder.getChildFile ("Tulmara.settings");
    bool saved = false;
};

void settingsFileLoad (benchmark::State& state)
{
    LargeSettingsFile large;

    if (! large.saved)
    {
        state.SkipWithError ("the settings could not be written");
        return;
    }

    for (auto _ : state)
    {
        SettingsFile settings (large.file);
        benchmark::DoNotOptimize (settings.load (nullptr, juce::Time::getCurrentTime()));

        if (settings.getAllProperties().size() != numSettings)
            state.SkipWithError ("the settings did not load");
    }

    state.counters["bytes"] = (double) large.file.getSize();
}
BENCHMARK (settingsFileLoad)->Unit (benchmark::kMillisecond);

void settingsFileSaveAfterOneChange (benchmark::State& state)
{
    LargeSettingsFile large;
    SettingsFile settings (large.file);

    if (! large.saved || settings.load (nullptr, juce::Time::getCurrentTime()).outcome != SettingsFile::LoadOutcome::loaded)
    {
        state.SkipWithError ("the settings could not be written or read");
        return;
    }

    int change = 0;

    for (auto _ : state)
    {
        settings.setValue ("k00000", ++change % 2);

        if (! settings.save())
            state.SkipWithError ("the save failed");
    }
}
BENCHMARK (settingsFileSaveAfterOneChange)->Unit (benchmark::kMillisecond);
} // namespace
