// Finds a top-level window by its title (or its title followed by " - " and what is wrong) and asks
// it to close, the way a window manager does when
// the user clicks the close button (a WM_DELETE_WINDOW client message).
//
//   tulmara_x11_close_window find  <title>   exit 0 when a window with that title exists
//   tulmara_x11_close_window close <title>   exit 0 when the close request was sent
//   tulmara_x11_close_window count <title> <rrggbb>
//                                            prints how many of the window's pixels are within a
//                                            few steps of that colour in each of red, green and
//                                            blue (a 24-bit display only); exit 0 when it could
//                                            look
//
// Every call first creates the WM_PROTOCOLS and WM_DELETE_WINDOW atoms, as a window manager would:
// on a bare X server a program only offers the close protocol when these atoms already exist, so
// call "find" once before starting the program.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
std::string windowTitle (Display* display, Window window)
{
    XTextProperty property;
    if (XGetWMName (display, window, &property) == 0 || property.value == nullptr)
        return {};

    std::string title (reinterpret_cast<const char*> (property.value), property.nitems);
    XFree (property.value);
    return title;
}

/** The program's title, or the program's title followed by what is wrong (" - no audio: …"). */
bool isTitled (const std::string& windowName, const std::string& title)
{
    return windowName == title || windowName.rfind (title + " - ", 0) == 0;
}

Window findWindow (Display* display, Window parent, const std::string& title)
{
    if (isTitled (windowTitle (display, parent), title))
        return parent;

    Window root, parentOfParent;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;

    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = findWindow (display, children[i], title);

        if (children != nullptr)
            XFree (children);
    }

    return found;
}
/** How many pixels of the window are near `rgb` (0xrrggbb); -1 when it cannot be read. */
long countPixelsNear (Display* display, Window window, unsigned long rgb)
{
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return -1;

    XImage* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return -1;

    long count = -1;

    if (image->red_mask == 0xff0000 && image->green_mask == 0xff00 && image->blue_mask == 0xff)
    {
        constexpr int tolerance = 12;
        const auto near = [] (unsigned long a, unsigned long b) { return std::abs ((int) a - (int) b) <= tolerance; };
        count = 0;

        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
            {
                const auto pixel = XGetPixel (image, x, y);

                if (near ((pixel >> 16) & 0xff, (rgb >> 16) & 0xff) && near ((pixel >> 8) & 0xff, (rgb >> 8) & 0xff)
                    && near (pixel & 0xff, rgb & 0xff))
                    ++count;
            }
    }

    XDestroyImage (image);
    return count;
}
} // namespace

int main (int argc, char** argv)
{
    const bool counting = argc == 4 && std::strcmp (argv[1], "count") == 0;

    if (! counting && (argc != 3 || (std::strcmp (argv[1], "find") != 0 && std::strcmp (argv[1], "close") != 0)))
    {
        std::fprintf (stderr, "usage: %s find|close <title>, or count <title> <rrggbb>\n", argv[0]);
        return 2;
    }

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "cannot open display\n");
        return 2;
    }

    const Atom protocols = XInternAtom (display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);

    // Further atoms a window manager would have made, which JUCE reads from its own windows.
    for (const char* name : { "WM_STATE", "WM_TAKE_FOCUS", "WM_CHANGE_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_FRAME_EXTENTS", "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL" })
        XInternAtom (display, name, False);

    const Window window = findWindow (display, DefaultRootWindow (display), argv[2]);
    int result = window != 0 ? 0 : 1;

    if (window != 0 && std::strcmp (argv[1], "close") == 0)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) deleteWindow;
        event.xclient.data.l[1] = CurrentTime;

        if (XSendEvent (display, window, False, NoEventMask, &event) == 0)
            result = 1;
        XFlush (display);
    }

    if (window != 0 && counting)
    {
        const auto count = countPixelsNear (display, window, std::strtoul (argv[3], nullptr, 16));
        std::printf ("%ld\n", count);
        result = count >= 0 ? 0 : 1;
    }

    XCloseDisplay (display);
    return result;
}
