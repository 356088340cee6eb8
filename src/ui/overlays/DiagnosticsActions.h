#pragma once

#include "diagnostics/TelemetryReport.h"

class TulmaraAudioProcessor;

/** The two diagnostics actions of the settings panel, with what really happened. */
namespace DiagnosticsActions
{
    using CopyOutcome = Tulmara::ReportCopyOutcome;

    /** Runs copyDiagnosticReport: which half worked comes from each operation's own answer. */
    CopyOutcome copyReport (const TulmaraAudioProcessor& processor, const Tulmara::ClipboardSetter& setClipboard);

    /** The same with the system clipboard. */
    CopyOutcome copyReport (const TulmaraAudioProcessor& processor);

    /** The line the panel shows after a copy; `isFailure` tells which colour it takes. */
    juce::String copyMessage (const CopyOutcome& outcome, bool& isFailure);

    /** The line the panel shows after asking the file manager to open the folder. */
    juce::String revealMessage (bool started, bool& isFailure);
} // namespace DiagnosticsActions
