#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Plain Xlib calls for the window tests, on a connection of their own (as a host's toolkit or a
    window manager would make them); kept apart so that Xlib's macros stay out of the tests. */
namespace X11TestWindows
{
/** The X window of a component's peer. */
unsigned long windowOf (juce::Component&);

/** What a window shows, read back from the X server (opaque RGB). */
juce::Image grab (unsigned long window);

/** Maps or unmaps a window and waits until the X server has done it. */
void setMapped (unsigned long window, bool shouldBeMapped);

/** A mapped top-level window, as a host makes to hold a plug-in's window; its connection (which
    owns it) stays open until this is destroyed. */
struct HostWindow
{
    HostWindow (int width, int height);
    ~HostWindow();

    unsigned long id = 0;

private:
    void* display = nullptr;
};

/** Stands in for a host's X error handler, which may end the process on an error it did not
    expect (Xlib's default handler and GDK's do): counts the errors that reach it, those on JUCE's
    own connection to the X server apart. Installed while it exists, over the handler before it. */
struct HostErrorHandler
{
    HostErrorHandler();
    ~HostErrorHandler();

    int onJucesConnection() const;
    int onOtherConnections() const;

    /** True while this is the handler Xlib calls. */
    bool isInstalled() const;
};

/** Asks the X server about a window that no longer exists, as JUCE asks about a host's window
    that has just gone: once on JUCE's own connection and once on a connection of its own (as a
    host's toolkit would). Both requests fail. */
void askAboutAVanishedWindow();
} // namespace X11TestWindows
