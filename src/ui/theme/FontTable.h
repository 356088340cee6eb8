#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string>
#include <unordered_set>

namespace TulmaraTheme
{
    /** One interface typeface choice: a preferred family, a fallback family and the width,
        letter spacing and weight to use with whichever family the machine has.
    */
    struct FontEntry
    {
        const char* label;
        const char* primaryFamily;
        const char* fallbackFamily;
        float horizontalScale;
        float extraKerning;
        bool bold;
    };

    static constexpr int numFonts = 100;

    /** The 100 typeface rows, constant. */
    const std::array<FontEntry, numFonts>& getFontTable();

    /** A row counts as monospaced when its fallback names Menlo, Monaco or Courier. */
    bool isMonospacedRow (const FontEntry& entry);

    using InstalledFamilies = std::unordered_set<std::string>;

    /** Resolves every row against a set of installed family names (exact, case-sensitive):
        the primary family, else the fallback family, else the monospaced or sans-serif default.
        The two defaults are the first installed of the preferred names, else the names given
        (the framework's own default families). Pure: the result depends on the arguments only.
    */
    std::array<juce::String, numFonts> resolveFontFamilies (const InstalledFamilies& installed,
                                                            const juce::String& frameworkSansDefault,
                                                            const juce::String& frameworkMonoDefault);

    /** Resolves the table against the machine's fonts, once per process (thread-safe), and
        returns the family chosen for a row (index clamped to 0..99).
    */
    const juce::String& getResolvedFamily (int index);

    /** A font of the given height in a row's resolved family, "Bold" only when both the wish
        and the row allow it, with the row's horizontal scale and extra kerning.
    */
    juce::Font getUiFont (int index, float height, bool boldWish);
} // namespace TulmaraTheme
