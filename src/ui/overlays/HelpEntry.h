#pragma once

#include <juce_core/juce_core.h>

/** The help of one point of the window: a title line and a body text for the hover bubble.
    An empty title means the point has no help. */
struct HelpEntry
{
    juce::String title;
    juce::String body;
};

inline HelpEntry makeHelp (const char* title, const char* body)
{
    return { juce::String (title), juce::String (body) };
}
