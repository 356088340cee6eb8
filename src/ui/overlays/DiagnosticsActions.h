#pragma once

#include "diagnostics/TelemetryReport.h"

class TulmaraAudioProcessor;

/** The two diagnostics actions of the settings panel, with what really happened. */
namespace DiagnosticsActions
{
    /** Which halves of a report copy worked. */
    struct CopyOutcome
    {
        bool copiedToClipboard = false;
        bool savedToFile = false;
    };

    /** Runs copyDiagnosticReport and finds out which half worked: the clipboard from the setter
        itself, the file from the report files in the diagnostics folder (one written or replaced
        during the call counts as saved). */
    CopyOutcome copyReport (const TulmaraAudioProcessor& processor, const Tulmara::ClipboardSetter& setClipboard);

    /** The same with the system clipboard. */
    CopyOutcome copyReport (const TulmaraAudioProcessor& processor);

    /** The line the panel shows after a copy; `isFailure` tells which colour it takes. */
    juce::String copyMessage (const CopyOutcome& outcome, bool& isFailure);

    /** The line the panel shows after asking the file manager to open the folder. */
    juce::String revealMessage (bool started, bool& isFailure);
} // namespace DiagnosticsActions
