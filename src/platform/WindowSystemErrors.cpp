// JUCE's own X headers and its window system, for the connection it draws through.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "WindowSystemErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tulmara::Platform
{
namespace
{
// Set and read on the message thread, where JUCE makes its requests.
::Display* guardedDisplay = nullptr;
XErrorHandler passedOn = nullptr;

int handleError (::Display* display, XErrorEvent* event)
{
    if (display == guardedDisplay)
        return 0;

    return passedOn != nullptr ? passedOn (display, event) : 0;
}
} // namespace

WindowSystemErrors::WindowSystemErrors()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    guardedDisplay = display;
    passedOn = juce::X11Symbols::getInstance()->xSetErrorHandler (handleError);
}

WindowSystemErrors::~WindowSystemErrors()
{
    if (guardedDisplay == nullptr)
        return;

    auto& x = *juce::X11Symbols::getInstance();

    // A handler the host installed after this one stays; it may still pass errors on to this one,
    // which then still knows where they go.
    if (const auto current = x.xSetErrorHandler (passedOn); current != handleError)
    {
        x.xSetErrorHandler (current);
        return;
    }

    guardedDisplay = nullptr;
}
} // namespace Tulmara::Platform
