#pragma once

#include "ui/editor/EditorTestAccess.h"

namespace juce
{
// JUCE's own step of its message loop (juce_events, Linux).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** The window with its own clocks and its own question whether it can be seen, for tests that put
    it on a real X display and run the message loop by hand. Skips without an X display. */
struct RealWindowFixture : EditorFixture
{
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display";

        editor->setClocks ([] { return juce::Time::getMillisecondCounterHiRes(); }, [] { return juce::Time::currentTimeMillis(); });
        editor->setViewabilityProbe (nullptr);
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
    }

    /** Runs the message loop for a while; returns how many frames ran meanwhile. */
    int runFor (double ms)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
        auto last = A::lastFrameMs (*editor);
        int frames = 0;

        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);

            if (A::lastFrameMs (*editor) != last)
            {
                last = A::lastFrameMs (*editor);
                ++frames;
            }
        }

        return frames;
    }

    /** Runs the message loop until a frame runs (at most five seconds: frames that cost more, as
        in a sanitizer's build, are spaced further apart); false if none did. */
    bool runUntilAFrame()
    {
        const auto before = A::lastFrameMs (*editor);
        const auto end = juce::Time::getMillisecondCounterHiRes() + 5000.0;

        while (A::lastFrameMs (*editor) == before && juce::Time::getMillisecondCounterHiRes() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);

        return A::lastFrameMs (*editor) != before;
    }
};
