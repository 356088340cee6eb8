/*
 * Computes the settings panel's geometry from the window size and font scale, and builds the text
 * of its health line. computePanel sizes and centres the panel and sets its row height and control
 * column width. Each box function places one element from the Panel it is given, so painting and
 * mouse handling must share one Panel. makeHealthLine picks the line's text and colour, and
 * wrapHealthLine breaks it to a width. The ceiling functions convert between ceiling dB values and
 * item ids 1 to 5.
 */
#include "ui/overlays/SettingsLayout.h"

#include "ui/theme/TextWrap.h"
#include "ui/theme/ThemeTable.h"

#include <cmath>

namespace SettingsLayout
{
namespace
{
    // Nearest integer with halves away from zero.
    int nearestAway (double v) noexcept { return (int) std::lround (v); }

    // Rows whose control column is split into three slots instead of two.
    bool isThreeWayRow (int row) noexcept { return row == 7 || row == 8 || row == 9 || row == 12 || row == 13; }

    // The five ceilings in dB, in item order: item id n uses index n - 1.
    constexpr float ceilingValues[] = { -3.0f, -6.0f, -10.0f, -14.0f, -18.0f };
} // namespace

// The panel grows with font scale, from 590 by 536 at scale 1 to 830 by 656 at scale 4 and above.
// It shrinks to leave 14 px side and 8 px top and bottom margins, but never below 360 by 380.
// Example: scale 2.5 gives k = 0.5 and 710 by 596, and a 500 px wide window caps the width at 472.
Panel computePanel (int W, int H, float fontScale) noexcept
{
    const auto k = juce::jlimit (0.0, 1.0, ((double) fontScale - 1.0) / 3.0);
    const auto pw = std::min (nearestAway (590.0 + 240.0 * k), std::max (360, W - 28));
    const auto ph = std::min (nearestAway (536.0 + 120.0 * k), std::max (380, H - 16));

    Panel p;
    p.bounds = { (W - pw) / 2, (H - ph) / 2, pw, ph };
    // The height minus 96 px is split by 14, but no row is under 22 px; 536 px gives 31.
    p.rowHeight = std::max (22, (ph - 96) / 14);
    // Half the panel, at most 310 px: a 590 px panel gives 295.
    p.controlWidth = std::min (pw / 2, 310);
    return p;
}

int rowAt (const Panel& panel, int y) noexcept
{
    const auto offset = y - panel.bounds.getY() - 50;
    // Flooring, unlike integer division, makes a y a few px above the first row give -1 rather
    // than 0.
    const auto row = (int) std::floor ((double) offset / (double) panel.rowHeight);
    return row >= 0 && row < numRows ? row : -1;
}

// Every slot layout ends 22 px inside the panel's right edge, and the last slot absorbs rounding.
// Example, cw = 295: two-way rows get 135 and 136 px with a 4 px gap, and three-way rows get 89,
// 89 and 91 px with 3 px gaps. Any other index picks the last slot.
juce::Rectangle<int> controlBounds (const Panel& p, int row, int index) noexcept
{
    const auto pr = p.bounds.getRight();
    const auto cw = p.controlWidth;
    const auto top = p.rowTop (row);
    const auto h = p.rowHeight - 4;

    if (row >= 0 && row <= 6)
    {
        const auto m = (cw - 20) / 2;
        return index == 0 ? juce::Rectangle<int> (pr - cw - 2, top, m - 2, h)
                          : juce::Rectangle<int> (pr + m - cw, top, cw - m - 22, h);
    }

    if (isThreeWayRow (row))
    {
        const auto r = (cw - 20) / 3;

        if (index == 0)
            return { pr - cw - 2, top, r - 2, h };
        if (index == 1)
            return { pr + r - cw - 1, top, r - 2, h };
        return { pr + 2 * r - cw, top, cw - 2 * r - 22, h };
    }

    return { pr - cw - 2, top, cw - 20, h };
}

juce::Rectangle<int> closeButtonBounds (const Panel& p) noexcept
{
    // A 26 px square, 12 px in from the right and 10 px down from the top.
    return { p.bounds.getRight() - 38, p.bounds.getY() + 10, 26, 26 };
}

juce::Rectangle<int> openLogsButtonBounds (const Panel& p) noexcept
{
    // The rightmost footer button, 20 px from the right edge.
    return { p.bounds.getRight() - 20 - p.openLogsWidth, p.bounds.getBottom() - 38, p.openLogsWidth, 24 };
}

juce::Rectangle<int> copyReportButtonBounds (const Panel& p) noexcept
{
    return { openLogsButtonBounds (p).getX() - 6 - p.copyReportWidth, p.bounds.getBottom() - 38, p.copyReportWidth, 24 };
}

juce::Rectangle<int> iconBox (const Panel& p, int row) noexcept
{
    return { p.bounds.getX() + 18, p.rowTop (row) + (p.rowHeight - 18) / 2, 18, 16 };
}

juce::Rectangle<int> labelBox (const Panel& p, int row) noexcept
{
    const auto lw = std::max (120, p.bounds.getWidth() - p.controlWidth - 56);
    return { p.bounds.getX() + 42, p.rowTop (row), lw, p.rowHeight - 3 };
}

juce::Rectangle<int> healthLineBox (const Panel& p) noexcept
{
    const auto px = p.bounds.getX();
    // Runs from 22 px in to 8 px short of the copy-report button, at least 100 px wide.
    return { px + 22, p.bounds.getBottom() - 41, std::max (100, copyReportButtonBounds (p).getX() - px - 30), 30 };
}

//==============================================================================
HealthLine makeHealthLine (const HealthInputs& in)
{
    // A status message outranks everything: it is rose if it reports a failure and green
    // otherwise.
    if (in.statusMessage.isNotEmpty())
        return { TulmaraTheme::TextWrap::upperCaseOutsidePaths (in.statusMessage), in.statusIsFailure ? TulmaraTheme::statusRose : TulmaraTheme::statusGreen };

    // The sum is formed in 64 bits: the NaN counter alone may pass the range of an int.
    const auto events = (uint64_t) std::max (0, in.runtimeErrors) + in.nanInfFixes;

    // Otherwise a crash log or any event gives a rose count. Example: 2 errors and 5 NaN fixes
    // give "DIAGNOSTICS: 7 EVENTS".
    if (in.crashLogFound || events != 0)
        return { juce::String ("DIAGNOSTICS: ") + (in.crashLogFound ? "CRASH LOG FOUND | " : "") + juce::String (events) + " EVENTS",
                 TulmaraTheme::statusRose };

    return { "HEALTH: OK  |  " + juce::String (in.frameRateHz) + " HZ  |  PEAK DSP: " + juce::String (in.peakDspTimeUs) + " US",
             juce::Colour (0xff94a3b8) };
}

juce::StringArray wrapHealthLine (const juce::String& text, const std::function<float (const juce::String&)>& widthOf, float maxWidth)
{
    // The separator as the text writes it, with the blanks around its bar.
    const auto bar = text.indexOfChar ('|');
    auto separator = juce::String ("|");

    if (bar >= 0)
    {
        auto from = bar, to = bar + 1;

        while (from > 0 && text[from - 1] == ' ')
            --from;
        while (to < text.length() && text[to] == ' ')
            ++to;

        separator = text.substring (from, to);
    }

    juce::StringArray parts;
    parts.addTokens (text, "|", {});
    parts.trim();
    parts.removeEmptyStrings();

    juce::StringArray lines;
    juce::String current;

    const auto fits = [&] (const juce::String& line) { return widthOf (line) <= maxWidth; };
    const auto endLine = [&]
    {
        if (current.isNotEmpty())
            lines.add (current);

        current = {};
    };

    for (const auto& part : parts)
    {
        // Greedy: a part joins the current line while the joined text still fits.
        if (current.isNotEmpty() && fits (current + separator + part))
        {
            current += separator + part;
            continue;
        }

        endLine();

        if (fits (part))
        {
            current = part;
            continue;
        }

        // Words, each number joined to the word after it.
        juce::StringArray words;
        words.addTokens (part, " ", {});
        words.removeEmptyStrings();

        // Walking backward lets a run of numbers chain onto the next word: "12 3 US" becomes one
        // unit. A number at the end stays alone.
        for (int i = words.size() - 2; i >= 0; --i)
        {
            if (words[i].containsOnly ("0123456789.,-+"))
            {
                words.set (i, words[i] + " " + words[i + 1]);
                words.remove (i + 1);
            }
        }

        for (const auto& word : words)
        {
            // A word wider than maxWidth still gets a line of its own rather than being cut.
            if (current.isEmpty() || fits (current + " " + word))
            {
                current = current.isEmpty() ? word : current + " " + word;
                continue;
            }

            endLine();
            current = word;
        }

        // A part broken into words ends its line, so the next part starts fresh.
        endLine();
    }

    endLine();
    return lines;
}

int ceilingItemFor (float db) noexcept
{
    // Thresholds lie halfway between neighbouring ceilings, so each dB maps to the nearest item:
    // -7 gives 2 (-6 dB). Above -3 gives 1 and below -18 gives 5.
    if (db > -4.5f)
        return 1;
    if (db > -8.0f)
        return 2;
    if (db > -12.0f)
        return 3;
    if (db > -16.0f)
        return 4;
    return 5;
}

float ceilingDbForItem (int itemId) noexcept
{
    // Inverse of ceilingItemFor: id 3 gives -10 dB, which maps back to 3. Ids below 2 give -3 dB,
    // and ids above 5 give -18 dB.
    const auto index = itemId < 2 ? 0 : itemId - 1;
    return ceilingValues[std::min (index, 4)];
}
} // namespace SettingsLayout
