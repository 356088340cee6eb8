#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace TulmaraTheme
{
    class HardwareLookAndFeel;
}

/** The pages of the manual and about panel: a small drawing toolkit they share, the layout of
    each page as a pure function of its width (cards, headings and where the page ends), and the
    painting of each page onto the panel's scrolling canvas. */
namespace ManualPages
{
    using LookAndFeel = TulmaraTheme::HardwareLookAndFeel;

    /** Each of red, green and blue moved the fraction f of the way to 255 (truncated). */
    juce::Colour lighter (juce::Colour c, float f) noexcept;

    /** The interface font at height x font scale, its width and letter spacing kept moderate. */
    juce::Font makeManualFont (const LookAndFeel&, float height, bool bold);

    /** A bold label font of the interface typeface at n x font scale. */
    juce::Font labelFont (const LookAndFeel&, float n);

    void drawManualCard (juce::Graphics&, juce::Rectangle<float> area, juce::Colour outline, juce::Colour top, juce::Colour bottom);

    /** Wrapped text from (x, y); returns the height it took, rounded up. */
    int drawManualParagraph (juce::Graphics&, const LookAndFeel&, const juce::String& text, int x, int y, int width,
                             float fontHeight, juce::Colour colour);

    /** Accent bar, kicker, title and rule; returns y + 42. */
    int drawManualHeading (juce::Graphics&, const LookAndFeel&, int y, int width, const juce::String& kicker,
                           const juce::String& title, juce::Colour accent);

    //==============================================================================
    struct ManualLayout
    {
        bool wide = true;
        int cardWidth = 0;
        std::array<juce::Rectangle<int>, 4> steps;
        int deckHeadingY = 0;
        std::array<juce::Rectangle<int>, 10> knobs;
        int graphHeadingY = 0;
        juce::Rectangle<int> graphCard, recipesCard;
        int bottom = 0;
    };

    /** The manual for a content width W (the canvas width less 24): two columns from 640 up. */
    ManualLayout layoutManualPage (int contentWidth);
    void drawManualPage (juce::Graphics&, const LookAndFeel&, int contentWidth, juce::Colour accent1,
                         juce::Colour accent2, juce::Colour accent3);

    struct ProductLayout
    {
        bool wide = true;
        juce::Rectangle<int> intro;
        std::array<juce::Rectangle<int>, 6> advantages;
        int benchmarkHeadingY = 0;
        juce::Rectangle<int> table;
        int bottom = 0;
    };

    ProductLayout layoutAboutProductPage (int canvasWidth);
    void drawAboutProductPage (juce::Graphics&, const LookAndFeel&, int canvasWidth, juce::Colour accentLight);

    struct DeveloperLayout
    {
        bool wide = true;
        juce::Rectangle<int> headerCard, photo, textBlock;
        int philosophyHeadingY = 0;
        std::array<juce::Rectangle<int>, 3> philosophy;
        juce::Rectangle<int> footer;
        int bottom = 0;
    };

    DeveloperLayout layoutAboutDeveloperPage (int canvasWidth);
    void drawAboutDeveloperPage (juce::Graphics&, const LookAndFeel&, int canvasWidth, juce::Colour accentLight,
                                 const juce::Image& photo);

    /** The developer's portrait, drawn by code: a figure in the brand's colours, 848 x 1024
        scaled down by `scaleDown`. */
    juce::Image drawDeveloperPortrait (int scaleDown = 2);
} // namespace ManualPages
