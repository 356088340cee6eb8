/*
 * Tests how diagnostic telemetry is captured and turned into a text report. formatTelemetryReport
 * renders a TelemetrySnapshot as a header framed by rule lines, followed by sections that appear
 * only when they have content, and formatReportTimestamp writes the time in the process's local
 * zone. captureTelemetry fills a snapshot from the shared diagnostics record, the breadcrumb list
 * and the crash log file, while formatPluginState and capturePluginState render a processor's
 * state as seven lines. copyDiagnosticReport builds one report, saves it as a file and hands it to
 * a clipboard callback. Tests that touch files run inside a TemporaryHome, and tests that check
 * times set TZ with ScopedTimeZone.
 */
#include "TemporaryHome.h"

#include "diagnostics/Diagnostics.h"
#include "diagnostics/TelemetryReport.h"
#include "processor/ParameterLayout.h"
#include "processor/TulmaraAudioProcessor.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

namespace
{
using namespace Tulmara;

/** Sets the process's time zone for the life of the object. */
class ScopedTimeZone
{
public:
    // Saves TZ only if it is set, so that the destructor can tell a variable that was absent from
    // one that held a value.
    explicit ScopedTimeZone (const char* zone)
    {
        // getenv points into the environment, which setenv may overwrite, so the old value is
        // copied into a std::string before the change.
        if (const auto* previous = std::getenv ("TZ"))
            previousZone = previous;

        setenv ("TZ", zone, 1);
        // tzset makes the C library read TZ again, so the local-time conversions used by the
        // formatter see the new zone immediately rather than a cached one.
        tzset();
    }

    // Restores the earlier TZ, or removes the variable if there was none, and calls tzset again so
    // that later tests see the zone they started with.
    ~ScopedTimeZone()
    {
        if (previousZone.has_value())
            setenv ("TZ", previousZone->c_str(), 1);
        else
            unsetenv ("TZ");

        tzset();
    }

private:
    // Empty when TZ was not set at construction.
    std::optional<std::string> previousZone;
};

const juce::Time fixedTime (2025, 0, 31, 14, 5, 9, 123, false); // UTC
// 52 '=' characters that frame the title and close every report.
const juce::String rule = juce::String::repeatedString ("=", 52);

// Gives every field a value so that each header line and section shows up, including counters
// above 2^32 (123456789012 and 5000000000) to check that they print as 64-bit values. Other tests
// start from this snapshot and change single fields.
TelemetrySnapshot makeFixedSnapshot()
{
    TelemetrySnapshot s;
    s.time = fixedTime;
    s.system = { "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))", "Example CPU @ 3.00GHz", 16 };
    s.sampleRate = 44100.0;
    s.blockSize = 256;
    s.numChannels = 6;
    s.blocksRun = 123456789012ull;
    s.peakDspTimeUs = 842;
    s.cpuOverruns = 3;
    s.nanInfFixes = 5000000000ull;
    s.runtimeErrors = 0;
    // Has no trailing newline; the expected report shows the last state line followed by a
    // newline, so the report adds one.
    s.pluginStateText = "Theme Index:   4\nGlow Level:    100%\nActive Nodes:  3 / 12\nSub500 Focus:  ON\n"
                        "Ceiling dB:    -14.0 dB\nUndo History:  2 / 5\nHost Power:    ON | Bypass: OFF";
    s.breadcrumbs = { "10:00:00 - TulmaraAudioProcessor constructed", "10:00:05 - Updated Settings" };
    s.crashLogText = "=== Tulmara Crash Diagnostic Report ===\nSignal: SIGABRT (Abort / Assertion)\n"
                     "Last Breadcrumb: 09:59:59 - Updated Settings\n=== End Crash Report ===\n";
    return s;
}

// The exact start of any report for makeFixedSnapshot under UTC: the title between two rules, the
// CPU core count in parentheses after the CPU name, and the sample rate with one decimal.
const juce::String fixedHeader =
    rule + "\n"
    "TULMARA // DIAGNOSTIC TELEMETRY REPORT\n"
    + rule + "\n"
    "Timestamp:     2025-01-31T14:05:09.123Z\n"
    "OS / CPU:      Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm)) | Example CPU @ 3.00GHz (16 cores)\n"
    "Audio Config:  44100.0 Hz | Block 256 | Channels 6\n"
    "Blocks Run:    123456789012\n"
    "Peak DSP Time: 842 us\n"
    "CPU Overruns:  3\n"
    "NaN/Inf Fixes: 5000000000\n"
    "Runtime Errs:  0\n";

// The sections follow in a fixed order: plugin state, breadcrumbs indented by two spaces, the
// previous crash trace copied as it is, then a blank line and the closing rule.
TEST (TelemetryReport, FullReportForAFixedSnapshot)
{
    // Under UTC the timestamp ends in Z and matches fixedHeader.
    const ScopedTimeZone utc ("UTC0");

    const juce::String expected =
        fixedHeader
        + "\n--- Plugin State ---\n"
          "Theme Index:   4\n"
          "Glow Level:    100%\n"
          "Active Nodes:  3 / 12\n"
          "Sub500 Focus:  ON\n"
          "Ceiling dB:    -14.0 dB\n"
          "Undo History:  2 / 5\n"
          "Host Power:    ON | Bypass: OFF\n"
          "\n--- Recent Action Breadcrumbs ---\n"
          "  10:00:00 - TulmaraAudioProcessor constructed\n"
          "  10:00:05 - Updated Settings\n"
          "\n--- Previous Captured Crash Trace ---\n"
          "=== Tulmara Crash Diagnostic Report ===\n"
          "Signal: SIGABRT (Abort / Assertion)\n"
          "Last Breadcrumb: 09:59:59 - Updated Settings\n"
          "=== End Crash Report ===\n"
          "\n"
        + rule + "\n";

    EXPECT_EQ (formatTelemetryReport (makeFixedSnapshot()), expected);
}

// The plugin-state section disappears when its text is empty, the breadcrumb heading stays even
// with no entries, and without a crash log the trace section becomes a Crash Status line. The
// runtime-error section follows runtimeErrorLog, not the counter: the header still reads Runtime
// Errs 0 while two logged errors are listed.
TEST (TelemetryReport, SectionsAppearOnlyWithTheirContent)
{
    const ScopedTimeZone utc ("UTC0");

    struct Case
    {
        const char* label;
        // Capture-free lambdas convert to this plain function pointer.
        void (*change) (TelemetrySnapshot&);
        juce::String expectedAfterHeader;
    };

    const Case cases[] = {
        { "nothing to show",
          [] (TelemetrySnapshot& s) { s.pluginStateText = {}; s.breadcrumbs = {}; s.crashLogText.reset(); },
          "\n--- Recent Action Breadcrumbs ---\n"
          "\n--- Crash Status ---\nNo crash traces recorded.\n"
              + rule + "\n" },
        { "runtime errors recorded",
          [] (TelemetrySnapshot& s) { s.pluginStateText = {}; s.breadcrumbs = { "12:00:00 - A" }; s.crashLogText.reset(); s.runtimeErrorLog = { "first", "second" }; },
          "\n--- Recorded Runtime Errors ---\nfirst\nsecond\n"
          "\n--- Recent Action Breadcrumbs ---\n  12:00:00 - A\n"
          "\n--- Crash Status ---\nNo crash traces recorded.\n"
              + rule + "\n" },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a fresh fixed snapshot, so changes made by one case never carry
        // into the next.
        auto snapshot = makeFixedSnapshot();
        c.change (snapshot);
        EXPECT_EQ (formatTelemetryReport (snapshot), fixedHeader + c.expectedAfterHeader) << c.label;
    }
}

// A default snapshot shows Block 512 and Channels 2, as the expected lines show. Rounding to one
// place drops the second decimal, so 22050.25 prints as 22050.2.
TEST (TelemetryReport, AudioConfigShowsTheRateWithOneDecimal)
{
    const std::pair<double, const char*> rates[] = {
        { 48000.0, "Audio Config:  48000.0 Hz | Block 512 | Channels 2\n" },
        { 88200.0, "Audio Config:  88200.0 Hz | Block 512 | Channels 2\n" },
        { 192000.0, "Audio Config:  192000.0 Hz | Block 512 | Channels 2\n" },
        { 22050.25, "Audio Config:  22050.2 Hz | Block 512 | Channels 2\n" },
    };

    for (const auto& [rate, line] : rates)
    {
        TelemetrySnapshot s;
        s.sampleRate = rate;
        EXPECT_TRUE (formatTelemetryReport (s).contains (line)) << rate;
    }
}

// POSIX TZ strings give the offset with the opposite sign, so <+0530>-5:30 is 5.5 hours east of
// UTC: 14:05 becomes 19:35 with +05:30. <-0030>0:30 checks that an offset under one hour keeps its
// minus sign, and <+14>-14 crosses midnight, so 14:05 plus 14 hours is 04:05 on 1 February.
TEST (TelemetryReport, TimestampIsLocalTimeWithItsOffset)
{
    const std::pair<const char*, const char*> zones[] = {
        { "UTC0", "2025-01-31T14:05:09.123Z" },
        { "<+0530>-5:30", "2025-01-31T19:35:09.123+05:30" },
        { "<-0330>3:30", "2025-01-31T10:35:09.123-03:30" },
        { "<-0030>0:30", "2025-01-31T13:35:09.123-00:30" },
        { "<+14>-14", "2025-02-01T04:05:09.123+14:00" },
    };

    for (const auto& [zone, expected] : zones)
    {
        // Each zone lives only for one pass of the loop, so the destructor restores TZ before the
        // next zone is set.
        const ScopedTimeZone timeZone (zone);
        EXPECT_EQ (formatReportTimestamp (fixedTime), expected) << zone;
    }

    const ScopedTimeZone utc ("UTC0");
    // Month 2 is March because months count from zero, and 8 ms is padded to three digits as 008.
    EXPECT_EQ (formatReportTimestamp (juce::Time (2001, 2, 4, 5, 6, 7, 8, false)), "2001-03-04T05:06:07.008Z");
}

//==============================================================================
TEST (TelemetryReport, CaptureReadsTheRecordAndTheCrashLog)
{
    // The crash log and diagnostics folder live under this fresh home, so nothing left from
    // earlier runs is read.
    TemporaryHome home;
    // A reference to the shared record, so the values set here are the ones captureTelemetry
    // reads.
    auto& record = getDiagnosticsState();
    record.sampleRate = 96000.0;
    record.blockSize = 128;
    record.numChannels = 4;
    record.blocksRun = 11;
    record.peakDspTimeUs = 22;
    record.cpuOverruns = 33;
    record.nanInfFixes = 44;

    // Adds 33 breadcrumbs while the capture returns 32, showing that the oldest (step 1) is
    // dropped and the latest 32 are kept. Each entry gets a time prefix, hence the endsWith
    // checks.
    for (int i = 1; i <= 33; ++i)
        addBreadcrumb ("step " + juce::String (i));

    const auto crashText = juce::String ("=== Tulmara Crash Diagnostic Report ===\nSignal: UNKNOWN SIGNAL\n");
    // A fresh home has no diagnostics folder, so it is created before the log is written into it.
    home.getDiagnosticsFolder().createDirectory();
    home.getDiagnosticsFolder().getChildFile ("last_crash.log").replaceWithText (crashText, false, false, nullptr);

    const SystemDescription system { "Some OS", "Some CPU", 3 };
    // The plugin-state text, time and system description are passed in rather than read, so the
    // test can pin them.
    const auto s = captureTelemetry ("state", fixedTime, system);

    EXPECT_EQ (s.time, fixedTime);
    EXPECT_EQ (s.system.osName, "Some OS");
    EXPECT_EQ (s.sampleRate, 96000.0);
    EXPECT_EQ (s.blockSize, 128);
    EXPECT_EQ (s.numChannels, 4);
    EXPECT_EQ (s.blocksRun, 11u);
    EXPECT_EQ (s.peakDspTimeUs, 22u);
    EXPECT_EQ (s.cpuOverruns, 33u);
    EXPECT_EQ (s.nanInfFixes, 44u);
    EXPECT_EQ (s.pluginStateText, "state");

    ASSERT_EQ (s.breadcrumbs.size(), 32);
    EXPECT_TRUE (s.breadcrumbs[0].endsWith (" - step 2"));
    EXPECT_TRUE (s.breadcrumbs[31].endsWith (" - step 33"));
    ASSERT_TRUE (s.crashLogText.has_value());
    EXPECT_EQ (*s.crashLogText, crashText);

    // Writes an empty file; the capture treats it as no crash log at all.
    home.getDiagnosticsFolder().getChildFile ("last_crash.log").replaceWithText ({});
    EXPECT_FALSE (captureTelemetry ("state", fixedTime, system).crashLogText.has_value()) << "an empty log is no log";
}

TEST (TelemetryReport, CaptureReadsTheCrashLogOnlyWithinItsSizeLimit)
{
    TemporaryHome home;
    ASSERT_TRUE (home.getDiagnosticsFolder().createDirectory());
    const auto log = home.getDiagnosticsFolder().getChildFile ("last_crash.log");
    const SystemDescription system { "Some OS", "Some CPU", 3 };
    const juce::String crashText ("=== Tulmara Crash Diagnostic Report ===\nSignal: SIGSEGV\n");

    // A log of exactly the limit is read whole.
    const auto full = crashText + juce::String::repeatedString (".", (int) (maxCrashLogBytes - (size_t) crashText.length()));
    // Written as 8-bit text without a byte-order mark, and the null line-ending argument leaves
    // the text unchanged, so the file holds exactly maxCrashLogBytes bytes.
    ASSERT_TRUE (log.replaceWithText (full, false, false, nullptr));
    const auto atLimit = captureTelemetry ("state", fixedTime, system);
    ASSERT_TRUE (atLimit.crashLogText.has_value());
    // The text is all ASCII, so its character count equals its byte count.
    EXPECT_EQ (atLimit.crashLogText->length(), (int) maxCrashLogBytes);

    // One byte more, or a log that is no file, is not read: the report says no crash was recorded.
    const juce::StringArray refused { "one byte too large", "link to /dev/zero", "FIFO", "folder", "unreadable" };

    // Only the cases named in refused are used, and any that skipHostileFile rules out are passed
    // over.
    for (const auto& c : hostileFiles (maxCrashLogBytes, crashText))
    {
        if (! refused.contains (c.name) || skipHostileFile (c))
            continue;

        SCOPED_TRACE (c.name);
        // The path is cleared first because the previous case may have left a folder, FIFO or link
        // there, and a folder needs recursive deletion.
        ASSERT_TRUE (log.deleteRecursively());
        ASSERT_TRUE (c.make (log));

        // Opening a FIFO for reading with no writer blocks, and /dev/zero never ends, so the
        // capture runs under withinTimeLimit.
        const auto s = withinTimeLimit (juce::String ("a report with a crash log that is a ") + c.name,
                                        [&] { return captureTelemetry ("state", fixedTime, system); });
        EXPECT_FALSE (s.crashLogText.has_value());
        EXPECT_TRUE (formatTelemetryReport (s).contains ("No crash traces recorded."));
    }
}

TEST (TelemetryReport, ReportOfThisMachineNamesItsSystem)
{
    TemporaryHome home;
    const auto report = buildTelemetryReport ({});
    const auto lines = juce::StringArray::fromLines (report);

    ASSERT_GT (lines.size(), 5);
    EXPECT_TRUE (lines[4].startsWith ("OS / CPU:      Linux ")) << lines[4];
    EXPECT_TRUE (lines[4].endsWith (" (" + juce::String (juce::SystemStats::getNumCpus()) + " cores)")) << lines[4];
    EXPECT_FALSE (report.contains ("--- Plugin State ---"));
}

//==============================================================================
TEST (PluginStateText, FormatsEachLine)
{
    struct Case
    {
        const char* label;
        void (*change) (PluginStateSnapshot&);
        const char* expectedLine;
    };

    // Each case changes one field of a default snapshot: 0.426 rounds to 43 %, a host bypass value
    // of 1 reads as power OFF, 0.5 still reads as ON, and a missing host value counts as ON.
    const Case cases[] = {
        { "full glow", [] (PluginStateSnapshot& s) { s.glowIntensity = 1.0f; }, "Glow Level:    100%" },
        { "glow rounded", [] (PluginStateSnapshot& s) { s.glowIntensity = 0.426f; }, "Glow Level:    43%" },
        { "default ceiling", [] (PluginStateSnapshot& s) { s.adaptiveCeilingDb = -14.0f; }, "Ceiling dB:    -14.0 dB" },
        { "ceiling with decimal", [] (PluginStateSnapshot& s) { s.adaptiveCeilingDb = -3.5f; }, "Ceiling dB:    -3.5 dB" },
        { "focus off", [] (PluginStateSnapshot& s) { s.sub500AdaptiveFocus = false; }, "Sub500 Focus:  OFF" },
        { "nodes", [] (PluginStateSnapshot& s) { s.activeNodes = 7; }, "Active Nodes:  7 / 12" },
        { "history", [] (PluginStateSnapshot& s) { s.historyPos = 3; s.historySize = 9; }, "Undo History:  3 / 9" },
        { "host parameter missing", [] (PluginStateSnapshot& s) { s.hostBypass.reset(); }, "Host Power:    ON | Bypass: OFF" },
        { "host bypassed", [] (PluginStateSnapshot& s) { s.hostBypass = 1.0f; }, "Host Power:    OFF | Bypass: OFF" },
        { "host at half", [] (PluginStateSnapshot& s) { s.hostBypass = 0.5f; }, "Host Power:    ON | Bypass: OFF" },
        { "own bypass", [] (PluginStateSnapshot& s) { s.hostBypass = 0.0f; s.bypass = 1.0f; }, "Host Power:    ON | Bypass: ON" },
    };

    for (const auto& c : cases)
    {
        PluginStateSnapshot state;
        c.change (state);
        const auto text = formatPluginState (state);

        // The state always has seven lines and no trailing newline, because the report adds the
        // newline itself.
        EXPECT_EQ (juce::StringArray::fromLines (text).size(), 7) << c.label;
        EXPECT_FALSE (text.endsWithChar ('\n')) << c.label;
        EXPECT_TRUE (juce::StringArray::fromLines (text).contains (c.expectedLine)) << c.label << "\n" << text;
    }
}

TEST (PluginStateText, ReadsTheProcessor)
{
    TemporaryHome home;
    // The home is declared first, so it is destroyed after the processor and outlives everything
    // the processor does with files.
    TulmaraAudioProcessor processor;
    processor.uiThemeIndex = 5;
    processor.uiGlowIntensity = 0.42f;
    // Turns all nodes off and then back on at 0, 4 and 11, giving Active Nodes 3 / 12.
    for (auto& node : processor.eqNodes)
        node.active = false;

    processor.eqNodes[0].active = true;
    processor.eqNodes[4].active = true;
    processor.eqNodes[11].active = true;
    processor.userSettings.sub500AdaptiveFocus = false;
    processor.userSettings.adaptiveCeilingDb = -9.5f;
    processor.setParameterValue (ParamIds::hostBypass, 1.0f);
    processor.setParameterValue (ParamIds::bypass, 1.0f);

    const auto lines = juce::StringArray::fromLines (formatPluginState (capturePluginState (processor)));

    ASSERT_EQ (lines.size(), 7);
    EXPECT_EQ (lines[0], "Theme Index:   5");
    EXPECT_EQ (lines[1], "Glow Level:    42%");
    EXPECT_EQ (lines[2], "Active Nodes:  3 / 12");
    EXPECT_EQ (lines[3], "Sub500 Focus:  OFF");
    EXPECT_EQ (lines[4], "Ceiling dB:    -9.5 dB");
    // A fresh processor reads as undo position 0 of 1.
    EXPECT_EQ (lines[5], "Undo History:  0 / 1");
    EXPECT_EQ (lines[6], "Host Power:    OFF | Bypass: ON");
}

//==============================================================================
juce::String withoutTimestamp (const juce::String& report)
{
    auto lines = juce::StringArray::fromLines (report);
    lines.remove (3);
    return lines.joinIntoString ("\n");
}

TEST (CopyDiagnosticReport, SavesAFileAndSetsTheClipboard)
{
    TemporaryHome home;
    TulmaraAudioProcessor processor;
    juce::String clipboard;

    // The callback takes the report text and returns whether the copy worked; succeeded() is true
    // here only because both the file and the clipboard worked.
    EXPECT_TRUE (copyDiagnosticReport (processor, [&] (const juce::String& text) { clipboard = text; return true; }).succeeded());

    const auto files = home.getDiagnosticsFolder().findChildFiles (juce::File::findFiles, false, "*.txt");
    ASSERT_EQ (files.size(), 1);
    // The file name must be Tulmara_Diagnostic_ followed by groups of 8 and 6 digits and .txt.
    EXPECT_TRUE (std::regex_match (files[0].getFileName().toStdString(), std::regex (R"(Tulmara_Diagnostic_\d{8}_\d{6}\.txt)")))
        << files[0].getFileName();

    // Line endings in the saved file are normalised to \n so that it can be compared with the
    // clipboard text.
    const auto saved = files[0].loadFileAsString().replace ("\r\n", "\n");
    // The state section is rebuilt from the same processor; it must appear in both copies exactly
    // as formatPluginState writes it.
    const auto stateSection = "\n--- Plugin State ---\n" + formatPluginState (capturePluginState (processor)) + "\n";
    EXPECT_TRUE (saved.contains (stateSection));
    EXPECT_TRUE (clipboard.contains (stateSection));
    EXPECT_EQ (withoutTimestamp (saved), withoutTimestamp (clipboard));
}

TEST (CopyDiagnosticReport, ReportsFailureWhenEitherCopyFails)
{
    auto succeed = [] (const juce::String&) { return true; };
    auto fail = [] (const juce::String&) { return false; };

    {
        TemporaryHome home;
        TulmaraAudioProcessor processor;

        // A plain file where the diagnostics folder belongs: nothing can be written into it.
        home.getDiagnosticsFolder().getParentDirectory().createDirectory();
        // The parent is created first, so that a plain file can sit where the diagnostics folder
        // should be.
        home.getDiagnosticsFolder().replaceWithText ("in the way");

        juce::String clipboard;
        const auto outcome = copyDiagnosticReport (processor, [&] (const juce::String& text) { clipboard = text; return true; });
        EXPECT_FALSE (outcome.savedToFile);
        EXPECT_TRUE (outcome.copiedToClipboard);
        EXPECT_TRUE (clipboard.contains ("TULMARA // DIAGNOSTIC TELEMETRY REPORT")) << "the clipboard still gets its copy";
        // A failed file save alone is enough to make succeeded() false.
        EXPECT_FALSE (copyDiagnosticReport (processor, succeed).succeeded());
    }
    {
        TemporaryHome home;
        TulmaraAudioProcessor processor;
        const auto outcome = copyDiagnosticReport (processor, fail);
        EXPECT_FALSE (outcome.copiedToClipboard);
        EXPECT_TRUE (outcome.savedToFile);
        EXPECT_EQ (home.getDiagnosticsFolder().findChildFiles (juce::File::findFiles, false, "*.txt").size(), 1)
            << "the file is still written";
        // A null callback counts as a clipboard copy that did not happen; the call does not fail
        // outright.
        EXPECT_FALSE (copyDiagnosticReport (processor, nullptr).copiedToClipboard);
    }
    {
        // A full disk: every write fails, and the report says so instead of passing an empty or
        // cut file as saved.
        TemporaryHome home;
        TulmaraAudioProcessor processor;
        // A limit of 0 bytes makes every write fail. active is checked because setrlimit can
        // refuse.
        ScopedFileSizeLimit full (0);
        ASSERT_TRUE (full.active);
        EXPECT_FALSE (copyDiagnosticReport (processor, succeed).savedToFile);
        // The wildcard * with symlinks not followed catches any leftover file, including a partial
        // or temporary one, not just .txt files.
        EXPECT_TRUE (home.getDiagnosticsFolder().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).isEmpty())
            << "no cut report and no temporary file left behind";
    }
}
} // namespace
