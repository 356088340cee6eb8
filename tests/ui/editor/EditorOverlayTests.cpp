/*
 * Checks how the editor places and drives its analyser, settings and manual overlays and its
 * hover-help bubble, all through `EditorFixture` and the `A` accessors. The tests check overlay
 * bounds after resizing and which overlay is open after button clicks and Escape. They also check
 * that settings-panel changes reach the processor, that help titles name the control under a
 * point, and when the bubble hides. The last test checks that host-side changes leave the manual
 * page where it was.
 */
#include "EditorTestAccess.h"

#include "ui/editor/EditorLayout.h"

namespace
{
using EditorOverlays = EditorFixture;

// At the default and both size limits, the analyser fills its layout rectangle and both overlays
// cover the window.
TEST_F (EditorOverlays, AnalyserAndOverlaysTakeTheirPlaces)
{
    for (const auto& [w, h] : { std::pair { 1140, 660 }, std::pair { 860, 500 }, std::pair { 1920, 1200 } })
    {
        editor->setSize (w, h);
        const auto l = TulmaraEditor::computeEditorLayout (w, h, 1.5f);
        EXPECT_EQ (A::analyzer (*editor).getBounds(), l.analyzer);
        EXPECT_EQ (A::settingsOverlay (*editor).getBounds(), l.overlay);
        EXPECT_EQ (A::manualOverlay (*editor).getBounds(), l.overlay);
    }

    // Only the analyser starts visible; the settings overlay and the popover are kept above
    // sibling components.
    EXPECT_TRUE (A::analyzer (*editor).isVisible());
    EXPECT_FALSE (A::settingsOverlay (*editor).isVisible());
    EXPECT_FALSE (A::manualOverlay (*editor).isVisible());
    EXPECT_FALSE (A::popover (*editor).isVisible());
    EXPECT_TRUE (A::settingsOverlay (*editor).isAlwaysOnTop());
    EXPECT_TRUE (A::popover (*editor).isAlwaysOnTop());
}

// Opening one overlay closes the other, and Escape closes whichever is open.
TEST_F (EditorOverlays, ButtonsOpenOneOverlayAtATimeAndEscapeClosesIt)
{
    auto& settings = A::settingsOverlay (*editor);
    auto& manual = A::manualOverlay (*editor);
    const juce::KeyPress escape (juce::KeyPress::escapeKey);

    // Sets a typeface index in the processor first, so the test can see the panel take its
    // settings from the processor on opening.
    auto s = processor.userSettings;
    s.fontIndex = 7;
    processor.applySettings (s);

    A::settings (*editor).onClick();
    EXPECT_TRUE (settings.isVisible());
    EXPECT_EQ (settings.settings.fontIndex, 7) << "the panel starts from the processor's settings";

    // Moves the manual to another tab first, so its reset to the first tab on opening can be seen.
    manual.setTab (ManualAboutOverlay::aboutDeveloper);
    A::manual (*editor).onClick();
    EXPECT_TRUE (manual.isVisible());
    EXPECT_FALSE (settings.isVisible());
    EXPECT_EQ (manual.currentTab, ManualAboutOverlay::manual) << "the manual always opens on its first tab";

    // `keyPressed` returns true only when the editor used the key.
    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_FALSE (manual.isVisible());
    EXPECT_FALSE (editor->keyPressed (escape)) << "with nothing open Escape goes on to the host";

    A::settings (*editor).onClick();
    // Shift+Escape is not handled and leaves the settings panel open; only a plain Escape closes
    // it.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_FALSE (settings.isVisible());
}

// A settings change from the panel must reach both the processor's stored settings and the
// window's look and timer.
TEST_F (EditorOverlays, SettingsPanelChangesReachTheProcessorAndTheWindow)
{
    auto& panel = A::settingsOverlay (*editor);
    A::settings (*editor).onClick();

    auto s = panel.settings;
    // Visual load 0 runs the timer at 60 Hz, checked below.
    s.visualLoad = 0;
    s.fontIndex = 33;
    s.outputPeakTrace = false;
    panel.onSettingsChanged (s);

    EXPECT_EQ (processor.userSettings.visualLoad, 0);
    EXPECT_FALSE (processor.userSettings.outputPeakTrace);
    EXPECT_EQ (editor->getHardwareLookAndFeel().fontIndex, 33);
    EXPECT_EQ (A::timerHz (*editor), 60);
    // The panel shows the timer rate it was just given until a frame measures a real one.
    EXPECT_EQ (panel.frameRateHz, 60) << "the panel shows the new rate until the next frame";

    // After one 16.7 ms frame, the measured rate is checked only against the 30–240 Hz range.
    frame (16.7);
    EXPECT_GE (panel.frameRateHz, 30);
    EXPECT_LE (panel.frameRateHz, 240);
}

TEST_F (EditorOverlays, HelpLookupNamesTheControlUnderThePoint)
{
    // Asks for help at a control's centre, in editor coordinates.
    const auto at = [this] (juce::Component& c) { return editor->getHelpAt (c.getBounds().getCentre()); };

    EXPECT_EQ (at (A::hard (*editor)).title, "HARD / SOFT KNEE MODE");
    EXPECT_EQ (at (A::undo (*editor)).title, "UNDO (0 steps)");
    EXPECT_EQ (at (A::knob (*editor, 0)).title, "DEPTH (0-200% SUPPRESSION & OVERDRIVE)");
    EXPECT_EQ (at (A::glowKnob (*editor)).title, "GLOW INTENSITY (100%)");
    EXPECT_EQ (at (A::grMeter (*editor)).title, "RESONANCE GR METER (120-BAR GLASS)");

    // Over the analyser the analyser answers.
    auto& analyzer = A::analyzer (*editor);
    const auto p = analyzer.getBounds().getCentre();
    // The analyser's own lookup takes points relative to the analyser, hence the subtracted
    // position.
    const auto expected = analyzer.getHelpAt (p - analyzer.getPosition());
    EXPECT_EQ (editor->getHelpAt (p).title, expected.title);

    // The undo count follows the history.
    setParameter (Tulmara::ParamIds::depth, 1.0f);
    // One snapshot makes the undo title read "1 step", singular.
    processor.pushUndoSnapshot();
    EXPECT_EQ (at (A::undo (*editor)).title, "UNDO (1 step)");
    // Point (3, 3) lies under no control, so the title is empty.
    EXPECT_TRUE (editor->getHelpAt ({ 3, 3 }).title.isEmpty());
}

// The bubble is forced visible with a stale title before each case, so that hiding it and clearing
// the title can be seen.
TEST_F (EditorOverlays, HoverHelpStaysHiddenWhenSwitchedOffOrTheWindowIsNotShown)
{
    auto& bubble = A::popover (*editor);
    bubble.title = "OLD";
    bubble.setVisible (true);

    // A window that is not on screen shows no help.
    editor->updateHoverPopover();
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_TRUE (bubble.title.isEmpty());

    // Turning TIPS off hides a visible bubble at once.
    bubble.title = "OLD";
    bubble.setVisible (true);
    // A synchronous notification runs the TIPS handler before the next check.
    A::tips (*editor).setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_TRUE (bubble.title.isEmpty());

    // Opening an overlay or a popup first hides the bubble.
    bubble.title = "OLD";
    bubble.setVisible (true);
    // Opening the manual hides the bubble, without clearing its title.
    A::manual (*editor).onClick();
    EXPECT_FALSE (bubble.isVisible());
}
} // namespace

namespace
{
using EditorManualPage = EditorFixture;

// Parameter, host-bypass and theme changes must repaint the tab buttons but not scroll or switch
// the manual page.
TEST_F (EditorManualPage, ChangesFromTheHostRelightTheTabsWithoutMovingThePage)
{
    auto& manual = A::manualOverlay (*editor);
    A::manual (*editor).onClick();
    manual.setTab (ManualAboutOverlay::aboutProduct);
    // Scrolls to 300; the `ASSERT` stops the test if the page is too short to scroll, since it
    // would then prove nothing.
    manual.viewport.setViewPosition (0, 300);
    ASSERT_EQ (manual.viewport.getViewPositionY(), 300) << "the page is tall enough to scroll";

    struct Change
    {
        const char* name;
        std::function<void (EditorManualPage&)> apply;
    };

    // The changes build on each other: bypass is turned on, then host bypass, then both are turned
    // off, then a theme index is stored.
    const Change changes[] = {
        { "bypass on", [] (EditorManualPage& f) { f.setParameter (Tulmara::ParamIds::bypass, 1.0f); } },
        { "host bypass on", [] (EditorManualPage& f) { f.processor.getBypassParameter()->setValueNotifyingHost (1.0f); } },
        { "both off", [] (EditorManualPage& f) { f.setParameter (Tulmara::ParamIds::bypass, 0.0f);
                                                 f.processor.getBypassParameter()->setValueNotifyingHost (0.0f); } },
        { "a restored theme", [] (EditorManualPage& f) { f.processor.uiThemeIndex.store (5); } },
    };

    // After each change and one frame, the page must keep its scroll position and tab, and the
    // product tab must stay lit.
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        change.apply (*this);
        frame();
        EXPECT_EQ (manual.viewport.getViewPositionY(), 300);
        EXPECT_EQ (manual.currentTab, ManualAboutOverlay::aboutProduct);
        EXPECT_TRUE (manual.productTabButton.isActive);
        EXPECT_FALSE (manual.manualTabButton.isActive);
    }
}
} // namespace
