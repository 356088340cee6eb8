/*
 * Checks the settings overlay from its layout maths to its side effects. The pure SettingsLayout
 * functions are compared with fixed tables. Each toggle and combo box is then clicked on a real
 * SettingsOverlay whose onSettingsChanged forwards to a TulmaraAudioProcessor, so the overlay's
 * record, the processor's record and its atomic DSP values are all compared with one expected
 * Settings edit. The health line is checked for its text, its colour, its wrapping and its reading
 * of the shared diagnostics state and crash log inside a UniqueHome. The diagnostics buttons run
 * against a temporary home's folder, with ScopedFileSizeLimit (0) making disk writes fail and a
 * script named xdg-open placed on PATH. Click-outside hiding and rendered pixels in each theme
 * style close the file.
 */
#include "OverlayTestSupport.h"

#include "diagnostics/CrashHandler.h"
#include "diagnostics/Diagnostics.h"
#include "processor/TulmaraAudioProcessor.h"
#include "ui/overlays/SettingsOverlay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace OverlayTest;
using SettingsLayout::computePanel;

// Each case pins the exact rectangle, row height and control width that computePanel returns. The
// panel is centred, not clipped: at 1140 x 660, x = (1140 - 630) / 2 = 255 and y = (660 - 556) / 2
// = 52. At 300 x 300 the panel keeps its 360 x 380 floor, so it starts at (300 - 360) / 2 = -30
// and (300 - 380) / 2 = -40. Scales 4 and 9 give the same panel, which shows the growth factor k
// stops at 1.
TEST (SettingsPanelGeometry, ClampedAndCentredAtEveryWindowSize)
{
    struct Case
    {
        int w, h;
        float fontScale;
        juce::Rectangle<int> panel;
        int rowHeight, controlWidth;
    };

    // clang-format off
    const Case cases[] = {
        { 300,  300,  1.5f, { -30, -40, 360, 380 }, 22, 180 },  // smaller than the panel's floor
        { 860,  500,  1.5f, { 115,   8, 630, 484 }, 27, 310 },  // smallest window
        { 1140, 660,  1.5f, { 255,  52, 630, 556 }, 32, 310 },  // default window
        { 1920, 1200, 1.5f, { 645, 322, 630, 556 }, 32, 310 },  // largest window
        { 1140, 660,  1.0f, { 275,  62, 590, 536 }, 31, 295 },  // font scale 1: k = 0
        { 1920, 1200, 4.0f, { 545, 272, 830, 656 }, 40, 310 },  // font scale 4: k = 1
        { 1920, 1200, 9.0f, { 545, 272, 830, 656 }, 40, 310 },  // k clamped at 1
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // The loop shares one test body, so the trace names the failing size and scale.
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h << " at " << c.fontScale);
        const auto p = computePanel (c.w, c.h, c.fontScale);
        EXPECT_EQ (p.bounds, c.panel);
        EXPECT_EQ (p.rowHeight, c.rowHeight);
        EXPECT_EQ (p.controlWidth, c.controlWidth);
    }
}

TEST (SettingsPanelGeometry, ControlsOfEveryRowStayInsideThePanelAndInTheirRow)
{
    // Only the smallest, default and largest window sizes are used here, all at the font scale the
    // settings apply.
    for (const auto size : { juce::Point<int> (860, 500), { 1140, 660 }, { 1920, 1200 } })
    {
        const auto p = computePanel (size.x, size.y, 1.5f);

        for (int row = 0; row < SettingsLayout::numRows; ++row)
        {
            // This count must match the overlay's rows: rows 0 to 6 are on/off pairs, rows 10 and
            // 11 hold one control, and the remaining rows hold three.
            const auto count = row <= 6 ? 2 : (row == 10 || row == 11 ? 1 : 3);
            // Starting far to the left lets the first control of a row pass the no-overlap check.
            int previousRight = -100000;

            for (int i = 0; i < count; ++i)
            {
                SCOPED_TRACE (testing::Message() << size.x << " row " << row << " control " << i);
                const auto r = SettingsLayout::controlBounds (p, row, i);
                EXPECT_TRUE (p.bounds.contains (r));
                EXPECT_GT (r.getX(), previousRight) << "controls of a row do not overlap";
                // rowAt is checked at the control's top pixel row and at its last pixel row
                // (getBottom is exclusive), so a control that spills into a neighbouring row
                // fails.
                EXPECT_EQ (SettingsLayout::rowAt (p, r.getY()), row);
                EXPECT_EQ (SettingsLayout::rowAt (p, r.getBottom() - 1), row);
                previousRight = r.getRight();
            }
        }

        // Each pair is a y and the row rowAt must return, with -1 meaning no row. The pairs are:
        // just above row 0, the first pixel of rows 0 and 1, the last pixel of row 0, the last
        // pixel of row 13, where a row 14 would begin, and the panel's top edge, which lies above
        // the rows.
        const int rowEdges[][2] = { { p.rowTop (0) - 1, -1 }, { p.rowTop (0), 0 }, { p.rowTop (1) - 1, 0 }, { p.rowTop (1), 1 },
                                    { p.rowTop (13) + p.rowHeight - 1, 13 }, { p.rowTop (14), -1 }, { p.bounds.getY(), -1 } };

        for (const auto& edge : rowEdges)
            EXPECT_EQ (SettingsLayout::rowAt (p, edge[0]), edge[1]) << "y " << edge[0];

        // The two footer buttons may not overlap, and the copy button must stay inside the panel.
        EXPECT_FALSE (SettingsLayout::copyReportButtonBounds (p).intersects (SettingsLayout::openLogsButtonBounds (p)));
        EXPECT_TRUE (p.bounds.contains (SettingsLayout::copyReportButtonBounds (p)));
    }
}

//==============================================================================
/** What one settings control writes: the row, the control's index in its row, and a check. */
struct RowChoice
{
    int row, index;
    // Applied to a copy of the start record, this produces the record expected after the click, so
    // whole records are compared rather than one field.
    std::function<void (Tulmara::Settings&)> expectedEdit;
};

// Builds 29 choices: 7 binary rows x 2 plus 5 three-way rows x 3. On a binary row, index 0 sets
// the row's flag to true and index 1 sets it to false, through the member pointer in
// SettingsRows::flagFields. On a three-way row, the index itself is stored through choiceField
// (row).
std::vector<RowChoice> everyChoice()
{
    std::vector<RowChoice> choices;

    for (int row = 0; row < 7; ++row)
        for (int i = 0; i < 2; ++i)
            choices.push_back ({ row, i, [row, i] (Tulmara::Settings& s) { s.*SettingsRows::flagFields[row] = (i == 0); } });

    for (int row : { 7, 8, 9, 12, 13 })
        for (int i = 0; i < 3; ++i)
            choices.push_back ({ row, i, [row, i] (Tulmara::Settings& s) { s.*SettingsRows::choiceField (row) = i; } });

    return choices;
}

// Resolves (row, index) to the toggle object itself. Binary rows pick onToggles for index 0 and
// offToggles otherwise. Rows 7, 8, 9 and 12 pick their own three-toggle array, and every other
// row, which callers pass only as 13, takes mixMeterToggles.
SettingsOverlay::MoltenGlassToggle& toggleOf (SettingsOverlay& o, int row, int index)
{
    if (row < 7)
        return index == 0 ? o.onToggles[(size_t) row] : o.offToggles[(size_t) row];

    auto& three = row == 7 ? o.blendToggles : row == 8 ? o.ballisticsToggles : row == 9 ? o.visualLoadToggles
                : row == 12 ? o.overdriveToggles : o.mixMeterToggles;
    return three[(size_t) index];
}

bool sameSettings (const Tulmara::Settings& a, const Tulmara::Settings& b)
{
    // Every field is compared, and floats are compared exactly, because each expected value is
    // copied rather than computed. A field left out here would go unchecked by every test that
    // uses this function.
    return a.hoverGuidancePopouts == b.hoverGuidancePopouts && a.outputPeakTrace == b.outputPeakTrace
        && a.liveInputSpectrum == b.liveInputSpectrum && a.processedOutputSpectrum == b.processedOutputSpectrum
        && a.suppressionCurtain == b.suppressionCurtain && a.sub500AdaptiveFocus == b.sub500AdaptiveFocus
        && a.notchAuditionInvert == b.notchAuditionInvert && a.precisionScrollQ == b.precisionScrollQ
        && a.auditionBlend == b.auditionBlend && a.ballistics == b.ballistics && a.visualLoad == b.visualLoad
        && a.adaptiveCeilingDb == b.adaptiveCeilingDb && a.fontIndex == b.fontIndex
        && a.depthOverdrive == b.depthOverdrive && a.mixTelemetry == b.mixTelemetry;
}

/** A record where every field differs from its default, so a write to the wrong field shows. */
Tulmara::Settings unusualSettings()
{
    Tulmara::Settings s;
    s.hoverGuidancePopouts = false;
    s.outputPeakTrace = false;
    s.liveInputSpectrum = false;
    s.processedOutputSpectrum = false;
    s.suppressionCurtain = false;
    s.sub500AdaptiveFocus = false;
    s.notchAuditionInvert = true;
    s.precisionScrollQ = true;
    s.auditionBlend = 0;
    s.ballistics = 0;
    s.visualLoad = 0;
    s.adaptiveCeilingDb = -6.0f;
    // The box test relies on these two values: changing one box must leave the other field at -6
    // dB or at font 17.
    s.fontIndex = 17;
    s.depthOverdrive = 1;
    s.mixTelemetry = 1;
    return s;
}

// Every choice runs from both the default record and the unusual one, so a write that only matches
// a default by chance still fails from the other start.
TEST (SettingsOverlayRows, EachChoiceWritesItsFieldOnlyAndReachesTheProcessor)
{
    for (const auto& choice : everyChoice())
    {
        for (const auto& start : { Tulmara::Settings(), unusualSettings() })
        {
            SCOPED_TRACE (testing::Message() << "row " << choice.row << " control " << choice.index);

            // A fresh processor and overlay for each case keep one click's state from leaking into
            // the next case.
            TulmaraAudioProcessor processor;
            SettingsOverlay overlay;
            overlay.setSize (1140, 660);
            overlay.settings = start;
            // Assigning settings alone does not update the toggles; syncControls makes them show
            // the start record before anything is clicked.
            overlay.syncControls();

            int calls = 0;
            overlay.onSettingsChanged = [&] (const Tulmara::Settings& s)
            {
                ++calls;
                processor.applySettings (s);
            };

            // Twice: clicking a lit toggle again writes the same value and still reports it.
            toggleOf (overlay, choice.row, choice.index).onClick();
            toggleOf (overlay, choice.row, choice.index).onClick();

            auto expected = start;
            choice.expectedEdit (expected);
            // Two clicks must give exactly two reports, even though the second one changes
            // nothing.
            EXPECT_EQ (calls, 2);
            EXPECT_TRUE (sameSettings (overlay.settings, expected));
            EXPECT_TRUE (sameSettings (processor.userSettings, expected));

            // The engine sees what the record says.
            EXPECT_EQ (processor.dspSub500AdaptiveFocus.load(), expected.sub500AdaptiveFocus);
            EXPECT_EQ (processor.dspNotchAuditionInvert.load(), expected.notchAuditionInvert);
            // The gain is compared with auditionBlendGainFor of the expected index, so the test
            // holds whatever mapping that function uses.
            EXPECT_FLOAT_EQ (processor.dspAuditionBlendGain.load(), Tulmara::auditionBlendGainFor (expected.auditionBlend));
            EXPECT_EQ (processor.dspDepthOverdrive.load(), expected.depthOverdrive);
            EXPECT_EQ (processor.dspMixTelemetry.load(), expected.mixTelemetry);

            // Exactly the chosen control of the row is lit.
            const auto count = choice.row < 7 ? 2 : 3;

            // Every control of the row is checked, so choosing one must also turn the others off.
            for (int i = 0; i < count; ++i)
                EXPECT_EQ (toggleOf (overlay, choice.row, i).isOn, i == choice.index) << "control " << i;
        }
    }
}

// Box item IDs are 1-based. Ceiling IDs 1, 3 and 5 give -3, -10 and -18 dB. Font ID n gives
// fontIndex n - 1, so ID 100 gives 99. The field the other box controls keeps its unusual value.
TEST (SettingsOverlayRows, BoxesWriteCeilingAndTypeface)
{
    struct Case
    {
        bool ceiling;
        int itemId;
        float expectedCeiling;
        int expectedFont;
    };

    const Case cases[] = {
        { true, 1, -3.0f, 17 },  { true, 3, -10.0f, 17 }, { true, 5, -18.0f, 17 },
        { false, 1, -6.0f, 0 },  { false, 2, -6.0f, 1 },  { false, 100, -6.0f, 99 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.ceiling ? "ceiling " : "font ") << c.itemId);

        TulmaraAudioProcessor processor;
        SettingsOverlay overlay;
        overlay.setSize (1140, 660);
        overlay.settings = unusualSettings();
        overlay.syncControls();

        int calls = 0;
        overlay.onSettingsChanged = [&] (const Tulmara::Settings& s) { ++calls; processor.applySettings (s); };

        (c.ceiling ? overlay.ceilingBox : overlay.fontBox).setSelectedId (c.itemId, juce::sendNotificationSync);

        auto expected = unusualSettings();
        expected.adaptiveCeilingDb = c.expectedCeiling;
        expected.fontIndex = c.expectedFont;
        // setSelectedId with sendNotificationSync must produce exactly one report before it
        // returns.
        EXPECT_EQ (calls, 1);
        EXPECT_TRUE (sameSettings (processor.userSettings, expected));
        EXPECT_FLOAT_EQ (processor.dspAdaptiveCeilingDb.load(), c.expectedCeiling);
    }
}

// In the other direction, syncControls chooses a box item from a stored value. The ceiling table
// gives -4.5 dB to item 2, -8 to item 3, -15.9 to item 4, and both -16 and -25 to item 5. Font
// indexes beyond the list are clamped: 150 shows as item 100 and -5 as item 1.
TEST (SettingsOverlayRows, SyncShowsTheRecordItIsGivenWithoutReportingIt)
{
    struct Case
    {
        float ceilingDb;
        int fontIndex;
        int ceilingId, fontId;
    };

    // clang-format off
    const Case cases[] = {
        { -3.0f,   0,   1, 1 },
        { -4.5f,   5,   2, 6 },
        { -8.0f,   99,  3, 100 },
        { -15.9f,  150, 4, 100 },
        { -16.0f, -5,   5, 1 },
        { -25.0f,  42,  5, 43 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.ceilingDb << " dB, font " << c.fontIndex);
        SettingsOverlay overlay;
        overlay.setSize (1140, 660);
        int calls = 0;
        overlay.onSettingsChanged = [&] (const Tulmara::Settings&) { ++calls; };

        auto s = unusualSettings();
        s.adaptiveCeilingDb = c.ceilingDb;
        s.fontIndex = c.fontIndex;
        overlay.settings = s;
        overlay.syncControls();

        EXPECT_EQ (overlay.ceilingBox.getSelectedId(), c.ceilingId);
        EXPECT_EQ (overlay.fontBox.getSelectedId(), c.fontId);
        // Showing a record must not report it back, or syncing would echo a change to the
        // processor.
        EXPECT_EQ (calls, 0);

        for (int row = 0; row < 7; ++row)
        {
            EXPECT_EQ (overlay.onToggles[(size_t) row].isOn, s.*SettingsRows::flagFields[row]);
            // The on and off toggles of a binary row never agree, whatever the flag's value.
            EXPECT_NE (overlay.onToggles[(size_t) row].isOn, overlay.offToggles[(size_t) row].isOn);
        }

        for (int row : { 7, 8, 9, 12, 13 })
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ (toggleOf (overlay, row, i).isOn, s.*SettingsRows::choiceField (row) == i);
    }
}

//==============================================================================
TEST (SettingsHealthLine, ShowsStatusWarningOrSummary)
{
    using SettingsLayout::HealthInputs;
    // The colour the plain OK summary is drawn in.
    const auto grey = juce::Colour (0xff94a3b8);

    struct Case
    {
        HealthInputs in;
        const char* text;
        juce::Colour colour;
    };

    // Only the frame rate and the peak DSP time are set; the defaults of the other inputs give no
    // crash log, no events and no status.
    HealthInputs ok;
    ok.frameRateHz = 120;
    ok.peakDspTimeUs = 842;

    auto crashOnly = ok;
    crashOnly.crashLogFound = true;

    auto events = ok;
    events.runtimeErrors = 2;
    // The event count in the expected text is 5000000000 + 2 runtime errors = 5000000002, so the
    // sum must not be truncated to an int.
    events.nanInfFixes = 5000000000ull; // beyond an int

    // Still has the crash log set: a status message takes precedence over the warning, is shown
    // uppercased, and is green unless statusIsFailure is set.
    auto copied = crashOnly;
    copied.statusMessage = "Copied & saved diagnostic report!";

    auto failed = ok;
    failed.statusMessage = "report copied, but saving it to disk failed";
    failed.statusIsFailure = true;

    const Case cases[] = {
        { ok, "HEALTH: OK  |  120 HZ  |  PEAK DSP: 842 US", grey },
        { crashOnly, "DIAGNOSTICS: CRASH LOG FOUND | 0 EVENTS", TulmaraTheme::statusRose },
        { events, "DIAGNOSTICS: 5000000002 EVENTS", TulmaraTheme::statusRose },
        { copied, "COPIED & SAVED DIAGNOSTIC REPORT!", TulmaraTheme::statusGreen },
        { failed, "REPORT COPIED, BUT SAVING IT TO DISK FAILED", TulmaraTheme::statusRose },
    };

    for (const auto& c : cases)
    {
        const auto line = SettingsLayout::makeHealthLine (c.in);
        EXPECT_EQ (line.text, juce::String (c.text));
        EXPECT_EQ (line.colour, c.colour) << c.text;
    }
}

TEST (SettingsHealthLine, WrapsBetweenItsPartsAndKeepsTheirSeparators)
{
    // Every character one unit wide.
    const auto widthOf = [] (const juce::String& s) { return (float) s.length(); };
    const juce::String summary ("HEALTH: OK  |  120 HZ  |  PEAK DSP: 842 US");
    const juce::String warning ("DIAGNOSTICS: CRASH LOG FOUND | 0 EVENTS");

    struct Case
    {
        const char* name;
        juce::String text;
        float width;
        juce::StringArray lines;
    };

    // The summary is 42 characters wide. At width 30, "HEALTH: OK  |  120 HZ" (21) fits, but
    // adding the third part would make 42, so the line breaks there and that separator is dropped.
    // At 17, each part stands alone (at most 16). At 12, "PEAK DSP: 842 US" (16) splits at its
    // words. In the warning, the first part is 28 wide, so at 30 it breaks before " | ".
    const Case cases[] = {
        { "the summary on one line", summary, 60.0f, { summary } },
        { "the summary, exactly as wide", summary, (float) summary.length(), { summary } },
        { "two parts, then the third", summary, 30.0f, { "HEALTH: OK  |  120 HZ", "PEAK DSP: 842 US" } },
        { "a part to a line", summary, 17.0f, { "HEALTH: OK", "120 HZ", "PEAK DSP: 842 US" } },
        { "a part broken between words, its number kept with its unit", summary, 12.0f, { "HEALTH: OK", "120 HZ", "PEAK DSP:", "842 US" } },
        { "the warning on one line", warning, 60.0f, { warning } },
        { "the warning at its separator", warning, 30.0f, { "DIAGNOSTICS: CRASH LOG FOUND", "0 EVENTS" } },
        { "a message without parts", "REPORT COPIED", 60.0f, { "REPORT COPIED" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (SettingsLayout::wrapHealthLine (c.text, widthOf, c.width).joinIntoString ("\n"), c.lines.joinIntoString ("\n"));
    }
}

TEST (SettingsHealthLine, OverlayReadsTheCrashLogAndCounters)
{
    UniqueHome home;
    // The diagnostics record is shared across the process, so the two counters are saved, set for
    // this test and restored at the end.
    auto& record = Tulmara::getDiagnosticsState();
    const auto savedPeak = record.peakDspTimeUs.load();
    const auto savedNan = record.nanInfFixes.load();
    record.nanInfFixes = 0;
    record.peakDspTimeUs = 321;

    SettingsOverlay overlay;
    overlay.setSize (1140, 660);
    overlay.frameRateHz = 60;
    // UniqueHome starts without a crash log, so the line first shows the OK summary with the
    // values set above.
    EXPECT_EQ (overlay.currentHealthLine().text, juce::String ("HEALTH: OK  |  60 HZ  |  PEAK DSP: 321 US"));
    // As the footer draws it: broken between its parts only, the rest of its separators kept.
    EXPECT_EQ (overlay.healthLineText().text.replace ("\n", "  |  "), juce::String ("HEALTH: OK  |  60 HZ  |  PEAK DSP: 321 US"));

    // Writing any text to the crash log switches the next currentHealthLine to the warning, so the
    // overlay checks the file on each call.
    ASSERT_TRUE (Tulmara::getCrashLogFile().replaceWithText ("SIGSEGV"));
    EXPECT_EQ (overlay.currentHealthLine().text, juce::String ("DIAGNOSTICS: CRASH LOG FOUND | 0 EVENTS"));

    // The shared counters are put back for the tests that follow.
    record.nanInfFixes = savedNan;
    record.peakDspTimeUs = savedPeak;
}

//==============================================================================
/** The diagnostics actions against the real diagnostics folder of a temporary home. */
class SettingsDiagnostics : public testing::Test
{
protected:
    // Declared first, so the temporary home is constructed before the processor and the overlay
    // and destroyed after them.
    UniqueHome home;
    TulmaraAudioProcessor processor;
    SettingsOverlay overlay;

    // Every test in this fixture starts with the overlay at the default window size.
    void SetUp() override { overlay.setSize (1140, 660); }

    /** Report files with something in them (a full disk may leave an empty one behind). */
    int reportFilesWritten() const
    {
        int count = 0;

        // Counts only non-empty files named as reports, directly in the diagnostics folder.
        for (const auto& f : home.getDiagnosticsFolder().findChildFiles (juce::File::findFiles, false, "Tulmara_Diagnostic_*.txt"))
            count += f.getSize() > 0 ? 1 : 0;

        return count;
    }
};

// All four combinations of clipboard and disk success. The status text, its failure flag, the
// health line colour, the clipboard content and the number of report files must all agree.
TEST_F (SettingsDiagnostics, CopyMessageSaysWhatReallyHappened)
{
    struct Case
    {
        const char* name;
        bool clipboardWorks, diskWorks;
        const char* message;
        bool failure;
    };

    const Case cases[] = {
        { "both", true, true, "COPIED & SAVED DIAGNOSTIC REPORT!", false },
        { "no clipboard", false, true, "REPORT SAVED, BUT COPYING IT TO THE CLIPBOARD FAILED", true },
        { "disk full", true, false, "REPORT COPIED, BUT SAVING IT TO DISK FAILED", true },
        { "neither", false, false, "DIAGNOSTIC REPORT FAILED: NOT COPIED, NOT SAVED", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The folder is emptied and recreated, so reportFilesWritten counts only this case's file.
        home.getDiagnosticsFolder().deleteRecursively();
        ASSERT_TRUE (home.getDiagnosticsFolder().createDirectory());

        juce::String clipboard;
        overlay.onCopyDiagnostics = [&]
        {
            const auto setter = [&] (const juce::String& text)
            {
                // Refusing here makes copyReport see a clipboard failure while the disk write
                // still runs.
                if (! c.clipboardWorks)
                    return false;
                clipboard = text;
                return true;
            };

            if (c.diskWorks)
                return DiagnosticsActions::copyReport (processor, setter);

            // The limit lives only inside this lambda, so writes work again before the assertions
            // run.
            ScopedFileSizeLimit full (0);
            // Checking the limit is active keeps the disk-full cases from passing without the
            // write having failed.
            EXPECT_TRUE (full.active);
            return DiagnosticsActions::copyReport (processor, setter);
        };

        // Clearing first means the status checked afterwards comes from this click alone.
        overlay.clearStatus();
        overlay.copyReportButton.onClick();

        EXPECT_EQ (overlay.getStatusMessage(), juce::String (c.message));
        EXPECT_EQ (overlay.isStatusFailure(), c.failure);
        EXPECT_EQ (overlay.currentHealthLine().colour, c.failure ? TulmaraTheme::statusRose : TulmaraTheme::statusGreen);
        EXPECT_EQ (clipboard.contains ("TULMARA // DIAGNOSTIC TELEMETRY REPORT"), c.clipboardWorks);

        EXPECT_EQ (reportFilesWritten(), c.diskWorks ? 1 : 0);
    }
}

TEST_F (SettingsDiagnostics, ANewCopyThatFailsIsNotMistakenForAnEarlierOne)
{
    // The first copy succeeds and leaves a report file behind for the second copy to find.
    overlay.onCopyDiagnostics = [&] { return DiagnosticsActions::copyReport (processor, [] (const juce::String&) { return true; }); };
    overlay.copyReportButton.onClick();
    ASSERT_FALSE (overlay.isStatusFailure());

    // A file of the same second may already be there; a failed rewrite must not count as saved.
    overlay.onCopyDiagnostics = [&]
    {
        ScopedFileSizeLimit full (0);
        return DiagnosticsActions::copyReport (processor, [] (const juce::String&) { return true; });
    };
    overlay.copyReportButton.onClick();
    EXPECT_TRUE (overlay.isStatusFailure());
    EXPECT_EQ (overlay.getStatusMessage(), juce::String ("REPORT COPIED, BUT SAVING IT TO DISK FAILED"));
}

// Three copies in a row must each report success, none mistaken for a failure because a file
// already exists.
TEST_F (SettingsDiagnostics, CopiesInQuickSuccessionEachReportSuccess)
{
    // A double or triple click: the report file of that second is written again each time.
    overlay.onCopyDiagnostics = [&] { return DiagnosticsActions::copyReport (processor, [] (const juce::String&) { return true; }); };

    for (int click = 0; click < 3; ++click)
    {
        overlay.clearStatus();
        overlay.copyReportButton.onClick();
        EXPECT_FALSE (overlay.isStatusFailure()) << "click " << click;
        EXPECT_EQ (overlay.getStatusMessage(), juce::String ("COPIED & SAVED DIAGNOSTIC REPORT!")) << "click " << click;
    }
}

// First, PATH points at a folder that does not exist, so launching fails and the failure message
// shows. Then PATH points at a folder holding only a script named xdg-open, which writes its first
// argument to opened.txt. PATH is restored straight after that click, so the rest of the test sees
// the normal PATH.
TEST_F (SettingsDiagnostics, OpenLogsStartsTheFileManagerOrSaysItCouldNot)
{
    const auto bin = home.getFolder().getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory());
    const auto marker = home.getFolder().getChildFile ("opened.txt");
    const auto fake = bin.getChildFile ("xdg-open");
    // The script is written with "\n" line endings, and the execute permission is set next, so the
    // shell can run it.
    ASSERT_TRUE (fake.replaceWithText ("#!/bin/sh\necho \"$1\" > '" + marker.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (fake.setExecutePermission (true));

    const juce::String previousPath (std::getenv ("PATH"));

    setenv ("PATH", home.getFolder().getChildFile ("empty").getFullPathName().toRawUTF8(), 1);
    overlay.openLogsButton.onClick();
    EXPECT_EQ (overlay.getStatusMessage(), juce::String ("COULD NOT START THE FILE MANAGER"));
    EXPECT_TRUE (overlay.isStatusFailure());

    setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);
    overlay.openLogsButton.onClick();
    setenv ("PATH", previousPath.toRawUTF8(), 1);

    EXPECT_EQ (overlay.getStatusMessage(), juce::String ("OPENING DIAGNOSTIC LOGS FOLDER IN THE FILE MANAGER"));
    EXPECT_FALSE (overlay.isStatusFailure());

    // The fake file manager runs detached; give it a moment to say which folder it was given.
    for (int i = 0; i < 200 && ! marker.existsAsFile(); ++i)
        juce::Thread::sleep (10);

    // The launched program must have been given the diagnostics folder of this home.
    EXPECT_EQ (marker.loadFileAsString().trim(), home.getDiagnosticsFolder().getFullPathName());
}

//==============================================================================
TEST (SettingsOverlayMouse, ClickOutsideThePanelHidesIt)
{
    SettingsOverlay overlay;
    overlay.setSize (1140, 660);
    const auto panel = overlay.getPanelBounds();

    struct Case
    {
        juce::Point<float> at;
        bool staysOpen;
    };

    const Case cases[] = {
        { panel.getTopLeft().toFloat(), true },
        { panel.getCentre().toFloat(), true },
        { { (float) panel.getX() - 1.0f, (float) panel.getCentreY() }, false },
        { { (float) panel.getRight(), (float) panel.getCentreY() }, false },
        { { 2.0f, 2.0f }, false },
    };

    for (const auto& c : cases)
    {
        // Each case reopens the overlay, because a click outside leaves it hidden.
        overlay.setVisible (true);
        overlay.mouseDown (ThemeTestSupport::mouseEventOn (overlay, c.at, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (overlay.isVisible(), c.staysOpen) << c.at.toString();
    }
}

//==============================================================================
TEST (SettingsOverlayDrawing, VeilPanelAndLitToggleInEveryThemeStyle)
{
    UniqueHome home; // the health line looks for a crash log
    // Covers each theme style both live and bypassed; Styled applies the theme and the live state
    // to the overlay.
    for (const auto theme : themeOfEachStyle)
    {
        for (const auto live : { true, false })
        {
            SCOPED_TRACE (testing::Message() << "theme " << theme << (live ? " live" : " bypassed"));
            SettingsOverlay overlay;
            Styled styled (overlay, theme, live);
            overlay.setSize (1140, 660);
            overlay.settings = unusualSettings();
            overlay.syncControls();
            overlay.setVisible (true);

            const auto image = render (overlay);
            const auto panel = overlay.getPanelBounds();

            // Veil: only the overlay's own fill outside the panel and its shadow.
            const auto veil = probe (image, 20, 20);
            EXPECT_LE (channelDistance (veil, juce::Colour (0x52050810)), 2);

            // Panel body just inside its left edge, halfway down: opaque enough to be the body.
            const auto body = probe (image, (float) panel.getX() + 3.0f, (float) panel.getCentreY());
            EXPECT_GE (body.getAlpha(), 0xd8);
            EXPECT_LT (body.getBrightness(), 0.35f);

            // Row 0 OFF is chosen. Its pixel compared with the same pixel while ON is chosen:
            // lit (glow-coloured) only while live, the same unlit look while bypassed.
            const auto off = overlay.offToggles[0].getBounds();
            const auto offPixel = probe (image, (float) off.getX() + 6.0f, (float) off.getCentreY());

            overlay.settings.outputPeakTrace = true;
            overlay.syncControls();
            const auto unchosen = probe (render (overlay), (float) off.getX() + 6.0f, (float) off.getCentreY());

            if (live)
            {
                EXPECT_GT (offPixel.getSaturation(), 0.45f) << "the lit toggle carries the glow colour";
                EXPECT_GT (channelDistance (offPixel, unchosen), 40);
            }
            else
            {
                EXPECT_LE (channelDistance (offPixel, unchosen), 1) << "bypassed: the chosen toggle looks unlit";
            }
        }
    }
}

TEST (SettingsOverlayDrawing, LitLabelAndCeilingGauge)
{
    // A light lit colour gets dark label text, and a dark one gets white text.
    EXPECT_EQ (SettingsDrawing::litLabelColour (juce::Colour (0xffe8f7ff)), juce::Colour (0xff0b0e14));
    EXPECT_EQ (SettingsDrawing::litLabelColour (juce::Colour (0xff3010a0)), juce::Colours::white);

    struct Case
    {
        float db, fraction;
    };

    // The gauge fraction is dB / -18: -3 gives 1/6 and -9 gives 0.5. -30 is capped at 1, and -1
    // (1/18 by the ratio) is raised to a floor of 0.15.
    for (const auto c : { Case { -3.0f, 1.0f / 6.0f }, { -18.0f, 1.0f }, { -9.0f, 0.5f }, { -1.0f, 0.15f }, { -30.0f, 1.0f } })
        EXPECT_NEAR (SettingsDrawing::ceilingGaugeFraction (c.db), c.fraction, 1e-6f) << c.db;
}
} // namespace
