/*
 * Turns the current theme and glow colour into the colours, fonts and shapes JUCE draws buttons,
 * popup menus, combo boxes, labels and rotary knobs with. applyTheme writes the colour ids the
 * drawing methods later read back with findColour, so it must run before painting; the constructor
 * runs it for theme 0. Text goes through one fitting path: makeFittedFont shrinks a font to a
 * width and height, then fitLabel grows the box, or fitLines splits the text into lines, when that
 * font would fall below smallestReadable. Painting also reads fontIndex, fontScale, isLive and
 * glowIntensity, and free helpers give the shared instance, property flags, elision and multi-line
 * drawing.
 */
#include "ui/theme/HardwareLookAndFeel.h"

#include "ui/theme/ColourRules.h"
#include "ui/theme/RotaryKnobPainter.h"
#include "ui/theme/TextTrace.h"
#include "ui/theme/TextWrap.h"

#include <functional>
#include <vector>

namespace TulmaraTheme
{
    HardwareLookAndFeel::HardwareLookAndFeel()
    {
        // Sets every colour id before anything is drawn, using theme 0 with its own accent as the
        // glow.
        applyTheme (0, getThemeTable()[0].colour (accent));
    }

    void HardwareLookAndFeel::applyTheme (int index, juce::Colour glow)
    {
        // Out-of-range indices are clamped, so a stored index always names an existing theme.
        themeIndex = juce::jlimit (0, numThemes - 1, index);
        glowColor = glow;

        const auto& theme = getCurrentTheme();
        const auto surface = theme.colour (controlSurface);
        const auto text = theme.colour (mainText);
        // Light themes put popups on the control surface colour; dark themes put them on the panel
        // top colour.
        const auto popup = theme.isLight ? theme.colour (controlSurface) : theme.colour (panelTop);

        // Each text colour is passed through ensureContrast against the exact background it will
        // sit on, so one theme text colour can serve surface and popup alike.
        const auto textOnSurface = ensureContrast (text, surface, 0.48f);
        const auto textOnPopup = ensureContrast (text, popup, 0.48f);
        const auto glowOnPopup = ensureContrast (glow, popup, 0.44f);
        // Text on the glow is white for a dark glow and near-black for a bright one; a glow of
        // perceived brightness 0.3 gets white, one of 0.8 gets near-black.
        const auto textOnGlow = juce::Colour (glow.getPerceivedBrightness() <= 0.54f ? 0xFFFFFFFF : 0xFF0B0E14);

        setColour (juce::TextButton::buttonColourId, surface);
        setColour (juce::TextButton::buttonOnColourId, glow);
        setColour (juce::TextButton::textColourOffId, textOnSurface);
        setColour (juce::TextButton::textColourOnId, textOnGlow);
        setColour (juce::ComboBox::backgroundColourId, surface);
        setColour (juce::ComboBox::textColourId, textOnSurface);
        setColour (juce::ComboBox::outlineColourId, theme.colour (outline));
        // The combo box arrow uses the glow, pushed away from the surface colour so it stays
        // visible.
        setColour (juce::ComboBox::arrowColourId, ensureContrast (glow, surface, 0.36f));
        setColour (juce::Label::textColourId, textOnSurface);
        setColour (juce::PopupMenu::backgroundColourId, popup);
        setColour (juce::PopupMenu::textColourId, textOnPopup);
        setColour (juce::PopupMenu::headerTextColourId, glowOnPopup);
        setColour (juce::PopupMenu::highlightedBackgroundColourId, glow);
        setColour (juce::PopupMenu::highlightedTextColourId, textOnGlow);
    }

    const ThemeEntry& HardwareLookAndFeel::getCurrentTheme() const
    {
        return getTheme (themeIndex);
    }

    // The size is the smaller of 0.9 of the height and the base size times fontScale, each floored
    // at 5.5. For height 20, base 9.2 and fontScale 1, that is min (18, 9.2) = 9.2.
    juce::Font HardwareLookAndFeel::makeFittedFont (const juce::String& text, float width, float height, float baseSize) const
    {
        auto size = std::min (std::max (0.9f * height, 5.5f), std::max (baseSize * fontScale, 5.5f));
        auto font = getUiFont (fontIndex, size, true);

        // Tiny widths and empty texts skip measuring, so they keep the size from the height and
        // base size alone.
        if (width > 4.0f && text.isNotEmpty())
        {
            // JUCE 7 has no GlyphArrangement::getStringBounds; the font measures the line itself.
            const auto w = font.getStringWidthFloat (text);
            // Keeps one pixel free at each end of the line.
            const auto available = std::max (width - 2.0f, 4.0f);

            if (w > available && w > 0.1f)
            {
                // Assumes width grows in proportion to size: a 60 px line with 40 px available
                // turns 9.2 into about 6.13. The 5.5 floor means a long text can still come out
                // wider than the space.
                size = std::max (size * available / w, 5.5f);
                font = getUiFont (fontIndex, size, true);
            }
        }

        return font;
    }

    // When the fitted font stays at or above smallestReadable the area is used unchanged;
    // otherwise the font is set to smallestReadable and the box grows until that font would fit,
    // so the returned box can reach past the area given.
    HardwareLookAndFeel::FittedLabel HardwareLookAndFeel::fitLabel (const juce::String& text, juce::Rectangle<float> area, float baseSize,
                                                                     juce::Justification justification) const
    {
        const auto fitted = makeFittedFont (text, area.getWidth(), area.getHeight(), baseSize);

        if (fitted.getHeight() >= smallestReadable)
            return { fitted, area };

        const auto font = getUiFont (fontIndex, smallestReadable, true);
        auto box = area;

        // makeFittedFont keeps a pixel free at either end, and makes the font at most 0.9 of the height.
        if (const auto extra = font.getStringWidthFloat (text) + 2.0f - box.getWidth(); extra > 0.0f)
        {
            // The box grows away from the justified edge: left-justified text extends to the
            // right, right-justified text to the left, and anything else grows equally on both
            // sides.
            if (justification.testFlags (juce::Justification::left))
                box.setWidth (box.getWidth() + extra);
            else if (justification.testFlags (juce::Justification::right))
                box.setLeft (box.getX() - extra);
            else
                box = box.withSizeKeepingCentre (box.getWidth() + extra, box.getHeight());
        }

        // Grows the box to the height at which makeFittedFont's 0.9 factor would allow
        // smallestReadable, using the same vertical rule as the width above.
        if (const auto extra = smallestReadable / 0.9f - box.getHeight(); extra > 0.0f)
        {
            if (justification.testFlags (juce::Justification::top))
                box.setHeight (box.getHeight() + extra);
            else if (justification.testFlags (juce::Justification::bottom))
                box.setTop (box.getY() - extra);
            else
                box = box.withSizeKeepingCentre (box.getWidth(), box.getHeight() + extra);
        }

        return { font, box };
    }

    // Measures every line in the shared font and keeps the widest; an empty list gives 0.
    float HardwareLookAndFeel::FittedLines::widestLine() const
    {
        auto widest = 0.0f;

        for (const auto& line : lines)
            widest = std::max (widest, font.getStringWidthFloat (line));

        return widest;
    }

    namespace
    {
        /** Where a text may break: the start of each run of spaces. At a separator ("|" or "//")
            the break stands for it and the separator is dropped; where the text has separators
            only those are offered. */
        struct Break
        {
            int end, next; // the line before ends at end, the next starts at next
        };

        // Example: for "GAIN | DRIVE MIX" the space before "|" gives {4, 7}, so the lines read
        // "GAIN" and "DRIVE MIX"; the space before "MIX" is a space break but is dropped because a
        // separator exists. The space right after "|" is never offered, since the text before it
        // ends with the separator.
        std::vector<Break> lineBreaks (const juce::String& text)
        {
            std::vector<Break> atSeparator, atSpace;

            // Starting at 1 means a leading space never becomes a break.
            for (int i = 1; i < text.length(); ++i)
            {
                // Only the first space of each run opens a break; the later spaces of the run
                // belong to it.
                if (text[i] != ' ' || text[i - 1] == ' ')
                    continue;

                auto next = i;

                // next skips the whole run, so the following line starts at its first non-space.
                while (next < text.length() && text[next] == ' ')
                    ++next;

                const auto rest = text.substring (next);
                const auto separator = rest.startsWith ("|") ? 1 : (rest.startsWith ("//") ? 2 : 0);

                if (separator > 0)
                {
                    next += separator;

                    while (next < text.length() && text[next] == ' ')
                        ++next;

                    atSeparator.push_back ({ i, next });
                }
                else if (! text.substring (0, i).endsWith ("|") && ! text.substring (0, i).endsWith ("//"))
                {
                    atSpace.push_back ({ i, next });
                }
            }

            // Any separator present hides every plain space break.
            return atSeparator.empty() ? atSpace : atSeparator;
        }

        /** Every way to cut the text into lines at `count` of the breaks, in order. */
        void forEachSplit (const juce::String& text, const std::vector<Break>& breaks, int count,
                           const std::function<void (const juce::StringArray&)>& use)
        {
            // Indices into breaks, always increasing, one per cut chosen so far.
            std::vector<size_t> chosen;

            // Recursive walk over every combination of count breaks, so the number of splits
            // offered is breaks.size() choose count; with more cuts wanted than breaks there are
            // none, and count 0 gives the whole text.
            const std::function<void (size_t)> choose = [&] (size_t from)
            {
                if ((int) chosen.size() == count)
                {
                    juce::StringArray lines;
                    auto start = 0;

                    for (const auto c : chosen)
                    {
                        // Each line runs from the previous break's next to this break's end,
                        // trimmed.
                        lines.add (text.substring (start, breaks[c].end).trim());
                        start = breaks[c].next;
                    }

                    lines.add (text.substring (start).trim());

                    // A split that leaves any line empty is skipped without calling use.
                    for (const auto& line : lines)
                        if (line.isEmpty())
                            return;

                    use (lines);
                    return;
                }

                // Starting at from keeps the chosen breaks in text order and each combination
                // unique.
                for (auto i = from; i < breaks.size(); ++i)
                {
                    chosen.push_back (i);
                    choose (i + 1);
                    chosen.pop_back();
                }
            };

            choose (0);
        }
    } // namespace

    // Tries one line at the fitted size, then one line at smallestReadable, then 2 up to maxLines
    // lines, taking the fewest lines that reach a readable size and the largest size among their
    // splits. A final pass corrects the size for measured widths.
    HardwareLookAndFeel::FittedLines HardwareLookAndFeel::fitLines (const juce::String& text, float width, float height, float baseSize,
                                                                    int maxLines) const
    {
        const auto one = makeFittedFont (text, width, height, baseSize);

        // A readable single line, or an empty text, needs no splitting.
        if (one.getHeight() >= smallestReadable || text.isEmpty())
            return { { text }, one };

        // Any size asked for below smallestReadable comes back as smallestReadable.
        const auto readable = [this] (float size) { return getUiFont (fontIndex, std::max (size, smallestReadable), true); };
        const auto available = std::max (width - 2.0f, 4.0f);

        // A small base size alone: the smallest readable size still fits one line.
        if (const auto atSmallest = readable (0.0f); atSmallest.getStringWidthFloat (text) <= available && smallestReadable <= height)
            return { { text }, atSmallest };

        const auto breaks = lineBreaks (text);
        // The fallback when no split exists is the whole text on one line at smallestReadable,
        // since one's height is below it here.
        FittedLines best { { text }, readable (one.getHeight()) };
        auto bestSize = 0.0f;

        // The fewest lines that reach a readable size, and of those the split with the largest.
        for (int lines = 2; lines <= maxLines && bestSize < smallestReadable && height / (float) lines >= smallestReadable; ++lines)
        {
            // Each line may be at most height / lines tall and no larger than the base size; with
            // height 30, two lines and base size times scale 9.6, largest is 9.6.
            const auto largest = std::min (height / (float) lines, baseSize * fontScale);
            const auto atLargest = getUiFont (fontIndex, largest, true);

            forEachSplit (text, breaks, lines - 1, [&] (const juce::StringArray& split)
            {
                const FittedLines candidate { split, atLargest };
                // The size shrinks by the width ratio when the widest line is too wide: widest 50
                // with 40 available gives 9.6 * 0.8 = 7.68. It never grows past largest.
                const auto size = largest * std::min (1.0f, available / std::max (candidate.widestLine(), 0.1f));

                if (size > bestSize)
                {
                    best = candidate;
                    bestSize = size;
                }
            });
        }

        // Zero means no split was offered, because there were no breaks or every split left an
        // empty line.
        if (bestSize <= 0.0f)
            return best;

        // Widths do not scale exactly with the size: a few steps make up for hinting.
        best.font = readable (bestSize);

        // Up to four rescalings, each aiming 0.05 below the measured ratio; once the font reaches
        // smallestReadable it stops even if lines still overflow.
        for (int step = 0; step < 4 && best.font.getHeight() > smallestReadable && best.widestLine() > available; ++step)
            best.font = readable (best.font.getHeight() * available / best.widestLine() - 0.05f);

        return best;
    }

    // Nothing glows while the interface is not live; momentary-glow buttons light only while held
    // down, all others follow their toggle state.
    bool HardwareLookAndFeel::isButtonLit (const juce::Button& button, bool shouldDrawButtonAsDown) const
    {
        if (! isLive)
            return false;

        return hasFlag (button, PropertyKeys::isMomentaryGlow) ? shouldDrawButtonAsDown : button.getToggleState();
    }

    float HardwareLookAndFeel::getSafeGlowIntensity() const noexcept
    {
        // A NaN or infinite intensity falls back to 1; others are held within 0 to 2.
        return std::isfinite (glowIntensity) ? juce::jlimit (0.0f, 2.0f, glowIntensity) : 1.0f;
    }

    float HardwareLookAndFeel::getDeltaGlyphSize (int height)
    {
        // Height 24 gives 0.42 * 23 = 9.66; height 10 gives 3.78, raised to 7; height 40 gives
        // 16.38, capped at 11.5.
        return juce::jlimit (7.0f, 11.5f, 0.42f * (float) std::max (0, height - 1));
    }

    juce::Rectangle<int> HardwareLookAndFeel::getButtonTextArea (int width, int height, bool pressed, bool withDeltaGlyph)
    {
        // The face spans x 1 to width - 1; the text keeps 2 px from it on either side, and the
        // fitted font leaves another pixel inside that, so no letter reaches the rim.
        constexpr int inset = 3;
        const auto h = std::max (0, height - 2);
        // Pressed buttons drop their text one pixel, matching the shifted face.
        const auto y = 1 + (pressed ? 1 : 0);
        const auto right = width - inset;

        if (withDeltaGlyph)
        {
            // The glyph ends at 7.5 + 1.1 s plus half its 1.35 px stroke; the text starts 2 px after it.
            const auto left = (int) std::ceil (7.5f + 1.1f * getDeltaGlyphSize (height) + 0.7f) + 2;
            // For height 24, the glyph size is 9.66, so left = ceil (7.5 + 10.63 + 0.7) + 2 = 21;
            // a 100 px button then leaves 97 - 21 = 76 px for text.
            return { left, y, std::max (0, right - left), h };
        }

        return { inset, y, std::max (0, right - inset), h };
    }

    //==============================================================================
    void HardwareLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
    {
        const auto& theme = getCurrentTheme();
        const auto momentary = hasFlag (button, PropertyKeys::isMomentaryGlow);
        const auto lit = isButtonLit (button, shouldDrawButtonAsDown);
        const auto pressed = shouldDrawButtonAsDown;
        const auto gi = getSafeGlowIntensity();

        // The face sits one pixel inside the component, leaving a pixel for shadow and outline;
        // the corner radius is 0.28 of the face height, at most 6.
        const auto w = (float) std::max (0, button.getWidth() - 2);
        const auto h = (float) std::max (0, button.getHeight() - 2);
        const auto corner = std::min (0.28f * h, 6.0f);
        const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);
        auto base = lit ? onColour : backgroundColour;

        // A toggled-on button is handed its on-colour as the background even while nothing is
        // lit (bypassed); it then draws on its off face, so that idle on and off look the same.
        if (! lit && button.getToggleState() && backgroundColour == onColour)
            base = button.findColour (juce::TextButton::buttonColourId);

        // The shadow is lighter on light themes and when pressed, and drops 1.5 px instead of 2.6
        // px when pressed, so the button looks pushed in.
        const auto shadowAlpha = theme.isLight ? (pressed ? 0.14f : 0.26f) : (pressed ? 0.35f : 0.65f);
        g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
        g.fillRoundedRectangle (1.0f, pressed ? 1.5f : 2.6f, w, h, corner);

        juce::Colour top, bottom;

        if (lit)
        {
            // A lit face spans a stronger gradient than an unlit one.
            top = brightenedBy (base, 1.2f);
            bottom = dividedBy (base, 1.18f);
        }
        else
        {
            // Hovering brightens the top more than the live resting state; a button that is not
            // live is barely brightened and then dimmed further below.
            top = brightenedBy (base, shouldDrawButtonAsHighlighted ? 1.1f : (isLive ? 1.05f : 1.01f));
            bottom = dividedBy (base, theme.isLight ? 1.08f : 1.24f);

            if (! isLive)
            {
                top = dividedBy (top, theme.isLight ? 1.1f : 1.22f);
                bottom = dividedBy (bottom, theme.isLight ? 1.12f : 1.26f);
            }
        }

        // Pressed latching buttons turn their gradient upside down; momentary buttons keep it,
        // their glow showing the press instead.
        if (pressed && ! momentary)
            std::swap (top, bottom);

        g.setGradientFill (juce::ColourGradient (top, 1.0f, 1.0f, bottom, 1.0f, 1.0f + h, false));
        g.fillRoundedRectangle (1.0f, 1.0f, w, h, corner);

        if (lit && (gi > 0.01f || momentary))
        {
            // Momentary buttons glow at least at 0.85, even when the glow intensity is turned down
            // to zero.
            const auto level = momentary ? std::max (gi, 0.85f) : gi;

            // The radial glow reaches 0.72 of the larger face side, its alpha 0.32 of the level,
            // at most 0.55.
            if (momentary)
                fillRadialGlow (g, w / 2.0f + 1.0f, h / 2.0f + 1.0f, 0.72f * std::max (w, h), base, std::min (0.32f * level, 0.55f));

            // Six rings widen outward from 0.5 px to 1.4 * level + 3.1 px and fade with a
            // Gaussian: at level 1 the first ring has alpha 0.12 and the last about 0.011. The max
            // (0, ...) keeps the ring sizes from going negative.
            for (int j = 0; j <= 5; ++j)
            {
                const auto u = (float) j / 5.0f;
                const auto spread = u * (1.4f * level + 2.6f) + 0.5f;
                g.setColour (base.withAlpha (std::min (0.12f * level * std::exp (-2.4f * u * u), 0.36f)));
                g.drawRoundedRectangle (1.0f - spread, 1.0f - spread, std::max (0.0f, w + 2.0f * spread),
                                        std::max (0.0f, h + 2.0f * spread), corner + spread, 1.15f);
            }
        }

        // Lit buttons outline in a brightened on-colour; others use the theme outline, faded to
        // 0.45 alpha when not live.
        g.setColour (lit ? brightenedBy (base, 1.45f) : theme.colour (outline).withAlpha (isLive ? 1.0f : 0.45f));
        g.drawRoundedRectangle (1.0f, 1.0f, w, h, corner, 1.0f);

        // The highlight line along the top edge is strongest on live light themes and faintest
        // when not live.
        const auto sheenAlpha = lit ? 0x5C : (isLive ? (theme.isLight ? 0xA6 : 0x1C) : 0x0D);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) sheenAlpha));
        g.drawLine (corner + 1.0f, 2.0f, w + 1.0f - corner, 2.0f, 1.0f);
    }

    juce::Font HardwareLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
    {
        // The width leaves 6 px and the height 2 px, each with a minimum, for the face and its
        // rim; the text is upper-cased the same way drawButtonText does.
        return makeFittedFont (TextWrap::upperCaseOutsidePaths (button.getButtonText()),
                               (float) std::max (button.getWidth() - 6, 16),
                               (float) std::max (buttonHeight - 2, 12),
                               9.2f);
    }

    void HardwareLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                              bool, bool shouldDrawButtonAsDown)
    {
        const auto lit = isButtonLit (button, shouldDrawButtonAsDown);
        const auto background = button.findColour (lit ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
        const auto text = button.findColour (lit ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

        // The colour is checked against the background of the same lit state, so a custom text
        // colour cannot vanish into its face.
        auto colour = ensureContrast (text, background, 0.46f);

        // Buttons that are not live draw their text at about 42% alpha.
        if (! isLive)
            colour = colour.withAlpha ((juce::uint8) 0x6B);

        const auto upper = TextWrap::upperCaseOutsidePaths (button.getButtonText());
        const auto isDelta = hasFlag (button, PropertyKeys::isDeltaBtn);
        const auto area = getButtonTextArea (button.getWidth(), button.getHeight(), shouldDrawButtonAsDown, isDelta);

        g.setColour (colour);

        if (isDelta)
        {
            const auto h = std::max (0, button.getHeight() - 1);
            const auto s = getDeltaGlyphSize (button.getHeight());
            // The glyph centres on the face's half height, dropping one pixel when pressed like
            // the text.
            const auto yc = std::floor ((float) h / 2.0f) + 1.0f + (shouldDrawButtonAsDown ? 1.0f : 0.0f) + 0.3f;

            juce::Path triangle;
            // An outlined triangle, apex at 7.5 + 0.55 s, base from 7.5 to 7.5 + 1.1 s;
            // getButtonTextArea relies on these numbers to keep the text clear of it.
            triangle.startNewSubPath (7.5f + 0.55f * s, yc - 0.5f * s);
            triangle.lineTo (7.5f + 1.1f * s, yc + 0.46f * s);
            triangle.lineTo (7.5f, yc + 0.46f * s);
            triangle.closeSubPath();
            g.strokePath (triangle, juce::PathStrokeType (1.35f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        }

        // Text beside the glyph is left-aligned so it starts right after the glyph.
        const auto justification = isDelta ? juce::Justification::centredLeft : juce::Justification::centred;
        // fitLabel may return a box larger than the text area when the text cannot fit at a
        // readable size.
        const auto label = fitLabel (upper, area.toFloat(), 9.2f, justification);
        g.setFont (label.font);
        TulmaraTheme::TextTrace::drawText (g, upper, label.box, justification, false);
    }

    //==============================================================================
    void HardwareLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                 const juce::String& text, const juce::String& shortcutKeyText,
                                                 const juce::Drawable* icon, const juce::Colour* textColour)
    {
        const auto background = findColour (isHighlighted ? juce::PopupMenu::highlightedBackgroundColourId
                                                          : juce::PopupMenu::backgroundColourId);
        // A colour passed in by the menu overrides the themed one, yet still goes through the
        // contrast check.
        const auto requested = textColour != nullptr ? *textColour
                                                     : findColour (isHighlighted ? juce::PopupMenu::highlightedTextColourId
                                                                                 : juce::PopupMenu::textColourId);
        const auto guarded = ensureContrast (requested, background, 0.44f);

        // JUCE's item draws everything but the tick, which it would fit to end a fifth of the
        // icon column before the text: too close to the first letter of a wide typeface.
        const auto drawsOwnTick = isTicked && icon == nullptr && ! isSeparator;
        // With drawsOwnTick JUCE is told the item is not ticked, so only one tick appears; item
        // text is upper-cased outside paths and shortcut text fully.
        LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked && ! drawsOwnTick, hasSubMenu,
                                           TextWrap::upperCaseOutsidePaths (text), shortcutKeyText.toUpperCase(), icon, &guarded);

        if (drawsOwnTick)
        {
            const auto tick = popupMenuTickArea (area);
            const auto shape = getTickShape (1.0f);
            const auto font = getPopupMenuFont();
            const TextTrace::Run run (g, juce::String::charToString (0x2713), tick, &font); // an icon, checked as a text
            g.setColour (guarded);
            // The tick shape is scaled to fit the tick area, keeping its proportions.
            g.fillPath (shape, shape.getTransformToScaleToFit (tick, true));
        }
    }

    juce::Rectangle<float> HardwareLookAndFeel::popupMenuTickArea (juce::Rectangle<int> item)
    {
        // JUCE's item: 1 px in, then min (5, width / 20) on either side; the icon column is as wide
        // as the tallest font the item holds (its height / 1.3), and the text starts right after
        // it. The tick keeps a third of that column, at least 3 px, from the text.
        auto r = item.reduced (1);
        r.reduce (std::min (5, item.getWidth() / 20), 0);
        const auto column = (float) juce::roundToInt ((float) r.getHeight() / 1.3f);
        const auto gap = std::max (3.0f, column / 3.0f);
        const auto width = 0.6f * column;
        // For a 200 x 24 item at x 0: r starts at 6 and is 22 tall, the column is round (16.92) =
        // 17, the gap 5.67 and the width 10.2, so the tick runs from about 7.1 to 17.3 while the
        // text starts at 23.
        return { (float) r.getX() + column - gap - width, (float) r.getY(), width, (float) r.getHeight() };
    }

    void HardwareLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                          const juce::String& sectionName)
    {
        // The header colour is checked against the plain menu background.
        const auto k = ensureContrast (findColour (juce::PopupMenu::headerTextColourId),
                                       findColour (juce::PopupMenu::backgroundColourId), 0.45f);
        const auto upper = sectionName.toUpperCase();
        const auto w = area.getWidth() - 1;
        const auto h = area.getHeight() - 1;

        g.setColour (k);
        g.setFont (makeFittedFont (upper, (float) w, (float) h, 9.4f));
        // The heading starts 10 px in from the left and 2 px down.
        TulmaraTheme::TextTrace::drawText (g, upper, juce::Rectangle<int> (area.getX() + 10, area.getY() + 2, w, h).toFloat(),
                    juce::Justification::centredLeft, false);

        // A faint rule under the heading spans the same width as the text box.
        g.setColour (k.withAlpha ((juce::uint8) (getCurrentTheme().isLight ? 0x4C : 0x59)));
        g.drawHorizontalLine (area.getBottom() - 1, (float) (area.getX() + 10), (float) (area.getX() + 10 + w));
    }

    juce::Font HardwareLookAndFeel::getPopupMenuFont()
    {
        // Grows with fontScale at a quarter rate, within 11 to 19.5: scale 1 gives 11, scale 2
        // gives 13.75, and scales below 1 stay at 11.
        return getUiFont (fontIndex, juce::jlimit (11.0f, 19.5f, 11.0f * (0.75f + 0.25f * fontScale)), true);
    }

    //==============================================================================
    void HardwareLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                            int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
    {
        // A 0.8 px inset keeps the 1 px outline entirely inside the component.
        const juce::Rectangle<float> area (0.8f, 0.8f, std::max (0.0f, (float) width - 1.6f), std::max (0.0f, (float) height - 1.6f));
        const auto corner = std::min (0.28f * area.getHeight(), 5.5f);

        g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
        g.fillRoundedRectangle (area, corner);
        g.setColour (box.findColour (juce::ComboBox::outlineColourId).withAlpha ((juce::uint8) (isLive ? 0xD9 : 0x66)));
        g.drawRoundedRectangle (area, corner, 1.0f);

        // The chevron is 7.2 px wide and 4 px tall, centred on JUCE's arrow button area.
        const auto cx = (float) buttonX + (float) buttonW / 2.0f;
        const auto cy = (float) buttonY + (float) buttonH / 2.0f;

        juce::Path chevron;
        chevron.startNewSubPath (cx - 3.6f, cy - 1.8f);
        chevron.lineTo (cx, cy + 2.2f);
        chevron.lineTo (cx + 3.6f, cy - 1.8f);

        g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha ((juce::uint8) (isLive ? 0xEB : 0x59)));
        g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    juce::Font HardwareLookAndFeel::getComboBoxFont (juce::ComboBox& box)
    {
        // The 24 px taken off the width match the chevron space positionComboBoxText keeps.
        return makeFittedFont (TextWrap::upperCaseOutsidePaths (box.getText()),
                               (float) std::max (box.getWidth() - 24, 24),
                               (float) std::max (box.getHeight() - 4, 14),
                               9.6f);
    }

    void HardwareLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
    {
        // JUCE keeps 29 px for the chevron; 24 hold it with 7 px to spare on either side, and the
        // text of a wide typeface gets the rest.
        label.setBounds (1, 1, std::max (0, box.getWidth() - 25), std::max (0, box.getHeight() - 2));
        // The font is the same one getComboBoxFont computes for the box, so the label and the box
        // measure text alike.
        label.setFont (getComboBoxFont (box));
    }

    void HardwareLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
    {
        g.fillAll (label.findColour (juce::Label::backgroundColourId));

        // While edited, the label's editor shows the text, so only the background is filled.
        if (label.isBeingEdited())
            return;

        const auto shown = layoutLabelText (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
        // Disabled labels draw their text at half alpha.
        drawFittedLines (g, { shown.lines, shown.font }, shown.area.toFloat(), label.getJustificationType());
    }

    HardwareLookAndFeel::LabelText HardwareLookAndFeel::layoutLabelText (juce::Label& label)
    {
        LabelText shown;
        // Starts from the label's bounds less its border; the text is upper-cased outside paths
        // before any fitting.
        shown.area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        shown.text = TextWrap::upperCaseOutsidePaths (label.getText());

        const auto width = (float) shown.area.getWidth();
        const auto height = (float) shown.area.getHeight();
        // A label inside a combo box is the box's own text label.
        auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent());

        if (box != nullptr && hasFlag (*box, PropertyKeys::keepsTextSize))
        {
            // An empty text is never shrunk: the font of the box's height and base size.
            shown.font = makeFittedFont ({}, width, height, 9.6f);
            // Flagged boxes keep a steady size and cut the text with "..." instead of shrinking or
            // wrapping it.
            shown.text = elideToWidth (shown.text, shown.font, std::max (width - 2.0f, 4.0f));
            shown.lines = { shown.text };
            return shown;
        }

        auto fitted = fitLines (shown.text, width, height, 9.6f);

        // Where even readable lines are too wide, the label's side insets give way to them; in a
        // combo box, whose border runs along the label's left edge, only down to 2 px from it.
        if (fitted.widestLine() > width - 2.0f)
        {
            // Plain labels widen to their full width; combo box labels stop at x 2, or keep a
            // smaller left edge already there.
            shown.area = shown.area.withLeft (box != nullptr ? std::min (shown.area.getX(), 2) : 0).withRight (label.getWidth());
            // The second fit reuses the height but the widened area.
            fitted = fitLines (shown.text, (float) shown.area.getWidth(), height, 9.6f);
        }

        shown.font = fitted.font;
        shown.lines = fitted.lines;
        return shown;
    }

    void HardwareLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                                juce::Slider& slider)
    {
        // Knob painting lives in paintRotaryKnob, which is given this look-and-feel to read its
        // state from.
        paintRotaryKnob (g, { x, y, width, height }, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider, *this);
    }

    //==============================================================================
    HardwareLookAndFeel& getHardwareLookAndFeel()
    {
        // A function-local static, built once on first use (thread-safe since C++11) and kept
        // until the program ends.
        static HardwareLookAndFeel instance;
        return instance;
    }

    HardwareLookAndFeel& hardwareLookAndFeelOf (juce::Component& component)
    {
        // A component drawn by another HardwareLookAndFeel uses that one; any other look-and-feel
        // falls back to the shared instance.
        if (auto* own = dynamic_cast<HardwareLookAndFeel*> (&component.getLookAndFeel()))
            return *own;

        return getHardwareLookAndFeel();
    }

    bool hasFlag (const juce::Component& component, const char* key)
    {
        // A property that is not set reads as false.
        return (bool) component.getProperties().getWithDefault (juce::Identifier (key), false);
    }

    juce::String elideToWidth (const juce::String& text, const juce::Font& font, float width)
    {
        // A text that already fits comes back unchanged, without "...".
        if (font.getStringWidthFloat (text) <= width)
            return text;

        // Drops one character at a time from the end, trimming trailing spaces before adding
        // "...", and returns the first cut that fits, so a long text costs one measurement per
        // character.
        for (auto length = text.length() - 1; length > 0; --length)
        {
            const auto cut = text.substring (0, length).trimEnd() + "...";

            if (font.getStringWidthFloat (cut) <= width)
                return cut;
        }

        // When not even one character fits, "..." alone is returned, whether or not it fits.
        return "...";
    }

    void drawFittedLines (juce::Graphics& g, const HardwareLookAndFeel::FittedLines& text, juce::Rectangle<float> area,
                          juce::Justification justification)
    {
        // The lines are only joined when a watcher is set, so tracing costs nothing otherwise.
        const TextTrace::Run run (g, TextTrace::watcher != nullptr ? text.lines.joinIntoString (" ") : juce::String(), area);

        if (text.lines.size() == 1)
        {
            g.setFont (text.font);
            g.drawText (text.lines[0], area, justification, false);
            return;
        }

        const auto lineHeight = text.font.getHeight();
        // The block of lines is centred on the area: three lines of height 10 around centre 50
        // start at 35 and sit at 35, 45 and 55, reaching past the area if it is shorter.
        auto y = area.getCentreY() - 0.5f * lineHeight * (float) text.lines.size();
        // Each line box is exactly one line tall, so only the horizontal justification is kept and
        // each line is centred in its own box.
        const auto horizontal = juce::Justification (justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
        g.setFont (text.font);

        for (const auto& line : text.lines)
        {
            g.drawText (line, juce::Rectangle<float> (area.getX(), y, area.getWidth(), lineHeight), horizontal, false);
            y += lineHeight;
        }
    }

    void drawFittedThemeText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                              float baseSize, juce::Justification justification,
                              const HardwareLookAndFeel& lookAndFeel)
    {
        // Areas under 3 px on either side, and empty texts, draw nothing.
        if (area.getWidth() < 3 || area.getHeight() < 3 || text.isEmpty())
            return;

        const auto upper = TextWrap::upperCaseOutsidePaths (text);
        const auto label = lookAndFeel.fitLabel (upper, area.toFloat(), baseSize, justification);
        g.setFont (label.font);
        TulmaraTheme::TextTrace::drawText (g, upper, label.box, justification, false);
    }

    void drawFittedThemeText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                              float baseSize, juce::Justification justification)
    {
        // Without a look-and-feel given, the shared instance's font and scale are used.
        drawFittedThemeText (g, text, area, baseSize, justification, getHardwareLookAndFeel());
    }
} // namespace TulmaraTheme
