/*
 * Tests for the manual and about overlay, working from geometry to behaviour to pixels.
 * panelBoundsFor turns a window size into the panel rectangle, and the overlay places its
 * viewport, close button and three tab buttons inside that panel. canvasSizeFor sizes the
 * scrolling canvas from the viewport and from the bottom of the page that the ManualPages layout
 * functions place for the chosen tab. The overlay-level tests then check tab switching, closing
 * and the cached text lines, and render every page to probe single pixels.
 */
#include "OverlayTestSupport.h"

#include "ui/overlays/ManualAboutOverlay.h"
#include "ui/overlays/ManualPages.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace OverlayTest;
using Tab = ManualAboutOverlay::Tab;

TEST (ManualPanelGeometry, ClampedAndCentredAtEveryWindowSize)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> panel;
    };

    // The rows show a panel centred with 36 px side and 26 px top margins, capped at 960 x 760 and
    // floored at 680 x 430; e.g. 600 x 400 gives x = (600 − 680) / 2 = −40, y = (400 − 430) / 2 =
    // −15.
    const Case cases[] = {
        { 600, 400, { -40, -15, 680, 430 } },   // smaller than the panel's floor
        { 860, 500, { 36, 26, 788, 448 } },     // smallest window
        { 1140, 660, { 90, 26, 960, 608 } },    // default window
        { 1920, 1200, { 480, 220, 960, 760 } }, // largest window
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ManualAboutOverlay::panelBoundsFor (c.w, c.h), c.panel) << c.w << " x " << c.h;

        ManualAboutOverlay overlay;
        overlay.setSize (c.w, c.h);
        const auto p = c.panel;
        // The viewport is inset 14 px on each side, 92 px from the top and 30 px from the bottom;
        // the default panel {90, 26, 960, 608} gives {104, 118, 932, 486}, the 932 used in the
        // canvas cases.
        EXPECT_EQ (overlay.viewport.getBounds(), juce::Rectangle<int> (p.getX() + 14, p.getY() + 92, p.getWidth() - 28, p.getHeight() - 122));
        EXPECT_EQ (overlay.closeButton.getBounds(), juce::Rectangle<int> (p.getRight() - 38, p.getY() + 12, 26, 26));
        // (width − 56) % 3 is what is left when the tab row is split into three whole widths, and
        // it pulls the last tab's right edge in; for width 960, 904 % 3 = 1, so the tab ends at
        // 1050 − 20 − 1 = 1029.
        EXPECT_EQ (overlay.developerTabButton.getRight(), p.getRight() - 20 - (p.getWidth() - 56) % 3);
        EXPECT_EQ (overlay.productTabButton.getX() - overlay.manualTabButton.getRight(), 8);
    }
}

TEST (ManualPanelGeometry, CanvasCoversThePageAndTheViewport)
{
    const TulmaraTheme::HardwareLookAndFeel lf;

    struct Case
    {
        int viewportWidth, viewportHeight;
        Tab tab;
        int width, tableHeight; // the height the page is designed for at that width
    };

    // clang-format off
    const Case cases[] = {
        { 932, 638, Tab::manual,          922, 1360 }, // the widest panel
        { 932, 638, Tab::aboutProduct,    922, 1020 },
        { 932, 638, Tab::aboutDeveloper,  922, 670 },
        { 760, 326, Tab::manual,          750, 1360 }, // the smallest window's panel
        { 500, 300, Tab::manual,          490, 1900 }, // narrow canvases take the taller layouts
        { 500, 300, Tab::aboutProduct,    490, 1320 },
        { 500, 300, Tab::aboutDeveloper,  490, 980 },
        { 300, 300, Tab::manual,          400, 1900 },
        { 652, 308, Tab::aboutDeveloper,  642, 670 },  // narrow page on a canvas counted wide
        { 932, 2000, Tab::aboutDeveloper, 922, 2000 }, // never below the viewport
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.viewportWidth << " tab " << (int) c.tab);
        const auto size = ManualAboutOverlay::canvasSizeFor (lf, c.viewportWidth, c.viewportHeight, c.tab);
        // The manual page is laid out 24 px narrower than the canvas, while the about pages get
        // the full canvas width, matching what canvasSizeFor does for each tab.
        const auto bottom = c.tab == Tab::manual         ? ManualPages::layoutManualPage (lf, c.width - 24).bottom
                          : c.tab == Tab::aboutProduct ? ManualPages::layoutAboutProductPage (lf, c.width).bottom
                                                       : ManualPages::layoutAboutDeveloperPage (lf, c.width).bottom;
        EXPECT_EQ (size.x, c.width);
        EXPECT_EQ (size.y, std::max ({ c.viewportHeight, c.tableHeight, bottom + 16 })) << "the whole page, at least the table's height";
    }
}

TEST (ManualPageLayout, ColumnsSwitchAtTheNamedWidthsAndCardsKeepTheirDesignedHeights)
{
    const TulmaraTheme::HardwareLookAndFeel lf;

    // 639 and 640 sit either side of the switch to two columns; 926 is the widest manual page (950
    // − 24).
    for (const auto W : { 639, 640, 926 })
    {
        SCOPED_TRACE (W);
        const auto l = ManualPages::layoutManualPage (lf, W);
        const auto wide = W >= 640;
        EXPECT_EQ (l.wide, wide);
        // Two columns of (W − 10) / 2 with a 10 px gap after a 12 px margin. At W = 640, each
        // column is 315 and the second starts at 12 + 315 + 10 = 337. Narrow pages stack
        // full-width cards at x 12, 8 px apart.
        const auto cw = wide ? (W - 10) / 2 : W;
        EXPECT_EQ (l.steps[1].getX(), wide ? cw + 22 : 12);
        EXPECT_EQ (l.steps[1].getY(), wide ? l.steps[0].getY() : l.steps[0].getBottom() + 8);
        EXPECT_EQ (l.knobs[9].getWidth(), cw);
        // Only lower bounds on card heights, since text in another font may need more room than
        // the designed height.
        EXPECT_GE (l.steps[3].getHeight(), wide ? 126 : 106);
        EXPECT_GE (l.knobs[9].getHeight(), wide ? 84 : 74);
        EXPECT_EQ (l.deckHeadingY, l.steps[3].getBottom() + 20);
        EXPECT_EQ (l.graphHeadingY, l.knobs[9].getBottom() + 19);
        EXPECT_GE (l.graphCard.getHeight(), 152);
        EXPECT_EQ (l.recipesCard.getY(), l.graphCard.getBottom() + 10);
        EXPECT_EQ (l.bottom, l.recipesCard.getBottom());
    }
}

TEST (AboutPageLayout, ColumnsSwitchAtTheNamedWidths)
{
    const TulmaraTheme::HardwareLookAndFeel lf;

    for (const auto C : { 663, 664 })
    {
        SCOPED_TRACE (C);
        const auto l = ManualPages::layoutAboutProductPage (lf, C);
        // The about page counts as wide from the same 640, measured after its 24 px of margins, so
        // C = 664 is the first wide width and puts advantages[5] at (664 − 34) / 2 + 22 = 337.
        const auto wide = C - 24 >= 640;
        EXPECT_EQ (l.wide, wide);
        EXPECT_EQ (l.advantages[5].getX(), wide ? (C - 34) / 2 + 22 : 12);
        EXPECT_GE (l.advantages[5].getHeight(), wide ? 126 : 106);
        EXPECT_EQ (l.benchmarkHeadingY, l.advantages[5].getBottom() + 22);
        EXPECT_GE (l.table.getHeight(), 298);
    }

    struct DeveloperCase
    {
        int C;
        juce::Rectangle<int> photo;
        int headerHeight;
        bool threeColumns;
    };

    // Photo and header switch at a content width of 600 and the three philosophy columns at 620.
    // The narrow photo, 180 px wide, is centred: (623 − 180) / 2 rounds down to 221.
    const DeveloperCase cases[] = {
        { 623, { 221, 26, 180, 216 }, 492, false }, // W 599
        { 624, { 30, 26, 216, 262 }, 322, false },  // W 600
        { 643, { 30, 26, 216, 262 }, 322, false },  // W 619
        { 644, { 30, 26, 216, 262 }, 322, true },   // W 620
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.C);
        const auto l = ManualPages::layoutAboutDeveloperPage (lf, c.C);
        EXPECT_EQ (l.photo, c.photo);
        EXPECT_GE (l.headerCard.getHeight(), c.headerHeight);
        EXPECT_TRUE (l.headerCard.contains (l.photo));
        EXPECT_EQ (l.philosophy[2].getY() == l.philosophy[0].getY(), c.threeColumns);
        // The footer sits 14 px below the philosophy row when it has three columns and 16 px below
        // the last stacked card otherwise.
        EXPECT_EQ (l.footer.getY(), l.philosophy[2].getBottom() + (c.threeColumns ? 14 : 16));
    }
}

// A page's text is drawn from the lines laid out to measure it while they still fit it: its box
// moved or made taller keeps them, anything they were laid out from changed does not.
TEST (ManualPageTexts, KeptLinesServeOnlyTheTextTheyWereLaidOutFor)
{
    TulmaraTheme::HardwareLookAndFeel lf;
    ManualPages::PageLayout page;
    // Width 120 with a 10 px font is narrow enough that the text wraps, which the line-count check
    // relies on.
    page.addParagraph (lf, "Several words that wrap onto more than one line in a narrow box", 10, 20, 120, 10.0f, juce::Colours::white);
    const auto& laidOut = page.texts.front();

    // keptLines returns the cached layout for a text, or null when none fits; layoutPageText lays
    // the lines out afresh so the two can be compared.
    const auto* kept = ManualPages::keptLines (laidOut);
    ASSERT_NE (kept, nullptr);
    const auto fresh = ManualPages::layoutPageText (laidOut);
    ASSERT_EQ (kept->getNumLines(), fresh.getNumLines());
    EXPECT_GT (kept->getNumLines(), 1);
    EXPECT_FLOAT_EQ (kept->getHeight(), fresh.getHeight());

    auto moved = laidOut;
    moved.box = moved.box.translated (30.0f, 40.0f).withHeight (moved.box.getHeight() + 50.0f);
    // Pointer equality shows the same cached object is returned, not an equal copy.
    EXPECT_EQ (ManualPages::keptLines (moved), kept);

    // Each change touches one input to the layout, including colour and a wider box, and each one
    // alone must miss the cache.
    const std::function<void (ManualPages::PageText&)> changes[] = {
        [] (ManualPages::PageText& t) { t.text = t.text + " more"; },
        [] (ManualPages::PageText& t) { t.font = t.font.withHeight (t.font.getHeight() + 1.0f); },
        [] (ManualPages::PageText& t) { t.colour = juce::Colours::red; },
        [] (ManualPages::PageText& t) { t.box.setWidth (t.box.getWidth() + 10.0f); },
        [] (ManualPages::PageText& t) { t.justification = juce::Justification::centred; },
        [] (ManualPages::PageText& t) { t.lineSpacing += 1.0f; },
    };

    for (const auto& change : changes)
    {
        auto changed = laidOut;
        change (changed);
        EXPECT_EQ (ManualPages::keptLines (changed), nullptr);
    }
}

//==============================================================================
TEST (ManualOverlayBehaviour, TabsScrollToTheTopAndClicksOutsideClose)
{
    ManualAboutOverlay overlay;
    overlay.setSize (1140, 660);
    overlay.setVisible (true);

    for (const auto tab : { Tab::aboutProduct, Tab::manual, Tab::aboutDeveloper, Tab::manual })
    {
        // Scrolling away first makes the reset to the top visible after each click. Manual is
        // chosen twice to cover returning to a tab that was shown before.
        overlay.viewport.setViewPosition (0, 300);
        (tab == Tab::manual ? overlay.manualTabButton : tab == Tab::aboutProduct ? overlay.productTabButton : overlay.developerTabButton).onClick();
        EXPECT_EQ (overlay.currentTab, tab);
        EXPECT_EQ (overlay.canvas->tab, tab);
        EXPECT_EQ (overlay.viewport.getViewPosition(), juce::Point<int> (0, 0));
        EXPECT_EQ (overlay.manualTabButton.isActive, tab == Tab::manual);
        EXPECT_EQ (overlay.productTabButton.isActive, tab == Tab::aboutProduct);
        EXPECT_EQ (overlay.developerTabButton.isActive, tab == Tab::aboutDeveloper);
        // The canvas is resized to the new tab's page, not kept at the previous tab's height.
        EXPECT_EQ (overlay.canvas->getHeight(),
                   ManualAboutOverlay::canvasSizeFor (TulmaraTheme::hardwareLookAndFeelOf (overlay), overlay.viewport.getWidth(), overlay.viewport.getHeight(), tab).y);
    }

    const auto panel = ManualAboutOverlay::panelBoundsFor (1140, 660);
    // 5 px in from the panel's left edge and 8 px above its bottom lies inside the panel but on no
    // control, so the overlay stays open.
    overlay.mouseDown (ThemeTestSupport::mouseEventOn (overlay, { (float) panel.getX() + 5.0f, (float) panel.getBottom() - 8.0f },
                                                       juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (overlay.isVisible()) << "a click on the panel's empty area";

    // x = 30 is left of the panel, which starts at 90 in this window, so the click lands on the
    // veil and hides the overlay.
    overlay.mouseDown (ThemeTestSupport::mouseEventOn (overlay, { 30.0f, 300.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (overlay.isVisible()) << "a click on the veil";

    overlay.setVisible (true);
    overlay.closeButton.onClick();
    EXPECT_FALSE (overlay.isVisible());
}

// A window resized and given another typeface while the overlay is closed: the overlay, shown
// again without choosing a tab, holds the page as wide and tall as it is now.
TEST (ManualOverlayBehaviour, ResizedAndRestyledWhileHiddenItFitsThePageWhenShown)
{
    ManualAboutOverlay overlay;
    overlay.setSize (1140, 660);
    overlay.setTab (Tab::manual);
    // The lambda reads the viewport and look and feel when called, so the value it returns
    // reflects the resized, restyled state.
    const auto fitted = [&overlay]
    {
        return ManualAboutOverlay::canvasSizeFor (TulmaraTheme::hardwareLookAndFeelOf (overlay), overlay.viewport.getWidth(),
                                                  overlay.viewport.getHeight(), Tab::manual);
    };

    // Size, font and scale all change while the overlay is hidden, and the overlay is shown
    // afterwards without setTab, so only the show path can refit the canvas.
    overlay.setSize (860, 500);
    Styled styled (overlay, 0);
    styled.lookAndFeel.fontIndex = 51;
    styled.lookAndFeel.fontScale = 2.0f;
    overlay.sendLookAndFeelChange();
    overlay.setVisible (true);

    EXPECT_EQ (juce::Point<int> (overlay.canvas->getWidth(), overlay.canvas->getHeight()), fitted());
}

//==============================================================================
TEST (ManualOverlayDrawing, EveryPageInEveryThemeStyle)
{
    // Each theme style, each tab, live and bypassed, on a fresh overlay at the default window
    // size.
    for (const auto theme : themeOfEachStyle)
    {
        for (const auto tab : { Tab::manual, Tab::aboutProduct, Tab::aboutDeveloper })
        {
            for (const auto live : { true, false })
            {
                SCOPED_TRACE (testing::Message() << "theme " << theme << " tab " << (int) tab << (live ? " live" : " bypassed"));
                ManualAboutOverlay overlay;
                Styled styled (overlay, theme, live);
                overlay.setSize (1140, 660);
                overlay.setTab (tab);
                overlay.setVisible (true);

                const auto image = render (overlay);
                const auto panel = ManualAboutOverlay::panelBoundsFor (1140, 660);

                // (40, 330) is outside the panel, so it sees only the veil, within a channel
                // distance of 2.
                EXPECT_LE (channelDistance (probe (image, 40, 330), juce::Colour (0xb804070e)), 2) << "veil";
                EXPECT_GE (probe (image, (float) panel.getX() + 4.0f, (float) panel.getCentreY()).getAlpha(), 0xf0) << "panel body";

                // The shown tab's face, left of its label, against the same pixel while another
                // tab is shown: lit with the glow only while live.
                const auto& button = tab == Tab::manual ? overlay.manualTabButton
                                   : tab == Tab::aboutProduct ? overlay.productTabButton : overlay.developerTabButton;
                // 4 px inside the button's left edge is taken as its face rather than its label.
                const auto at = juce::Point<float> ((float) button.getX() + 4.0f, (float) button.getBounds().getCentreY());
                const auto shown = probe (image, at.x, at.y);

                // The other tab is always one that differs from the probed one, so in the second
                // render the probed button is inactive.
                overlay.setTab (tab == Tab::manual ? Tab::aboutDeveloper : Tab::manual);
                const auto notShown = probe (render (overlay), at.x, at.y);

                if (live)
                {
                    // Live, the active face must differ by more than 20; bypassed, the active and
                    // inactive faces match within 1.
                    EXPECT_GT (channelDistance (shown, notShown), 20);
                }
                else
                {
                    EXPECT_LE (channelDistance (shown, notShown), 1);
                }
            }
        }
    }
}

TEST (ManualOverlayDrawing, PhotoPlaceholderAndNarrowCanvas)
{
    // The content canvas is tested on its own, outside an overlay, so its size and photo can be
    // set directly.
    ManualAboutOverlay::ContentCanvas canvas;
    Styled styled (canvas, 0);
    canvas.tab = Tab::aboutDeveloper;
    canvas.setSize (750, 670);

    const auto photoCentre = ManualPages::layoutAboutDeveloperPage (styled.lookAndFeel, 750).photo.getCentre().toFloat();
    const auto withPortrait = probe (render (canvas), photoCentre.x, photoCentre.y);
    // With a portrait loaded, the photo centre must not be the flat placeholder colour that is
    // drawn once photo is cleared.
    EXPECT_NE (withPortrait, juce::Colour (0xff1e293b));
    EXPECT_FALSE (canvas.photo.isNull());

    canvas.photo = {};
    EXPECT_EQ (probe (render (canvas), photoCentre.x, photoCentre.y), juce::Colour (0xff1e293b)) << "the placeholder";

    for (const auto tab : { Tab::manual, Tab::aboutProduct, Tab::aboutDeveloper })
    {
        canvas.tab = tab;
        // 104 px draws nothing on any tab, and 105 px is the narrowest width at which drawing
        // starts.
        canvas.setSize (104, 1000);
        EXPECT_TRUE (ThemeTestSupport::isUntouched (render (canvas))) << "too narrow to draw";
        canvas.setSize (105, 1000);
        EXPECT_FALSE (ThemeTestSupport::isUntouched (render (canvas)));
    }
}
} // namespace
