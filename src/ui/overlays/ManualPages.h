#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace TulmaraTheme
{
    class HardwareLookAndFeel;
}

/** The pages of the manual and about panel: a small drawing toolkit they share, the layout of
    each page for a width and the window's fonts (every card, heading and text, and where the page
    ends), and the painting of each page onto the panel's scrolling canvas.

    Texts are measured with the fonts they are drawn in: a card is as tall as its texts need (at
    least its designed height), and everything below it moves down. */
namespace ManualPages
{
    using LookAndFeel = TulmaraTheme::HardwareLookAndFeel;

    /** The pages' orange and green. */
    inline const juce::Colour orange { 0xffff7a29 };
    inline const juce::Colour green { 0xff34d399 };

    /** Each of red, green and blue moved the fraction f of the way to 255 (truncated). */
    juce::Colour lighter (juce::Colour c, float f) noexcept;

    /** The glow colour a shade more saturated and lighter: the pages' main accent. */
    juce::Colour accentLightFor (const LookAndFeel&);

    /** The interface font at height x font scale, its width and letter spacing kept moderate. */
    juce::Font makeManualFont (const LookAndFeel&, float height, bool bold);

    /** A bold label font of the interface typeface at n x font scale. */
    juce::Font labelFont (const LookAndFeel&, float n);

    void drawManualCard (juce::Graphics&, juce::Rectangle<float> area, juce::Colour outline, juce::Colour top, juce::Colour bottom);

    //==============================================================================
    /** One text of a page: what it says, the font and colour it is drawn in, and its box. The text
        is laid out by word at the box's width; the box is as tall as its lines (at least the
        height the design gives it) and the lines sit in it by the justification. */
    struct PageText
    {
        juce::String text;
        juce::Font font;
        juce::Colour colour;
        juce::Rectangle<float> box;
        juce::Justification justification { juce::Justification::centredLeft };
        float lineSpacing = 0.0f;

        /** The lines as PageLayout::addText laid the text out to measure it, and what from: a
            page is drawn from them rather than laid out a second time on every paint. */
        struct Lines
        {
            juce::TextLayout layout;
            juce::String text;
            juce::Font font;
            juce::Colour colour;
            float width = 0.0f;
            juce::Justification justification { juce::Justification::centredLeft };
            float lineSpacing = 0.0f;
        };

        std::shared_ptr<const Lines> lines;
    };

    /** The lines of a text at its box's width, as drawn. */
    juce::TextLayout layoutPageText (const PageText&);

    /** The lines the text keeps from PageLayout::addText, while it is still what they were laid
        out from; null otherwise. */
    const juce::TextLayout* keptLines (const PageText&);

    /** Draws a text as layoutPageText lays it out, in its box. */
    void drawPageText (juce::Graphics&, const PageText&);

    /** The text in the largest bold interface font from baseSize x font scale down to minHeight
        whose lines, wrapped at the box's width, fit the box's height (the smallest when none
        does), placed in the box by the justification. */
    PageText fitPageText (const LookAndFeel&, const juce::String& text, juce::Rectangle<int> box, float baseSize, float minHeight,
                          juce::Colour colour, juce::Justification justification);

    /** A heading: accent bar, kicker, title and a rule under them. */
    struct Heading
    {
        int y = 0, ruleY = 0, width = 0;
        juce::Colour accent;
    };

    /** Everything a page draws in text, its headings and cards, and where it ends. */
    struct PageLayout
    {
        std::vector<PageText> texts;
        std::vector<Heading> headings;
        std::vector<juce::Rectangle<int>> cards;
        int bottom = 0;

        /** Adds a text at (x, y) and width; returns the height of its box, at least minHeight. */
        int addText (const juce::String& text, juce::Font font, juce::Colour colour, int x, int y, int width, int minHeight,
                     juce::Justification justification = juce::Justification::centredLeft, float lineSpacing = 0.0f);

        /** A paragraph in the manual's body font at a height (before the font scale); returns the
            height it takes. */
        int addParagraph (const LookAndFeel&, const juce::String& text, int x, int y, int width, float fontHeight, juce::Colour colour);

        /** Accent bar, kicker and title from y over a width, rule below; returns where the content
            under it starts (y + 42 when both lines fit their designed boxes). */
        int addHeading (const LookAndFeel&, int y, int width, const juce::String& kicker, const juce::String& title, juce::Colour accent);
    };

    /** Draws the headings' bars and rules and every text of a page. */
    void drawPageTexts (juce::Graphics&, const PageLayout&);

    /** Cards laid out one or two to a row, the second column at x = cardWidth + 22: a row is as
        tall as its tallest card (at least the designed height), the next row starts `gap` below
        it. fillCard (index, x, y) lays out a card's texts and returns the height they need.
        Returns the bottom of the last row. */
    template <size_t N, typename CardFiller>
    int layoutCardRows (std::array<juce::Rectangle<int>, N>& cards, bool twoColumns, int cardWidth, int top, int designedHeight,
                        int gap, CardFiller&& fillCard)
    {
        const auto perRow = twoColumns ? (size_t) 2 : (size_t) 1;
        auto y = top;

        for (size_t first = 0; first < N; first += perRow)
        {
            const auto last = std::min (N, first + perRow);
            auto rowHeight = designedHeight;

            for (size_t i = first; i < last; ++i)
            {
                const auto x = i == first ? 12 : cardWidth + 22;
                rowHeight = std::max (rowHeight, fillCard (i, x, y));
                cards[i] = { x, y, cardWidth, 0 };
            }

            for (size_t i = first; i < last; ++i)
                cards[i].setHeight (rowHeight);

            y += rowHeight + gap;
        }

        return y - gap;
    }

    //==============================================================================
    struct ManualLayout : PageLayout
    {
        bool wide = true;
        int cardWidth = 0;
        std::array<juce::Rectangle<int>, 4> steps;
        std::array<juce::Rectangle<int>, 4> badges;
        int deckHeadingY = 0;
        std::array<juce::Rectangle<int>, 10> knobs;
        int graphHeadingY = 0;
        juce::Rectangle<int> graphCard, recipesCard;
        std::array<int, 3> bulletY {};
    };

    /** The manual for a content width W (the canvas width less 24): two columns from 640 up. */
    ManualLayout layoutManualPage (const LookAndFeel&, int contentWidth);
    void drawManualPage (juce::Graphics&, const LookAndFeel&, int contentWidth);

    struct ProductLayout : PageLayout
    {
        bool wide = true;
        juce::Rectangle<int> intro;
        std::array<juce::Rectangle<int>, 6> advantages;
        int benchmarkHeadingY = 0;
        juce::Rectangle<int> table, tableHeader;
        std::array<juce::Rectangle<int>, 8> tableRows;
    };

    ProductLayout layoutAboutProductPage (const LookAndFeel&, int canvasWidth);
    void drawAboutProductPage (juce::Graphics&, const LookAndFeel&, int canvasWidth);

    struct DeveloperLayout : PageLayout
    {
        bool wide = true;
        juce::Rectangle<int> headerCard, photo, textBlock;
        int ruleY = 0;
        int philosophyHeadingY = 0;
        std::array<juce::Rectangle<int>, 3> philosophy;
        juce::Rectangle<int> footer;
    };

    DeveloperLayout layoutAboutDeveloperPage (const LookAndFeel&, int canvasWidth);
    void drawAboutDeveloperPage (juce::Graphics&, const LookAndFeel&, int canvasWidth, const juce::Image& photo);

    /** The developer's portrait, drawn by code: a figure in the brand's colours, 848 x 1024
        scaled down by `scaleDown`. */
    juce::Image drawDeveloperPortrait (int scaleDown = 2);
} // namespace ManualPages
