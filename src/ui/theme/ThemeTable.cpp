/*
 * Holds the sixteen themes as constant rows of raw ARGB words, which getThemeTable turns once into
 * ThemeEntry records with juce::Colour values and getTheme indexes. A parallel array gives each
 * row a second accent. rowOf maps an entry back to its row so secondaryAccent can read that array,
 * and hueOf and hueDistance let secondaryAccent reject an accent whose hue sits too near the glow
 * colour.
 */
#include "ui/theme/ThemeTable.h"

#include <cmath>
#include <cstring>

namespace TulmaraTheme
{
    namespace
    {
        // Plain data, so the whole row table can be constexpr; the colours are indexed by the
        // ThemeColour roles.
        struct ThemeRow
        {
            const char* name;
            bool isLight;
            int style;
            juce::uint32 colours[14];
        };

        // clang-format off
        // name, light, style, colours by role 0..13 (ARGB)
        constexpr std::array<ThemeRow, numThemes> themeRows {{
            { "Obsidian Amber",      false, 0, { 0xFF111317, 0xFF2B2E35, 0xFF15171C, 0xFF090B0F, 0xFF14171E, 0xFF22252D, 0xFF3C414D, 0xFFF4EFE6, 0xFF9A9CA3, 0xFFD5DAE2, 0xFF474C57, 0xFF1C1F26, 0xFFFFA024, 0xFF46E0FF } },
            { "Tron Legacy Cyan",    false, 0, { 0xFF070B12, 0xFF162030, 0xFF0B1019, 0xFF04070D, 0xFF0C1421, 0xFF131D2B, 0xFF263B54, 0xFFE6F7FF, 0xFF7FA4BF, 0xFFC9E4F5, 0xFF32485E, 0xFF0F1824, 0xFF00E5FF, 0xFFFFA024 } },
            { "Arctic Porcelain",    true,  0, { 0xFFDFE4EC, 0xFFF6F8FB, 0xFFE4E9F0, 0xFF12161F, 0xFF1A202C, 0xFFEEF2F7, 0xFFBCC5D3, 0xFF1B2230, 0xFF5E6A7E, 0xFFFFFFFF, 0xFFB4BECD, 0xFF8E99AB, 0xFFFF921C, 0xFF2563EB } },
            { "Titanium Slate",      true,  0, { 0xFFB8C0CC, 0xFFDDE2EA, 0xFFC1C8D3, 0xFF13171F, 0xFF1C212C, 0xFFCFD5DF, 0xFF929CAB, 0xFF171C24, 0xFF4B5565, 0xFFF1F4F8, 0xFF8F99A8, 0xFF555E6D, 0xFFFFA42E, 0xFF0EA5E9 } },
            { "Cyberpunk Ruby",      false, 0, { 0xFF120C12, 0xFF281B25, 0xFF140E14, 0xFF0A060A, 0xFF170F16, 0xFF241722, 0xFF4A2D43, 0xFFFFEEF5, 0xFFB38FA8, 0xFFE0CAD8, 0xFF52384A, 0xFF1F141D, 0xFFFF2E63, 0xFFFFB703 } },
            { "Emerald Studio",      false, 0, { 0xFF0A1210, 0xFF1A2924, 0xFF0E1714, 0xFF060C0A, 0xFF0F1C18, 0xFF172620, 0xFF2D4A40, 0xFFE8FAF3, 0xFF83ABA0, 0xFFCBE6DC, 0xFF38574C, 0xFF12201B, 0xFF10E898, 0xFFFFB347 } },
            { "Champagne Gold",      false, 0, { 0xFF14110E, 0xFF2E2720, 0xFF191511, 0xFF0D0B09, 0xFF1A1612, 0xFF26201A, 0xFF4D4033, 0xFFFAF3E8, 0xFFB2A28E, 0xFFE8D7BE, 0xFF6B5944, 0xFF211B15, 0xFFF5B942, 0xFF38BDF8 } },
            { "Ultraviolet Void",    false, 0, { 0xFF0E0C18, 0xFF211D36, 0xFF12101F, 0xFF080710, 0xFF141124, 0xFF1D1930, 0xFF3A335C, 0xFFF0ECFF, 0xFF9B93BF, 0xFFD7D1F0, 0xFF4C4470, 0xFF171329, 0xFFB56BFF, 0xFF38E8FF } },
            { "Sandstone Minimal",   true,  0, { 0xFFD9D2C5, 0xFFF2ECE1, 0xFFE2DACB, 0xFF171513, 0xFF211E1B, 0xFFEAE3D5, 0xFFBDB3A2, 0xFF211D18, 0xFF665D51, 0xFFFBF8F2, 0xFFB5AA97, 0xFF786F62, 0xFFFF6B1A, 0xFF0EA5E9 } },
            { "Nordic Frost",        false, 0, { 0xFF131921, 0xFF24303E, 0xFF18202B, 0xFF0C1118, 0xFF151D28, 0xFF1F2A37, 0xFF3B4D63, 0xFFEAF2FA, 0xFF8EA4BD, 0xFFCDDAE8, 0xFF4A5D73, 0xFF17202B, 0xFF2DD4BF, 0xFFFBBF24 } },
            { "Stealth Carbon",      false, 0, { 0xFF08090B, 0xFF191B1F, 0xFF0D0E11, 0xFF040506, 0xFF0D0E11, 0xFF14161A, 0xFF2B2F36, 0xFFFAFAFA, 0xFF808590, 0xFF666B75, 0xFF1B1D22, 0xFF0C0D10, 0xFFFFAE00, 0xFFFFFFFF } },
            { "Solar Copper",        false, 0, { 0xFF151211, 0xFF2C2320, 0xFF181312, 0xFF0C0908, 0xFF1A1412, 0xFF251D1A, 0xFF523D35, 0xFFFCF2EC, 0xFFB59B8E, 0xFFE6BFA8, 0xFF6E4838, 0xFF1F1714, 0xFFFF7B29, 0xFF22D3EE } },
            { "Forged Carbon Weave", false, 1, { 0xFF090A0D, 0xFF1B1E24, 0xFF0E1015, 0xFF050609, 0xFF101319, 0xFF181B21, 0xFF343A46, 0xFFF5F7FA, 0xFF8E96A6, 0xFF9BA3B2, 0xFF262A33, 0xFF12151A, 0xFFFF8C1A, 0xFF38BDF8 } },
            { "Apple Liquid Glass",  true,  2, { 0xFFCFD8E6, 0xFFF3F6FB, 0xFFD4DDE9, 0xFF0F1522, 0xFF1A2234, 0xFFEAF0F8, 0xFFB6C4D9, 0xFF141C2B, 0xFF4E5D75, 0xFFFFFFFF, 0xFFA7B5C9, 0xFF748399, 0xFF0A84FF, 0xFF5AC8FA } },
            { "Nordic Ice & Blue",   true,  3, { 0xFFC9DDF2, 0xFFF4FAFF, 0xFFCFE4F7, 0xFF081324, 0xFF10223D, 0xFFE4F0FC, 0xFF8EB7E0, 0xFF0D2342, 0xFF3E648F, 0xFFF7FBFF, 0xFF9CC0E3, 0xFF4D739E, 0xFF00A8FF, 0xFF2563EB } },
            { "Psytrance Mandala",   false, 4, { 0xFF080314, 0xFF1C0A3A, 0xFF0A0418, 0xFF05020E, 0xFF110626, 0xFF190A34, 0xFF4D2180, 0xFFF8EBFF, 0xFFB58EE0, 0xFFE4C7FF, 0xFF4B207A, 0xFF17082E, 0xFFE040FB, 0xFF00F5D4 } },
        }};

        // Second accent per theme row, read only by secondaryAccent.
        constexpr std::array<juce::uint32, numThemes> secondaryAccentRows {
            0xFF00DCFF, 0xFFFF7A1A, 0xFF38BDF8, 0xFF0284C7,
            0xFF00C4FF, 0xFF2563EB, 0xFF5B7CFF, 0xFF00E5FF,
            0xFFFF8811, 0xFF1D4ED8, 0xFF06B6D4, 0xFF0EA5E9,
            0xFF00D4FF, 0xFF4F46E5, 0xFFEA580C, 0xFF00F5D4
        };
        // clang-format on

        int rowOf (const ThemeEntry& theme)
        {
            const auto& table = getThemeTable();

            // Matching by address comes first, so an entry taken straight from getThemeTable is
            // found without comparing strings.
            for (int i = 0; i < numThemes; ++i)
                if (&table[(size_t) i] == &theme)
                    return i;

            // A copy of a table record still names its row.
            for (int i = 0; i < numThemes; ++i)
                if (theme.name != nullptr && std::strcmp (table[(size_t) i].name, theme.name) == 0)
                    return i;

            // An entry that matches no row, by address or by name, reads row 0's second accent.
            return 0;
        }
    } // namespace

    const std::array<ThemeEntry, numThemes>& getThemeTable()
    {
        // A function-local static, so the conversion runs once, on the first call, and C++ makes
        // that first initialisation thread-safe. Rows and entries keep the same order, so an index
        // means the same theme in themeRows, secondaryAccentRows and the table.
        static const auto table = []
        {
            std::array<ThemeEntry, numThemes> entries {};

            for (size_t i = 0; i < entries.size(); ++i)
            {
                const auto& row = themeRows[i];
                entries[i].name = row.name;
                entries[i].isLight = row.isLight;
                entries[i].style = row.style;

                // Each of the 14 role colours is wrapped from its ARGB word unchanged.
                for (size_t c = 0; c < 14; ++c)
                    entries[i].colours[c] = juce::Colour (row.colours[c]);
            }

            return entries;
        }();

        return table;
    }

    const ThemeEntry& getTheme (int index)
    {
        // Out-of-range indices are clamped rather than rejected: -3 gives theme 0 and 40 gives
        // theme 15.
        return getThemeTable()[(size_t) juce::jlimit (0, numThemes - 1, index)];
    }

    float hueOf (juce::Colour colour) noexcept
    {
        const auto r = (int) colour.getRed();
        const auto g = (int) colour.getGreen();
        const auto b = (int) colour.getBlue();
        const auto hi = std::max ({ r, g, b });
        const auto lo = std::min ({ r, g, b });

        // Greys, black included, have no hue and report 0.
        if (hi == 0 || hi == lo)
            return 0.0f;

        const auto range = (float) (hi - lo);
        const auto rr = (float) (hi - r) / range;
        const auto gg = (float) (hi - g) / range;
        const auto bb = (float) (hi - b) / range;

        float h;

        // The hue sector is chosen by the largest channel, with red taking ties first. Green (0,
        // 255, 0) gives rr = bb = 1, so h = 2 + 1 - 1 = 2, and 2 / 6 = 1/3.
        if (r == hi)
            h = bb - gg;
        else if (g == hi)
            h = 2.0f + rr - bb;
        else
            h = 4.0f + gg - rr;

        h /= 6.0f;
        // Negative values come only from the red sector: (255, 0, 255) gives h = 0 - 1 = -1, then
        // -1/6, which wraps to 5/6.
        return h < 0.0f ? h + 1.0f : h;
    }

    float hueDistance (float hueA, float hueB) noexcept
    {
        // The distance wraps around the circle, so hues 0.95 and 0.05 are 0.1 apart, not 0.9.
        const auto d = std::abs (hueA - hueB);
        return std::min (d, 1.0f - d);
    }

    juce::Colour secondaryAccent (juce::Colour glow, const ThemeEntry& theme)
    {
        const auto a = juce::Colour (secondaryAccentRows[(size_t) rowOf (theme)]);
        const auto hueA = hueOf (a);

        // The row's own accent is kept unless its hue lies within 0.06 of the glow colour's hue.
        if (hueDistance (hueA, hueOf (glow)) >= 0.06f)
            return a;

        // Otherwise one of two fixed pairs is used, chosen by whether the row accent's hue falls
        // between 0.4 and 0.72. The theme's isLight then picks the light or dark member of that
        // pair.
        if (hueA > 0.4f && hueA < 0.72f)
            return juce::Colour (theme.isLight ? 0xFFEA580C : 0xFFFF7A1A);

        return juce::Colour (theme.isLight ? 0xFF0284C7 : 0xFF00DCFF);
    }
} // namespace TulmaraTheme
