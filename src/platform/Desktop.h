#pragma once

#include <juce_core/juce_core.h>

namespace Tulmara::Platform
{
/** Opens `folder` in the desktop's file browser by starting "xdg-open" (found on PATH) with the
    folder's path as its only argument: no shell is involved, so no character of the path is
    interpreted. The program is started through a short-lived intermediate process that is reaped
    before returning, so no zombie is left behind and the call does not wait for the browser.
    Returns false when xdg-open was not found or could not be started. Message thread. */
bool revealFolderInFileBrowser (const juce::File& folder);

/** The full path of an executable regular file called `programName` in one of the folders of
    `searchPath` (a colon-separated list, as in PATH); an empty File when there is none. */
juce::File findProgramOnPath (const juce::String& programName, const juce::String& searchPath);

/** Puts `text` on the system clipboard and reads it back. Returns false when there is no X
    display to hold the clipboard or the read-back differs. Message thread. */
bool copyTextToSystemClipboard (const juce::String& text);
} // namespace Tulmara::Platform
