#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ThemeTestSupport
{
    /** Installed as a component's cached-image hook, it records every repaint the component
        asks for instead of passing it on, so that tests can count repaints and see their area.
    */
    struct RepaintRecorder final : juce::CachedComponentImage
    {
        static RepaintRecorder& attachTo (juce::Component& c)
        {
            auto* recorder = new RepaintRecorder();
            c.setCachedComponentImage (recorder);
            return *recorder;
        }

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++count; whole = true; return false; }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            ++count;
            areas = areas.getUnion (area);
            list.add (area);
            return false;
        }

        void releaseResources() override {}

        int count = 0;
        bool whole = false;
        juce::Rectangle<int> areas;
        juce::RectangleList<int> list; // the same areas one by one
    };
} // namespace ThemeTestSupport
