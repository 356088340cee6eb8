/*
 * Sizes, places and paints the hover help bubble. popoverSizeFor picks the width and height from
 * the title, body, font scale and window. placePopover puts the bubble above or below the pointer
 * inside the window and sets the arrow. paint draws the panel, arrow, title and body. The body is
 * laid out by layoutPopoverBody both when measuring and when painting, so the painted lines fill
 * the measured height.
 */
#include "ui/overlays/FloatingInfoPopover.h"

#include "ui/theme/FontTable.h"
#include "ui/theme/HardwareLookAndFeel.h"
#include "ui/theme/TextTrace.h"
#include "ui/theme/TextWrap.h"

#include <cmath>

namespace
{
    // At fs = 1, the title is (0.45 + 0.7) × 10 = 11.5 px and the body is 1.12 × 9.4 ≈ 10.53 px.
    float titleFontHeight (float fs) noexcept { return juce::jlimit (10.0f, 22.0f, (0.45f * fs + 0.7f) * 10.0f); }
    float bodyFontHeight (float fs) noexcept { return juce::jlimit (9.4f, 19.5f, (0.42f * fs + 0.7f) * 9.4f); }

    // Nearest integer with ties to even, as the bubble rounds its text boxes.
    int nearestEven (float v) noexcept { return (int) std::nearbyint (v); }

    juce::Rectangle<int> roundedBox (float x, float y, float w, float h) noexcept
    {
        return { nearestEven (x), nearestEven (y), nearestEven (w), nearestEven (h) };
    }

    // The text line of a bubble: 11 px inside the panel, which is 3 px inside the bubble.
    constexpr int textMargins = 28;

    // The 6 px bubble inset plus 22 px of panel padding make textMargins. A 300 px bubble gives a
    // 272 px line.
    float textLineWidth (int bubbleWidth) noexcept { return (float) nearestEven (std::max (0.0f, (float) bubbleWidth - 6.0f - 22.0f)); }

    constexpr float smallestBodyFont = TulmaraTheme::HardwareLookAndFeel::smallestReadable;
} // namespace

FloatingInfoPopover::FloatingInfoPopover()
{
    // Clicks pass through to the controls beneath, and the bubble starts hidden.
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    setVisible (false);
}

FloatingInfoPopover::~FloatingInfoPopover() = default;

void FloatingInfoPopover::hideAndClear()
{
    if (isVisible())
        setVisible (false);

    // With both texts cleared, paint draws nothing even if the bubble is shown again before new
    // text arrives.
    title = {};
    body = {};
}

void FloatingInfoPopover::paint (juce::Graphics& g)
{
    if (title.isEmpty() && body.isEmpty())
        return;

    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    const auto accent = lf.isLive ? lf.glowColor : juce::Colour (0xff6b7280);
    const auto isLight = lf.getCurrentTheme().isLight;

    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto availW = std::max (0.0f, W - 6.0f);
    const auto availH = std::max (0.0f, H - 6.0f);
    // The arrow depth is a, at most 7. Below the pointer, the panel moves down by a so the arrow
    // points up. For H = 100: h = 87, and above the pointer the panel spans 3 to 90 while the
    // arrow reaches 96; below, the panel spans 10 to 97 and the arrow reaches 4.
    const auto a = std::min (7.0f, availH);
    const auto t = isAboveCursor ? 3.0f : 3.0f + a;
    const auto h = availH - a;

    juce::Path panel;
    panel.addRoundedRectangle (3.0f, t, availW, h, 7.0f);

    const auto ax = (float) arrowX;
    const auto y0 = isAboveCursor ? t + h - 1.0f : t + 1.0f;
    const auto y1 = isAboveCursor ? t + h + 6.0f : t - 6.0f;
    juce::Path arrow;
    arrow.addTriangle (ax - 6.0f, y0, ax + 6.0f, y0, ax, y1);

    // The two shadow layers are drawn first, so the panel covers them.
    g.setColour (juce::Colour (0x6b000000));
    g.fillRoundedRectangle (1.5f, t + 1.5f, std::max (0.0f, availW + 3.0f), std::max (0.0f, h + 3.0f), 8.5f);
    g.setColour (juce::Colour (0x3d000000));
    g.fillRoundedRectangle (0.0f, t + 2.5f, std::max (0.0f, availW + 6.0f), std::max (0.0f, h + 6.0f), 10.0f);

    const auto top = juce::Colour (isLight ? 0xfa191d26 : 0xf811141c);
    const auto bottom = juce::Colour (isLight ? 0xfa11141c : 0xf80a0c12);
    g.setGradientFill (juce::ColourGradient (top, 3.0f, t, bottom, 3.0f, t + h, false));
    g.fillPath (panel);
    g.fillPath (arrow);

    g.setColour (accent.withAlpha ((juce::uint8) (lf.isLive ? 0xb8 : 0x59)));
    g.strokePath (panel, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto fs = lf.fontScale;
    const auto tf = titleFontHeight (fs);
    // The title row is 1.38 × the title font, capped so that the panel keeps 14 px of padding.
    const auto r = std::min (std::max (0.0f, h - 14.0f), 1.38f * tf);
    const auto tw = std::max (0.0f, availW - 22.0f);

    g.setColour (lf.isLive ? accent.interpolatedWith (juce::Colours::white, 0.35f) : juce::Colour (0xffcbd5e1));
    TulmaraTheme::drawFittedThemeText (g, title, roundedBox (14.0f, t + 7.0f, tw, r), tf / std::max (1.0f, fs),
                                       juce::Justification::centredLeft, lf);

    // The body as the dispatch measured it, line by line: never a word split, never squeezed.
    const auto box = roundedBox (14.0f, t + 7.0f + r + 2.0f, tw, std::max (0.0f, h - 14.0f) - r);
    // The body is laid out again with the bubble's own width, scale and font, as the dispatch
    // measured it. Each line's baseline is one font height below the previous one.
    const auto laidOut = layoutPopoverBody (body, getWidth(), fs, lf.fontIndex);
    juce::GlyphArrangement glyphs;

    for (int i = 0; i < laidOut.lines.size(); ++i)
        glyphs.addLineOfText (laidOut.font, laidOut.lines[i], (float) box.getX(),
                              (float) box.getY() + laidOut.font.getAscent() + (float) i * laidOut.font.getHeight());

    g.setColour (juce::Colour (0xffe5e7eb));
    const TulmaraTheme::TextTrace::Run run (g, body, box.toFloat());
    glyphs.draw (g);
}

//==============================================================================
juce::Point<int> popoverSize (float s, int bodyHeight, int windowWidth, int windowHeight) noexcept
{
    // At s = 1, the preferred width is 266, kept within 240 to 560 and the window minus 24. The
    // title row is ceil(1.45 × 11.5) = 17, so a body of 40 gives 17 + 50 + 23 = 90, capped at the
    // window height minus 24.
    const auto pref = juce::roundToInt ((0.28 * s + 0.72) * 266.0);
    const auto limit = std::min (560, std::max (240, windowWidth - 24));
    const auto w = limit < pref ? limit : std::max (266, pref);

    const auto ts = (0.45 * s + 0.7) * 10.0;
    const auto tr = ts > 22.0 ? 32 : (ts < 10.0 ? 15 : (int) std::ceil (1.45 * ts));

    const auto h = std::min (tr + std::max (28, bodyHeight + 10) + 23, windowHeight - 24);
    return { w, h };
}

PopoverPlacement placePopover (juce::Point<int> mouse, int w, int h, int windowWidth, int windowHeight) noexcept
{
    PopoverPlacement p;
    // The bubble goes above only if it fits 12 px above the pointer with 8 px to spare at the top.
    // For example, mouse.y = 50 and h = 90 put it below, at y 68.
    p.isAboveCursor = mouse.y - h - 12 >= 8;

    auto y = p.isAboveCursor ? mouse.y - h - 10 : mouse.y + 18;
    y = std::max (8, std::min (y, windowHeight - h - 8));

    auto x = mouse.x - w / 2;
    x = std::max (10, std::min (x, windowWidth - w - 10));

    // The arrow stays 18 px in from either end of the bubble. For example, mouse.x = 20 and w =
    // 266 clamp x to 10 and the arrow to 18.
    p.arrowX = std::max (18, std::min (mouse.x - x, w - 18));

    if (w - 18 < 18)
        p.arrowX = w - 18;

    p.bounds = { x, y, w, h };
    return p;
}

float PopoverBody::widestLine() const
{
    auto widest = 0.0f;

    for (const auto& line : lines)
        widest = std::max (widest, font.getStringWidthFloat (line));

    return widest;
}

PopoverBody layoutPopoverBody (const juce::String& body, int bubbleWidth, float fontScale, int fontIndex)
{
    PopoverBody b;
    b.lineWidth = textLineWidth (bubbleWidth);

    // The body font, or the largest half-pixel size under it that holds the widest piece.
    auto size = bodyFontHeight (fontScale);
    b.font = TulmaraTheme::getUiFont (fontIndex, size, false);

    // The font shrinks until the widest unbreakable piece fits or the smallest size is reached.
    // The first step snaps to a half pixel and then drops 0.5 at a time: 10.53 goes to 10.0, then
    // 9.5.
    while (size > smallestBodyFont && TulmaraTheme::TextWrap::widestPiece (body, b.font) > b.lineWidth)
    {
        size = std::max (smallestBodyFont, std::floor (size * 2.0f - 0.5f) / 2.0f);
        b.font = TulmaraTheme::getUiFont (fontIndex, size, false);
    }

    b.lines = TulmaraTheme::TextWrap::breakLines (body, b.font, b.lineWidth);
    // The height is the line count times the font height, rounded up.
    b.height = (int) std::ceil ((float) b.lines.size() * b.font.getHeight());
    return b;
}

int measurePopoverBody (const juce::String& body, int width, float fontScale, int fontIndex)
{
    return layoutPopoverBody (body, width, fontScale, fontIndex).height;
}

juce::Point<int> popoverSizeFor (const juce::String& title, const juce::String& body, float fontScale, int fontIndex,
                                 int windowWidth, int windowHeight)
{
    // The width does not depend on the body height, so it is taken with a body of 0.
    auto width = popoverSize (fontScale, 0, windowWidth, windowHeight).x;

    // A piece of the body or the title wider than the text line even at 8 px widens the bubble,
    // as far as the window allows.
    const auto titleAtSmallest = TulmaraTheme::getUiFont (fontIndex, smallestBodyFont, true).getStringWidthFloat (title) + 2.0f;
    const auto bodyAtSmallest = TulmaraTheme::TextWrap::widestPiece (body, TulmaraTheme::getUiFont (fontIndex, smallestBodyFont, false));
    const auto needed = (int) std::ceil (std::max (titleAtSmallest, bodyAtSmallest)) + textMargins;

    if (needed > width)
        width = std::max (width, std::min (needed, windowWidth - 20));

    // The height is measured at the final width, so the wrapping matches what paint lays out.
    const auto size = popoverSize (fontScale, measurePopoverBody (body, width, fontScale, fontIndex), windowWidth, windowHeight);
    return { width, size.y };
}
