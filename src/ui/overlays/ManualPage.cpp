/*
 * Lays out and paints the manual tab. layoutManualPage measures every text in the look and feel's
 * fonts and stacks three sections under their headings: four workflow step cards, ten knob cards,
 * then a graph card and a recipes card, each section starting below the measured bottom of the one
 * before. drawManualPage lays the page out again at the same width, paints the card backgrounds,
 * step badges and bullet dots, and then lets drawPageTexts draw every kept text over them. The
 * card rectangles are gathered into cards in page order, and bottom is the recipes card's bottom.
 */
#include "ui/overlays/ManualPages.h"

#include "ui/overlays/PageTexts.h"
#include "ui/theme/HardwareLookAndFeel.h"

namespace ManualPages
{
ManualLayout layoutManualPage (const LookAndFeel& lf, int W)
{
    using namespace PageTexts;
    ManualLayout l;
    // Two columns start at a content width of 640. For example, W = 700 gives cardWidth 345, with
    // the first column at x = 12 and the second at x = 367, ending at 712, which is the same right
    // edge as the full-width cards that start at 12 and are W wide.
    l.wide = W >= 640;
    l.cardWidth = l.wide ? (W - 10) / 2 : W;
    const auto cw = l.cardWidth;
    const auto accent1 = accentLightFor (lf);

    const auto y1 = l.addHeading (lf, 8, W, workflowKicker, workflowTitle, orange);

    // The lambda returns the card's height from its top to 10 below its paragraph, so
    // layoutCardRows makes a row taller than its designed 126 (or 106 in one column) whenever the
    // text needs more.
    const auto stepsBottom = layoutCardRows (l.steps, l.wide, cw, y1, l.wide ? 126 : 106, 8, [&] (size_t i, int x, int y)
    {
        const auto& step = steps[i];
        const auto numberFont = labelFont (lf, 9.8f);
        // The badge is at least 28 wide, or the number's rounded-up width plus 6 when that is
        // wider.
        const auto badgeWidth = std::max (28, (int) std::ceil (numberFont.getStringWidthFloat (step.number)) + 6);
        const auto badgeHeight = l.addText (step.number, numberFont, lighter (orange, 0.2f), x + 10, y + 9, badgeWidth, 18,
                                            juce::Justification::centred);
        l.badges[i] = { x + 10, y + 9, badgeWidth, badgeHeight };

        const auto titleX = x + badgeWidth + 16;
        // The title box is kept at least a pixel taller than the badge, so the paragraph starts
        // below both of them.
        const auto titleHeight = std::max (badgeHeight + 1,
                                           l.addText (step.title, labelFont (lf, 10.0f), juce::Colour (0xf2ffffff), titleX, y + 10,
                                                      x + cw - 10 - titleX, 16));
        const auto textY = y + 16 + titleHeight;
        return textY + l.addParagraph (lf, step.text, x + 12, textY, cw - 24, 10.6f, juce::Colour (0xffd6deea)) + 10 - y;
    });

    l.deckHeadingY = stepsBottom + 20;
    const auto y3 = l.addHeading (lf, l.deckHeadingY, W, deckKicker, deckTitle, accent1);

    // The names' column is wide enough for the longest word of any name, so that a name wraps
    // only between words; the summaries start after it.
    const auto nameFont = labelFont (lf, 9.8f);
    auto nameWidth = 110;

    for (const auto& card : knobCards)
        for (const auto& word : juce::StringArray::fromTokens (card.name, false))
            nameWidth = std::max (nameWidth, (int) std::ceil (nameFont.getStringWidthFloat (word)) + 1);

    // The cap keeps the summaries at least half the card. With cardWidth 345, a name column can
    // grow to 172 at most, even if a longer word then overflows it.
    nameWidth = std::min (nameWidth, cw / 2);

    const auto knobsBottom = layoutCardRows (l.knobs, l.wide, cw, y3, l.wide ? 84 : 74, 7, [&] (size_t i, int x, int y)
    {
        const auto& card = knobCards[i];
        // The first and last knob cards take orange. drawManualPage makes the same test, so the
        // card's outline matches its name's colour.
        const auto cardAccent = (i == 0 || i == 9) ? orange : accent1;
        const auto nameHeight = l.addText (card.name, nameFont, lighter (cardAccent, 0.1803279f), x + 11, y + 7, nameWidth, 15);
        const auto summaryX = x + nameWidth + 16;
        const auto summaryHeight = l.addText (card.summary, makeManualFont (lf, 10.0f, true), juce::Colour (0xebffffff), summaryX, y + 7,
                                              x + cw - 10 - summaryX, 15);
        // The explanation starts below whichever of the name and the summary wraps to more lines.
        const auto textY = y + 10 + std::max (nameHeight, summaryHeight);
        return textY + l.addParagraph (lf, card.explanation, x + 11, textY, cw - 22, 10.2f, juce::Colour (0xffcbd5e1)) + 8 - y;
    });

    l.graphHeadingY = knobsBottom + 19;
    const auto y5 = l.addHeading (lf, l.graphHeadingY, W, graphKicker, graphHeading, green);

    auto py = y5 + 8;
    py += l.addText (graphCardTitle, labelFont (lf, 10.0f), lighter (green, 1.0f / 6.0f), 24, py, W - 24, 16) + 5;

    for (size_t b = 0; b < graphBullets.size(); ++b)
    {
        // Each bullet's top is kept so that drawManualPage can put its dot at x 26, 4 below it,
        // beside the first line of text at x 37.
        l.bulletY[b] = py;
        py += l.addParagraph (lf, graphBullets[b], 37, py, W - 37, 10.2f, juce::Colour (0xffe2e8f0)) + 6;
    }

    // The graph card starts at the heading's content line and spans down to 2 below the last
    // bullet, but is never shorter than 152.
    l.graphCard = { 12, y5, W, std::max (152, py + 2 - y5) };

    const auto yR = l.graphCard.getBottom() + 10;
    auto ry = yR + 7;
    ry += l.addText (recipesTitle, labelFont (lf, 10.0f), lighter (accent1, 1.0f / 6.0f), 24, ry, W - 24, 15) + 4;

    for (const auto& recipe : recipes)
    {
        ry += l.addText (recipe.name, labelFont (lf, 9.0f), lighter (orange, 0.2f), 24, ry, W - 24, 13);
        ry += l.addText (recipe.line, makeManualFont (lf, 10.0f, false), juce::Colour (0xffcbd5e1), 24, ry, W - 24, 17) + 5;
    }

    // The recipes card spans from 10 below the graph card to 5 below its last line, and is at
    // least 206 tall.
    l.recipesCard = { 12, yR, W, std::max (206, ry + 5 - yR) };

    l.cards.assign (l.steps.begin(), l.steps.end());
    l.cards.insert (l.cards.end(), l.knobs.begin(), l.knobs.end());
    l.cards.push_back (l.graphCard);
    l.cards.push_back (l.recipesCard);
    l.bottom = l.recipesCard.getBottom();
    return l;
}

void drawManualPage (juce::Graphics& g, const LookAndFeel& lf, int W)
{
    // The layout is rebuilt on every paint. Its texts carry the lines that addText measured, so
    // drawing them does not lay them out a second time.
    const auto l = layoutManualPage (lf, W);
    const auto accent1 = accentLightFor (lf);

    for (size_t i = 0; i < l.steps.size(); ++i)
    {
        drawManualCard (g, l.steps[i].toFloat(), accent1, juce::Colour (0x18ffffff), juce::Colour (0x08ffffff));
        // Each badge is filled after its card, so it sits on top of the card's gradient.
        g.setColour (orange.withAlpha ((juce::uint8) 0x3d));
        g.fillRoundedRectangle (l.badges[i].toFloat(), 4.0f);
    }

    for (size_t i = 0; i < l.knobs.size(); ++i)
        drawManualCard (g, l.knobs[i].toFloat(), (i == 0 || i == 9) ? orange : accent1, juce::Colour (0x16ffffff), juce::Colour (0x07ffffff));

    drawManualCard (g, l.graphCard.toFloat(), green, juce::Colour (0x1610b981), juce::Colour (0x080f172a));
    g.setColour (lighter (green, 0.2f));

    for (const auto y : l.bulletY)
        g.fillEllipse (26.0f, (float) y + 4.0f, 5.0f, 5.0f);

    drawManualCard (g, l.recipesCard.toFloat(), accent1, juce::Colour (0x14ffffff), juce::Colour (0x06ffffff));
    // The texts are drawn last, over every card, badge and dot.
    drawPageTexts (g, l);
}
} // namespace ManualPages
