/*
 * Checks `computeEditorLayout` against bounds worked out by hand and against rules that must hold
 * at every size, then checks that the editor window puts its children where that function says.
 * The table of `LayoutCase` rows drives the exact-bounds test. A sweep over widths and heights
 * checks that controls stay in the window and do not run into each other. The header test first
 * checks every width for overlapping header controls and keeps one layout per distinct logo width.
 * It then feeds those layouts to `LogoButton::layoutTexts` in every typeface, font scale, live
 * state and style, and measures the texts against the other controls. A fixture test confirms the
 * real window follows the same layout and keeps its size limits.
 */
#include "EditorTestAccess.h"

#include "ui/editor/EditorLayout.h"
#include "ui/theme/LogoButton.h"

#include <set>
#include <tuple>
#include <vector>

namespace
{
using R = juce::Rectangle<int>;
using TulmaraEditor::computeEditorLayout;

// One reference window size with the bounds expected for every child that changes with width; the
// wordmark, logo, INIT and overlay are checked separately because they follow a simpler rule.
struct LayoutCase
{
    // Window size passed straight to `computeEditorLayout`, always at font scale 1.5.
    int width, height;
    R bypass, autoB, delta, hard, glowKnob, glowSwatch, themeBox, redo, undo;
    R settings, tips, manual, presetBox, save, ab, copyAb;
    // `depth` is knob 0; `firstKnob` is knob 1, and knobs 2 to 9 are expected to be exact copies
    // of it shifted right.
    R analyzer, inMeter, grMeter, outMeter, depth, firstKnob;
    // Horizontal step between knobs 1 to 9; at 1140 wide, knob 3 starts at 165 + 2 × 105 = 375.
    int knobPitch;
};

// Bounds worked out by hand from the layout rules at the default, minimum, 979/980, 1064 and
// maximum sizes (font scale 1.5).
const LayoutCase layoutCases[] = {
    { 1140, 660, { 1052, 16, 54, 26 }, { 1006, 16, 42, 26 }, { 944, 16, 58, 26 }, { 900, 16, 40, 26 }, { 826, 12, 70, 35 },
      { 770, 16, 54, 26 }, { 613, 16, 152, 26 }, { 566, 16, 42, 26 }, { 521, 16, 42, 26 },
      { 1028, 52, 74, 23 }, { 975, 52, 48, 23 }, { 904, 52, 66, 23 }, { 94, 52, 250, 23 }, { 349, 52, 50, 23 }, { 407, 52, 58, 23 }, { 469, 52, 42, 23 },
      { 30, 90, 922, 392 }, { 983, 118, 28, 364 }, { 1032, 118, 26, 364 }, { 1062, 118, 28, 364 }, { 44, 502, 94, 94 }, { 165, 510, 78, 78 }, 105 },
    { 860, 500, { 772, 16, 54, 26 }, { 726, 16, 42, 26 }, { 664, 16, 58, 26 }, { 620, 16, 40, 26 }, { 546, 12, 70, 35 },
      { 490, 16, 54, 26 }, { 363, 16, 122, 26 }, { 324, 16, 34, 26 }, { 287, 16, 34, 26 },
      { 748, 52, 74, 23 }, { 695, 52, 48, 23 }, { 624, 52, 66, 23 }, { 94, 52, 250, 23 }, { 349, 52, 50, 23 }, { 407, 52, 58, 23 }, { 469, 52, 42, 23 },
      { 30, 90, 642, 232 }, { 703, 118, 28, 204 }, { 752, 118, 26, 204 }, { 782, 118, 28, 204 }, { 44, 353, 71, 71 }, { 132, 354, 70, 70 }, 76 },
    { 979, 660, { 891, 16, 54, 26 }, { 845, 16, 42, 26 }, { 783, 16, 58, 26 }, { 739, 16, 40, 26 }, { 665, 12, 70, 35 },
      { 609, 16, 54, 26 }, { 465, 16, 139, 26 }, { 426, 16, 34, 26 }, { 389, 16, 34, 26 },
      { 867, 52, 74, 23 }, { 814, 52, 48, 23 }, { 743, 52, 66, 23 }, { 94, 52, 250, 23 }, { 349, 52, 50, 23 }, { 407, 52, 58, 23 }, { 469, 52, 42, 23 },
      { 30, 90, 761, 392 }, { 822, 118, 28, 364 }, { 871, 118, 26, 364 }, { 901, 118, 28, 364 }, { 44, 508, 81, 81 }, { 144, 510, 78, 78 }, 88 },
    { 980, 660, { 892, 16, 54, 26 }, { 846, 16, 42, 26 }, { 784, 16, 58, 26 }, { 740, 16, 40, 26 }, { 666, 12, 70, 35 },
      { 610, 16, 54, 26 }, { 465, 16, 140, 26 }, { 418, 16, 42, 26 }, { 373, 16, 42, 26 },
      { 868, 52, 74, 23 }, { 815, 52, 48, 23 }, { 744, 52, 66, 23 }, { 94, 52, 250, 23 }, { 349, 52, 50, 23 }, { 407, 52, 58, 23 }, { 469, 52, 42, 23 },
      { 30, 90, 762, 392 }, { 823, 118, 28, 364 }, { 872, 118, 26, 364 }, { 902, 118, 28, 364 }, { 44, 508, 81, 81 }, { 144, 510, 78, 78 }, 89 },
    { 1920, 1200, { 1832, 16, 54, 26 }, { 1786, 16, 42, 26 }, { 1724, 16, 58, 26 }, { 1680, 16, 40, 26 }, { 1606, 12, 70, 35 },
      { 1550, 16, 54, 26 }, { 1393, 16, 152, 26 }, { 1346, 16, 42, 26 }, { 1301, 16, 42, 26 },
      { 1808, 52, 74, 23 }, { 1755, 52, 48, 23 }, { 1684, 52, 66, 23 }, { 94, 52, 250, 23 }, { 349, 52, 50, 23 }, { 407, 52, 58, 23 }, { 469, 52, 42, 23 },
      { 30, 90, 1702, 932 }, { 1763, 118, 28, 904 }, { 1812, 118, 26, 904 }, { 1842, 118, 28, 904 }, { 44, 1042, 94, 94 }, { 209, 1050, 78, 78 }, 192 },
};

// Every child bound is compared at each row of `layoutCases`, so any change to the layout rules
// shows up here first.
TEST (EditorLayout, PlacesEveryChildAtTheReferenceSizes)
{
    for (const auto& c : layoutCases)
    {
        // Tags each failure with the window size, since all five cases share one loop.
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto l = computeEditorLayout (c.width, c.height, 1.5f);

        // The wordmark and INIT button are pinned to the same place at every reference size.
        EXPECT_EQ (l.wordmark, R (38, 12, 122, 35));
        EXPECT_EQ (l.logo, c.width == 860 ? R (166, 12, 118, 35) : R (166, 15, 138, 28)); // narrowed to end 3 px before UNDO, as tall as the wordmark
        EXPECT_EQ (l.initButton, R (38, 52, 50, 23));
        EXPECT_EQ (l.bypassButton, c.bypass);
        EXPECT_EQ (l.autoButton, c.autoB);
        EXPECT_EQ (l.deltaButton, c.delta);
        EXPECT_EQ (l.hardButton, c.hard);
        EXPECT_EQ (l.glowKnob, c.glowKnob);
        EXPECT_EQ (l.glowSwatch, c.glowSwatch);
        EXPECT_EQ (l.themeBox, c.themeBox);
        EXPECT_EQ (l.redoButton, c.redo);
        EXPECT_EQ (l.undoButton, c.undo);
        EXPECT_EQ (l.settingsButton, c.settings);
        EXPECT_EQ (l.tipsButton, c.tips);
        EXPECT_EQ (l.manualButton, c.manual);
        EXPECT_EQ (l.presetBox, c.presetBox);
        EXPECT_EQ (l.saveButton, c.save);
        EXPECT_EQ (l.abButton, c.ab);
        EXPECT_EQ (l.copyAbButton, c.copyAb);
        EXPECT_EQ (l.analyzer, c.analyzer);
        EXPECT_EQ (l.inMeter, c.inMeter);
        EXPECT_EQ (l.grMeter, c.grMeter);
        EXPECT_EQ (l.outMeter, c.outMeter);
        EXPECT_EQ (l.knobs[0], c.depth);
        // The overlay always covers the whole window, whatever its size.
        EXPECT_EQ (l.overlay, R (0, 0, c.width, c.height));

        // Knob i sits (i − 1) pitches right of knob 1; at 860 wide, knob 9 starts at 132 + 8 × 76
        // = 740.
        for (int i = 1; i < 10; ++i)
            EXPECT_EQ (l.knobs[(size_t) i], c.firstKnob.translated ((i - 1) * c.knobPitch, 0)) << "knob " << i;
    }
}

// Sweeps widths in steps of 7 from the minimum to the maximum, across five heights including the
// minimum, one pixel above it, the default and the maximum.
TEST (EditorLayout, StaysInsideTheWindowAtEverySizeWithinTheLimits)
{
    for (int w = TulmaraEditor::minWidth; w <= TulmaraEditor::maxWidth; w += 7)
    {
        for (int h : { 500, 501, 660, 873, 1200 })
        {
            const auto l = computeEditorLayout (w, h, 1.5f);
            const R window (0, 0, w, h);

            // Samples controls at the far right, the bottom and the header rows; `ASSERT` stops at
            // the first size that fails rather than flooding the log.
            for (const auto& r : { l.bypassButton, l.undoButton, l.settingsButton, l.copyAbButton, l.analyzer, l.outMeter, l.knobs[9] })
                ASSERT_TRUE (window.contains (r)) << w << " x " << h;

            // Knobs never overlap their neighbours and the analyser never runs into the meters.
            for (size_t i = 1; i < l.knobs.size(); ++i)
                ASSERT_LE (l.knobs[i - 1].getRight(), l.knobs[i].getX()) << w;

            // Strict inequality: at least a pixel must separate the analyser's right edge from the
            // IN meter.
            ASSERT_LT (l.analyzer.getRight(), l.inMeter.getX()) << w;
            // The analyser must end above the DEPTH knob, which is the first knob.
            ASSERT_LT (l.analyzer.getBottom(), l.knobs[0].getY()) << h;
        }
    }
}

// At every width, in every typeface and at the font scales: no two header controls overlap, and
// the logo's name and status line, measured with the fonts they are drawn in, end inside the
// logo, clear of UNDO.
TEST (EditorLayout, HeaderControlsAndTheLogosTextsNeverOverlap)
{
    using Header = std::vector<std::pair<const char*, R>>;
    // Pairs each header rectangle with a name so overlap failures say which two controls met.
    const auto headerOf = [] (const TulmaraEditor::EditorLayout& l)
    {
        return Header { { "wordmark", l.wordmark }, { "logo", l.logo }, { "UNDO", l.undoButton }, { "REDO", l.redoButton },
                        { "theme box", l.themeBox }, { "glow swatch", l.glowSwatch }, { "glow knob", l.glowKnob }, { "HARD", l.hardButton },
                        { "DELTA", l.deltaButton }, { "AUTO", l.autoButton }, { "BYPASS", l.bypassButton }, { "INIT", l.initButton },
                        { "presets box", l.presetBox }, { "SAVE", l.saveButton }, { "A/B", l.abButton }, { "copy A/B", l.copyAbButton },
                        { "MANUAL", l.manualButton }, { "TIPS", l.tipsButton }, { "SETTINGS", l.settingsButton } };
    };

    // The logo's width changes only in the narrowest windows: its texts are measured once per
    // width it takes, beside the UNDO button of the narrowest window that gives it that width.
    std::set<int> logoWidthsMeasured;
    // Holds the narrowest window width for each distinct logo width, with the layout found there.
    std::vector<std::pair<int, TulmaraEditor::EditorLayout>> measured; // window width, layout

    // Every single width at the minimum height; the header does not depend on height in the
    // reference cases.
    for (int w = TulmaraEditor::minWidth; w <= TulmaraEditor::maxWidth; ++w)
    {
        const auto l = computeEditorLayout (w, TulmaraEditor::minHeight, 1.5f);
        const auto header = headerOf (l);

        // All 19 header entries are checked pairwise, 171 pairs per width.
        for (size_t i = 0; i < header.size(); ++i)
            for (size_t j = i + 1; j < header.size(); ++j)
                ASSERT_FALSE (header[i].second.intersects (header[j].second)) << header[i].first << " and " << header[j].first << " at " << w;

        // `insert` reports true only the first time a logo width appears, and widths rise through
        // the loop, so the kept layout is the narrowest window giving that width.
        if (logoWidthsMeasured.insert (l.logo.getWidth()).second)
            measured.emplace_back (w, l);
    }

    // Typeface by typeface: JUCE keeps only a few typefaces loaded, and visiting all of them for
    // each width and scale would load every one again each time.
    TulmaraTheme::HardwareLookAndFeel lf;

    // Typefaces form the outer loop so each one is loaded once for all widths, scales and states.
    for (int typeface = 0; typeface < TulmaraTheme::numFonts; ++typeface)
    {
        lf.fontIndex = typeface;

        for (const auto& [w, l] : measured)
        {
            const auto header = headerOf (l);

            // Scale 4.0 is the largest checked, where the fonts press hardest on the fixed logo
            // box.
            for (const auto scale : { 1.0f, 1.5f, 4.0f })
            {
                lf.fontScale = scale;

                // Both the live and the standby status texts are measured, in both of the two
                // styles.
                for (const auto live : { true, false })
                {
                    for (const auto style : { 0, 1 })
                    {
                        const auto t = CorvanthBrand::LogoButton::layoutTexts (l.logo.getWidth(), l.logo.getHeight(), style, live, lf);
                        SCOPED_TRACE (testing::Message() << w << " wide, typeface " << typeface + 1 << ", scale " << scale << ", " << t.status);

                        // In the narrowest windows the widest typefaces take a second line
                        // rather than a font too small to read; nothing of the line is lost.
                        ASSERT_EQ (t.statusLines.joinIntoString (" ").removeCharacters (" /"), t.status.removeCharacters (" /"));
                        // Every status line, stacked at the status font's height, must fit in the
                        // status box, with half a pixel allowed for rounding.
                        ASSERT_LE (t.statusFont.getHeight() * (float) t.statusLines.size(), (float) t.statusBox.getHeight() + 0.5f);
                        ASSERT_LE (t.nameBox.getBottom(), t.statusBox.getY()) << "the name above the status";

                        // The first and last status lines are the same line when the status did
                        // not wrap.
                        for (const auto& [text, box, font] : { std::tuple { juce::String ("CORVANTH"), t.nameBox, t.nameFont },
                                                               std::tuple { t.statusLines[0], t.statusBox, t.statusFont },
                                                               std::tuple { t.statusLines[t.statusLines.size() - 1], t.statusBox, t.statusFont } })
                        {
                            // No text may shrink below 8 points to fit.
                            ASSERT_GE (font.getHeight(), 8.0f) << text;

                            // Drawn whole, left-aligned in its box; in the window it meets no
                            // other control.
                            const auto textWidth = font.getStringWidthFloat (text);
                            ASSERT_LE (textWidth, (float) box.getWidth()) << text << " is cut";
                            ASSERT_GE (box.getX(), 0);
                            // The text's box in logo coordinates, narrowed to the measured ink
                            // width and moved into window coordinates by the logo's position.
                            const auto drawn = box.toFloat().withWidth (textWidth) + l.logo.getPosition().toFloat();

                            for (const auto& [name, bounds] : header)
                            {
                                // The logo's own rectangle is skipped because its texts are meant
                                // to lie inside it.
                                if (name != juce::String ("logo"))
                                {
                                    ASSERT_FALSE (drawn.intersects (bounds.toFloat())) << text << " meets " << name;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// Font scale may only resize the knob strip, which moves the knobs and shortens or lengthens the
// analyser; the header rows must not move.
TEST (EditorLayout, FontScaleMovesOnlyTheStripAnalyserAndKnobs)
{
    // Reference layout at scale 1.5, the scale the other tests use.
    const auto base = computeEditorLayout (1140, 660, 1.5f);

    for (float scale : { 1.0f, 4.0f })
    {
        const auto l = computeEditorLayout (1140, 660, scale);
        EXPECT_EQ (l.bypassButton, base.bypassButton);
        EXPECT_EQ (l.undoButton, base.undoButton);
        EXPECT_EQ (l.presetBox, base.presetBox);
        EXPECT_EQ (l.settingsButton, base.settingsButton);
        // The analyser keeps its top edge; only its height gives way to the strip.
        EXPECT_EQ (l.analyzer.getY(), base.analyzer.getY());
        EXPECT_NE (l.analyzer.getHeight(), base.analyzer.getHeight()) << scale;
        EXPECT_NE (l.knobs[0].getY(), base.knobs[0].getY()) << scale;
    }

    // The strip height grows with scale, from 152 at 1.0 to 156 at 1.5, and 9.0 gives 178.
    EXPECT_EQ (TulmaraEditor::stripHeight (1.0f), 152);
    EXPECT_EQ (TulmaraEditor::stripHeight (1.5f), 156);
    EXPECT_EQ (TulmaraEditor::stripHeight (9.0f), 178);
}

// The editor opens at 1140 × 660, can be resized, and is limited to 860–1920 wide and 500–1200
// high.
TEST_F (EditorFixture, WindowPlacesItsChildrenByTheLayoutAndKeepsItsLimits)
{
    EXPECT_EQ (editor->getWidth(), 1140);
    EXPECT_EQ (editor->getHeight(), 660);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 860);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1920);
    EXPECT_EQ (constrainer->getMinimumHeight(), 500);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1200);
    EXPECT_TRUE (editor->isResizable());

    // At both size limits, `setSize` must lay the children out exactly as `computeEditorLayout`
    // does.
    for (const auto& [w, h] : { std::pair { 860, 500 }, std::pair { 1920, 1200 } })
    {
        editor->setSize (w, h);
        const auto l = computeEditorLayout (w, h, 1.5f);
        EXPECT_EQ (A::bypass (*editor).getBounds(), l.bypassButton);
        EXPECT_EQ (A::themeBox (*editor).getBounds(), l.themeBox);
        EXPECT_EQ (A::copyAb (*editor).getBounds(), l.copyAbButton);
        EXPECT_EQ (A::grMeter (*editor).getBounds(), l.grMeter);

        // All ten knobs are compared, not just a sample.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (A::knob (*editor, i).getBounds(), l.knobs[(size_t) i]) << i;
    }
}
} // namespace
