#pragma once

namespace Tulmara::Platform
{
/** Keeps the X server's errors on JUCE's own requests away from the host's error handler.

    JUCE asks the X server about windows that are not its own: the host's parents of the plug-in's
    window, the window that has the focus. The host or its window manager may destroy such a
    window before the answer comes, and the server then answers with an error. A standalone JUCE
    program ignores these errors, but in a plug-in JUCE leaves them to the handler the host has
    installed, and Xlib's default handler (or a toolkit's, such as GDK's) ends the process on any
    error it did not expect: the plug-in would bring the host down.

    While an instance exists, errors on JUCE's connection are ignored, as JUCE's standalone handler
    ignores them, and every other error goes on to the handler that was in place. The last instance
    to go puts that handler back, unless the host has put one of its own in this one's place
    meanwhile. Share one through juce::SharedResourcePointer. Message thread; without an X server,
    nothing is done.
*/
class WindowSystemErrors
{
public:
    WindowSystemErrors();
    ~WindowSystemErrors();
};
} // namespace Tulmara::Platform
