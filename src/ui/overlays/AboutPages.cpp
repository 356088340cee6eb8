/*
 * Lays out and paints the two about pages of the manual, and draws a portrait image for the
 * developer page. Each page has a layout function that, for a content width C, places every text
 * through the layout's addText, addParagraph and addHeading, which return the height they used,
 * and grows each card to fit. Each page's draw function runs the same layout again, paints the
 * cards and then draws the texts on top with drawPageTexts, so cards and texts always line up.
 * drawDeveloperPortrait paints a fixed 848 by 1024 design at a reduced size.
 */
#include "ui/overlays/ManualPages.h"

#include "ui/overlays/PageTexts.h"
#include "ui/theme/HardwareLookAndFeel.h"

namespace ManualPages
{
namespace
{
    const juce::Colour warmTitle { 0xffff9453 };
} // namespace

// W leaves a 12 px margin on each side of C. At W of 640 or more, the advantage cards go two to a
// row, each (W - 10) / 2 wide; for example, C = 700 gives W = 676 and cards 333 wide.
ProductLayout layoutAboutProductPage (const LookAndFeel& lf, int C)
{
    using namespace PageTexts;
    ProductLayout l;
    const auto W = C - 24;
    const auto accentLight = accentLightFor (lf);
    l.wide = W >= 640;

    const auto titleHeight = l.addText (introTitle, labelFont (lf, 12.2f), warmTitle, 26, 18, C - 52, 18);
    // The intro paragraph starts 4 px below the title, whose top is at 18. The card starts at 8
    // and is at least 116 tall, or reaches 10 px below the paragraph.
    const auto introY = 22 + titleHeight;
    const auto introBottom = introY + l.addParagraph (lf, introText, 26, introY, C - 52, 10.8f, juce::Colour (0xfff1f5f9));
    l.intro = { 12, 8, W, std::max (116, introBottom + 10 - 8) };

    const auto cardsTop = l.addHeading (lf, l.intro.getBottom() + 12, W, advantageKicker, advantageTitle, accentLight);
    const auto cw = l.wide ? (W - 10) / 2 : W;

    // The lambda lays out card i at x, y and returns the height it needs: the title at y + 8, the
    // text 3 px below it, and 10 px of padding below the paragraph. cardsBottom is the bottom of
    // the last row.
    const auto cardsBottom = layoutCardRows (l.advantages, l.wide, cw, cardsTop, l.wide ? 126 : 106, 8, [&] (size_t i, int x, int y)
    {
        const auto cardTitleHeight = l.addText (advantages[i].title, labelFont (lf, 9.4f), juce::Colour (0xff55daaa), x + 11, y + 8, cw - 22, 16);
        const auto textY = y + 11 + cardTitleHeight;
        return textY + l.addParagraph (lf, advantages[i].text, x + 11, textY, cw - 22, 10.2f, juce::Colour (0xffd6deea)) + 10 - y;
    });

    l.benchmarkHeadingY = cardsBottom + 22;
    const auto yT = l.addHeading (lf, l.benchmarkHeadingY, W, benchmarkKicker, benchmarkTitle, green);

    // The three table columns take 23 %, 41 % and the rest of W. For W = 676, a = 155 and b = 277,
    // so the columns start at 22, 175 and 452 and are 143, 265 and 232 wide.
    const auto a = (int) ((float) W * 0.23f);
    const auto b = (int) ((float) W * 0.41f);
    const int columnX[] = { 22, a + 20, a + b + 20 };

    auto headerHeight = 18;
    const juce::Colour headerColours[] = { juce::Colour (0xbfffffff), juce::Colour (0xff5cdbad), juce::Colour (0x8cffffff) };
    const int headerWidths[] = { a - 12, b - 12, W - a - b - 12 };

    for (size_t k = 0; k < 3; ++k)
        headerHeight = std::max (headerHeight, l.addText (comparisonHeaders[k], labelFont (lf, 9.0f), headerColours[k], columnX[k], yT + 5,
                                                          headerWidths[k], 18));

    // Every label of the band is as tall as the tallest, so that all three sit on one line.
    for (size_t k = 0; k < 3; ++k)
        l.texts[l.texts.size() - 3 + k].box.setHeight ((float) headerHeight);

    // The header band runs from x 14 to C - 14, starts 2 px below yT and is 6 px taller than its
    // labels.
    l.tableHeader = { 14, yT + 2, C - 28, headerHeight + 6 };

    auto y = l.tableHeader.getBottom() + 2;

    for (size_t r = 0; r < comparisonRows.size(); ++r)
    {
        const auto& row = comparisonRows[r];
        const auto first = l.texts.size();
        // Each row is at least 30 tall, or as tall as its tallest entry, with 4 px added between
        // rows.
        auto textHeight = 30;
        textHeight = std::max (textHeight, l.addText (row.capability, labelFont (lf, 8.6f), juce::Colour (0xebffffff), 22, y + 2, a - 14, 30));
        textHeight = std::max (textHeight, l.addText (row.ours, makeManualFont (lf, 9.6f, true), green.interpolatedWith (juce::Colours::white, 0.45f),
                                                      a + 20, y + 2, b - 14, 30));
        textHeight = std::max (textHeight, l.addText (row.theirs, makeManualFont (lf, 9.5f, false), juce::Colour (0xff94a3b8),
                                                      a + b + 20, y + 2, W - a - b - 14, 30));

        // The three entries of a row share its height and are centred in it.
        for (auto k = first; k < l.texts.size(); ++k)
            l.texts[k].box.setHeight ((float) textHeight);

        l.tableRows[r] = { 16, y, C - 32, textHeight + 4 };
        y += textHeight + 4;
    }

    // The table card starts at the heading's returned y and is at least 298 tall.
    l.table = { 12, yT, W, std::max (298, y + 4 - yT) };

    // The cards go in order: intro, advantages, table. The table's bottom is the page's full
    // height.
    l.cards.push_back (l.intro);
    l.cards.insert (l.cards.end(), l.advantages.begin(), l.advantages.end());
    l.cards.push_back (l.table);
    l.bottom = l.table.getBottom();
    return l;
}

// The draw function calls the layout again with the same lf and C, so the painted cards match the
// text boxes that drawPageTexts uses.
void drawAboutProductPage (juce::Graphics& g, const LookAndFeel& lf, int C)
{
    const auto l = layoutAboutProductPage (lf, C);
    const auto accentLight = accentLightFor (lf);

    drawManualCard (g, l.intro.toFloat(), orange, juce::Colour (0x22ff6b1a), juce::Colour (0x0a0f172a));

    for (const auto& r : l.advantages)
        drawManualCard (g, r.toFloat(), accentLight, juce::Colour (0x16ffffff), juce::Colour (0x07ffffff));

    drawManualCard (g, l.table.toFloat(), accentLight, juce::Colour (0x16ffffff), juce::Colour (0x08ffffff));
    g.setColour (juce::Colour (0x14ffffff));
    g.fillRoundedRectangle (l.tableHeader.toFloat(), 6.0f);
    g.setColour (juce::Colour (0x09ffffff));

    // Only the odd rows (1, 3, 5, and so on) get the faint fill, which stripes the table.
    for (size_t r = 1; r < l.tableRows.size(); r += 2)
        g.fillRect (l.tableRows[r]);

    drawPageTexts (g, l);
}

//==============================================================================
DeveloperLayout layoutAboutDeveloperPage (const LookAndFeel& lf, int C)
{
    using namespace PageTexts;
    DeveloperLayout l;
    const auto W = C - 24;
    const auto accentLight = accentLightFor (lf);
    // When wide (W of 600 or more), a 216 by 262 photo sits at x 30 with the text to its right.
    // When narrow, a 180 by 216 photo is centred, since (C - 204) / 2 + 12 equals (C - 180) / 2,
    // and the text starts below it at 258.
    l.wide = W >= 600;
    const auto pw = l.wide ? 216 : 180;
    const auto ph = l.wide ? 262 : 216;
    const auto px = l.wide ? 30 : (C - 204) / 2 + 12;
    l.photo = { px, 26, pw, ph };

    const auto tx = l.wide ? px + pw + 22 : 30;
    const auto ty = l.wide ? 26 : 258;
    const auto tw = l.wide ? C - tx - 30 : C - 60;

    // The roles, name and position lines stack with small gaps. The rule sits at ruleY, and the
    // biography starts 8 px below it.
    auto y = ty;
    y += l.addText (developerRoles, labelFont (lf, 9.2f), warmTitle, tx, y, tw, 14) + 2;
    y += l.addText (developerName, labelFont (lf, 18.0f), juce::Colours::white, tx, y, tw, 24) + 2;
    y += l.addText (developerPosition, labelFont (lf, 9.5f), lighter (accentLight, 0.2f), tx, y, tw, 15) + 5;
    l.ruleY = y;
    y += 8;
    y += l.addParagraph (lf, developerBiography, tx, y, tw, 10.6f, juce::Colour (0xffe2e8f0));
    l.textBlock = { tx, ty, tw, y - ty };

    // The header card is at least 322 tall when wide or 492 when narrow. It also clears the text
    // stack by 12 px and the photo by 18 px.
    l.headerCard = { 12, 8, W, std::max ({ l.wide ? 322 : 492, y + 12 - 8, l.photo.getBottom() + 18 - 8 }) };

    l.philosophyHeadingY = l.headerCard.getBottom() + 14;
    const auto yP = l.addHeading (lf, l.philosophyHeadingY, W, philosophyKicker, philosophyTitle, green);
    const auto threeColumns = W >= 620;
    // With 12 px margins and two 10 px gaps, three columns of (C - 44) / 3 span exactly W.
    const auto cw = threeColumns ? (C - 44) / 3 : W;

    // Three columns share one row height; stacked cards each take what they need.
    auto rowHeight = threeColumns ? 122 : 84;
    auto cy = yP;

    // In columns every card starts at yP. When stacked, each card starts 8 px below the previous
    // one. A card needs its title at top + 10, the text 4 px below it, and 10 px of padding.
    for (size_t i = 0; i < philosophy.size(); ++i)
    {
        const auto x = threeColumns ? 12 + (int) i * (cw + 10) : 12;
        const auto top = threeColumns ? yP : cy;
        const auto titleHeight = l.addText (philosophy[i].title, labelFont (lf, 9.6f), warmTitle, x + 11, top + 10, cw - 22, 16);
        const auto textY = top + 14 + titleHeight;
        const auto needed = textY + l.addParagraph (lf, philosophy[i].text, x + 11, textY, cw - 22, 10.2f, juce::Colour (0xffcbd5e1)) + 10 - top;
        l.philosophy[i] = { x, top, cw, std::max (threeColumns ? 122 : 84, needed) };
        rowHeight = std::max (rowHeight, needed);
        cy = l.philosophy[i].getBottom() + 8;
    }

    // All three columns then take the tallest card's height, so the row ends evenly.
    if (threeColumns)
        for (auto& card : l.philosophy)
            card.setHeight (rowHeight);

    // The footer starts 14 px below the column row, or 16 px below the last stacked card. Its two
    // lines are centred, and it is at least 58 tall.
    const auto yF = (threeColumns ? yP + rowHeight : l.philosophy[2].getBottom()) + (threeColumns ? 14 : 16);
    auto fy = yF + 10;
    fy += l.addText (footerLine1, labelFont (lf, 9.2f), lighter (green, 0.2f), 26, fy, C - 52, 18, juce::Justification::centred) + 2;
    fy += l.addText (footerLine2, makeManualFont (lf, 10.0f, false), juce::Colour (0xffcbd5e1), 26, fy, C - 52, 18, juce::Justification::centred);
    l.footer = { 12, yF, W, std::max (58, fy + 10 - yF) };

    l.cards.push_back (l.headerCard);
    l.cards.insert (l.cards.end(), l.philosophy.begin(), l.philosophy.end());
    l.cards.push_back (l.footer);
    l.bottom = l.footer.getBottom();
    return l;
}

void drawAboutDeveloperPage (juce::Graphics& g, const LookAndFeel& lf, int C, const juce::Image& photo)
{
    // The shadow and the sheen below use 26, the photo top the layout sets, as a literal. They
    // must move together with it.
    const auto l = layoutAboutDeveloperPage (lf, C);
    const auto accentLight = accentLightFor (lf);
    const auto p = l.photo.toFloat();

    drawManualCard (g, l.headerCard.toFloat(), orange, juce::Colour (0x1cffffff), juce::Colour (0x0a0f172a));

    TulmaraTheme::fillRadialGlow (g, p.getCentreX(), p.getCentreY(), 0.72f * p.getWidth(), accentLight, 0.24f);
    g.setColour (juce::Colour (0x8c000000));
    g.fillRoundedRectangle (p.getX() - 2.0f, 28.0f, p.getWidth() + 4.0f, p.getHeight() + 4.0f, 12.0f);

    // Without a photo, the frame is filled with plain slate.
    if (photo.isNull())
    {
        g.setColour (juce::Colour (0xff1e293b));
        g.fillRoundedRectangle (p, 11.0f);
    }
    else
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (p, 11.0f);
        g.reduceClipRegion (clip);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        // Scaled to cover the frame, the excess cropped evenly.
        const auto s = std::max (p.getWidth() / (float) photo.getWidth(), p.getHeight() / (float) photo.getHeight());
        // Example: a 216 by 262 frame and an 848 by 1024 photo give s = max(0.2547, 0.2559) =
        // 0.2559. The scaled width is about 217, so x starts about 0.5 px left of the frame.
        const auto x = p.getX() + (p.getWidth() - (float) photo.getWidth() * s) / 2.0f;
        const auto y = 26.0f + (p.getHeight() - (float) photo.getHeight() * s) / 2.0f;
        g.drawImageTransformed (photo, juce::AffineTransform::scale (s).translated (x, y));

        // A white sheen fades to nothing over the top 36 px of the photo.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x29ffffff), 0.0f, 26.0f, juce::Colour (0x00ffffff), 0.0f, 62.0f, false));
        g.fillRect (p.getX(), 26.0f, p.getWidth(), 36.0f);
    }

    g.setColour (juce::Colour (0xd9ff7a29));
    g.drawRoundedRectangle (p, 11.0f, 1.8f);
    g.setColour (juce::Colour (0x52ffffff));
    g.drawRoundedRectangle (p.getX() + 1.5f, 27.5f, p.getWidth() - 3.0f, p.getHeight() - 3.0f, 10.0f, 0.8f);

    // The rule is drawn only when the text column has width, which narrow C can take to zero or
    // below.
    if (l.textBlock.getWidth() > 0)
    {
        g.setColour (juce::Colour (0x1fffffff));
        g.fillRect (l.textBlock.getX(), l.ruleY, l.textBlock.getWidth(), 1);
    }

    for (const auto& card : l.philosophy)
        drawManualCard (g, card.toFloat(), accentLight, juce::Colour (0x16ffffff), juce::Colour (0x07ffffff));

    drawManualCard (g, l.footer.toFloat(), green, juce::Colour (0x1610b981), juce::Colour (0x060f172a));
    drawPageTexts (g, l);
}

//==============================================================================
juce::Image drawDeveloperPortrait (int scaleDown)
{
    // The image is built in 848 by 1024 design units scaled by 1 / scaleDown, and values below 1
    // count as 1. For example, scaleDown = 4 gives a 212 by 256 image.
    const auto k = 1.0f / (float) std::max (1, scaleDown);
    const auto w = (int) (848.0f * k), h = (int) (1024.0f * k);
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (k));

    // A studio at dusk behind an abstract figure: no likeness of anyone.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b1030), 0.0f, 0.0f, juce::Colour (0xff0a1420), 0.0f, 1024.0f, false));
    g.fillRect (0.0f, 0.0f, 848.0f, 1024.0f);

    // Seven rings around (424, 360) have radii from 120 to 540 in steps of 70. Their alpha falls
    // from 0.10 by 0.012 each, down to 0.028.
    for (int i = 0; i < 7; ++i)
    {
        const auto r = 120.0f + 70.0f * (float) i;
        g.setColour (juce::Colour (0xffff7a29).withAlpha (0.10f - 0.012f * (float) i));
        g.drawEllipse (424.0f - r, 360.0f - r, 2.0f * r, 2.0f * r, 10.0f);
    }

    TulmaraTheme::fillRadialGlow (g, 424.0f, 380.0f, 420.0f, juce::Colour (0xff34d399), 0.35f);

    // The shoulders, neck and head are symmetric about x 424: 90 and 758 are 334 px either side of
    // it, and the head ellipse is centred there too.
    juce::Path shoulders;
    shoulders.startNewSubPath (90.0f, 1024.0f);
    shoulders.cubicTo (110.0f, 760.0f, 250.0f, 650.0f, 424.0f, 640.0f);
    shoulders.cubicTo (598.0f, 650.0f, 738.0f, 760.0f, 758.0f, 1024.0f);
    shoulders.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a5d80), 424.0f, 640.0f, juce::Colour (0xff1c2536), 424.0f, 1024.0f, false));
    g.fillPath (shoulders);

    g.setColour (juce::Colour (0xff3a4763));
    g.fillRoundedRectangle (374.0f, 560.0f, 100.0f, 110.0f, 30.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7a8aa8), 330.0f, 260.0f, juce::Colour (0xff36435e), 520.0f, 600.0f, false));
    g.fillEllipse (300.0f, 250.0f, 248.0f, 330.0f);

    // Headphones, the one thing everyone at the studio recognises him by.
    g.setColour (juce::Colour (0xffff7a29));
    juce::Path band;
    // The arc spans ±1.45 rad about the top of the head. The two ear cups at 262 and 538 are
    // centred 138 px either side of x 424.
    band.addCentredArc (424.0f, 420.0f, 150.0f, 185.0f, 0.0f, -1.45f, 1.45f, true);
    g.strokePath (band, juce::PathStrokeType (18.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillRoundedRectangle (262.0f, 380.0f, 48.0f, 110.0f, 20.0f);
    g.fillRoundedRectangle (538.0f, 380.0f, 48.0f, 110.0f, 20.0f);

    g.setColour (juce::Colour (0x33ffffff));
    g.drawLine (0.0f, 900.0f, 848.0f, 860.0f, 3.0f);
    return image;
}
} // namespace ManualPages
