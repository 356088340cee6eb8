/*
 * Builds the diagnostic telemetry report and saves or copies it. captureTelemetry reads the shared
 * diagnostics record, a system description and the previous crash log into a snapshot, and
 * formatTelemetryReport turns that snapshot into text. The time and system are passed in, so
 * formatting can be driven with fixed values. The plug-in state section comes from the processor
 * separately, through capturePluginState and formatPluginState, and enters the report as
 * ready-made text. copyDiagnosticReport joins these and reports the file save and the clipboard
 * copy as separate outcomes.
 */
#include "TelemetryReport.h"

#include "CrashHandler.h"
#include "Diagnostics.h"
#include "../platform/Desktop.h"
#include "../platform/FileReading.h"
#include "../platform/FileWriting.h"
#include "../platform/SystemInfo.h"
#include "../processor/TulmaraAudioProcessor.h"

#include <cstdlib>

namespace Tulmara
{
namespace
{
    juce::String rule()
    {
        // A line of 52 equals signs opens and closes the report and frames its title.
        return juce::String::repeatedString ("=", 52);
    }

    // Zero-padded decimal, independent of the locale (unlike printf-style formatting).
    juce::String padded (int value, int numDigits)
    {
        return juce::String (value).paddedLeft ('0', numDigits);
    }

    juce::String oneDecimal (double value)
    {
        // Formats with exactly one decimal, for example 44100 becomes "44100.0" and -14 becomes
        // "-14.0".
        return juce::String (value, 1);
    }
} // namespace

SystemDescription describeThisSystem()
{
    return { Platform::getOperatingSystemName(), Platform::getCpuBrand(), juce::SystemStats::getNumCpus() };
}

juce::String formatReportTimestamp (juce::Time time)
{
    // juce::Time months are zero-based, hence the +1. Every field is zero-padded, for example 5
    // January at 9:03:07.045 gives "2025-01-05T09:03:07.045".
    auto text = padded (time.getYear(), 4) + "-" + padded (time.getMonth() + 1, 2) + "-"
              + padded (time.getDayOfMonth(), 2) + "T" + padded (time.getHours(), 2) + ":"
              + padded (time.getMinutes(), 2) + ":" + padded (time.getSeconds(), 2) + "."
              + padded (time.getMilliseconds(), 3);

    const auto offsetMinutes = time.getUTCOffsetSeconds() / 60;

    if (offsetMinutes == 0)
        return text + "Z";

    // The magnitude is split into hours and minutes before the sign is added, so a negative offset
    // is not truncated toward zero twice. -330 minutes gives 330, then "-05:30".
    const auto magnitude = std::abs (offsetMinutes);
    return text + (offsetMinutes < 0 ? "-" : "+") + padded (magnitude / 60, 2) + ":" + padded (magnitude % 60, 2);
}

TelemetrySnapshot captureTelemetry (const juce::String& pluginStateText, juce::Time now, const SystemDescription& system)
{
    auto& record = getDiagnosticsState();

    TelemetrySnapshot snapshot;
    snapshot.time = now;
    snapshot.system = system;
    // Each counter is loaded on its own, so the report can mix values from slightly different
    // moments.
    snapshot.sampleRate = record.sampleRate.load();
    snapshot.blockSize = record.blockSize.load();
    snapshot.numChannels = record.numChannels.load();
    snapshot.blocksRun = record.blocksRun.load();
    snapshot.peakDspTimeUs = record.peakDspTimeUs.load();
    snapshot.cpuOverruns = record.cpuOverruns.load();
    snapshot.nanInfFixes = record.nanInfFixes.load();
    snapshot.runtimeErrors = record.runtimeErrors.load();
    snapshot.pluginStateText = pluginStateText;

    {
        // The lock must be released before getBreadcrumbsOldestFirst, which takes the same
        // non-recursive mutex itself.
        const std::lock_guard<std::mutex> guard (record.lock);
        snapshot.runtimeErrorLog = record.runtimeErrorLog;
    }

    snapshot.breadcrumbs = record.getBreadcrumbsOldestFirst();

    // Any outcome other than a full read leaves crashLogText empty, and the report then says no
    // crash traces were recorded.
    if (const auto log = getCrashLogFile(); isNonEmptyFile (log))
        if (const auto contents = Platform::readUserFile (log, maxCrashLogBytes); contents.outcome == Platform::ReadOutcome::read)
            snapshot.crashLogText = juce::String::createStringFromData (contents.data.getData(), (int) contents.data.getSize());

    return snapshot;
}

juce::String formatTelemetryReport (const TelemetrySnapshot& s)
{
    juce::String report;

    report << rule() << "\n"
           << "TULMARA // DIAGNOSTIC TELEMETRY REPORT\n"
           << rule() << "\n"
           << "Timestamp:     " << formatReportTimestamp (s.time) << "\n"
           << "OS / CPU:      " << s.system.osName << " | " << s.system.cpuBrand << " (" << s.system.numLogicalCpus << " cores)\n"
           << "Audio Config:  " << oneDecimal (s.sampleRate) << " Hz | Block " << s.blockSize << " | Channels " << s.numChannels << "\n"
           << "Blocks Run:    " << juce::String (s.blocksRun) << "\n"
           << "Peak DSP Time: " << juce::String (s.peakDspTimeUs) << " us\n"
           << "CPU Overruns:  " << juce::String (s.cpuOverruns) << "\n"
           << "NaN/Inf Fixes: " << juce::String (s.nanInfFixes) << "\n"
           << "Runtime Errs:  " << s.runtimeErrors << "\n";

    // The state section appears only when state text was given. The breadcrumb section below is
    // always printed, even with no entries.
    if (s.pluginStateText.isNotEmpty())
        report << "\n--- Plugin State ---\n" << s.pluginStateText << "\n";

    if (! s.runtimeErrorLog.isEmpty())
    {
        report << "\n--- Recorded Runtime Errors ---\n";

        for (const auto& error : s.runtimeErrorLog)
            report << error << "\n";
    }

    report << "\n--- Recent Action Breadcrumbs ---\n";

    for (const auto& entry : s.breadcrumbs)
        report << "  " << entry << "\n";

    // The section is chosen by whether a crash log was read, not by whether its text is empty.
    if (s.crashLogText.has_value())
        report << "\n--- Previous Captured Crash Trace ---\n" << *s.crashLogText << "\n";
    else
        report << "\n--- Crash Status ---\nNo crash traces recorded.\n";

    report << rule() << "\n";
    return report;
}

juce::String buildTelemetryReport (const juce::String& pluginStateText)
{
    return formatTelemetryReport (captureTelemetry (pluginStateText, juce::Time::getCurrentTime(), describeThisSystem()));
}

//==============================================================================
PluginStateSnapshot capturePluginState (const TulmaraAudioProcessor& processor)
{
    PluginStateSnapshot state;
    // Relaxed loads from the message thread: each value is current, but they need not all come
    // from the same block.
    state.themeIndex = processor.uiThemeIndex.load (std::memory_order_relaxed);
    state.glowIntensity = processor.uiGlowIntensity.load (std::memory_order_relaxed);
    state.numNodes = (int) processor.eqNodes.size();
    state.activeNodes = (int) std::count_if (processor.eqNodes.begin(), processor.eqNodes.end(),
                                             [] (const auto& node) { return node.active; });
    state.sub500AdaptiveFocus = processor.userSettings.sub500AdaptiveFocus;
    state.adaptiveCeilingDb = processor.userSettings.adaptiveCeilingDb;
    state.historyPos = processor.historyPos;
    state.historySize = (int) processor.history.size();

    // With no host-bypass parameter, hostBypass stays empty and the report shows host power as ON.
    // Likewise, a missing bypass parameter leaves bypass at 0, which shows as OFF.
    if (processor.hostBypassValue != nullptr)
        state.hostBypass = processor.hostBypassValue->load (std::memory_order_relaxed);

    if (processor.bypassValue != nullptr)
        state.bypass = processor.bypassValue->load (std::memory_order_relaxed);

    return state;
}

juce::String formatPluginState (const PluginStateSnapshot& state)
{
    // Bypass values are read as switches with 0.5 as the threshold.
    const bool hostPowerOff = state.hostBypass.has_value() && *state.hostBypass > 0.5f;

    juce::String text;
    text << "Theme Index:   " << state.themeIndex << "\n"
         << "Glow Level:    " << juce::roundToInt (state.glowIntensity * 100.0f) << "%\n"
         << "Active Nodes:  " << state.activeNodes << " / " << state.numNodes << "\n"
         << "Sub500 Focus:  " << (state.sub500AdaptiveFocus ? "ON" : "OFF") << "\n"
         << "Ceiling dB:    " << oneDecimal (state.adaptiveCeilingDb) << " dB\n"
         << "Undo History:  " << state.historyPos << " / " << state.historySize << "\n"
         << "Host Power:    " << (hostPowerOff ? "OFF" : "ON") << " | Bypass: " << (state.bypass > 0.5f ? "ON" : "OFF");
    return text;
}

//==============================================================================
juce::File getDiagnosticReportFile (juce::Time time)
{
    // The name has one-second resolution, so two reports made within the same second get the same
    // file name.
    return getDiagnosticsFolder().getChildFile ("Tulmara_Diagnostic_" + time.formatted ("%Y%m%d_%H%M%S") + ".txt");
}

ReportCopyOutcome copyDiagnosticReport (const TulmaraAudioProcessor& processor, const ClipboardSetter& setClipboard)
{
    const auto stateText = formatPluginState (capturePluginState (processor));
    // The report is built twice, once for the clipboard and once for the file, so their timestamps
    // and counters can differ slightly. The file's time, taken separately, can also differ from
    // the time printed inside the report.
    const auto clipboardReport = buildTelemetryReport (stateText);

    ReportCopyOutcome outcome;
    const auto file = getDiagnosticReportFile (juce::Time::getCurrentTime());
    outcome.savedToFile = Platform::replaceFileWithText (file, buildTelemetryReport (stateText));
    // A null setter counts as not copied. The clipboard is set only after the file save has been
    // tried.
    outcome.copiedToClipboard = setClipboard != nullptr && setClipboard (clipboardReport);
    return outcome;
}

ReportCopyOutcome copyDiagnosticReport (const TulmaraAudioProcessor& processor)
{
    return copyDiagnosticReport (processor, Platform::copyTextToSystemClipboard);
}

bool revealDiagnosticsFolder()
{
    // Getting the folder also creates it when missing, so the file browser is asked to show a
    // folder that has been created if possible.
    return Platform::revealFolderInFileBrowser (getDiagnosticsFolder());
}
} // namespace Tulmara
