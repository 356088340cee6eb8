#include "ui/overlays/ManualPages.h"

#include "ui/theme/HardwareLookAndFeel.h"

#include <cmath>

namespace ManualPages
{
juce::Colour lighter (juce::Colour c, float f) noexcept
{
    const auto ch = [f] (juce::uint8 v) { return (juce::uint8) (255.0f - (1.0f - f) * (255.0f - (float) v)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

juce::Font makeManualFont (const LookAndFeel& lf, float height, bool bold)
{
    auto font = TulmaraTheme::getUiFont (lf.fontIndex, height * lf.fontScale, bold);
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

int drawManualParagraph (juce::Graphics& g, const LookAndFeel& lf, const juce::String& text, int x, int y, int width,
                         float fontHeight, juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setLineSpacing (0.32f * fontHeight);
    attributed.append (text, makeManualFont (lf, fontHeight, false), colour);

    juce::TextLayout layout;
    layout.createLayout (attributed, (float) std::max (40, width), 10000000.0f);
    layout.draw (g, juce::Rectangle<float> ((float) x, (float) y, (float) width, layout.getHeight() + 4.0f));
    return (int) std::ceil (layout.getHeight());
}

int drawManualHeading (juce::Graphics& g, const LookAndFeel& lf, int y, int width, const juce::String& kicker,
                       const juce::String& title, juce::Colour accent)
{
    const auto fy = (float) y;
    g.setColour (accent);
    g.fillRoundedRectangle (12.0f, fy + 2.0f, 3.5f, 18.0f, 2.0f);

    g.setColour (lighter (accent, 1.0f / 6.0f));
    g.setFont (labelFont (lf, 9.2f));
    g.drawText (kicker.toUpperCase(), juce::Rectangle<float> (22.0f, fy, (float) width - 10.0f, 12.0f), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xf5ffffff));
    g.setFont (labelFont (lf, 13.0f));
    g.drawText (title.toUpperCase(), juce::Rectangle<float> (22.0f, fy + 12.0f, (float) width - 10.0f, 18.0f), juce::Justification::centredLeft, true);

    if (width >= 1)
    {
        g.setColour (juce::Colour (0x1affffff));
        g.fillRect (12, y + 34, width, 1);
    }

    return y + 42;
}
} // namespace ManualPages
