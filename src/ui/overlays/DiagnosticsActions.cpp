#include "ui/overlays/DiagnosticsActions.h"

#include "diagnostics/Diagnostics.h"
#include "platform/Desktop.h"

#include <map>

namespace DiagnosticsActions
{
namespace
{
    using FileTimes = std::map<juce::String, juce::int64>;

    FileTimes reportFiles()
    {
        FileTimes times;

        for (const auto& file : Tulmara::getDiagnosticsFolder().findChildFiles (juce::File::findFiles, false, "Tulmara_Diagnostic_*.txt"))
            times[file.getFullPathName()] = file.getLastModificationTime().toMilliseconds();

        return times;
    }

    // The stream behind the report file does not report every short write (a full disk, a
    // file-size limit), so a report counts as saved only when it reached its closing rule.
    bool isCompleteReport (const juce::File& file)
    {
        const auto text = file.loadFileAsString().trimEnd();
        return text.startsWith (juce::String::repeatedString ("=", 52))
            && text.endsWith (juce::String::repeatedString ("=", 52))
            && text.length() > 104;
    }

    bool anyWrittenSince (const FileTimes& before)
    {
        for (const auto& file : Tulmara::getDiagnosticsFolder().findChildFiles (juce::File::findFiles, false, "Tulmara_Diagnostic_*.txt"))
        {
            const auto found = before.find (file.getFullPathName());
            const auto changed = found == before.end() || found->second != file.getLastModificationTime().toMilliseconds();

            if (changed && isCompleteReport (file))
                return true;
        }

        return false;
    }
} // namespace

CopyOutcome copyReport (const TulmaraAudioProcessor& processor, const Tulmara::ClipboardSetter& setClipboard)
{
    CopyOutcome outcome;
    const auto before = reportFiles();

    const auto recordingSetter = [&] (const juce::String& text)
    {
        outcome.copiedToClipboard = setClipboard != nullptr && text.isNotEmpty() && setClipboard (text);
        return outcome.copiedToClipboard;
    };

    // Its own answer is true only when both halves worked, so each half is checked on its own.
    Tulmara::copyDiagnosticReport (processor, recordingSetter);
    outcome.savedToFile = anyWrittenSince (before);
    return outcome;
}

CopyOutcome copyReport (const TulmaraAudioProcessor& processor)
{
    return copyReport (processor, Tulmara::Platform::copyTextToSystemClipboard);
}

juce::String copyMessage (const CopyOutcome& o, bool& isFailure)
{
    isFailure = ! (o.copiedToClipboard && o.savedToFile);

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
    isFailure = ! started;
    return started ? "OPENING DIAGNOSTIC LOGS FOLDER IN THE FILE MANAGER"
                   : "COULD NOT START THE FILE MANAGER";
}
} // namespace DiagnosticsActions
