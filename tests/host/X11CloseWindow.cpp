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
//   tulmara_x11_close_window count <title> <rrggbb> at-least|under <pixels> <seconds>
//                                            waits until that count is at least, or under, so
//                                            many pixels, looking ten times a second; prints the
//                                            last count; exit 1 when it was not so by then
//   tulmara_x11_close_window wait|shows <pattern> <seconds> [<pid>]
//                                            waits until a top-level window whose title matches the
//                                            extended regular expression exists ("wait") or is on
//                                            screen ("shows"), and prints its title; exit 1 when
//                                            none does by then, or once process <pid> has ended
//   tulmara_x11_close_window sync <title> <seconds>
//                                            waits until the program of that window has handled
//                                            every event sent to it before (keys, clicks); exit 1
//                                            when it has not by then
//
// Every call first creates the WM_PROTOCOLS and WM_DELETE_WINDOW atoms, as a window manager would:
// on a bare X server a program only offers the close protocol when these atoms already exist, so
// call "find" once before starting the program.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <regex.h>
#include <sys/types.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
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

    if (image->red_mask == 0xff0000 && image->green_mask == 0xff00 && image->blue_mask == 0xff && image->bits_per_pixel == 32
        && image->byte_order == LSBFirst)
    {
        constexpr int tolerance = 12;
        const auto near = [] (unsigned long a, unsigned long b) { return std::abs ((int) a - (int) b) <= tolerance; };
        count = 0;

        // Read in place: a call per pixel costs more than the rest of a look.
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
            {
                std::uint32_t pixel;
                std::memcpy (&pixel, image->data + y * image->bytes_per_line + x * 4, sizeof (pixel));

                if (near ((pixel >> 16) & 0xff, (rgb >> 16) & 0xff) && near ((pixel >> 8) & 0xff, (rgb >> 8) & 0xff)
                    && near (pixel & 0xff, rgb & 0xff))
                    ++count;
            }
    }

    XDestroyImage (image);
    return count;
}

double secondsNow()
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** Counts the pixels near `rgb` in the window titled `title`, found anew for each look, until the
    count is at least (or, with `under`, under) `pixels`; -1 when the window could not be read. */
long waitForCount (Display* display, const char* title, unsigned long rgb, bool under, long pixels, double seconds)
{
    const auto deadline = secondsNow() + seconds;

    for (;;)
    {
        const auto window = findWindow (display, DefaultRootWindow (display), title);
        const auto count = window != 0 ? countPixelsNear (display, window, rgb) : -1;

        if ((count >= 0 && (under ? count < pixels : count >= pixels)) || secondsNow() >= deadline)
            return count;

        poll (nullptr, 0, 100);
    }
}

/** Whether the process runs: it exists, and is not a zombie waiting for its parent to see its end. */
bool isRunning (pid_t pid)
{
    const auto path = "/proc/" + std::to_string (pid) + "/stat";
    auto* file = std::fopen (path.c_str(), "r");

    if (file == nullptr)
        return false;

    char state = 0;
    const auto read = std::fscanf (file, "%*d (%*[^)]) %c", &state);
    std::fclose (file);
    return read == 1 && state != 'Z';
}

/** A top-level window whose title matches, on screen when `shown`; 0 when there is none. */
Window findMatching (Display* display, const regex_t& pattern, bool shown, std::string& title)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return 0;

    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        // Each top-level window tells this client when its title changes; a new one is found
        // through the root's events.
        XSelectInput (display, children[i], PropertyChangeMask);
        const auto name = windowTitle (display, children[i]);
        XWindowAttributes attributes {};

        if (regexec (&pattern, name.c_str(), 0, nullptr, 0) == 0
            && (! shown || (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)))
        {
            found = children[i];
            title = name;
        }
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

/** Waits on the X server's events, not on a clock: the windows are looked at again whenever one
    is made, mapped, unmapped, destroyed or renamed. The process watched is looked at every 50 ms. */
int waitForWindow (Display* display, const char* pattern, bool shown, double seconds, pid_t pid)
{
    regex_t regex;

    if (regcomp (&regex, pattern, REG_EXTENDED | REG_NOSUB) != 0)
    {
        std::fprintf (stderr, "not a regular expression: %s\n", pattern);
        return 2;
    }

    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    const auto deadline = secondsNow() + seconds;
    std::string title;
    bool look = true;
    int result = 1;

    for (;;)
    {
        if (look && findMatching (display, regex, shown, title) != 0)
        {
            std::printf ("%s\n", title.c_str());
            result = 0;
            break;
        }

        const auto left = deadline - secondsNow();

        if (left <= 0.0 || (pid > 0 && ! isRunning (pid)))
            break;

        pollfd connection { ConnectionNumber (display), POLLIN, 0 };

        if (XPending (display) == 0)
            poll (&connection, 1, (int) std::min (50.0, left * 1000.0) + 1);

        look = XPending (display) > 0;

        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
    }

    regfree (&regex);
    return result;
}

/** A JUCE program handles its window's events in the order they come, and asked to take the
    keyboard focus it sets the focus on its window: once it has, every event before the request
    was handled. The focus is first put on the root, so that the program's answer can be seen. */
int waitForHandledEvents (Display* display, Window window, Atom protocols, double seconds)
{
    const auto root = DefaultRootWindow (display);
    XSetInputFocus (display, root, RevertToPointerRoot, CurrentTime);

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_TAKE_FOCUS", False);
    event.xclient.data.l[1] = CurrentTime;

    if (XSendEvent (display, window, False, NoEventMask, &event) == 0)
        return 1;

    const auto deadline = secondsNow() + seconds;

    for (;;)
    {
        Window focus = 0;
        int revertTo = 0;
        XGetInputFocus (display, &focus, &revertTo);

        if (focus != root && focus != None && focus != PointerRoot)
            return 0;

        if (secondsNow() >= deadline)
            return 1;

        poll (nullptr, 0, 20);
    }
}

// A window can go between being listed and being asked about: that is no error here.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    const bool counting = command == "count" && (argc == 4 || argc == 7);
    const bool waiting = (command == "wait" || command == "shows") && (argc == 4 || argc == 5);
    const bool syncing = command == "sync" && argc == 4;

    if (! counting && ! waiting && ! syncing && ! ((command == "find" || command == "close") && argc == 3))
    {
        std::fprintf (stderr,
                      "usage: %s find|close <title>, count <title> <rrggbb> [at-least|under <pixels> <seconds>],\n"
                      "       wait|shows <pattern> <seconds> [<pid>], or sync <title> <seconds>\n",
                      argv[0]);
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

    int result = 1;

    if (waiting)
    {
        XSetErrorHandler (ignoreXError);
        result = waitForWindow (display, argv[2], command == "shows", std::strtod (argv[3], nullptr),
                                argc == 5 ? (pid_t) std::strtol (argv[4], nullptr, 10) : 0);
    }
    else if (counting)
    {
        const auto rgb = std::strtoul (argv[3], nullptr, 16);
        long count = -1;

        if (argc == 7)
        {
            XSetErrorHandler (ignoreXError);
            const bool under = std::strcmp (argv[4], "under") == 0;
            const auto pixels = std::strtol (argv[5], nullptr, 10);
            count = waitForCount (display, argv[2], rgb, under, pixels, std::strtod (argv[6], nullptr));
            result = count >= 0 && (under ? count < pixels : count >= pixels) ? 0 : 1;
        }
        else if (const auto window = findWindow (display, DefaultRootWindow (display), argv[2]); window != 0)
        {
            count = countPixelsNear (display, window, rgb);
            result = count >= 0 ? 0 : 1;
        }

        std::printf ("%ld\n", count);
    }
    else if (const auto window = findWindow (display, DefaultRootWindow (display), argv[2]); window != 0)
    {
        result = 0;

        if (syncing)
        {
            XSetErrorHandler (ignoreXError);
            result = waitForHandledEvents (display, window, protocols, std::strtod (argv[3], nullptr));
        }
        else if (command == "close")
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
    }

    XCloseDisplay (display);
    return result;
}
