#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace CorvanthBrand
{
    /** The product name "TULMARA" set as glyph outlines with a glowing, breathing stroke and a
        two-line subtitle; a flat grey standby look while the processor is not live. A left click
        switches the colour to a fixed orange and back, a right click calls onRightClick.

        The outlines are cached per size, typeface and font scale. Message thread only.
    */
    class TulmaraWordmark : public juce::Component
    {
    public:
        TulmaraWordmark();

        std::function<void()> onRightClick;

        juce::Colour textColor { 0xFFFF4200 };
        float wordmarkPhase = 0.0f;
        bool wordmarkIsLive = true;

        bool isAltStyle() const noexcept { return altStyle; }
        const juce::Path& getGlyphPath() const noexcept { return glyphPath; }

        //==============================================================================
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        void rebuildGlyphPath();
        void drawWordmarkSubtitle (juce::Graphics&, juce::Colour subtitleColour, juce::Colour background);

        juce::Path glyphPath;
        int cachedFontIndex = -1;
        float cachedFontScale = 1.0f;
        bool isHovered = false;
        bool altStyle = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TulmaraWordmark)
    };
} // namespace CorvanthBrand
