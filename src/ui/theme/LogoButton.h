#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace TulmaraTheme
{
    class HardwareLookAndFeel;
}

namespace CorvanthBrand
{
    /** Names of the two logo styles, indexed by LogoButton::style. */
    inline constexpr std::array<const char*, 2> logoStyleNames { "Cyber Sigil", "Tribal Pulse" };

    /** The maker's sigil in one of two styles, followed by the name "CORVANTH", an underline bar
        and a status line. Glows and pulses while the processor is live, grey standby otherwise.
        A left click switches the style (onStyleChanged), a right click calls onRightClick.
        The pulse is drawn in numPulseLevels steps, and a repaint asked for between two steps is
        dropped, so that the window can ask for one on every frame. Message thread only.
    */
    class LogoButton : public juce::Component
    {
    public:
        LogoButton();

        std::function<void (int)> onStyleChanged;
        std::function<void()> onRightClick;

        int style = 0;
        juce::Colour color { 0xFFFFA024 };
        float logoPhase = 0.0f;
        bool logoIsLive = true;

        /** Everything the logo draws on, its glow included, in its own coordinates. The glow
            reaches past the bounds; a repaint covers all of it.
        */
        juce::Rectangle<int> getPaintedArea() const;

        /** The same picture drawn layer by layer without the cached images. */
        void paintWithoutCache (juce::Graphics&);

        /** The name and the status line as the logo draws them: their boxes in the logo's own
            coordinates (both inside a logo of at least 54 px), the fonts they are drawn in and
            the status text and its lines, for a logo of the given size, style and live state.
        */
        struct Texts
        {
            juce::Rectangle<int> nameBox, statusBox;
            juce::Font nameFont, statusFont;
            juce::String status;
            juce::StringArray statusLines; // as drawn: the status, or two lines where one is unreadable
            float underlineY = 0.0f;       // the top of the underline bar
        };

        static Texts layoutTexts (int width, int height, int style, bool live, const TulmaraTheme::HardwareLookAndFeel&);

        /** Bytes held by the drawing cache. */
        size_t getCacheMemoryBytes() const;

        /** Pulse levels kept as images; the pulse is drawn at the nearest of them. */
        static constexpr int numPulseLevels = 32;

        //==============================================================================
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        struct CacheKey
        {
            int width = -1, height = -1, scale = 0, themeIndex = -1, fontIndex = -1, style = -1;
            float fontScale = 0.0f, gi = -1.0f;
            juce::uint32 colour = 0;
            bool live = false;
            bool operator== (const CacheKey&) const;
        };

        float pulse() const;
        int pulseLevelIndex() const;
        std::vector<double> pictureKey();
        void paintLayers (juce::Graphics&, float pulse, bool drawGlow, bool drawRest);

        CacheKey cacheKey;
        juce::Image pulseImages[numPulseLevels]; // icon, name, underline and status line per level

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoButton)
    };
} // namespace CorvanthBrand
