#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>

class TulmaraAudioProcessor;

namespace Tulmara
{
/** The machine as the report names it. */
struct SystemDescription
{
    juce::String osName;
    juce::String cpuBrand;
    int numLogicalCpus = 0;
};

/** Operating system, processor brand and number of logical processors of this machine. */
SystemDescription describeThisSystem();

/** Everything one report prints, gathered at one moment. */
struct TelemetrySnapshot
{
    juce::Time time;
    SystemDescription system;

    double sampleRate = 48000.0;
    int blockSize = 512;
    int numChannels = 2;
    uint64_t blocksRun = 0;
    uint64_t peakDspTimeUs = 0;
    uint64_t cpuOverruns = 0;
    uint64_t nanInfFixes = 0;
    int runtimeErrors = 0;

    juce::String pluginStateText;
    juce::StringArray runtimeErrorLog;
    juce::StringArray breadcrumbs; // oldest first

    /** The previous crash log's text; empty when there is no crash log. */
    std::optional<juce::String> crashLogText;
};

/** The crash handler writes a few kilobytes; a crash log larger than this is not its log and is
    not read. */
inline constexpr size_t maxCrashLogBytes = 1024 * 1024;

/** Reads the diagnostics record and the crash log. The counters are read one by one, so they may
    move while this runs; the breadcrumbs and the runtime errors are read under the record's lock.
    Message thread. */
TelemetrySnapshot captureTelemetry (const juce::String& pluginStateText, juce::Time now, const SystemDescription& system);

/** The report's text for a snapshot. Numbers are formatted the same way whatever the locale. */
juce::String formatTelemetryReport (const TelemetrySnapshot& snapshot);

/** Local time in ISO 8601 form with milliseconds and the offset from UTC ("Z" when there is none),
    e.g. "2025-01-31T14:05:09.123+01:00". */
juce::String formatReportTimestamp (juce::Time time);

/** The report for the current moment on this machine. Message thread. */
juce::String buildTelemetryReport (const juce::String& pluginStateText);

//==============================================================================
/** What the report's plug-in state section shows. */
struct PluginStateSnapshot
{
    int themeIndex = 0;
    float glowIntensity = 1.0f;
    int activeNodes = 0;
    int numNodes = 12;
    bool sub500AdaptiveFocus = true;
    float adaptiveCeilingDb = -14.0f;
    int historyPos = 0;
    int historySize = 0;
    std::optional<float> hostBypass; // empty when the processor has no such parameter
    float bypass = 0.0f;
};

/** Reads the processor's UI state, nodes, settings, undo history and bypass switches (atomics with
    relaxed loads). Message thread. */
PluginStateSnapshot capturePluginState (const TulmaraAudioProcessor& processor);

/** The seven lines of the plug-in state section, the last without a line end. */
juce::String formatPluginState (const PluginStateSnapshot& state);

//==============================================================================
/** Puts a text on the clipboard and says whether it got there. */
using ClipboardSetter = std::function<bool (const juce::String&)>;

/** "Tulmara_Diagnostic_YYYYmmdd_HHMMSS.txt" in the diagnostics folder, for the given local time. */
juce::File getDiagnosticReportFile (juce::Time time);

/** Which halves of a report copy worked, each from the operation's own answer. */
struct ReportCopyOutcome
{
    bool copiedToClipboard = false;
    bool savedToFile = false;

    bool succeeded() const noexcept { return copiedToClipboard && savedToFile; }
};

/** Builds a report of the processor's state, saves one copy as a file in the diagnostics folder
    and puts another, built a moment earlier, on the clipboard. The file counts as saved only when
    every byte of it was written (a full disk fails it). The clipboard setter is replaceable so
    that the report can be made without an X display. Message thread. */
ReportCopyOutcome copyDiagnosticReport (const TulmaraAudioProcessor& processor, const ClipboardSetter& setClipboard);
ReportCopyOutcome copyDiagnosticReport (const TulmaraAudioProcessor& processor);

/** Shows the diagnostics folder (created when missing) in the desktop's file browser. Returns
    whether the file browser could be started; nothing is reported to the user. Message thread. */
bool revealDiagnosticsFolder();
} // namespace Tulmara
