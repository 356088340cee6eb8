#include "WindowViewability.h"

#include <cstdint>
#include <utility>

#include <X11/Xlib.h>

#include <dlfcn.h>

namespace Tulmara::Platform
{
namespace
{
/** The libX11 calls used here, taken from the library the process already has loaded (JUCE loads
    it at run time; the module does not link it). */
struct XLibrary
{
    decltype (&XOpenDisplay) openDisplay = nullptr;
    decltype (&XCloseDisplay) closeDisplay = nullptr;
    decltype (&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype (&XSetErrorHandler) setErrorHandler = nullptr;

    bool isLoaded() const noexcept
    {
        return openDisplay != nullptr && closeDisplay != nullptr && getWindowAttributes != nullptr && setErrorHandler != nullptr;
    }

    static const XLibrary& get()
    {
        static const XLibrary library = []
        {
            XLibrary l;

            if (auto* handle = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
            {
                l.openDisplay = reinterpret_cast<decltype (&XOpenDisplay)> (dlsym (handle, "XOpenDisplay"));
                l.closeDisplay = reinterpret_cast<decltype (&XCloseDisplay)> (dlsym (handle, "XCloseDisplay"));
                l.getWindowAttributes = reinterpret_cast<decltype (&XGetWindowAttributes)> (dlsym (handle, "XGetWindowAttributes"));
                l.setErrorHandler = reinterpret_cast<decltype (&XSetErrorHandler)> (dlsym (handle, "XSetErrorHandler"));
            }

            return l;
        }();

        return library;
    }
};

int ignoreError (Display*, XErrorEvent*) { return 0; }
} // namespace

struct WindowViewability::Connection
{
    explicit Connection (Display* d) : display (d) {}
    ~Connection() { XLibrary::get().closeDisplay (display); }

    Display* const display;
};

WindowViewability::WindowViewability() = default;
WindowViewability::~WindowViewability() = default;

bool WindowViewability::isViewable (void* nativeWindow)
{
    if (nativeWindow == nullptr)
        return false;

    if (! std::exchange (triedToConnect, true))
    {
        const auto& x = XLibrary::get();

        if (x.isLoaded())
            if (auto* display = x.openDisplay (nullptr))
                connection = std::make_unique<Connection> (display);
    }

    if (connection == nullptr)
        return true;

    // A window that no longer exists (a host may destroy its own window first) makes the call fail
    // with an error that Xlib's default handler would end the process for; the call waits for the
    // server's answer, so the error arrives while the handler that ignores it is in place.
    const auto& x = XLibrary::get();
    XWindowAttributes attributes {};
    const auto previousHandler = x.setErrorHandler (ignoreError);
    const auto status = x.getWindowAttributes (connection->display, (Window) reinterpret_cast<uintptr_t> (nativeWindow), &attributes);
    x.setErrorHandler (previousHandler);

    return status != 0 && attributes.map_state == IsViewable;
}
} // namespace Tulmara::Platform
