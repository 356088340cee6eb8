// JUCE's X headers, for JUCE's own connection to the X server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "host/X11TestWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace X11TestWindows
{
namespace
{
// Gives the window tests plain Xlib access on short-lived connections of their own: each helper
// opens a display, makes its calls, then syncs so the server has acted before the connection
// closes, and does nothing when no display opens. HostWindow instead keeps its connection open,
// since closing it destroys the window. HostErrorHandler puts a process-wide handler in place that
// counts errors into two shared counters, split by connection. askAboutAVanishedWindow causes one
// such error on each kind of connection.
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
    // The peer's native handle is pointer-sized, so it is cast through pointer_sized_uint to get
    // the X window id; a component with no peer gives 0.
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

juce::Image grab (unsigned long window)
{
    juce::Image picture;

    withDisplay ([&] (Display* display)
    {
        XWindowAttributes attributes;

        if (XGetWindowAttributes (display, window, &attributes) == 0)
            return;

        if (auto* image = XGetImage (display, window, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height,
                                     AllPlanes, ZPixmap))
        {
            // The picture is only made once the X image was read, so a window that cannot be read
            // gives a null Image.
            picture = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);

            for (int y = 0; y < attributes.height; ++y)
            {
                for (int x = 0; x < attributes.width; ++x)
                {
                    const auto p = XGetPixel (image, x, y);
                    // These shifts fit masks of 0xff0000, 0xff00 and 0xff, as on a 24-bit display.
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint8) ((p & image->red_mask) >> 16), (juce::uint8) ((p & image->green_mask) >> 8),
                                                            (juce::uint8) (p & image->blue_mask)));
                }
            }

            XDestroyImage (image);
        }
    });

    return picture;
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
        // The window is placed at 20,20, with a border width of 0 and a border and background
        // pixel of 0.
        id = XCreateSimpleWindow (d, DefaultRootWindow (d), 20, 20, (unsigned int) width, (unsigned int) height, 0, 0, 0);
        XMapWindow (d, id);
        // The window then exists and is mapped on the server before a test uses its id.
        XSync (d, False);
    }
}

HostWindow::~HostWindow()
{
    if (auto* d = static_cast<Display*> (display))
        XCloseDisplay (d); // destroys the window
}

namespace
{
// These are reset by each HostErrorHandler's constructor, and every instance shares them.
int errorsOnJuces = 0, errorsOnOthers = 0;
XErrorHandler handlerBefore = nullptr;

::Display* jucesConnection()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

int countError (Display* display, XErrorEvent*)
{
    // Errors on JUCE's connection are counted apart from those on any other, such as the one
    // askAboutAVanishedWindow opens.
    ++(display == jucesConnection() ? errorsOnJuces : errorsOnOthers);
    return 0;
}

void askAboutWindow (Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // On a destroyed window this fails with BadWindow, which goes to whichever handler is in
    // place, and the list is left unset.
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
        XFree (children);
}
} // namespace

HostErrorHandler::HostErrorHandler()
{
    errorsOnJuces = errorsOnOthers = 0;
    handlerBefore = XSetErrorHandler (countError);
}

HostErrorHandler::~HostErrorHandler()
{
    XSetErrorHandler (handlerBefore);
}

int HostErrorHandler::onJucesConnection() const { return errorsOnJuces; }
int HostErrorHandler::onOtherConnections() const { return errorsOnOthers; }

bool HostErrorHandler::isInstalled() const
{
    // Xlib has no call that only reads the handler, so countError is swapped in and the previous
    // one is put back.
    const auto current = XSetErrorHandler (countError);
    XSetErrorHandler (current);
    return current == countError;
}

void askAboutAVanishedWindow()
{
    auto* juces = jucesConnection();
    // Without JUCE's connection nothing is asked, so neither counter changes.
    auto* own = juces != nullptr ? XOpenDisplay (nullptr) : nullptr;

    if (own == nullptr)
        return;

    // The window is made, destroyed and synced so that its id is surely gone when it is asked
    // about.
    const auto gone = XCreateSimpleWindow (own, DefaultRootWindow (own), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow (own, gone);
    XSync (own, False);

    // Each call waits for the server's answer, so its error has reached a handler on return.
    askAboutWindow (juces, gone);
    askAboutWindow (own, gone);
    XCloseDisplay (own);
}
} // namespace X11TestWindows
