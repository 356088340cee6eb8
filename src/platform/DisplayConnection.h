#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Tulmara::Platform
{
/** Empty when JUCE has a connection to an X server; otherwise a sentence for the standard error
    stream that says which display could not be reached. Message thread. */
juce::String findDisplayProblem();

/** Calls `onLost` once when the connection to the X server breaks (the server ended, as at the
    end of a session), before Xlib ends the process; the process still ends as it did before.

    `onLost` runs on the message thread, inside Xlib's error handling: it may save files, but must
    not draw, open or destroy windows, or make any other request to the X server. A connection
    that breaks on another thread calls nothing. Message thread; one watch per process; without
    an X server, nothing is done. */
void watchForDisplayLoss (std::function<void()> onLost);

/** Forgets `onLost` and puts back the handler that was in place before, unless another one has
    taken this one's place meanwhile. Safe to call when nothing is watched. */
void stopWatchingForDisplayLoss();
} // namespace Tulmara::Platform
