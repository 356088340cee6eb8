/*
 * Checks the typeface table and the font helpers built on it. resolveFontFamilies is given chosen
 * sets of installed family names and two placeholder defaults, so each step of a fallback chain
 * shows up as a distinct string. The row checks pin each label's numbering, its case, the bold
 * flag and the scale and kerning ranges, and compare a few rows exactly. getUiFont and
 * HardwareLookAndFeel::makeFittedFont are checked for index clamping, style and size arithmetic.
 * drawFittedThemeText is painted into a blank image, and the check is only whether any pixel
 * changed.
 */
#include "RenderProbe.h"

#include "ui/theme/FontTable.h"
#include "ui/theme/HardwareLookAndFeel.h"

#include <set>

using namespace TulmaraTheme;

namespace
{
    // Placeholder defaults that no real family is called, so a result equal to one of them can
    // only come from the end of a chain.
    const juce::String sansPlaceholder ("<framework sans>");
    const juce::String monoPlaceholder ("<framework mono>");

    // One scenario: the installed families, the table row to resolve, the family expected for that
    // row, and the text that labels a failure.
    struct ResolutionCase
    {
        const char* what;
        InstalledFamilies installed;
        int row;
        const char* expected;
    };

    // Each case installs only what it needs. For row 1, listing only Avenir Next drops the
    // primary, so the result moves to the fallback. With nothing installed, the same row ends on
    // the sans placeholder.
    const ResolutionCase resolutionCases[] = {
        { "primary installed", { "Rajdhani", "Avenir Next" }, 1, "Rajdhani" },
        { "fallback installed", { "Avenir Next" }, 1, "Avenir Next" },
        { "sans default: Helvetica Neue first", { "Helvetica Neue", "Bahnschrift", "Segoe UI" }, 1, "Helvetica Neue" },
        { "sans default: then Bahnschrift", { "Bahnschrift", "Segoe UI" }, 1, "Bahnschrift" },
        { "sans default: then Segoe UI", { "Segoe UI" }, 1, "Segoe UI" },
        { "sans default: else the framework's", {}, 1, "<framework sans>" },
        { "mono row: Consolas first", { "Consolas", "Courier New" }, 4, "Consolas" },
        { "mono row: then Courier New", { "Courier New" }, 4, "Courier New" },
        { "mono row: else the framework's", { "Segoe UI" }, 4, "<framework mono>" },
        { "Menlo row falls to the mono default", { "Consolas" }, 11, "Consolas" },
        { "Courier New row keeps its own family", { "Courier New", "Consolas" }, 15, "Courier New" },
        { "Courier New row without it takes the mono default", { "Consolas" }, 15, "Consolas" },
        { "DIN fallback is not monospaced", { "Consolas" }, 85, "<framework sans>" },
        { "names match exactly, case included", { "inter" }, 8, "<framework sans>" },
        { "exact name found", { "Inter" }, 8, "Inter" },
        { "Menlo installed is both a fallback and the mono default", { "Menlo" }, 4, "Menlo" },
    };
} // namespace

TEST (FontTable, ResolutionChains)
{
    for (const auto& c : resolutionCases)
    {
        // The result holds one family per table row, indexed by row number, so each case reads
        // only the row it targets.
        const auto resolved = resolveFontFamilies (c.installed, sansPlaceholder, monoPlaceholder);
        EXPECT_EQ (resolved[(size_t) c.row], juce::String (c.expected)) << c.what;
    }
}

TEST (FontTable, NothingInstalledSplitsRowsIntoSansAndMono)
{
    const auto resolved = resolveFontFamilies ({}, sansPlaceholder, monoPlaceholder);
    // With nothing installed no chain finds a family, so every row ends on a placeholder. The rows
    // listed here must end on the mono one and every other row on the sans one.
    const std::set<int> monoRows { 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 78, 79, 89, 94, 95 };

    for (int i = 0; i < numFonts; ++i)
        EXPECT_EQ (resolved[(size_t) i], monoRows.count (i) > 0 ? monoPlaceholder : sansPlaceholder) << "row " << i;
}

TEST (FontTable, TableRows)
{
    const auto& table = getFontTable();
    // Rows expected to have bold false; every row not listed must be bold.
    const std::set<int> regularOnly { 4, 12, 14, 18, 19, 21, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 79, 83, 89, 95 };

    for (int i = 0; i < numFonts; ++i)
    {
        const juce::String label (table[(size_t) i].label);
        // Labels count from 1 and are zero-padded to two digits. Row 0 must start with "01. ", and
        // row 99 with "100. ", because paddedLeft never shortens a longer number.
        const auto prefix = juce::String (i + 1).paddedLeft ('0', 2) + ". ";
        EXPECT_TRUE (label.startsWith (prefix)) << label;
        // A label must already be all upper case.
        EXPECT_EQ (label, label.toUpperCase());
        EXPECT_EQ (table[(size_t) i].bold, regularOnly.count (i) == 0) << label;
        EXPECT_GE (table[(size_t) i].horizontalScale, 0.84f);
        EXPECT_LE (table[(size_t) i].horizontalScale, 1.22f);
        EXPECT_GE (table[(size_t) i].extraKerning, 0.02f);
        EXPECT_LE (table[(size_t) i].extraKerning, 0.2f);
    }

    struct Row
    {
        int index;
        const char *label, *primary, *fallback;
        float scale, kerning;
    };

    // Exact spot checks of selected rows: label, both family names, scale and kerning.
    const Row spots[] = {
        { 0, "01. AVENIR NEXT TECH", "Avenir Next", "Helvetica Neue", 1.0f, 0.08f },
        { 17, "18. MENLO ULTRA COMPACT", "Menlo", "Monaco", 0.86f, 0.03f },
        { 28, "29. RAJDHANI WIDE", "Rajdhani", "Avenir Next", 1.16f, 0.1f },
        { 44, "45. ARIAL ROUNDED NEON", "Arial Rounded MT Bold", "Avenir Next", 1.0f, 0.07f },
        { 50, "51. AVENIR STARSHIP", "Avenir Next", "Helvetica Neue", 1.22f, 0.16f },
        { 85, "86. SANS PLATE CAPS", "SansPlateCaps", "DIN Alternate", 1.02f, 0.1f },
        { 89, "90. CALCULATOR LCD", "CalculatorLcdsRegular", "Menlo", 1.0f, 0.06f },
        { 91, "92. FUTURA MONOLITH", "Futura", "Avenir Next", 1.06f, 0.2f },
        { 99, "100. TULMARA SIGNATURE", "Avenir Next", "Futura", 1.08f, 0.14f },
    };

    for (const auto& s : spots)
    {
        const auto& row = table[(size_t) s.index];
        EXPECT_STREQ (row.label, s.label);
        EXPECT_STREQ (row.primaryFamily, s.primary);
        EXPECT_STREQ (row.fallbackFamily, s.fallback);
        EXPECT_FLOAT_EQ (row.horizontalScale, s.scale);
        EXPECT_FLOAT_EQ (row.extraKerning, s.kerning);
    }
}

TEST (FontTable, UiFontClampsAndStyles)
{
    struct Case
    {
        int index;
        bool boldWish;
        int row;
        const char* style;
    };

    // Indexes outside the table clamp to the nearest row, so -5 reads row 0 and 250 reads row 99.
    // A bold wish becomes a Bold style only on rows whose entry is bold, so rows 4 and 95 stay
    // Regular.
    const Case cases[] = {
        { -5, true, 0, "Bold" },
        { 250, true, 99, "Bold" },
        { 4, true, 4, "Regular" },
        { 0, false, 0, "Regular" },
        { 28, true, 28, "Bold" },
        { 95, true, 95, "Regular" },
    };

    for (const auto& c : cases)
    {
        const auto font = getUiFont (c.index, 13.0f, c.boldWish);
        const auto& row = getFontTable()[(size_t) c.row];
        // The expected typeface goes through getResolvedFamily, not the table's primary name,
        // because the font uses whatever the chain resolved to.
        EXPECT_EQ (font.getTypefaceName(), getResolvedFamily (c.row)) << c.index;
        EXPECT_EQ (font.getTypefaceStyle(), juce::String (c.style)) << c.index;
        EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), row.horizontalScale) << c.index;
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), row.extraKerning) << c.index;
    }
}

TEST (FontTable, FittedFontSizes)
{
    HardwareLookAndFeel lf;

    // No text to fit: the size is the smaller of 0.9 x height and baseSize x fontScale.
    EXPECT_FLOAT_EQ (lf.makeFittedFont ({}, 100.0f, 10.0f, 9.2f).getHeight(), 9.0f);
    // At height 40 the 0.9 x height cap is 36, so baseSize x fontScale decides. The expected 9.2 x
    // 1.5 = 13.8 assumes a fontScale of 1.5 on a fresh look-and-feel.
    EXPECT_FLOAT_EQ (lf.makeFittedFont ({}, 100.0f, 40.0f, 9.2f).getHeight(), 9.2f * 1.5f);
    // Height 2 caps at 1.8 and baseSize x 1.5 gives 1.5, yet 5.5 is expected, so the size never
    // drops below a 5.5 floor.
    EXPECT_FLOAT_EQ (lf.makeFittedFont ({}, 100.0f, 2.0f, 1.0f).getHeight(), 5.5f);

    // A box 4 px wide or less never fits the text.
    EXPECT_FLOAT_EQ (lf.makeFittedFont ("A LONG LABEL TEXT", 3.0f, 10.0f, 9.2f).getHeight(), 9.0f);

    const juce::String longText ("A VERY LONG BUTTON LABEL THAT CANNOT FIT");

    // None of these widths holds the text at full size, so the size must land between the floor of
    // 5.5 and the 13.8 maximum for baseSize 9.2.
    for (const auto width : { 40.0f, 90.0f, 160.0f })
    {
        const auto font = lf.makeFittedFont (longText, width, 20.0f, 9.2f);
        EXPECT_LE (font.getHeight(), 13.8f);
        EXPECT_GE (font.getHeight(), 5.5f);

        // Only a size above the floor promises a fit, because at the floor the text may still
        // overflow. The bound leaves 2 px of margin and 5% slack.
        if (font.getHeight() > 5.5f)
        {
            EXPECT_LE (font.getStringWidthFloat (longText), (width - 2.0f) * 1.05f) << width;
        }
    }

    // fontIndex chooses the table row that fitted fonts use.
    lf.fontIndex = 4;
    EXPECT_EQ (lf.makeFittedFont ("X", 100.0f, 10.0f, 9.2f).getTypefaceName(), getResolvedFamily (4));
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 12.375f);
}

TEST (FontTable, FittedThemeTextSkipsTinyAreasAndEmptyText)
{
    using namespace ThemeTestSupport;
    HardwareLookAndFeel lf;

    struct Case
    {
        juce::Rectangle<int> area;
        const char* text;
        bool drawsSomething;
    };

    // A box 2 px tall or 2 px wide, or empty text, must leave the image untouched; only the 60 x
    // 20 box with text draws.
    const Case cases[] = {
        { { 0, 0, 60, 2 }, "label", false },
        { { 0, 0, 2, 20 }, "label", false },
        { { 0, 0, 60, 20 }, "", false },
        { { 0, 0, 60, 20 }, "label", true },
    };

    for (const auto& c : cases)
    {
        auto image = blankImage (64, 24);
        {
            // The Graphics lives in its own block so it is gone before the image is read.
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            drawFittedThemeText (g, c.text, c.area, 9.0f, juce::Justification::centred, lf);
        }
        EXPECT_EQ (! isUntouched (image), c.drawsSomething) << c.text << " " << c.area.toString();
    }
}
