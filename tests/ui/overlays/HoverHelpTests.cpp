/*
 * Checks the hover help: the table that turns a point in the window into a help entry, the
 * settings overlay's row help, where the help bubble goes and how big it is, how its body wraps,
 * how paths keep their case, and how the bubble is drawn. The editor-table tests build one fixed
 * layout with sampleLayout and pass it to TulmaraHelp::findEditorHelp with an EditorHelpValues and
 * an optional analyser callback. The settings test asks a SettingsOverlay sized to the same
 * window. The drawing tests render a FloatingInfoPopover under each theme style and probe its
 * pixels.
 */
#include "OverlayTestSupport.h"

#include "processor/ParameterLayout.h"
#include "processor/Settings.h"
#include "processor/TulmaraAudioProcessor.h"
#include "ui/editor/TulmaraAudioProcessorEditor.h"
#include "ui/overlays/FloatingInfoPopover.h"
#include "ui/overlays/HelpTexts.h"
#include "ui/overlays/SettingsOverlay.h"
#include "ui/theme/TextWrap.h"
#include "ui/theme/VerticalLedMeter.h"

#include <gtest/gtest.h>

namespace
{
using namespace OverlayTest;
using TulmaraHelp::Control;

/** A window of 1140 x 660 with its controls where the editor puts them roughly: the top bar,
    the analyser, three meters and a strip of ten knobs. */
TulmaraHelp::EditorHelpLayout sampleLayout()
{
    // Each Control indexes its own rectangle in the layout. Controls left unset here keep whatever
    // the layout starts them with.
    TulmaraHelp::EditorHelpLayout l;
    l.windowBounds = { 0, 0, 1140, 660 };
    l[Control::wordmark] = { 12, 8, 122, 35 };
    l[Control::logo] = { 140, 10, 138, 28 };
    l[Control::glowKnob] = { 290, 8, 40, 40 };
    l[Control::undoButton] = { 332, 14, 40, 24 };    // touches the glow knob's 3 px margin
    l[Control::redoButton] = { 376, 14, 40, 24 };
    l[Control::themeBox] = { 420, 14, 120, 24 };
    l[Control::glowSwatch] = { 544, 14, 30, 24 };
    l[Control::hardButton] = { 578, 14, 44, 24 };
    l[Control::deltaButton] = { 626, 14, 44, 24 };
    l[Control::autoButton] = { 674, 14, 44, 24 };
    l[Control::bypassButton] = { 722, 14, 44, 24 };
    l[Control::initButton] = { 770, 14, 44, 24 };
    l[Control::presetsBox] = { 818, 14, 120, 24 };
    l[Control::saveButton] = { 942, 14, 44, 24 };
    l[Control::abSlotButton] = { 990, 14, 44, 24 };
    l[Control::copySlotButton] = { 1038, 14, 30, 24 };
    l[Control::manualButton] = { 1072, 14, 20, 24 };
    l[Control::tipsButton] = { 1094, 14, 20, 24 };
    l[Control::settingsButton] = { 1116, 14, 20, 24 };
    // The analyser starts at y 120. The readout band the tests probe at y 90 to 110 sits in the
    // gap between it and the top bar.
    l[Control::analyser] = { 12, 120, 1000, 380 };
    l[Control::inMeter] = { 1020, 120, 36, 380 };
    l[Control::grMeter] = { 1060, 120, 36, 380 };
    l[Control::outMeter] = { 1100, 120, 36, 380 };

    // The cast assumes the ten knob controls follow depthKnob in order. Knob k spans x 20 + 110k
    // to 110 + 110k and y 520 to 610, with 20 px between knobs. For example, depth spans 20..110
    // and sharpness 130..220.
    for (int k = 0; k < 10; ++k)
        l[(Control) ((int) Control::depthKnob + k)] = { 20 + k * 110, 520, 90, 90 };

    return l;
}

TEST (EditorHelpTable, EveryControlExplainsItselfAtItsPlace)
{
    const auto layout = sampleLayout();
    // The values are passed by position. The composed-title cases below show the first picks the
    // logo, the second is the glow percent, and the last two set the undo and redo counts.
    const TulmaraHelp::EditorHelpValues values { 1, 99.5, 4, 2 };

    for (int i = 0; i < TulmaraHelp::numControls; ++i)
    {
        const auto control = (Control) i;
        SCOPED_TRACE (testing::Message() << "control " << i);

        // The analyser's help comes only from the callback, and this test passes none.
        if (control == Control::analyser)
            continue;

        EXPECT_TRUE (TulmaraHelp::fixedHelp (control).body.isNotEmpty());

        // The reduction readout has no rectangle in the layout. Its band is derived from the
        // window width alone.
        const auto area = control == Control::reductionReadout ? TulmaraHelp::reductionReadoutBand (1140) : layout[control];
        const auto centre = area.getCentre();
        const auto entry = TulmaraHelp::findEditorHelp (centre, layout, values, nullptr);

        EXPECT_TRUE (entry.title.isNotEmpty());
        // Only the body must be the fixed text. The title may be composed from live values, so it
        // is only required to be present.
        EXPECT_EQ (entry.body, TulmaraHelp::fixedHelp (control).body);
    }
}

/** The window's slider that carries a look-and-feel flag. */
juce::Slider* flaggedSlider (juce::Component& window, const char* flag)
{
    // Only direct children are searched, and the first slider whose flag property is true wins.
    // Without one the caller's ASSERT_NE fails instead of dereferencing null.
    for (auto* child : window.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && (bool) slider->getProperties()[flag])
            return slider;

    return nullptr;
}

const Tulmara::ParameterDefinition& parameter (const char* id)
{
    for (const auto& definition : Tulmara::getParameterDefinitions())
        if (juce::String (definition.id) == id)
            return definition;

    // An unknown id throws and carries the id as its message, so a renamed parameter fails the
    // test with that name.
    throw std::invalid_argument (id);
}

// Rounds to the nearest whole percent. For example, 0.62 gives "62%" and 2.0 gives "200%".
juce::String percent (double fraction) { return juce::String (juce::roundToInt (100.0 * fraction)) + "%"; }

TEST (HelpTexts, ValuesTheTextsNameAreTheControlsOwn)
{
    UniqueHome home; // the window lists the user presets of its home
    TulmaraAudioProcessor processor;
    TulmaraAudioProcessorEditor editor (processor);
    auto* glow = flaggedSlider (editor, TulmaraTheme::PropertyKeys::isGlowDimmer);
    auto* depth = flaggedSlider (editor, TulmaraTheme::PropertyKeys::isDepthKnob);
    ASSERT_NE (glow, nullptr);
    ASSERT_NE (depth, nullptr);

    // The title and body are joined and upper-cased, so a named value may appear in either and be
    // written in any case.
    const auto help = [] (Control c) { return (TulmaraHelp::fixedHelp (c).title + " | " + TulmaraHelp::fixedHelp (c).body).toUpperCase(); };
    const auto row = [] (int r) { return (TulmaraHelp::settingsRowHelp()[(size_t) r].title + " | " + TulmaraHelp::settingsRowHelp()[(size_t) r].body).toUpperCase(); };
    // For the depth title "DEPTH (0-200% ..." expected further down, the range must run from 0 to
    // 2.0.
    const auto& depthRange = parameter (Tulmara::ParamIds::depth);
    const auto& transientRange = parameter (Tulmara::ParamIds::transientGuard);
    // Rounds to whole decibels with a space before "DB", the way the texts write it.
    const auto db = [] (float v) { return juce::String (juce::roundToInt (v)) + " DB"; };

    struct Case
    {
        const char* what;
        juce::String help;
        juce::String named; // built from the value the code holds
    };

    // clang-format off
    const Case cases[] = {
        { "glow double-click",     help (Control::glowKnob), "RESET TO " + juce::String (juce::roundToInt (glow->getDoubleClickReturnValue())) + "%" },
        { "glow bottom",           help (Control::glowKnob), "FROM " + juce::String (juce::roundToInt (glow->getMinimum())) + "% (OFF)" },
        { "glow top",              help (Control::glowKnob), "UP TO " + juce::String (juce::roundToInt (glow->getMaximum())) + "%" },
        { "depth double-click",    help (Control::depthKnob), "RESET TO " + percent (depth->getDoubleClickReturnValue()) },
        { "depth range",           help (Control::depthKnob), "DEPTH (" + juce::String (juce::roundToInt (100 * depthRange.start)) + "-" + percent (depthRange.end) },
        { "transient range",       help (Control::transientKnob), "(" + juce::String (juce::roundToInt (100 * transientRange.start)) + "-" + percent (transientRange.end) + ")" },
        { "audition blend levels", row (7), "(" + percent (Tulmara::auditionBlendGainFor (0)) + ", " + percent (Tulmara::auditionBlendGainFor (1))
                                            + ", OR " + percent (Tulmara::auditionBlendGainFor (2)) + ")" },
        { "ceiling range",         row (10), "(" + db (SettingsLayout::ceilingDbForItem (1)) + " TO " + db (SettingsLayout::ceilingDbForItem (5)) + ")" },
        { "ceiling clamp",         row (10), "(" + db (Tulmara::limitAdaptiveCeilingDb (100.0f)) + " TO " + db (Tulmara::limitAdaptiveCeilingDb (-100.0f)) + ")" },
        { "meter segments",        help (Control::inMeter), juce::String (TulmaraTheme::VerticalLedMeter::numSegments) + "-BAR" },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_TRUE (c.help.contains (c.named)) << c.what << ": \"" << c.named << "\" not in \"" << c.help << "\"";
}

// Each title is looked up at the control's centre, so only the composed title can differ between
// cases.
TEST (EditorHelpTable, ComposedTitlesFollowTheLiveValues)
{
    struct Case
    {
        Control control;
        TulmaraHelp::EditorHelpValues values;
        const char* title;
    };

    // clang-format off
    const Case cases[] = {
        { Control::logo,       { 0, 100.0, 1, 0 }, "CORVANTH LOGO (1/2: Cyber Sigil)" },
        { Control::logo,       { 1, 100.0, 1, 0 }, "CORVANTH LOGO (2/2: Tribal Pulse)" },
        { Control::glowKnob,   { 0, 99.5,  1, 0 }, "GLOW INTENSITY (100%)" },
        { Control::glowKnob,   { 0, 0.4,   1, 0 }, "GLOW INTENSITY (0%)" },
        { Control::undoButton, { 0, 100.0, 3, 0 }, "UNDO (0 steps)" },
        { Control::undoButton, { 0, 100.0, 3, 1 }, "UNDO (1 step)" },
        { Control::undoButton, { 0, 100.0, 3, 2 }, "UNDO (2 steps)" },
        { Control::redoButton, { 0, 100.0, 3, 2 }, "REDO (0 steps)" },
        { Control::redoButton, { 0, 100.0, 3, 1 }, "REDO (1 step)" },
        { Control::redoButton, { 0, 100.0, 3, 0 }, "REDO (2 steps)" },
    };
    // clang-format on

    const auto layout = sampleLayout();

    // A missing analyser callback is passed as nullptr. None of these points lie in the analyser.
    for (const auto& c : cases)
        EXPECT_EQ (TulmaraHelp::findEditorHelp (layout[c.control].getCentre(), layout, c.values, nullptr).title, juce::String (c.title));
}

TEST (EditorHelpTable, FirstRegionWinsAndTheAnalyserDecidesAlone)
{
    const auto layout = sampleLayout();
    const TulmaraHelp::EditorHelpValues values;

    // The callback counts its calls and keeps the last point it was asked. It answers only left of
    // x 500, in its own coordinates.
    int analyserCalls = 0;
    juce::Point<int> asked;
    const auto analyser = [&] (juce::Point<int> p)
    {
        ++analyserCalls;
        asked = p;
        return p.x < 500 ? makeHelp ("NODE", "a node") : HelpEntry {};
    };

    struct Case
    {
        juce::Point<int> at;
        const char* title; // empty: no help
    };

    // These are the depth knob's edges (x 20 to 110) and the sharpness knob's (x 130 to 220), used
    // for the margin cases.
    const auto depth = layout[Control::depthKnob];
    const auto sharp = layout[Control::sharpnessKnob];

    // The glow knob ends at x 330 and its 3 px margin reaches x 332. UNDO starts at 332, so at 332
    // the glow knob wins as the earlier region and UNDO takes over one pixel later. At the knobs,
    // depth answers from x 16 (4 px to the left) through x 113, one pixel to its right. The knob
    // column answers down to y 645, because a window of 660 keeps its bottom 14 px (y 646 on) free
    // of knob help.
    const Case cases[] = {
        { { 332, 20 }, "GLOW INTENSITY (100%)" },
        { { 333, 20 }, "UNDO (0 steps)" },               // glow margin over UNDO
        { { 20 + 100, 140 }, "NODE" },                          // analyser answers
        { { 990, 110 }, "PEAK GAIN REDUCTION (DB)" },           // readout band above the analyser
        { { 990, 121 }, "" },                                   // band and analyser: analyser's empty answer
        { { 1140 - 178, 90 }, "PEAK GAIN REDUCTION (DB)" },
        { { 1140 - 179, 90 }, "" },     // band's first pixel
        { { 1140 - 30, 100 }, "" },                             // band's right edge is outside
        { { depth.getX() - 4, 600 }, "DEPTH (0-200% SUPPRESSION & OVERDRIVE)" },
        { { depth.getX() - 5, 600 }, "" },
        { { depth.getRight() + 3, 600 }, "DEPTH (0-200% SUPPRESSION & OVERDRIVE)" },
        { { depth.getRight() + 4, 600 }, "" },
        { { sharp.getX() - 4, 600 }, "SHARPNESS (NOTCH Q)" },
        { { depth.getCentreX(), 645 }, "DEPTH (0-200% SUPPRESSION & OVERDRIVE)" },  // below the knob, in its column
        { { depth.getCentreX(), 646 }, "" },                    // the bottom 14 px have no knob help
        { { depth.getCentreX(), 519 }, "" },                    // above the knob
    };

    for (const auto& c : cases)
    {
        // The callback is passed each time, but only points inside the analyser should reach it.
        const auto entry = TulmaraHelp::findEditorHelp (c.at, layout, values, analyser);
        EXPECT_EQ (entry.title, juce::String (c.title)) << c.at.toString();
    }

    // The point (112, 130) minus the analyser's origin (12, 120) gives (100, 10), the point the
    // callback must receive.
    TulmaraHelp::findEditorHelp ({ 112, 130 }, layout, values, analyser);
    EXPECT_EQ (asked, juce::Point<int> (100, 10)) << "the analyser gets its own coordinates";
    EXPECT_GT (analyserCalls, 0);
}

TEST (EditorHelpTable, KnobColumnIsEmptyWhenTheKnobStartsInTheBottomMargin)
{
    // With a window of 660, rows from 646 are the bottom margin. A knob whose top is at 647 gives
    // no column even under it, while one at 645 still answers at its own top row.
    EXPECT_FALSE (TulmaraHelp::isOverKnobColumn (660, { 50, 650 }, { 40, 647, 30, 10 }));
    EXPECT_TRUE (TulmaraHelp::isOverKnobColumn (660, { 50, 645 }, { 40, 645, 30, 10 }));
}

//==============================================================================
TEST (SettingsHelp, RowsButtonsAndTheSpaceAround)
{
    SettingsOverlay overlay;
    overlay.setSize (1140, 660);
    // The expected places assume the overlay lays out its panel as computePanel does for the same
    // size at font scale 1.5.
    const auto panel = SettingsLayout::computePanel (1140, 660, 1.5f);
    const auto copy = overlay.copyReportButton.getBounds();
    const auto logs = overlay.openLogsButton.getBounds();

    struct Case
    {
        juce::Point<int> at;
        juce::String title;
    };

    // The cases are empty one row above the first row, at the panel's right edge (which lies
    // outside it), and one pixel left of it.
    std::vector<Case> cases {
        { copy.getCentre(), "COPY DIAGNOSTIC REPORT" },
        { logs.getTopLeft(), "OPEN DIAGNOSTIC LOGS FOLDER" },
        { { panel.bounds.getCentreX(), panel.rowTop (0) - 1 }, "" },
        { { panel.bounds.getCentreX(), panel.rowTop (14) }, "" },
        { { panel.bounds.getX() - 1, panel.rowTop (3) }, "" },
        { { panel.bounds.getRight(), panel.rowTop (3) }, "" },
    };

    for (int row = 0; row < SettingsLayout::numRows; ++row)
    {
        const auto title = TulmaraHelp::settingsRowHelp()[(size_t) row].title;
        // Each row is probed at its first pixel row near the left and its last near the right, 30
        // px in from each side.
        cases.push_back ({ { panel.bounds.getX() + 30, panel.rowTop (row) }, title });
        cases.push_back ({ { panel.bounds.getRight() - 30, panel.rowTop (row) + panel.rowHeight - 1 }, title });

        // Each row's help names what the row's label names.
        EXPECT_TRUE (title.startsWith (juce::String (SettingsRows::labels[row]).upToFirstOccurrenceOf (" (", false, false)
                                           .upToFirstOccurrenceOf (" &", false, false).substring (0, 5)))
            << title;
    }

    // Rows are probed at panel-relative places, while the buttons use their own bounds.
    for (const auto& c : cases)
        EXPECT_EQ (overlay.getHelpAt (c.at).title, c.title) << c.at.toString();
}

//==============================================================================
TEST (PopoverGeometry, FlipsAndClampsAtEachEdge)
{
    // Cases share a 303 x 100 bubble in a 1140 x 660 window. The bubble centres on the mouse (570
    // - 151 = 419) and sits 10 px above it (330 - 110 = 220). It flips below, 18 px under the
    // mouse, when above would leave less than 10 px at the top: 120 fits, 119 does not. Left and
    // right it is clamped to 10 px from the edge (1140 - 10 - 303 = 827). The arrow stays 18 px
    // from either end, so 1135 - 827 = 308 becomes 285.
    struct Case
    {
        const char* name;
        juce::Point<int> mouse;
        juce::Rectangle<int> bounds;
        bool above;
        int arrowX;
    };

    // 303 x 100 bubble in a 1140 x 660 window.
    // clang-format off
    const Case cases[] = {
        { "top-left corner",  { 5, 5 },      { 10, 23, 303, 100 },   false, 18 },
        { "middle",           { 570, 330 },  { 419, 220, 303, 100 }, true,  151 },
        { "just fits above",  { 570, 120 },  { 419, 10, 303, 100 },  true,  151 },
        { "one pixel short",  { 570, 119 },  { 419, 137, 303, 100 }, false, 151 },
        { "right edge",       { 1135, 330 }, { 827, 220, 303, 100 }, true,  285 },
        { "bottom-left",      { 0, 655 },    { 10, 545, 303, 100 },  true,  18 },
        { "bottom, no room below", { 570, 105 }, { 419, 123, 303, 100 }, false, 151 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The arguments are the mouse, the bubble's width and height, then the window's width and
        // height.
        const auto p = placePopover (c.mouse, 303, 100, 1140, 660);
        EXPECT_EQ (p.bounds, c.bounds);
        EXPECT_EQ (p.isAboveCursor, c.above);
        EXPECT_EQ (p.arrowX, c.arrowX);
    }

    // A bubble taller than the window is pinned 8 px from the top, 10 px from the left.
    const auto tall = placePopover ({ 100, 100 }, 600, 500, 400, 300);
    // The bubble cannot fit either way, so its position is clamped to the top-left margins.
    EXPECT_EQ (tall.bounds.getPosition(), juce::Point<int> (10, 8));
}

TEST (PopoverGeometry, SizeFollowsFontScaleAndWindow)
{
    struct Case
    {
        float scale;
        int bodyHeight, windowW, windowH;
        juce::Point<int> size;
    };

    // At scale 1.5 the preferred width is 303, and at 1.0 it is 266. The height adds a fixed part
    // to the measured body and is capped at the window height less 24.
    const Case cases[] = {
        { 1.5f, 40, 1140, 660, { 303, 20 + 50 + 23 } },
        { 1.5f, 10, 1140, 660, { 303, 20 + 28 + 23 } },
        { 1.5f, 40, 290, 660, { 266, 93 } },     // limit 266 is not below pref: at least 266
        { 1.5f, 40, 250, 660, { 240, 93 } },     // limit 240 < pref
        { 1.5f, 900, 1140, 660, { 303, 636 } },  // never taller than the window less 24
        { 1.0f, 40, 1140, 660, { 266, 17 + 50 + 23 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (popoverSize (c.scale, c.bodyHeight, c.windowW, c.windowH), c.size) << c.scale << " " << c.windowW;
}

TEST (PopoverGeometry, BodyGrowsLineByLineAndNeverSplitsAWord)
{
    const juce::String word ("RESONANCE ");
    // Each body is measured at width 303 and scale 1.5. Nine and sixty repeats of a word must wrap
    // to more lines, never be cut short.
    const auto one = measurePopoverBody ("SHORT.", 303, 1.5f, 0);
    const auto three = measurePopoverBody (word.repeatedString (word, 9), 303, 1.5f, 0);
    const auto long_ = measurePopoverBody (word.repeatedString (word, 60), 303, 1.5f, 0);

    EXPECT_GT (one, 8);
    EXPECT_GT (three, 2 * one);
    EXPECT_GT (long_, 6 * three) << "a long body is laid out whole, the bubble grows for it";
    EXPECT_GT (measurePopoverBody ("SHORT.", 303, 3.0f, 0), one) << "the font scale enlarges the text";

    struct Case
    {
        const char* name;
        juce::String body;
        bool shrinks, widens;
    };

    const auto path = juce::String ("~/.config/ViridireDozor/Tulmara/") + juce::String::repeatedString ("Diagnostics/", 8) + "Last";
    const Case cases[] = {
        { "words", word.repeatedString (word, 9), false, false },
        { "hyphens", juce::String::repeatedString ("HIGH-DEFINITION-STEREO-LED ", 6), false, false },
        { "a path breaks at its slashes", "REVEALS " + path + " IN THE FILE MANAGER", false, false },
        { "a word wider than the line", "A " + juce::String::repeatedString ("W", 24) + " WORD", true, false },
        { "a word wider than the line at 8 px", "A " + juce::String::repeatedString ("W", 60) + " WORD", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case is laid out at width 303 and scale 1.5, the same as the "SHORT." text it is
        // compared with.
        const auto b = layoutPopoverBody (c.body, 303, 1.5f, 0);
        const auto bodyFont = layoutPopoverBody ("SHORT.", 303, 1.5f, 0).font.getHeight();

        // Dropping spaces from both sides checks that no character is lost, added or reordered;
        // only spaces at the breaks may go.
        EXPECT_EQ (b.lines.joinIntoString ("").removeCharacters (" "), c.body.removeCharacters (" ")) << "every character, in order";
        // The height is the whole line count times the font height, rounded up.
        EXPECT_EQ (b.height, (int) std::ceil ((float) b.lines.size() * b.font.getHeight()));

        for (int i = 0; i + 1 < b.lines.size(); ++i)
        {
            const auto end = b.lines[i].getLastCharacter();
            const auto next = b.lines[i + 1][0];
            const auto atSpace = c.body.contains (b.lines[i] + " " + b.lines[i + 1].upToFirstOccurrenceOf (" ", false, false));
            // A break may come at a space from the body, after a hyphen, or after a slash only
            // inside the path.
            EXPECT_TRUE (atSpace || end == '-' || (end == '/' && c.body.contains (path))) << b.lines[i] << " | " << b.lines[i + 1];
            EXPECT_NE (next, ' ');
        }

        // The font shrinks only for a word wider than the line, and never below 8 px. The
        // 60-character word still overflows at 8 px, and only then does the line widen.
        EXPECT_EQ (b.font.getHeight() < bodyFont, c.shrinks) << b.font.getHeight();
        EXPECT_GE (b.font.getHeight(), 8.0f);
        EXPECT_EQ (b.widestLine() > b.lineWidth, c.widens) << b.widestLine();

        // The bubble takes the width its widest line needs, within the window less 10 px a side.
        const auto size = popoverSizeFor ("TITLE", c.body, 1.5f, 0, 1140, 660);
        const auto atSize = layoutPopoverBody (c.body, size.x, 1.5f, 0);
        // Only an overflowing line widens the bubble past 303 px. Even then the bubble keeps 10 px
        // clear on each side of a 1140 or a 400 px window.
        EXPECT_EQ (size.x > 303, c.widens) << size.x;
        EXPECT_LE (atSize.widestLine(), atSize.lineWidth);
        EXPECT_LE (size.x, 1140 - 20);
        EXPECT_LE (popoverSizeFor ("TITLE", c.body, 1.5f, 0, 400, 660).x, 400 - 20);
    }
}

TEST (PopoverText, UpperCaseLeavesPathsInTheirOwnCase)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Reveals ~/.config/ViridireDozor/Tulmara/Diagnostics in your file manager.",
          "REVEALS ~/.config/ViridireDozor/Tulmara/Diagnostics IN YOUR FILE MANAGER." },
        { "kept as /tmp/Tulmara.settings.old", "KEPT AS /tmp/Tulmara.settings.old" },
        { "A/B and M/S, peaks/tips / all", "A/B AND M/S, PEAKS/TIPS / ALL" },
        { "  two  spaces ~/x ", "  TWO  SPACES ~/x " },
    };

    // Words beginning with "~/" or "/" keep their case. Slashes inside words such as A/B, and a
    // lone slash, do not count as paths, and every space stays as it was.
    for (const auto& [text, shown] : cases)
        EXPECT_EQ (TulmaraTheme::TextWrap::upperCaseOutsidePaths (text), juce::String (shown));
}

TEST (PopoverDrawing, PanelSideArrowAndLiveColours)
{
    for (const auto theme : themeOfEachStyle)
    {
        for (const auto above : { true, false })
        {
            for (const auto live : { true, false })
            {
                SCOPED_TRACE (testing::Message() << "theme " << theme << (above ? " above" : " below") << (live ? " live" : ""));
                FloatingInfoPopover bubble;
                // The live flag selects the glowing outline checked at the left edge below.
                Styled styled (bubble, theme, live);
                bubble.setSize (303, 100);
                bubble.title = "HARD / SOFT KNEE MODE";
                bubble.body = "OFF = TULMY.";
                bubble.isAboveCursor = above;
                bubble.arrowX = 60;
                bubble.setVisible (true);

                // The arrow takes the side next to the pointer. Above the cursor the fill starts
                // at y 3 and the arrow sits near y 92. Below it the fill starts at y 10 under an
                // arrow near y 7.
                const auto image = render (bubble);

                // The panel's fill starts at y 3 above the pointer and 10 below it.
                const auto firstFill = above ? 3 : 10;
                EXPECT_GE (probe (image, 200, (float) firstFill + 2).getAlpha(), 0xf0);
                EXPECT_LT (probe (image, 200, (float) firstFill - 2).getAlpha(), 0x80);

                // The arrow sits on the side of the pointer, at arrowX.
                const auto arrowY = above ? 92.0f : 7.0f;
                EXPECT_GE (probe (image, 60, arrowY).getAlpha(), 0xc0);
                // At x 150, far from arrowX 60, the same row must stay mostly clear, so the arrow
                // is placed at arrowX.
                EXPECT_LT (probe (image, 150, arrowY).getAlpha(), 0xc0);

                // The outline on the left edge, halfway down: the glow while live, grey otherwise.
                const auto edge = probe (image, 3, 50);
                if (live)
                {
                    EXPECT_GT (edge.getSaturation(), 0.4f);
                }
                else
                {
                    EXPECT_LT (edge.getSaturation(), 0.35f);
                }
            }
        }
    }
}

TEST (PopoverDrawing, NothingWithoutTextsAndHideClears)
{
    FloatingInfoPopover bubble;
    Styled styled (bubble, 0);

    // With no title or body the bubble paints nothing at any size. The 0 x 0 size is shown but not
    // rendered.
    for (const auto size : { juce::Point<int> (303, 100), { 4, 4 }, { 0, 0 } })
    {
        bubble.setSize (size.x, size.y);
        bubble.setVisible (true);

        if (size.x > 0)
        {
            EXPECT_TRUE (ThemeTestSupport::isUntouched (render (bubble)));
        }
    }

    bubble.setSize (4, 4);
    bubble.title = "T";
    bubble.body = "B";
    // A 4 x 4 bubble with texts must paint without failing, even with no room for its panel.
    render (bubble); // a panel of zero size paints without failing

    bubble.hideAndClear();
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_TRUE (bubble.title.isEmpty() && bubble.body.isEmpty());

    // Both flags start true, so false afterwards proves the bubble turned off clicks for itself
    // and its children.
    bool self = true, children = true;
    bubble.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children) << "clicks pass through to the controls below";
}
} // namespace
