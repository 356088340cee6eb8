#include "host/X11TestWindows.h"

#include <X11/Xlib.h>

namespace X11TestWindows
{
namespace
{
template <typename Call>
void withDisplay (Call&& call)
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        call (display);
        XSync (display, False);
        XCloseDisplay (display);
    }
}
} // namespace

unsigned long windowOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

void setMapped (unsigned long window, bool shouldBeMapped)
{
    withDisplay ([&] (Display* display)
    {
        if (shouldBeMapped)
            XMapWindow (display, window);
        else
            XUnmapWindow (display, window);
    });
}

HostWindow::HostWindow (int width, int height)
{
    auto* d = XOpenDisplay (nullptr);
    display = d;

    if (d != nullptr)
    {
        id = XCreateSimpleWindow (d, DefaultRootWindow (d), 20, 20, (unsigned int) width, (unsigned int) height, 0, 0, 0);
        XMapWindow (d, id);
        XSync (d, False);
    }
}

HostWindow::~HostWindow()
{
    if (auto* d = static_cast<Display*> (display))
        XCloseDisplay (d); // destroys the window
}
} // namespace X11TestWindows
