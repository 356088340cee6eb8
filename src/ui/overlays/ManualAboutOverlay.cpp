/*
 * Draws the full-window manual overlay: a dimmed backdrop with a centred glass panel holding a
 * close button, three tab buttons, and a vertical viewport. The viewport shows a ContentCanvas
 * that paints one of three pages through ManualPages. setTab is the entry point: it points the
 * canvas at the page, relights the tabs, resizes the canvas to the page's laid-out height and
 * scrolls to the top. Resizes and look-and-feel changes made while the overlay is hidden only mark
 * the canvas stale, and visibilityChanged sizes it once the overlay is shown. The close button or
 * a click on the backdrop hides the overlay.
 */
#include "ui/overlays/ManualAboutOverlay.h"

#include "ui/overlays/ManualPages.h"
#include "ui/overlays/PageTexts.h"
#include "ui/theme/HardwareLookAndFeel.h"

#include <cmath>

namespace
{
    constexpr int scrollBarThickness = 8;

    // Each of red, green and blue moved toward 255: c' = 255 - keep * (255 - c), truncated.
    juce::Colour towardWhite (juce::Colour c, float keep)
    {
        // With keep 0.8, a channel of 100 becomes 255 - 0.8 * 155 = 131; alpha is left unchanged.
        const auto ch = [keep] (juce::uint8 v) { return (juce::uint8) (255.0f - keep * (255.0f - (float) v)); };
        return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
    }

    // Rounds with the current rounding mode, which by default sends halves to even: 2.5 gives 2
    // and 3.5 gives 4.
    int nearestEven (float v) { return (int) std::nearbyint (v); }
} // namespace

//==============================================================================
ManualAboutOverlay::GlassTabButton::GlassTabButton() : juce::Button ("TAB") {}
ManualAboutOverlay::GlassTabButton::~GlassTabButton() = default;

void ManualAboutOverlay::GlassTabButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The face is inset 1 px and clamped so a very small button never gets a negative size.
    const juce::Rectangle<float> face (1.0f, 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f));

    // The lit look needs both the active tab and a live look-and-feel. Otherwise an active tab
    // gets the plain face but still the full-white label below.
    if (isActive && lf.isLive)
    {
        const auto glow = lf.glowColor;

        if (lf.glowIntensity > 0.01f)
            TulmaraTheme::fillRadialGlow (g, (w - 2.0f) / 2.0f + 1.0f, (h - 2.0f) / 2.0f + 1.0f, 0.55f * (w - 2.0f), glow,
                                          std::min (0.45f, 0.22f * lf.glowIntensity));

        // Glow alpha scales the gradient: with alpha 255, the top is 87 (107 when pressed) and the
        // bottom 41, each capped at 255.
        const auto topAlpha = std::min (255, nearestEven ((float) glow.getAlpha() * (down ? 0.42f : 0.34f)));
        const auto bottomAlpha = std::min (255, nearestEven ((float) glow.getAlpha() * 0.16f));
        g.setGradientFill (juce::ColourGradient (glow.withAlpha ((juce::uint8) topAlpha), 0.0f, face.getY(),
                                                 glow.withAlpha ((juce::uint8) bottomAlpha), 0.0f, face.getBottom(), false));
        g.fillRoundedRectangle (face, 7.0f);
        g.setColour (towardWhite (glow, 0.8f).withAlpha ((juce::uint8) 0xe0));
        g.drawRoundedRectangle (face, 7.0f, 1.3f);
    }
    else
    {
        // Inactive faces are translucent white, brighter while the pointer is over them.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (highlighted ? 0x1f : 0x0f)));
        g.fillRoundedRectangle (face, 7.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (highlighted ? 0x4c : 0x29)));
        g.drawRoundedRectangle (face, 7.0f, 1.0f);
    }

    g.setColour (juce::Colour (isActive ? 0xffffffff : (highlighted ? 0xe6ffffff : 0xadffffff)));
    TulmaraTheme::drawFittedThemeText (g, label, { 7, 3, std::max (0, getWidth() - 14), std::max (0, getHeight() - 6) }, 9.8f,
                                       juce::Justification::centred, lf);
}

//==============================================================================
ManualAboutOverlay::ContentCanvas::ContentCanvas() : photo (ManualPages::drawDeveloperPortrait()) {}
ManualAboutOverlay::ContentCanvas::~ContentCanvas() = default;

void ManualAboutOverlay::ContentCanvas::paint (juce::Graphics& g)
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    const auto C = getWidth();
    // The manual page is drawn at the canvas width less 24 and the other pages at the full width.
    // These match the widths canvasSizeFor lays them out at, so the measured height fits what is
    // drawn.
    const auto W = C - 24;

    // A canvas 104 px wide or less draws nothing.
    if (W <= 80)
        return;

    if (tab == aboutProduct)
        ManualPages::drawAboutProductPage (g, lf, C);
    else if (tab == manual)
        ManualPages::drawManualPage (g, lf, W);
    else
        ManualPages::drawAboutDeveloperPage (g, lf, C, photo);
}

//==============================================================================
ManualAboutOverlay::ManualAboutOverlay()
{
    closeButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (closeButton);

    setupTabBtn (manualTabButton, "OPERATING MANUAL", manual);
    setupTabBtn (productTabButton, "ABOUT TULMARA", aboutProduct);
    setupTabBtn (developerTabButton, "ABOUT DEVELOPER", aboutDeveloper);

    canvas = std::make_unique<ContentCanvas>();
    viewport.setViewedComponent (canvas.get(), false);
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (viewport);

    // Hidden until the window shows it with a tab, which lays its page out.
    currentTab = manual;
    relightTabs();
    canvasStale = true;
    setVisible (false);
    setAlwaysOnTop (true);
}

ManualAboutOverlay::~ManualAboutOverlay()
{
    // Detached before the canvas is freed, so the viewport never holds a pointer to a deleted
    // component.
    viewport.setViewedComponent (nullptr, false);
    canvas.reset();
}

void ManualAboutOverlay::setupTabBtn (GlassTabButton& button, const juce::String& label, Tab tab)
{
    button.label = label.toUpperCase();
    button.repaint();
    button.onClick = [this, tab] { setTab (tab); };
    addAndMakeVisible (button);
}

void ManualAboutOverlay::setTab (Tab tab)
{
    currentTab = tab;
    canvas->tab = tab;
    canvas->repaint();
    relightTabs();
    // The canvas is sized before scrolling so the view position applies to the new page's height;
    // sizing here also clears canvasStale.
    sizeCanvas();
    viewport.setViewPosition (0, 0);
    repaint();
}

void ManualAboutOverlay::relightTabs()
{
    const auto tab = currentTab;

    for (auto* button : { &manualTabButton, &productTabButton, &developerTabButton })
    {
        // Exactly one button lights for each of the three tabs.
        button->isActive = (button == &manualTabButton && tab == manual) || (button == &productTabButton && tab == aboutProduct)
                        || (button == &developerTabButton && tab == aboutDeveloper);
        button->repaint();
    }
}

juce::Rectangle<int> ManualAboutOverlay::panelBoundsFor (int W, int H) noexcept
{
    // The panel is the window less 72 by 52 px, clamped to 680–960 by 430–760 and centred. A 1200
    // by 800 window gives a 960 by 748 panel at (120, 26).
    const auto pw = juce::jlimit (680, 960, W - 72);
    const auto ph = juce::jlimit (430, 760, H - 52);
    return { (W - pw) / 2, (H - ph) / 2, pw, ph };
}

juce::Point<int> ManualAboutOverlay::canvasSizeFor (const TulmaraTheme::HardwareLookAndFeel& lf, int viewportWidth, int viewportHeight, Tab tab)
{
    // a is the width left beside the scroll bar and 2 px. Below 640 of it the page switches to its
    // narrow layout and taller table height, and the canvas is never narrower than 400. A 932 px
    // viewport gives a = 922, which is wide.
    const auto a = viewportWidth - scrollBarThickness - 2;
    const auto width = std::max (400, a);
    const auto narrow = a < 640;

    int pageHeight = 1000;
    int contentBottom = 0;

    switch (tab)
    {
        case manual:
            pageHeight = narrow ? 1900 : 1360;
            // The manual is laid out 24 px narrower, the width its paint uses.
            contentBottom = ManualPages::layoutManualPage (lf, width - 24).bottom;
            break;
        case aboutProduct:
            pageHeight = narrow ? 1320 : 1020;
            contentBottom = ManualPages::layoutAboutProductPage (lf, width).bottom;
            break;
        case aboutDeveloper:
            pageHeight = narrow ? 980 : 670;
            contentBottom = ManualPages::layoutAboutDeveloperPage (lf, width).bottom;
            break;
        default:
            break;
    }

    // Each page is as tall as its texts need in the window's fonts, which may be more than the
    // table's height (texts that wrap, or a page in its narrow layout on a canvas the table counts
    // as wide): the canvas grows to hold the whole page.
    return { width, std::max ({ viewportHeight, pageHeight, contentBottom + 16 }) };
}

void ManualAboutOverlay::sizeCanvas()
{
    canvasStale = false;
    const auto size = canvasSizeFor (TulmaraTheme::hardwareLookAndFeelOf (*this), viewport.getWidth(), viewport.getHeight(), currentTab);
    canvas->setSize (size.x, size.y);
}

void ManualAboutOverlay::resized()
{
    const auto p = panelBoundsFor (getWidth(), getHeight());
    const auto px = p.getX(), py = p.getY(), pw = p.getWidth(), ph = p.getHeight();

    closeButton.setBounds (px + pw - 38, py + 12, 26, 26);
    // The three tabs share the panel less 56 px, with 8 px gaps. A 960 px panel gives 301 px tabs
    // spanning 20 to 939.
    const auto tw = (pw - 56) / 3;
    manualTabButton.setBounds (px + 20, py + 50, tw, 28);
    productTabButton.setBounds (px + 28 + tw, py + 50, tw, 28);
    developerTabButton.setBounds (px + 36 + 2 * tw, py + 50, tw, 28);
    // The viewport starts below the divider at py + 86 and stops 30 px above the panel's bottom,
    // leaving room for the footer text.
    viewport.setBounds (px + 14, py + 92, pw - 28, ph - 122);
    sizeCanvasWhenShown();
}

void ManualAboutOverlay::lookAndFeelChanged()
{
    // A new typeface or font scale changes how tall the page is.
    sizeCanvasWhenShown();
}

void ManualAboutOverlay::sizeCanvasWhenShown()
{
    // Laying a page out to size the canvas costs as much as drawing it: a hidden overlay (a
    // window resized or given a new typeface with it closed) does it when it is shown.
    if (isVisible())
        sizeCanvas();
    else
        canvasStale = true;
}

void ManualAboutOverlay::visibilityChanged()
{
    // Catches up on a size skipped while hidden; a show with nothing stale does no layout here.
    if (isVisible() && canvasStale)
        sizeCanvas();
}

void ManualAboutOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Clicks on the dimmed backdrop close the overlay; clicks on the panel's children go to those
    // children.
    if (! panelBoundsFor (getWidth(), getHeight()).contains (e.getPosition()))
        setVisible (false);
}

void ManualAboutOverlay::paint (juce::Graphics& g)
{
    const auto& lf = TulmaraTheme::hardwareLookAndFeelOf (*this);
    const auto p = panelBoundsFor (getWidth(), getHeight());
    const auto r = p.toFloat();

    g.fillAll (juce::Colour (0xb804070e));

    // Four shadow rings form a soft drop shadow. The outermost is the largest and faintest and is
    // shifted furthest down, by 0.7 of its growth.
    const juce::uint32 shadows[] = { 0x0a000000, 0x14000000, 0x1f000000, 0x29000000 };
    const float grow[] = { 10.0f, 7.5f, 5.0f, 2.5f };

    for (int i = 0; i < 4; ++i)
    {
        g.setColour (juce::Colour (shadows[i]));
        g.fillRoundedRectangle (r.expanded (grow[i]).translated (0.0f, 0.7f * grow[i]), 14.0f + grow[i] / 2.0f);
    }

    juce::Path outline;
    outline.addRoundedRectangle (r, 14.0f);

    {
        // State is saved so the clip to the rounded outline ends with this block, leaving the
        // outline stroke and the texts unclipped.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (outline);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xf0161e2e), 0.0f, r.getY(), juce::Colour (0xf20a0e18), 0.0f, r.getBottom(), false));
        g.fillPath (outline);

        juce::ColourGradient sheen (juce::Colour (0x22ffffff), r.getX(), r.getY(), juce::Colour (0x00ffffff), r.getRight(), r.getBottom(), false);
        sheen.addColour (0.25, juce::Colour (0x12d4ecff));
        sheen.addColour (0.55, juce::Colour (0x04ffffff));
        g.setGradientFill (sheen);
        g.fillRect (r);

        if (lf.glowIntensity > 0.01f && lf.isLive)
            TulmaraTheme::fillRadialGlow (g, r.getRight() - 100.0f, r.getY() + 34.0f, 160.0f, lf.glowColor, std::min (0.24f, 0.11f * lf.glowIntensity));
    }

    g.setColour (juce::Colour (0x42ffffff));
    g.strokePath (outline, juce::PathStrokeType (1.2f));
    g.setColour (juce::Colour (0x6bffffff));
    g.drawLine (r.getX() + 14.0f, r.getY() + 1.0f, r.getRight() - 14.0f, r.getY() + 1.0f, 1.1f);

    const auto px = p.getX(), py = p.getY(), pw = p.getWidth(), ph = p.getHeight();
    g.setColour (juce::Colour (0xffff8030));
    // The title ends 56 px short of the panel's right edge, clear of the close button that starts
    // 38 px in.
    TulmaraTheme::drawFittedThemeText (g, PageTexts::overlayTitle, { px + 22, py + 11, pw - 78, 24 }, 14.0f, juce::Justification::centredLeft, lf);

    g.setColour (juce::Colour (0x8cffffff));
    TulmaraTheme::drawFittedThemeText (g, PageTexts::overlaySubtitle, { px + 22, py + 35, pw - 78, 13 }, 8.0f, juce::Justification::centredLeft, lf);

    if (pw - 36 > 0)
    {
        g.setColour (juce::Colour (0x1cffffff));
        g.fillRect (px + 18, py + 86, pw - 36, 1);
    }

    g.setColour (juce::Colour (0x73ffffff));
    TulmaraTheme::drawFittedThemeText (g, PageTexts::overlayFooter, { px + 20, py + ph - 24, pw - 40, 16 }, 8.0f, juce::Justification::centred, lf);
}
