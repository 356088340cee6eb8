#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace CorvanthBrand
{
    /** The product name "TULMARA" set as glyph outlines with a glowing, breathing stroke and a
        two-line subtitle; a flat grey standby look while the processor is not live. A left click
        switches the colour to a fixed orange and back, a right click calls onRightClick.

        The outlines are cached per size, typeface and font scale. The breathing is drawn in
        numBreathLevels steps, and a repaint asked for between two steps is dropped, so that the
        window can ask for one on every frame. Message thread only.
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

        /** Everything the wordmark draws on, its glow included, in its own coordinates. The glow
            reaches past the bounds; a repaint covers all of it.
        */
        juce::Rectangle<int> getPaintedArea();

        /** The same picture drawn layer by layer without the cached images. */
        void paintWithoutCache (juce::Graphics&);

        /** Bytes held by the drawing cache. */
        size_t getCacheMemoryBytes() const;

        /** Breathing levels kept as images; the breathing is drawn at the nearest of them. */
        static constexpr int numBreathLevels = 32;

        //==============================================================================
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        struct CacheKey
        {
            int width = -1, height = -1, scale = 0, themeIndex = -1, fontIndex = -1;
            float fontScale = 0.0f;
            juce::uint32 colour = 0;
            bool live = false, hovered = false, alt = false;
            bool operator== (const CacheKey&) const;
        };

        void rebuildGlyphPath();
        /** The box the name's glyphs are fitted to: their baseline lies at 14.5. */
        juce::Rectangle<float> glyphBox() const { return { 0.0f, 0.0f, std::max ((float) getWidth() - 2.0f, 80.0f), 17.5f }; }
        void rebuildGlyphPathIfStale();
        float breathLevel() const;
        int breathLevelIndex() const;
        std::vector<double> pictureKey();
        void paintLayers (juce::Graphics&, float l, bool glows, bool glyphs, bool subtitle);
        void drawWordmarkSubtitle (juce::Graphics&, juce::Colour subtitleColour, juce::Colour background);
        juce::Image renderLayer (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& draw) const;

        CacheKey cacheKey;
        juce::Rectangle<int> glyphArea;
        juce::Image breathImages[numBreathLevels]; // glow strokes, fill and outline per level
        juce::Image subtitleImage;                 // the subtitle, or the whole idle look

        juce::Path glyphPath;
        juce::Font glyphFont; // the font glyphPath is made of
        int cachedFontIndex = -1;
        float cachedFontScale = 1.0f;
        bool isHovered = false;
        bool altStyle = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TulmaraWordmark)
    };
} // namespace CorvanthBrand
