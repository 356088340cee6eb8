#pragma once

#include "ui/theme/FontTable.h"

#include <set>
#include <tuple>
#include <vector>

namespace TulmaraTheme
{
/** One row of each look the typeface table gives: rows that resolve to the same family, weight,
    width and spacing make the same fonts (getUiFont reads nothing else), so a text measures and
    draws alike in them. For checks of texts that do not name the row itself. */
inline std::vector<int> distinctTypefaces()
{
    std::vector<int> rows;
    std::set<std::tuple<juce::String, float, float, bool>> seen;

    for (int i = 0; i < numFonts; ++i)
    {
        const auto& entry = getFontTable()[(size_t) i];

        if (seen.insert ({ getResolvedFamily (i), entry.horizontalScale, entry.extraKerning, entry.bold }).second)
            rows.push_back (i);
    }

    return rows;
}
} // namespace TulmaraTheme
