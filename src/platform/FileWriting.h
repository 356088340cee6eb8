#pragma once

#include <juce_core/juce_core.h>

namespace Tulmara::Platform
{
/** Writes `text` (UTF-8) to `target`, replacing what was there, and says whether every byte
    reached the disk. The text goes to a temporary file in the same folder first; each write, the
    flush to disk and the close are checked, and only then is the temporary file renamed over the
    target, so that a failed write (a full disk, a missing or read-only folder) leaves the target
    as it was and no temporary file behind. */
bool replaceFileWithText (const juce::File& target, const juce::String& text);
} // namespace Tulmara::Platform
