#include "OverlayTestSupport.h"

#include "ui/overlays/ManualAboutOverlay.h"
#include "ui/overlays/ManualPages.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ (overlay.viewport.getBounds(), juce::Rectangle<int> (p.getX() + 14, p.getY() + 92, p.getWidth() - 28, p.getHeight() - 122));
        EXPECT_EQ (overlay.closeButton.getBounds(), juce::Rectangle<int> (p.getRight() - 38, p.getY() + 12, 26, 26));
        EXPECT_EQ (overlay.developerTabButton.getRight(), p.getRight() - 20 - (p.getWidth() - 56) % 3);
        EXPECT_EQ (overlay.productTabButton.getX() - overlay.manualTabButton.getRight(), 8);
    }
}

TEST (ManualPanelGeometry, CanvasCoversThePageAndTheViewport)
{
    struct Case
    {
        int viewportWidth, viewportHeight;
        Tab tab;
        juce::Point<int> size;
    };

    // clang-format off
    const Case cases[] = {
        // The widest panel: the heights of the wide layouts.
        { 932, 638, Tab::manual,         { 922, 1360 } },
        { 932, 638, Tab::aboutProduct,   { 922, 1020 } },
        { 932, 638, Tab::aboutDeveloper, { 922, 670 } },
        // The smallest window's panel.
        { 760, 326, Tab::manual,         { 750, 1360 } },
        { 760, 326, Tab::aboutDeveloper, { 750, 670 } },
        // Narrow canvases take the taller layouts.
        { 500, 300, Tab::manual,         { 490, 1900 } },
        { 500, 300, Tab::aboutProduct,   { 490, 1320 } },
        { 500, 300, Tab::aboutDeveloper, { 490, 980 } },
        { 300, 300, Tab::manual,         { 400, 1900 } },
        // The smallest panel possible (680 wide): the pages are narrow at this width although the
        // canvas counts as wide; the canvas grows to hold them.
        { 652, 308, Tab::manual,         { 642, 1808 } },
        { 652, 308, Tab::aboutProduct,   { 642, 1232 } },
        { 652, 308, Tab::aboutDeveloper, { 642, 744 } },
        // Never below the viewport.
        { 932, 2000, Tab::aboutDeveloper, { 922, 2000 } },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (ManualAboutOverlay::canvasSizeFor (c.viewportWidth, c.viewportHeight, c.tab), c.size)
            << c.viewportWidth << " tab " << (int) c.tab;

    // Every canvas width: the last card ends inside the canvas.
    for (int viewportWidth = 300; viewportWidth <= 1000; ++viewportWidth)
    {
        const auto w = ManualAboutOverlay::canvasSizeFor (viewportWidth, 100, Tab::manual).x;
        EXPECT_LE (ManualPages::layoutManualPage (w - 24).bottom, ManualAboutOverlay::canvasSizeFor (viewportWidth, 100, Tab::manual).y);
        EXPECT_LE (ManualPages::layoutAboutProductPage (w).bottom, ManualAboutOverlay::canvasSizeFor (viewportWidth, 100, Tab::aboutProduct).y);
        EXPECT_LE (ManualPages::layoutAboutDeveloperPage (w).bottom, ManualAboutOverlay::canvasSizeFor (viewportWidth, 100, Tab::aboutDeveloper).y);
    }
}

TEST (ManualPageLayout, ColumnsSwitchAtTheNamedWidths)
{
    struct Case
    {
        int W;
        bool wide;
        juce::Rectangle<int> secondStep, lastKnob;
        int deckHeading, graphHeading, bottom;
    };

    const Case cases[] = {
        { 639, false, { 12, 164, 639, 106 }, { 12, 560 + 729, 639, 74 }, 518, 1382, 1792 },
        { 640, true, { 337, 50, 315, 126 }, { 337, 372 + 364, 315, 84 }, 330, 839, 1249 },
        { 926, true, { 480, 50, 458, 126 }, { 480, 372 + 364, 458, 84 }, 330, 839, 1249 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.W);
        const auto l = ManualPages::layoutManualPage (c.W);
        EXPECT_EQ (l.wide, c.wide);
        EXPECT_EQ (l.steps[1], c.secondStep);
        EXPECT_EQ (l.knobs[9], c.lastKnob);
        EXPECT_EQ (l.deckHeadingY, c.deckHeading);
        EXPECT_EQ (l.graphHeadingY, c.graphHeading);
        EXPECT_EQ (l.bottom, c.bottom);
    }
}

TEST (AboutPageLayout, ColumnsSwitchAtTheNamedWidths)
{
    struct ProductCase
    {
        int C;
        bool wide;
        juce::Rectangle<int> lastCard;
        int benchmarkHeading;
    };

    for (const auto& c : { ProductCase { 663, false, { 12, 178 + 570, 639, 106 }, 876 },
                           ProductCase { 664, true, { 337, 178 + 268, 315, 126 }, 594 } })
    {
        const auto l = ManualPages::layoutAboutProductPage (c.C);
        EXPECT_EQ (l.wide, c.wide) << c.C;
        EXPECT_EQ (l.advantages[5], c.lastCard) << c.C;
        EXPECT_EQ (l.benchmarkHeadingY, c.benchmarkHeading) << c.C;
    }

    struct DeveloperCase
    {
        int C;
        juce::Rectangle<int> photo;
        int headerHeight;
        juce::Rectangle<int> thirdCard, footer;
    };

    // clang-format off
    const DeveloperCase cases[] = {
        { 623, { 221, 26, 180, 216 }, 492, { 12, 556 + 184, 599, 84 }, { 12, 556 + 284, 599, 58 } },  // W 599
        { 624, { 30, 26, 216, 262 },  322, { 12, 386 + 184, 600, 84 }, { 12, 386 + 284, 600, 58 } },  // W 600
        { 643, { 30, 26, 216, 262 },  322, { 12, 386 + 184, 619, 84 }, { 12, 386 + 284, 619, 58 } },  // W 619
        { 644, { 30, 26, 216, 262 },  322, { 432, 386, 200, 122 },     { 12, 386 + 136, 620, 58 } },  // W 620
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.C);
        const auto l = ManualPages::layoutAboutDeveloperPage (c.C);
        EXPECT_EQ (l.photo, c.photo);
        EXPECT_EQ (l.headerCard.getHeight(), c.headerHeight);
        EXPECT_EQ (l.philosophy[2], c.thirdCard);
        EXPECT_EQ (l.footer, c.footer);
        EXPECT_TRUE (l.headerCard.contains (l.photo));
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
        overlay.viewport.setViewPosition (0, 300);
        (tab == Tab::manual ? overlay.manualTabButton : tab == Tab::aboutProduct ? overlay.productTabButton : overlay.developerTabButton).onClick();
        EXPECT_EQ (overlay.currentTab, tab);
        EXPECT_EQ (overlay.canvas->tab, tab);
        EXPECT_EQ (overlay.viewport.getViewPosition(), juce::Point<int> (0, 0));
        EXPECT_EQ (overlay.manualTabButton.isActive, tab == Tab::manual);
        EXPECT_EQ (overlay.productTabButton.isActive, tab == Tab::aboutProduct);
        EXPECT_EQ (overlay.developerTabButton.isActive, tab == Tab::aboutDeveloper);
        EXPECT_EQ (overlay.canvas->getHeight(), ManualAboutOverlay::canvasSizeFor (overlay.viewport.getWidth(), overlay.viewport.getHeight(), tab).y);
    }

    const auto panel = ManualAboutOverlay::panelBoundsFor (1140, 660);
    overlay.mouseDown (ThemeTestSupport::mouseEventOn (overlay, { (float) panel.getX() + 5.0f, (float) panel.getBottom() - 8.0f },
                                                       juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (overlay.isVisible()) << "a click on the panel's empty area";

    overlay.mouseDown (ThemeTestSupport::mouseEventOn (overlay, { 30.0f, 300.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (overlay.isVisible()) << "a click on the veil";

    overlay.setVisible (true);
    overlay.closeButton.onClick();
    EXPECT_FALSE (overlay.isVisible());
}

//==============================================================================
TEST (ManualOverlayDrawing, EveryPageInEveryThemeStyle)
{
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

                EXPECT_LE (channelDistance (probe (image, 40, 330), juce::Colour (0xb804070e)), 2) << "veil";
                EXPECT_GE (probe (image, (float) panel.getX() + 4.0f, (float) panel.getCentreY()).getAlpha(), 0xf0) << "panel body";

                // The shown tab's face, left of its label, against the same pixel while another
                // tab is shown: lit with the glow only while live.
                const auto& button = tab == Tab::manual ? overlay.manualTabButton
                                   : tab == Tab::aboutProduct ? overlay.productTabButton : overlay.developerTabButton;
                const auto at = juce::Point<float> ((float) button.getX() + 4.0f, (float) button.getBounds().getCentreY());
                const auto shown = probe (image, at.x, at.y);

                overlay.setTab (tab == Tab::manual ? Tab::aboutDeveloper : Tab::manual);
                const auto notShown = probe (render (overlay), at.x, at.y);

                if (live)
                {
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
    ManualAboutOverlay::ContentCanvas canvas;
    Styled styled (canvas, 0);
    canvas.tab = Tab::aboutDeveloper;
    canvas.setSize (750, 670);

    const auto photoCentre = ManualPages::layoutAboutDeveloperPage (750).photo.getCentre().toFloat();
    const auto withPortrait = probe (render (canvas), photoCentre.x, photoCentre.y);
    EXPECT_NE (withPortrait, juce::Colour (0xff1e293b));
    EXPECT_FALSE (canvas.photo.isNull());

    canvas.photo = {};
    EXPECT_EQ (probe (render (canvas), photoCentre.x, photoCentre.y), juce::Colour (0xff1e293b)) << "the placeholder";

    for (const auto tab : { Tab::manual, Tab::aboutProduct, Tab::aboutDeveloper })
    {
        canvas.tab = tab;
        canvas.setSize (104, 1000);
        EXPECT_TRUE (ThemeTestSupport::isUntouched (render (canvas))) << "too narrow to draw";
        canvas.setSize (105, 1000);
        EXPECT_FALSE (ThemeTestSupport::isUntouched (render (canvas)));
    }
}
} // namespace
