/*
 * Checks the theme table and its colour helpers against fixed values. secondaryAccent is checked
 * for chosen glow and theme pairs, for each theme against its own accent, and for a copied entry
 * against a renamed one. hueOf and hueDistance are checked against exact hues, including the wrap
 * past 1. The table itself is checked for its shape: unique names, the style per row, the light
 * rows, opaque colours, dark glass panels, clamped lookups and a sample of cells.
 */
#include "ui/theme/ThemeTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace TulmaraTheme;

namespace
{
    // Each case holds a label for failure output, a table row, a glow colour as ARGB and the
    // expected ARGB result.
    struct AccentCase
    {
        const char* what;
        int theme;
        juce::uint32 glow;
        juce::uint32 expected;
    };

    const AccentCase accentCases[] = {
        { "default glow on theme 0 keeps the table colour", 0, 0xFFFFA024, 0xFF00DCFF },
        { "orange glow near an orange accent turns cyan (dark)", 1, 0xFFFF6B1A, 0xFF00DCFF },
        { "glow of the same hue as a blue-violet accent turns orange (light)", 13, 0xFF4F46E5, 0xFFEA580C },
        { "cyan glow near a cyan accent turns orange (dark)", 0, 0xFF00E5FF, 0xFFFF7A1A },
        { "theme 8's own accent collides with its orange secondary: cyan (light)", 8, 0xFFFF6B1A, 0xFF0284C7 },
        { "grey glow has hue 0, far from a cyan accent", 0, 0xFF808080, 0xFF00DCFF },
        { "red glow near the red end of theme 14's orange accent turns cyan (light)", 14, 0xFFEA580C, 0xFF0284C7 },
        { "teal glow against theme 15's teal accent turns orange (dark)", 15, 0xFF00F5D4, 0xFFFF7A1A },
    };
} // namespace

TEST (ThemeTable, SecondaryAccentCases)
{
    // The ARGB values are compared as integers, so a failure prints both numbers along with the
    // case's label.
    for (const auto& c : accentCases)
        EXPECT_EQ (secondaryAccent (juce::Colour (c.glow), getThemeTable()[(size_t) c.theme]).getARGB(), c.expected) << c.what;
}

TEST (ThemeTable, SecondaryAccentOfEachThemeWithItsOwnAccent)
{
    // Only theme 8's accent shares its hue with its secondary accent.
    for (int i = 0; i < numThemes; ++i)
    {
        const auto& theme = getThemeTable()[(size_t) i];
        const auto result = secondaryAccent (theme.colour (accent), theme);

        // Theme 8 needs an exact expected value, because its result shares its accent's hue. Every
        // other theme must land at least 0.06 of a turn away from its accent.
        if (i == 8)
            EXPECT_EQ (result.getARGB(), 0xFF0284C7u);
        else
            EXPECT_GE (hueDistance (hueOf (result), hueOf (theme.colour (accent))), 0.06f) << theme.name;
    }
}

TEST (ThemeTable, CopiedEntryKeepsItsRowAndUnknownEntryTakesRowZero)
{
    // The copy lives at a different address yet still gets row 9's result, so the row is not found
    // by address.
    const auto copy = getThemeTable()[9];
    EXPECT_EQ (secondaryAccent (juce::Colour (0xFFFFA024), copy).getARGB(), 0xFF1D4ED8u);

    // Changing only the name makes the same entry give row 0's result, the same one case 0 expects
    // for theme 0.
    auto stranger = getThemeTable()[9];
    stranger.name = "Not A Theme";
    EXPECT_EQ (secondaryAccent (juce::Colour (0xFFFFA024), stranger).getARGB(), 0xFF00DCFFu);
}

// Hue runs from 0 to 1 around the wheel, and grey and black both give 0. hueDistance wraps, so
// 0.99 and 0.02 are 0.03 apart, and the largest possible distance is 0.5.
TEST (ThemeTable, HueAndHueDistance)
{
    EXPECT_NEAR (hueOf (juce::Colour (0xFFFF0000)), 0.0f, 1.0e-6f);
    EXPECT_NEAR (hueOf (juce::Colour (0xFF00FF00)), 1.0f / 3.0f, 1.0e-6f);
    EXPECT_NEAR (hueOf (juce::Colour (0xFF0000FF)), 2.0f / 3.0f, 1.0e-6f);
    EXPECT_NEAR (hueOf (juce::Colour (0xFFFF00FF)), 5.0f / 6.0f, 1.0e-6f);
    EXPECT_EQ (hueOf (juce::Colour (0xFF777777)), 0.0f);
    EXPECT_EQ (hueOf (juce::Colour (0xFF000000)), 0.0f);
    EXPECT_NEAR (hueOf (juce::Colour (0xFF00DCFF)), 0.5229f, 1.0e-3f);
    EXPECT_NEAR (hueDistance (0.99f, 0.02f), 0.03f, 1.0e-5f);
    EXPECT_NEAR (hueDistance (0.1f, 0.6f), 0.5f, 1.0e-5f);
}

TEST (ThemeTable, TableShape)
{
    const auto& table = getThemeTable();
    // The table is a single object, and every call returns the same reference.
    EXPECT_EQ (&table, &getThemeTable());

    std::set<std::string> names;
    std::set<int> light;

    for (int i = 0; i < numThemes; ++i)
    {
        const auto& t = table[(size_t) i];
        names.insert (t.name);

        if (t.isLight)
            light.insert (i);

        // Rows 0 to 11 have style 0, and each later row takes the next style. Row 12 is style 1
        // and row 15 is style 4.
        EXPECT_EQ (t.style, i < 12 ? 0 : i - 11) << t.name;

        // Glass panels are dark screens in every theme.
        EXPECT_LT (t.colour (glassTop).getPerceivedBrightness(), 0.15f) << t.name;
        EXPECT_LT (t.colour (glassBottom).getPerceivedBrightness(), 0.15f) << t.name;

        // Every role colour in every theme is fully opaque.
        for (const auto& c : t.colours)
            EXPECT_EQ (c.getAlpha(), 0xFF) << t.name;
    }

    EXPECT_EQ (names.size(), (size_t) numThemes);
    EXPECT_EQ (light, (std::set<int> { 2, 3, 8, 13, 14 }));
    // Out-of-range indices clamp: -4 gives row 0 and 99 gives row 15.
    EXPECT_EQ (getTheme (-4).name, table[0].name);
    EXPECT_EQ (getTheme (99).name, table[15].name);
}

TEST (ThemeTable, SpotCells)
{
    struct Cell
    {
        // Roles are given here as raw indices into colours, not as named roles.
        int row, role;
        juce::uint32 argb;
    };

    const Cell cells[] = {
        { 0, 0, 0xFF111317 }, { 0, 12, 0xFFFFA024 }, { 0, 13, 0xFF46E0FF },
        { 1, 6, 0xFF263B54 }, { 2, 3, 0xFF12161F }, { 3, 11, 0xFF555E6D },
        { 4, 12, 0xFFFF2E63 }, { 5, 8, 0xFF83ABA0 }, { 6, 9, 0xFFE8D7BE },
        { 7, 10, 0xFF4C4470 }, { 8, 12, 0xFFFF6B1A }, { 9, 4, 0xFF151D28 },
        { 10, 13, 0xFFFFFFFF }, { 11, 1, 0xFF2C2320 }, { 12, 5, 0xFF181B21 },
        { 13, 9, 0xFFFFFFFF }, { 14, 7, 0xFF0D2342 }, { 15, 2, 0xFF0A0418 },
        { 15, 13, 0xFF00F5D4 },
    };

    for (const auto& c : cells)
        EXPECT_EQ (getThemeTable()[(size_t) c.row].colours[c.role].getARGB(), c.argb) << "row " << c.row << " role " << c.role;

    // EXPECT_STREQ compares the text of the names, not their pointers.
    EXPECT_STREQ (getThemeTable()[14].name, "Nordic Ice & Blue");
    EXPECT_STREQ (getThemeTable()[12].name, "Forged Carbon Weave");
    // The status colours are fixed constants that do not depend on any theme.
    EXPECT_EQ (statusGreen.getARGB(), 0xFF34D399u);
    EXPECT_EQ (statusRose.getARGB(), 0xFFE84F73u);
}
