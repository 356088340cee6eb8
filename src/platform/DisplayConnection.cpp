// JUCE's own X headers and its window system, for the connection it draws through.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "DisplayConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <utility>

namespace Tulmara::Platform
{
namespace
{
// Set and read on the message thread.
std::function<void()> onDisplayLost;
XIOErrorHandler passedOn = nullptr;
bool watching = false;

int handleConnectionLost (::Display* display)
{
    // Taken out before it runs: whatever it does, it runs once.
    if (juce::MessageManager::existsAndIsCurrentThread())
        if (auto onLost = std::exchange (onDisplayLost, nullptr))
            onLost();

    // Xlib ends the process once the handler returns.
    return passedOn != nullptr ? passedOn (display) : 0;
}

juce::XWindowSystem* connected (juce::XWindowSystem* windowSystem)
{
    if (windowSystem == nullptr || ! windowSystem->isX11Available() || windowSystem->getDisplay() == nullptr)
        return nullptr;

    return windowSystem;
}
} // namespace

juce::String findDisplayProblem()
{
    if (connected (juce::XWindowSystem::getInstance()) != nullptr)
        return {};

    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == '\0')
        return "cannot open a window: DISPLAY is not set and no X server answers on display :0";

    return "cannot open a window: no X server answers on display \"" + juce::String::fromUTF8 (name)
         + "\" (named by DISPLAY)";
}

void watchForDisplayLoss (std::function<void()> onLost)
{
    if (connected (juce::XWindowSystem::getInstance()) == nullptr)
        return;

    onDisplayLost = std::move (onLost);

    if (! watching)
    {
        passedOn = juce::X11Symbols::getInstance()->xSetIOErrorHandler (handleConnectionLost);
        watching = true;
    }
}

void stopWatchingForDisplayLoss()
{
    onDisplayLost = nullptr;

    if (! watching)
        return;

    watching = false;

    // The window system may already have gone, with its handlers; nothing of this one is left then.
    if (connected (juce::XWindowSystem::getInstanceWithoutCreating()) == nullptr)
        return;

    auto& x = *juce::X11Symbols::getInstance();

    if (const auto current = x.xSetIOErrorHandler (passedOn); current != handleConnectionLost)
        x.xSetIOErrorHandler (current);
}
} // namespace Tulmara::Platform
