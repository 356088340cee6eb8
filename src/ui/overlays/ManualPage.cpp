#include "ui/overlays/ManualPages.h"

#include "ui/overlays/PageTexts.h"
#include "ui/theme/HardwareLookAndFeel.h"

namespace ManualPages
{
ManualLayout layoutManualPage (int W)
{
    ManualLayout l;
    l.wide = W >= 640;
    l.cardWidth = l.wide ? (W - 10) / 2 : W;
    const auto cw = l.cardWidth;
    const auto column = [&] (int i) { return l.wide ? (i % 2 == 0 ? 12 : cw + 22) : 12; };

    const int y1 = 50;

    for (int i = 0; i < 4; ++i)
        l.steps[(size_t) i] = l.wide ? juce::Rectangle<int> (column (i), y1 + 134 * (i / 2), cw, 126)
                                     : juce::Rectangle<int> (12, y1 + 114 * i, cw, 106);

    l.deckHeadingY = y1 + (l.wide ? 280 : 468);
    const auto y3 = l.deckHeadingY + 42;

    for (int i = 0; i < 10; ++i)
        l.knobs[(size_t) i] = l.wide ? juce::Rectangle<int> (column (i), y3 + 91 * (i / 2), cw, 84)
                                     : juce::Rectangle<int> (12, y3 + 81 * i, cw, 74);

    l.graphHeadingY = y3 + (l.wide ? 467 : 822);
    const auto y5 = l.graphHeadingY + 42;
    l.graphCard = { 12, y5, W, 152 };
    l.recipesCard = { 12, y5 + 162, W, 206 };
    l.bottom = l.recipesCard.getBottom();
    return l;
}

void drawManualPage (juce::Graphics& g, const LookAndFeel& lf, int W, juce::Colour accent1, juce::Colour accent2, juce::Colour accent3)
{
    using namespace PageTexts;
    const auto l = layoutManualPage (W);
    const auto cw = l.cardWidth;

    drawManualHeading (g, lf, 8, W, workflowKicker, workflowTitle, accent2);

    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto r = l.steps[i];
        const auto x = r.getX(), y = r.getY();
        drawManualCard (g, r.toFloat(), accent1, juce::Colour (0x18ffffff), juce::Colour (0x08ffffff));

        const juce::Rectangle<float> badge ((float) x + 10.0f, (float) y + 9.0f, 28.0f, 18.0f);
        g.setColour (accent2.withAlpha ((juce::uint8) 0x3d));
        g.fillRoundedRectangle (badge, 4.0f);
        g.setColour (lighter (accent2, 0.2f));
        g.setFont (labelFont (lf, 9.8f));
        g.drawText (steps[i].number, badge, juce::Justification::centred, true);

        g.setColour (juce::Colour (0xf2ffffff));
        g.setFont (labelFont (lf, 10.0f));
        g.drawText (steps[i].title, juce::Rectangle<float> ((float) x + 44.0f, (float) y + 10.0f, (float) cw - 54.0f, 16.0f),
                    juce::Justification::centredLeft, true);

        drawManualParagraph (g, lf, steps[i].text, x + 12, y + 32, cw - 24, 10.6f, juce::Colour (0xffd6deea));
    }

    drawManualHeading (g, lf, l.deckHeadingY, W, deckKicker, deckTitle, accent1);

    for (size_t i = 0; i < knobCards.size(); ++i)
    {
        const auto r = l.knobs[i];
        const auto x = (float) r.getX(), y = (float) r.getY();
        const auto cardAccent = (i == 0 || i == 9) ? accent2 : accent1;
        drawManualCard (g, r.toFloat(), cardAccent, juce::Colour (0x16ffffff), juce::Colour (0x07ffffff));

        g.setColour (lighter (cardAccent, 0.1803279f));
        g.setFont (labelFont (lf, 9.8f));
        g.drawText (knobCards[i].name, juce::Rectangle<float> (x + 11.0f, y + 7.0f, 118.0f, 15.0f), juce::Justification::centredLeft, true);

        g.setColour (juce::Colour (0xebffffff));
        g.setFont (makeManualFont (lf, 10.0f, true));
        g.drawText (knobCards[i].summary, juce::Rectangle<float> (x + 126.0f, y + 7.0f, (float) cw - 136.0f, 15.0f),
                    juce::Justification::centredLeft, true);

        drawManualParagraph (g, lf, knobCards[i].explanation, r.getX() + 11, r.getY() + 25, cw - 22, 10.2f, juce::Colour (0xffcbd5e1));
    }

    drawManualHeading (g, lf, l.graphHeadingY, W, graphKicker, graphHeading, accent3);

    const auto y5 = l.graphCard.getY();
    drawManualCard (g, l.graphCard.toFloat(), accent3, juce::Colour (0x1610b981), juce::Colour (0x080f172a));
    g.setColour (lighter (accent3, 1.0f / 6.0f));
    g.setFont (labelFont (lf, 10.0f));
    g.drawText (graphCardTitle, juce::Rectangle<float> (24.0f, (float) y5 + 8.0f, (float) W - 24.0f, 16.0f), juce::Justification::centredLeft, true);

    auto py = y5 + 29;

    for (const auto* bullet : graphBullets)
    {
        g.setColour (lighter (accent3, 0.2f));
        g.fillEllipse (26.0f, (float) py + 4.0f, 5.0f, 5.0f);
        py += drawManualParagraph (g, lf, bullet, 37, py, W - 37, 10.2f, juce::Colour (0xffe2e8f0)) + 6;
    }

    drawManualCard (g, l.recipesCard.toFloat(), accent1, juce::Colour (0x14ffffff), juce::Colour (0x06ffffff));
    g.setColour (lighter (accent1, 1.0f / 6.0f));
    g.setFont (labelFont (lf, 10.0f));
    g.drawText (recipesTitle, juce::Rectangle<float> (24.0f, (float) y5 + 169.0f, (float) W - 24.0f, 15.0f), juce::Justification::centredLeft, true);

    for (size_t k = 0; k < recipes.size(); ++k)
    {
        const auto y = (float) (y5 + 188 + 35 * (int) k);
        g.setColour (lighter (accent2, 0.2f));
        g.setFont (labelFont (lf, 9.0f));
        g.drawText (recipes[k].name, juce::Rectangle<float> (24.0f, y, (float) W - 24.0f, 13.0f), juce::Justification::centredLeft, true);

        g.setColour (juce::Colour (0xffcbd5e1));
        g.setFont (makeManualFont (lf, 10.0f, false));
        g.drawText (recipes[k].line, juce::Rectangle<float> (24.0f, y + 13.0f, (float) W - 24.0f, 17.0f), juce::Justification::centredLeft, true);
    }
}
} // namespace ManualPages
