/*
 * Holds the table of selectable interface typefaces and turns an entry index into a ready-to-use
 * juce::Font. Each entry names a primary and a fallback family. resolveFontFamilies picks, per
 * entry, the first of those two that is installed, and otherwise a sans or monospaced default
 * chosen by isMonospacedRow. getResolvedFamily runs that resolution once against the system's
 * typeface list and caches the result. getUiFont clamps the index, takes the cached family and
 * applies the entry's weight, horizontal scale and extra kerning.
 */
#include "ui/theme/FontTable.h"

namespace TulmaraTheme
{
    // Entries are in display order, and each label carries its 1-based position, matching the
    // settings combo where item id is index + 1. The bold column is only a permission: getUiFont
    // uses Bold only when the caller also asks for it, so an entry marked false always comes out
    // Regular. Horizontal scales run from 0.84 to 1.22 and kerning from 0.02 to 0.2. The
    // function-local static is built once, on the first call.
    const std::array<FontEntry, numFonts>& getFontTable()
    {
        // clang-format off
        // label, primary family, fallback family, horizontal scale, extra kerning, bold
        static const std::array<FontEntry, numFonts> table {{
            { "01. AVENIR NEXT TECH",      "Avenir Next",           "Helvetica Neue",  1.0f,  0.08f, true  },
            { "02. RAJDHANI CYBER",        "Rajdhani",              "Avenir Next",     1.02f, 0.06f, true  },
            { "03. NEUROPOL QUANTUM",      "Neuropol",              "Futura",          0.96f, 0.06f, true  },
            { "04. EUROCAPS VECTOR",       "EUROCAPS",              "Avenir Next",     1.04f, 0.09f, true  },
            { "05. SHARE TECH TERMINAL",   "Share Tech Mono",       "Menlo",           1.0f,  0.05f, false },
            { "06. FUTURA AEROSPACE",      "Futura",                "Avenir Next",     1.02f, 0.11f, true  },
            { "07. DIN ALTERNATE LAB",     "DIN Alternate",         "Helvetica Neue",  0.98f, 0.07f, true  },
            { "08. DIN CONDENSED HUD",     "DIN Condensed",         "Arial Narrow",    1.04f, 0.09f, true  },
            { "09. INTER NEURAL UI",       "Inter",                 "Helvetica Neue",  1.0f,  0.06f, true  },
            { "10. WORK SANS MATRIX",      "Work Sans",             "Avenir Next",     1.0f,  0.07f, true  },
            { "11. SOURCE CODE SYNTH",     "Source Code Pro",       "Menlo",           0.98f, 0.04f, true  },
            { "12. MENLO MAINFRAME",       "Menlo",                 "Monaco",          0.96f, 0.05f, true  },
            { "13. MONACO CYBERDECK",      "Monaco",                "Menlo",           0.94f, 0.06f, false },
            { "14. PT MONO TELEMETRY",     "PT Mono",               "Menlo",           0.96f, 0.05f, true  },
            { "15. ANDALE MONO GRID",      "Andale Mono",           "Menlo",           0.95f, 0.05f, false },
            { "16. COURIER DIGITAL",       "Courier New",           "Menlo",           0.96f, 0.04f, true  },
            { "17. SOURCE CODE WIDE",      "Source Code Pro",       "Menlo",           1.12f, 0.09f, true  },
            { "18. MENLO ULTRA COMPACT",   "Menlo",                 "Monaco",          0.86f, 0.03f, true  },
            { "19. SHARE TECH EXPANDED",   "Share Tech Mono",       "Menlo",           1.14f, 0.1f, false },
            { "20. PT MONO SATELLITE",     "PT Mono",               "Menlo",           1.1f, 0.11f, false },
            { "21. CODE GEOMETRIC",        "CODE Bold",             "Futura",          1.02f, 0.12f, true  },
            { "22. CODE LIGHT PHOTON",     "CODE Light",            "Futura",          1.04f, 0.14f, false },
            { "23. JOSEFIN ARCHITECT",     "Josefin Sans",          "Futura",          1.02f, 0.12f, true  },
            { "24. AVENIR NEXT WIDE",      "Avenir Next",           "Helvetica Neue",  1.14f, 0.12f, true  },
            { "25. AVENIR NEXT CONDENSED", "Avenir Next Condensed", "Arial Narrow",    1.02f, 0.08f, true  },
            { "26. AVENIR ORBITAL",        "Avenir",                "Helvetica Neue",  1.06f, 0.1f, true  },
            { "27. FUTURA HYPERDRIVE",     "Futura",                "Avenir Next",     1.16f, 0.14f, true  },
            { "28. FUTURA RAZOR SLIM",     "Futura",                "Avenir Next",     0.88f, 0.07f, true  },
            { "29. RAJDHANI WIDE",         "Rajdhani",              "Avenir Next",     1.16f, 0.1f, true  },
            { "30. RAJDHANI TACTICAL",     "Rajdhani",              "Avenir Next",     0.9f, 0.05f, true  },
            { "31. HELVETICA NEUE PRO",    "Helvetica Neue",        "Helvetica",       1.0f,  0.07f, true  },
            { "32. HELVETICA NEUE WIDE",   "Helvetica Neue",        "Helvetica",       1.15f, 0.12f, true  },
            { "33. HELVETICA NEUE SLIM",   "Helvetica Neue",        "Helvetica",       0.86f, 0.06f, true  },
            { "34. HELVETICA LAB CLEAN",   "Helvetica",             "Arial",           1.0f,  0.08f, true  },
            { "35. SOURCE SANS STUDIO",    "Source Sans Pro",       "Helvetica Neue",  1.0f,  0.06f, true  },
            { "36. SOURCE SANS EXPANDED",  "Source Sans Pro",       "Helvetica Neue",  1.14f, 0.11f, true  },
            { "37. OPEN SANS TITANIUM",    "Open Sans",             "Helvetica Neue",  1.0f,  0.07f, true  },
            { "38. LIBERATION TECH",       "Liberation Sans",       "Helvetica Neue",  1.0f,  0.07f, true  },
            { "39. PT SANS AVIONICS",      "PT Sans",               "Helvetica Neue",  0.98f, 0.07f, true  },
            { "40. GALVJI NORDIC",         "Galvji",                "Helvetica Neue",  1.02f, 0.08f, true  },
            { "41. OPTIMA LUXURY TECH",    "Optima",                "Avenir Next",     1.02f, 0.1f, true  },
            { "42. GILL SANS STUDIO",      "Gill Sans",             "Avenir Next",     1.02f, 0.09f, true  },
            { "43. GILL SANS WIDE",        "Gill Sans",             "Avenir Next",     1.15f, 0.13f, true  },
            { "44. ARIAL NARROW COCKPIT",  "Arial Narrow",          "Helvetica Neue",  1.02f, 0.08f, true  },
            { "45. ARIAL ROUNDED NEON",    "Arial Rounded MT Bold", "Avenir Next",     1.0f,  0.07f, true  },
            { "46. GENEVA SILICON",        "Geneva",                "Helvetica Neue",  0.98f, 0.08f, true  },
            { "47. LUCIDA CONSOLE PRO",    "Lucida Grande",         "Helvetica Neue",  0.98f, 0.07f, true  },
            { "48. TREBUCHET CYBER",       "Trebuchet MS",          "Helvetica Neue",  1.0f,  0.08f, true  },
            { "49. VERDANA TELEMETRY",     "Verdana",               "Helvetica Neue",  0.92f, 0.06f, true  },
            { "50. TAHOMA SYSTEM CORE",    "Tahoma",                "Helvetica Neue",  0.96f, 0.07f, true  },
            { "51. AVENIR STARSHIP",       "Avenir Next",           "Helvetica Neue",  1.22f, 0.16f, true  },
            { "52. INTER HYPERWIDE",       "Inter",                 "Helvetica Neue",  1.18f, 0.14f, true  },
            { "53. WORK SANS ORBIT",       "Work Sans",             "Avenir Next",     1.18f, 0.14f, true  },
            { "54. DIN ALTERNATE WIDE",    "DIN Alternate",         "Helvetica Neue",  1.14f, 0.12f, true  },
            { "55. JOSEFIN COSMIC",        "Josefin Sans",          "Futura",          1.16f, 0.16f, true  },
            { "56. EUROCAPS HORIZON",      "EUROCAPS",              "Avenir Next",     1.18f, 0.14f, true  },
            { "57. NEUROPOL OVERDRIVE",    "Neuropol",              "Futura",          1.1f, 0.11f, true  },
            { "58. OPTIMA HORIZON",        "Optima",                "Avenir Next",     1.16f, 0.15f, true  },
            { "59. GALVJI WIDE BEAM",      "Galvji",                "Helvetica Neue",  1.15f, 0.13f, true  },
            { "60. OPEN SANS HYPERION",    "Open Sans",             "Helvetica Neue",  1.16f, 0.13f, true  },
            { "61. AVENIR NEXT LIGHT",     "Avenir Next",           "Helvetica Neue",  1.02f, 0.12f, false },
            { "62. HELVETICA NEUE LIGHT",  "Helvetica Neue",        "Helvetica",       1.02f, 0.11f, false },
            { "63. INTER LIQUID GLASS",    "Inter",                 "Helvetica Neue",  1.02f, 0.1f, false },
            { "64. WORK SANS AETHER",      "Work Sans",             "Avenir Next",     1.04f, 0.12f, false },
            { "65. SOURCE SANS AIR",       "Source Sans Pro",       "Helvetica Neue",  1.04f, 0.11f, false },
            { "66. JOSEFIN LASER THIN",    "Josefin Sans",          "Futura",          1.05f, 0.15f, false },
            { "67. FUTURA LIGHT VECTOR",   "Futura",                "Avenir Next",     1.04f, 0.13f, false },
            { "68. OPTIMA CRYSTAL",        "Optima",                "Avenir Next",     1.04f, 0.12f, false },
            { "69. GILL SANS LIGHT",       "Gill Sans",             "Avenir Next",     1.04f, 0.11f, false },
            { "70. PT SANS VAPOR",         "PT Sans",               "Helvetica Neue",  1.02f, 0.11f, false },
            { "71. DIN CONDENSED NANO",    "DIN Condensed",         "Arial Narrow",    0.92f, 0.06f, true  },
            { "72. AVENIR CONDENSED PRO",  "Avenir Next Condensed", "Arial Narrow",    0.92f, 0.06f, true  },
            { "73. ARIAL NARROW MODULAR",  "Arial Narrow",          "Helvetica Neue",  0.9f, 0.05f, true  },
            { "74. INTER MICRO RACK",      "Inter",                 "Helvetica Neue",  0.88f, 0.04f, true  },
            { "75. WORK SANS COMPACT",     "Work Sans",             "Avenir Next",     0.88f, 0.05f, true  },
            { "76. SOURCE SANS RACK",      "Source Sans Pro",       "Helvetica Neue",  0.88f, 0.05f, true  },
            { "77. DIN ALTERNATE TIGHT",   "DIN Alternate",         "Helvetica Neue",  0.88f, 0.04f, true  },
            { "78. RAJDHANI MICRO HUD",    "Rajdhani",              "Avenir Next",     0.84f, 0.04f, true  },
            { "79. SOURCE CODE COMPACT",   "Source Code Pro",       "Menlo",           0.86f, 0.02f, true  },
            { "80. MONACO MICRO TERMINAL", "Monaco",                "Menlo",           0.84f, 0.03f, false },
            { "81. APPLE GOTHIC NEO",      "Apple SD Gothic Neo",   "Helvetica Neue",  1.02f, 0.09f, true  },
            { "82. HIRAGINO CYBER SANS",   "Hiragino Sans",         "Helvetica Neue",  1.0f,  0.09f, true  },
            { "83. APPLE GOTHIC WIDE",     "Apple SD Gothic Neo",   "Helvetica Neue",  1.15f, 0.13f, true  },
            { "84. HIRAGINO TOKYO HUD",    "Hiragino Sans",         "Helvetica Neue",  1.14f, 0.13f, false },
            { "85. RELIEF GROTESK LAB",    "Relief Grotesk",        "Helvetica Neue",  1.02f, 0.08f, true  },
            { "86. SANS PLATE CAPS",       "SansPlateCaps",         "DIN Alternate",   1.02f, 0.1f, true  },
            { "87. SPACE PATROL VECTOR",   "Space Patrol",          "Futura",          0.96f, 0.08f, true  },
            { "88. NEPTUNE BLACK SYNTH",   "Neptune 8",             "Futura",          0.94f, 0.08f, true  },
            { "89. DEPTHCORE TECH",        "Depthcore",             "Avenir Next",     1.0f,  0.08f, true  },
            { "90. CALCULATOR LCD",        "CalculatorLcdsRegular", "Menlo",           1.0f,  0.06f, false },
            { "91. AVENIR MASTERING",      "Avenir Next",           "Helvetica Neue",  1.04f, 0.18f, true  },
            { "92. FUTURA MONOLITH",       "Futura",                "Avenir Next",     1.06f, 0.2f, true  },
            { "93. HELVETICA ARCHITECT",   "Helvetica Neue",        "Helvetica",       1.04f, 0.18f, true  },
            { "94. DIN AEROSPACE WIDE",    "DIN Alternate",         "Helvetica Neue",  1.06f, 0.18f, true  },
            { "95. MENLO QUANTUM WIDE",    "Menlo",                 "Monaco",          1.08f, 0.16f, true  },
            { "96. SOURCE CODE NEURAL",    "Source Code Pro",       "Menlo",           1.06f, 0.15f, false },
            { "97. INTER ULTRA TRACK",     "Inter",                 "Helvetica Neue",  1.05f, 0.18f, true  },
            { "98. WORK SANS MONOLITH",    "Work Sans",             "Avenir Next",     1.05f, 0.18f, true  },
            { "99. RAJDHANI COMMAND",      "Rajdhani",              "Avenir Next",     1.06f, 0.16f, true  },
            { "100. TULMARA SIGNATURE",    "Avenir Next",           "Futura",          1.08f, 0.14f, true  },
        }};
        // clang-format on
        return table;
    }

    // Classifies an entry by its fallback family alone: it counts as monospaced when that name
    // contains one of the three listed names, ignoring case. The primary family is never examined.
    // The result only matters for a row whose primary and fallback are both missing, where it
    // decides between the monospaced and the sans default.
    bool isMonospacedRow (const FontEntry& entry)
    {
        const juce::String fallback (entry.fallbackFamily);

        for (auto* mono : { "Menlo", "Monaco", "Courier" })
            if (fallback.containsIgnoreCase (mono))
                return true;

        return false;
    }

    // Resolves every row against a given set of installed names, so it can run without querying
    // the system. Each row takes its primary family if installed, else its fallback, else the sans
    // or monospaced default. Each default is the first installed name from a short fixed list, or
    // the framework's own default when none of them is installed. A row whose primary is missing
    // but whose fallback is installed resolves to the fallback even when a preferred default
    // exists.
    std::array<juce::String, numFonts> resolveFontFamilies (const InstalledFamilies& installed,
                                                            const juce::String& frameworkSansDefault,
                                                            const juce::String& frameworkMonoDefault)
    {
        // Looks the name up in `installed` as a whole key, with no partial matching, unlike the
        // substring test in isMonospacedRow.
        const auto isInstalled = [&installed] (const char* family)
        { return installed.count (family) > 0; };

        // Returns the first installed candidate in list order, or `otherwise` if none is
        // installed. Both paths return juce::String, so the lambda has a single deduced return
        // type.
        const auto firstInstalled = [&isInstalled] (std::initializer_list<const char*> names, const juce::String& otherwise)
        {
            for (auto* name : names)
                if (isInstalled (name))
                    return juce::String (name);

            return otherwise;
        };

        // The two defaults are chosen once per call, before the loop, so every row that falls back
        // gets the same name.
        const auto sansDefault = firstInstalled ({ "Avenir Next", "Helvetica Neue", "Bahnschrift", "Segoe UI" }, frameworkSansDefault);
        const auto monoDefault = firstInstalled ({ "Menlo", "Consolas", "Courier New" }, frameworkMonoDefault);

        std::array<juce::String, numFonts> resolved;

        // Walks the table by position, so the result has exactly one family per table row, in the
        // same order, and can be indexed like the table.
        for (size_t i = 0; i < (size_t) numFonts; ++i)
        {
            const auto& row = getFontTable()[i];

            if (isInstalled (row.primaryFamily))
                resolved[i] = row.primaryFamily;
            else if (isInstalled (row.fallbackFamily))
                resolved[i] = row.fallbackFamily;
            else
                resolved[i] = isMonospacedRow (row) ? monoDefault : sansDefault;
        }

        return resolved;
    }

    namespace
    {
        // Collects every typeface name the system reports into the installed set, then resolves
        // against it with the framework's default sans and monospaced names as the last resort.
        std::array<juce::String, numFonts> resolveFontTable()
        {
            InstalledFamilies installed;

            for (const auto& name : juce::Font::findAllTypefaceNames())
                installed.insert (name.toStdString());

            return resolveFontFamilies (installed,
                                        juce::Font::getDefaultSansSerifFontName(),
                                        juce::Font::getDefaultMonospacedFontName());
        }
    } // namespace

    // The function-local static resolves on the first call only, and later calls reuse it, so
    // typefaces installed after that call are not seen for the rest of the run. Out-of-range
    // indices clamp to the ends: -3 gives row 0, and an index past the end gives the last row.
    const juce::String& getResolvedFamily (int index)
    {
        static const auto resolved = resolveFontTable();
        return resolved[(size_t) juce::jlimit (0, numFonts - 1, index)];
    }

    juce::Font getUiFont (int index, float height, bool boldWish)
    {
        // Clamps the index the same way getResolvedFamily does, so the family and the entry's
        // styling always come from the same row.
        const auto row = juce::jlimit (0, numFonts - 1, index);
        const auto& entry = getFontTable()[(size_t) row];

        // JUCE 7 has no FontOptions: family, style and height go straight to the constructor.
        juce::Font font (getResolvedFamily (row), boldWish && entry.bold ? "Bold" : "Regular", height);
        // The width and spacing tweaks are applied after construction, on top of the requested
        // height.
        font.setHorizontalScale (entry.horizontalScale);
        font.setExtraKerningFactor (entry.extraKerning);
        return font;
    }
} // namespace TulmaraTheme
