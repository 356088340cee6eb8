/*
 * Shared drawing helpers for the manual pages: colour lightening, fonts scaled by the look and
 * feel's font scale, the rounded card, and text that is measured and drawn through
 * juce::TextLayout. PageLayout::addText lays a text out once at its width, gives its box the
 * measured height, and keeps the lines together with the inputs they came from. drawPageText
 * reuses those lines only while keptLines finds every input unchanged; otherwise it lays the text
 * out again. addParagraph and addHeading are built on addText, and drawPageTexts paints the
 * heading bars and rules first and then the texts, in the order they were added.
 */
#include "ui/overlays/ManualPages.h"

#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/TextTrace.h"

#include <cmath>

namespace ManualPages
{
juce::Colour lighter (juce::Colour c, float f) noexcept
{
    // Each channel moves the fraction f of its distance to 255. For example, v = 100 with f = 0.2
    // gives 255 - 0.8 x 155 = 131. The alpha is kept as it is.
    const auto ch = [f] (juce::uint8 v) { return (juce::uint8) (255.0f - (1.0f - f) * (255.0f - (float) v)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

juce::Colour accentLightFor (const LookAndFeel& lf)
{
    // The glow's saturation is raised by 5%, and then each channel is moved about a tenth of the
    // way towards 255.
    return lighter (lf.glowColor.withMultipliedSaturation (1.05f), 1.0f - 0.89285713f);
}

juce::Font makeManualFont (const LookAndFeel& lf, float height, bool bold)
{
    auto font = TulmaraTheme::getUiFont (lf.fontIndex, height * lf.fontScale, bold);
    // Whatever horizontal scale and kerning the UI font comes with, the manual's text is held to a
    // scale between 0.92 and 1.04 and to at most 0.03 extra kerning.
    font.setHorizontalScale (juce::jlimit (0.92f, 1.04f, font.getHorizontalScale()));
    font.setExtraKerningFactor (std::min (0.03f, font.getExtraKerningFactor()));
    return font;
}

juce::Font labelFont (const LookAndFeel& lf, float n)
{
    return TulmaraTheme::getUiFont (lf.fontIndex, n * lf.fontScale, true);
}

void drawManualCard (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour outline, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, 9.0f);
    g.setColour (outline.withAlpha ((juce::uint8) 0x52));
    g.drawRoundedRectangle (r, 9.0f, 1.0f);
}

juce::TextLayout layoutPageText (const PageText& t)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setJustification (t.justification);
    attributed.setLineSpacing (t.lineSpacing);
    attributed.append (t.text, t.font, t.colour);

    juce::TextLayout layout;
    // The very large height keeps the layout from cutting off lines, so getHeight is the full
    // height of the text. The width of at least 1 still lays out a box of zero width.
    layout.createLayout (attributed, std::max (1.0f, t.box.getWidth()), 10000000.0f);
    return layout;
}

const juce::TextLayout* keptLines (const PageText& t)
{
    const auto* kept = t.lines.get();

    // The lines depend on the box's width only: it may have moved or grown taller since.
    if (kept != nullptr && kept->text == t.text && kept->font == t.font && kept->colour == t.colour
        && kept->width == std::max (1.0f, t.box.getWidth()) && kept->justification == t.justification && kept->lineSpacing == t.lineSpacing)
        return &kept->layout;

    return nullptr;
}

void drawPageText (juce::Graphics& g, const PageText& t)
{
    const TulmaraTheme::TextTrace::Run run (g, t.text, t.box);

    if (const auto* kept = keptLines (t))
        kept->draw (g, t.box);
    else
        layoutPageText (t).draw (g, t.box);
}

PageText fitPageText (const LookAndFeel& lf, const juce::String& text, juce::Rectangle<int> box, float baseSize, float minHeight,
                      juce::Colour colour, juce::Justification justification)
{
    PageText t { text, {}, colour, box.toFloat(), justification, 0.0f, {} };

    // Sizes are tried from baseSize x font scale downwards in steps of 0.25, never below
    // minHeight, so the loop ends at minHeight at the latest. For example, base 12 at scale 1 with
    // minHeight 9 tries 12, 11.75 and so on down to 9, at most 13 layouts.
    for (auto size = std::max (minHeight, baseSize * lf.fontScale);; size = std::max (minHeight, size - 0.25f))
    {
        t.font = TulmaraTheme::getUiFont (lf.fontIndex, size, true);
        const auto layout = layoutPageText (t);
        auto widest = 0.0f;

        // The widest line is tested as well as the height, because the height alone does not show
        // a line that is wider than the box.
        for (const auto& line : layout)
            widest = std::max (widest, line.getLineBoundsX().getLength());

        if (size <= minHeight || (layout.getHeight() <= t.box.getHeight() && widest <= t.box.getWidth()))
            return t;
    }
}

int PageLayout::addText (const juce::String& text, juce::Font font, juce::Colour colour, int x, int y, int width, int minHeight,
                         juce::Justification justification, float lineSpacing)
{
    // The box starts with a height of 0 and a width of at least 1; its height is set once the text
    // has been measured.
    PageText t { text, font, colour, { (float) x, (float) y, (float) std::max (1, width), 0.0f }, justification, lineSpacing, {} };
    auto lines = std::make_shared<PageText::Lines>();
    lines->layout = layoutPageText (t);
    lines->text = t.text;
    lines->font = t.font;
    lines->colour = t.colour;
    lines->width = std::max (1.0f, t.box.getWidth());
    lines->justification = t.justification;
    lines->lineSpacing = t.lineSpacing;

    // The height is rounded up and is at least minHeight. Callers add it to their y, so everything
    // laid out after this text moves down with it.
    const auto height = std::max (minHeight, (int) std::ceil (lines->layout.getHeight()));
    t.box.setHeight ((float) height);
    t.lines = std::move (lines);
    texts.push_back (std::move (t));
    return height;
}

int PageLayout::addParagraph (const LookAndFeel& lf, const juce::String& text, int x, int y, int width, float fontHeight, juce::Colour colour)
{
    // A paragraph is at least 40 wide, has no minimum height, sits top-left, and has 0.32 x its
    // font height of extra line spacing (about 3.4 at 10.6).
    return addText (text, makeManualFont (lf, fontHeight, false), colour, x, y, std::max (40, width), 0,
                    juce::Justification::topLeft, 0.32f * fontHeight);
}

int PageLayout::addHeading (const LookAndFeel& lf, int y, int width, const juce::String& kicker, const juce::String& title, juce::Colour accent)
{
    const auto kickerHeight = addText (kicker.toUpperCase(), labelFont (lf, 9.2f), lighter (accent, 1.0f / 6.0f), 22, y, width - 10, 12);
    // The title starts right under the kicker's measured height. With a 12-high kicker and an
    // 18-high title, ruleY is y + 34 and the content starts at y + 42.
    const auto titleHeight = addText (title.toUpperCase(), labelFont (lf, 13.0f), juce::Colour (0xf5ffffff), 22, y + kickerHeight, width - 10, 18);
    const auto ruleY = y + kickerHeight + titleHeight + 4;
    headings.push_back ({ y, ruleY, width, accent });
    return ruleY + 8;
}

void drawPageTexts (juce::Graphics& g, const PageLayout& page)
{
    for (const auto& h : page.headings)
    {
        g.setColour (h.accent);
        g.fillRoundedRectangle (12.0f, (float) h.y + 2.0f, 3.5f, 18.0f, 2.0f);

        // A heading with a width below 1 gets its accent bar but no rule.
        if (h.width >= 1)
        {
            g.setColour (juce::Colour (0x1affffff));
            g.fillRect (12, h.ruleY, h.width, 1);
        }
    }

    for (const auto& t : page.texts)
        drawPageText (g, t);
}
} // namespace ManualPages
