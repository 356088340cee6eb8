/*
 * Runs the diagnostic report copy, with the system clipboard or a given setter, and turns the
 * result into the status line the settings panel shows, along with whether to show it as a
 * failure.
 */
#include "ui/overlays/DiagnosticsActions.h"

#include "platform/Desktop.h"

namespace DiagnosticsActions
{
CopyOutcome copyReport (const TulmaraAudioProcessor& processor, const Tulmara::ClipboardSetter& setClipboard)
{
    return Tulmara::copyDiagnosticReport (processor, setClipboard);
}

CopyOutcome copyReport (const TulmaraAudioProcessor& processor)
{
    return copyReport (processor, Tulmara::Platform::copyTextToSystemClipboard);
}

juce::String copyMessage (const CopyOutcome& o, bool& isFailure)
{
    // isFailure is set before any return. The checks then go in order: success, clipboard only,
    // file only, neither.
    isFailure = ! o.succeeded();

    if (! isFailure)
        return "COPIED & SAVED DIAGNOSTIC REPORT!";
    if (o.copiedToClipboard)
        return "REPORT COPIED, BUT SAVING IT TO DISK FAILED";
    if (o.savedToFile)
        return "REPORT SAVED, BUT COPYING IT TO THE CLIPBOARD FAILED";
    return "DIAGNOSTIC REPORT FAILED: NOT COPIED, NOT SAVED";
}

juce::String revealMessage (bool started, bool& isFailure)
{
    // The flag and the text both come from started alone.
    isFailure = ! started;
    return started ? "OPENING DIAGNOSTIC LOGS FOLDER IN THE FILE MANAGER"
                   : "COULD NOT START THE FILE MANAGER";
}
} // namespace DiagnosticsActions
