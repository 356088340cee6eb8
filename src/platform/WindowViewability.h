#pragma once

#include <memory>

namespace Tulmara::Platform
{
/** Asks the X server whether a native window can be seen: whether it is mapped and every one of
    its ancestors is mapped too ("viewable"). A plug-in's window is a child of a window that the
    host owns; a host that hides the plug-in's window unmaps that parent, which the plug-in's own
    component state does not show, and a window manager unmaps a window it minimises.

    Holds its own connection to the X server, opened at the first question; libX11 is loaded
    when needed, as JUCE itself loads it. Where there is no X server to ask, or the library is
    missing, every window counts as viewable. Message thread.
*/
class WindowViewability
{
public:
    WindowViewability();
    ~WindowViewability();

    /** False when the X server says that the window (an X window id, as the window's peer gives
        it) or one of its ancestors is unmapped, or that the window no longer exists. */
    bool isViewable (void* nativeWindow);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    bool triedToConnect = false;
};
} // namespace Tulmara::Platform
