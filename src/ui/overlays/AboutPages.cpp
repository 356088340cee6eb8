#include "ui/overlays/ManualPages.h"

#include "ui/overlays/PageTexts.h"
#include "ui/theme/HardwareLookAndFeel.h"

namespace ManualPages
{
namespace
{
    const juce::Colour orange { 0xffff7a29 };
    const juce::Colour green { 0xff34d399 };
    const juce::Colour warmTitle { 0xffff9453 };
} // namespace

ProductLayout layoutAboutProductPage (int C)
{
    ProductLayout l;
    const auto W = C - 24;
    l.wide = W >= 640;
    l.intro = { 12, 8, W, 116 };
    const auto cw = l.wide ? (W - 10) / 2 : W;

    for (int i = 0; i < 6; ++i)
        l.advantages[(size_t) i] = l.wide ? juce::Rectangle<int> (i % 2 == 0 ? 12 : cw + 22, 178 + 134 * (i / 2), cw, 126)
                                          : juce::Rectangle<int> (12, 178 + 114 * i, cw, 106);

    l.benchmarkHeadingY = 178 + (l.wide ? 416 : 698);
    l.table = { 12, l.benchmarkHeadingY + 42, W, 298 };
    l.bottom = l.table.getBottom();
    return l;
}

void drawAboutProductPage (juce::Graphics& g, const LookAndFeel& lf, int C, juce::Colour accentLight)
{
    using namespace PageTexts;
    const auto l = layoutAboutProductPage (C);
    const auto W = C - 24;

    drawManualCard (g, l.intro.toFloat(), orange, juce::Colour (0x22ff6b1a), juce::Colour (0x0a0f172a));
    g.setColour (warmTitle);
    g.setFont (labelFont (lf, 12.2f));
    g.drawText (introTitle, juce::Rectangle<float> (26.0f, 18.0f, (float) C - 52.0f, 18.0f), juce::Justification::centredLeft, true);
    drawManualParagraph (g, lf, introText, 26, 40, C - 52, 10.8f, juce::Colour (0xfff1f5f9));

    drawManualHeading (g, lf, 136, W, advantageKicker, advantageTitle, accentLight);

    for (size_t i = 0; i < advantages.size(); ++i)
    {
        const auto r = l.advantages[i];
        drawManualCard (g, r.toFloat(), accentLight, juce::Colour (0x16ffffff), juce::Colour (0x07ffffff));
        g.setColour (juce::Colour (0xff55daaa));
        g.setFont (labelFont (lf, 9.4f));
        g.drawText (advantages[i].title, juce::Rectangle<float> ((float) r.getX() + 11.0f, (float) r.getY() + 8.0f, (float) r.getWidth() - 22.0f, 16.0f),
                    juce::Justification::centredLeft, true);
        drawManualParagraph (g, lf, advantages[i].text, r.getX() + 11, r.getY() + 27, r.getWidth() - 22, 10.2f, juce::Colour (0xffd6deea));
    }

    drawManualHeading (g, lf, l.benchmarkHeadingY, W, benchmarkKicker, benchmarkTitle, green);

    const auto yT = l.table.getY();
    drawManualCard (g, l.table.toFloat(), accentLight, juce::Colour (0x16ffffff), juce::Colour (0x08ffffff));

    const auto a = (int) ((float) W * 0.23f);
    const auto b = (int) ((float) W * 0.41f);

    g.setColour (juce::Colour (0x14ffffff));
    g.fillRoundedRectangle (14.0f, (float) yT + 2.0f, (float) C - 28.0f, 24.0f, 6.0f);
    g.setFont (labelFont (lf, 9.0f));
    const juce::Colour headerColours[] = { juce::Colour (0xbfffffff), juce::Colour (0xff5cdbad), juce::Colour (0x8cffffff) };
    const int headerX[] = { 22, a + 20, a + b + 20 };
    const int headerW[] = { a - 12, b - 12, W - a - b - 12 };

    for (int k = 0; k < 3; ++k)
    {
        g.setColour (headerColours[k]);
        g.drawText (comparisonHeaders[(size_t) k], juce::Rectangle<float> ((float) headerX[k], (float) yT + 5.0f, (float) headerW[k], 18.0f),
                    juce::Justification::centredLeft, true);
    }

    for (int r = 0; r < (int) comparisonRows.size(); ++r)
    {
        const auto y = yT + 28 + 34 * r;
        const auto& row = comparisonRows[(size_t) r];

        if (r % 2 == 1)
        {
            g.setColour (juce::Colour (0x09ffffff));
            g.fillRect (16, y, C - 32, 34);
        }

        g.setColour (juce::Colour (0xebffffff));
        g.setFont (labelFont (lf, 8.6f));
        g.drawText (row.capability, juce::Rectangle<float> (22.0f, (float) y + 2.0f, (float) a - 14.0f, 30.0f), juce::Justification::centredLeft, true);

        g.setColour (green.interpolatedWith (juce::Colours::white, 0.45f));
        g.setFont (makeManualFont (lf, 9.6f, true));
        g.drawFittedText (row.ours, a + 20, y + 2, b - 14, 30, juce::Justification::centredLeft, 2);

        g.setColour (juce::Colour (0xff94a3b8));
        g.setFont (makeManualFont (lf, 9.5f, false));
        g.drawFittedText (row.theirs, a + b + 20, y + 2, W - a - b - 14, 30, juce::Justification::centredLeft, 2);
    }
}

//==============================================================================
DeveloperLayout layoutAboutDeveloperPage (int C)
{
    DeveloperLayout l;
    const auto W = C - 24;
    l.wide = W >= 600;
    const auto pw = l.wide ? 216 : 180;
    const auto ph = l.wide ? 262 : 216;
    const auto hc = l.wide ? 322 : 492;
    const auto px = l.wide ? 30 : (C - 204) / 2 + 12;

    l.headerCard = { 12, 8, W, hc };
    l.photo = { px, 26, pw, ph };
    l.textBlock = l.wide ? juce::Rectangle<int> (px + pw + 22, 26, C - (px + pw + 22) - 30, hc - 26)
                         : juce::Rectangle<int> (30, 258, C - 60, hc - 258);

    l.philosophyHeadingY = hc + 22;
    const auto yP = l.philosophyHeadingY + 42;
    const auto threeColumns = W >= 620;
    const auto cw = threeColumns ? (C - 44) / 3 : W;

    for (int i = 0; i < 3; ++i)
        l.philosophy[(size_t) i] = threeColumns ? juce::Rectangle<int> (12 + i * (cw + 10), yP, cw, 122)
                                                : juce::Rectangle<int> (12, yP + 92 * i, cw, 84);

    l.footer = { 12, yP + (threeColumns ? 136 : 284), W, 58 };
    l.bottom = l.footer.getBottom();
    return l;
}

void drawAboutDeveloperPage (juce::Graphics& g, const LookAndFeel& lf, int C, juce::Colour accentLight, const juce::Image& photo)
{
    using namespace PageTexts;
    const auto l = layoutAboutDeveloperPage (C);
    const auto W = C - 24;
    const auto p = l.photo.toFloat();

    drawManualCard (g, l.headerCard.toFloat(), orange, juce::Colour (0x1cffffff), juce::Colour (0x0a0f172a));

    TulmaraTheme::fillRadialGlow (g, p.getCentreX(), p.getCentreY(), 0.72f * p.getWidth(), accentLight, 0.24f);
    g.setColour (juce::Colour (0x8c000000));
    g.fillRoundedRectangle (p.getX() - 2.0f, 28.0f, p.getWidth() + 4.0f, p.getHeight() + 4.0f, 12.0f);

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
        const auto x = p.getX() + (p.getWidth() - (float) photo.getWidth() * s) / 2.0f;
        const auto y = 26.0f + (p.getHeight() - (float) photo.getHeight() * s) / 2.0f;
        g.drawImageTransformed (photo, juce::AffineTransform::scale (s).translated (x, y));

        g.setGradientFill (juce::ColourGradient (juce::Colour (0x29ffffff), 0.0f, 26.0f, juce::Colour (0x00ffffff), 0.0f, 62.0f, false));
        g.fillRect (p.getX(), 26.0f, p.getWidth(), 36.0f);
    }

    g.setColour (juce::Colour (0xd9ff7a29));
    g.drawRoundedRectangle (p, 11.0f, 1.8f);
    g.setColour (juce::Colour (0x52ffffff));
    g.drawRoundedRectangle (p.getX() + 1.5f, 27.5f, p.getWidth() - 3.0f, p.getHeight() - 3.0f, 10.0f, 0.8f);

    const auto tx = (float) l.textBlock.getX();
    const auto ty = (float) l.textBlock.getY();
    const auto tw = (float) l.textBlock.getWidth();

    g.setColour (warmTitle);
    g.setFont (labelFont (lf, 9.2f));
    g.drawText (developerRoles, juce::Rectangle<float> (tx, ty, tw, 14.0f), juce::Justification::centredLeft, true);
    g.setColour (juce::Colours::white);
    g.setFont (labelFont (lf, 18.0f));
    g.drawText (developerName, juce::Rectangle<float> (tx, ty + 16.0f, tw, 24.0f), juce::Justification::centredLeft, true);
    g.setColour (lighter (accentLight, 0.2f));
    g.setFont (labelFont (lf, 9.5f));
    g.drawText (developerPosition, juce::Rectangle<float> (tx, ty + 42.0f, tw, 15.0f), juce::Justification::centredLeft, true);

    if (tw > 0.0f)
    {
        g.setColour (juce::Colour (0x1fffffff));
        g.fillRect (tx, ty + 62.0f, tw, 1.0f);
    }

    drawManualParagraph (g, lf, developerBiography, (int) tx, (int) ty + 70, (int) tw, 10.6f, juce::Colour (0xffe2e8f0));

    drawManualHeading (g, lf, l.philosophyHeadingY, W, philosophyKicker, philosophyTitle, green);

    for (size_t i = 0; i < philosophy.size(); ++i)
    {
        const auto r = l.philosophy[i];
        drawManualCard (g, r.toFloat(), accentLight, juce::Colour (0x16ffffff), juce::Colour (0x07ffffff));
        g.setColour (warmTitle);
        g.setFont (labelFont (lf, 9.6f));
        g.drawText (philosophy[i].title, juce::Rectangle<float> ((float) r.getX() + 11.0f, (float) r.getY() + 10.0f, (float) r.getWidth() - 22.0f, 16.0f),
                    juce::Justification::centredLeft, true);
        drawManualParagraph (g, lf, philosophy[i].text, r.getX() + 11, r.getY() + 30, r.getWidth() - 22, 10.2f, juce::Colour (0xffcbd5e1));
    }

    const auto yF = (float) l.footer.getY();
    drawManualCard (g, l.footer.toFloat(), green, juce::Colour (0x1610b981), juce::Colour (0x060f172a));
    g.setColour (lighter (green, 0.2f));
    g.setFont (labelFont (lf, 9.2f));
    g.drawText (footerLine1, juce::Rectangle<float> (26.0f, yF + 10.0f, (float) C - 52.0f, 18.0f), juce::Justification::centred, true);
    g.setColour (juce::Colour (0xffcbd5e1));
    g.setFont (makeManualFont (lf, 10.0f, false));
    g.drawText (footerLine2, juce::Rectangle<float> (26.0f, yF + 30.0f, (float) C - 52.0f, 18.0f), juce::Justification::centred, true);
}

//==============================================================================
juce::Image drawDeveloperPortrait (int scaleDown)
{
    const auto k = 1.0f / (float) std::max (1, scaleDown);
    const auto w = (int) (848.0f * k), h = (int) (1024.0f * k);
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (k));

    // A studio at dusk behind an abstract figure: no likeness of anyone.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b1030), 0.0f, 0.0f, juce::Colour (0xff0a1420), 0.0f, 1024.0f, false));
    g.fillRect (0.0f, 0.0f, 848.0f, 1024.0f);

    for (int i = 0; i < 7; ++i)
    {
        const auto r = 120.0f + 70.0f * (float) i;
        g.setColour (juce::Colour (0xffff7a29).withAlpha (0.10f - 0.012f * (float) i));
        g.drawEllipse (424.0f - r, 360.0f - r, 2.0f * r, 2.0f * r, 10.0f);
    }

    TulmaraTheme::fillRadialGlow (g, 424.0f, 380.0f, 420.0f, juce::Colour (0xff34d399), 0.35f);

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
    band.addCentredArc (424.0f, 420.0f, 150.0f, 185.0f, 0.0f, -1.45f, 1.45f, true);
    g.strokePath (band, juce::PathStrokeType (18.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillRoundedRectangle (262.0f, 380.0f, 48.0f, 110.0f, 20.0f);
    g.fillRoundedRectangle (538.0f, 380.0f, 48.0f, 110.0f, 20.0f);

    g.setColour (juce::Colour (0x33ffffff));
    g.drawLine (0.0f, 900.0f, 848.0f, 860.0f, 3.0f);
    return image;
}
} // namespace ManualPages
