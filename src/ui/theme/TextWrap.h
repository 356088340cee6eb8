#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the window breaks and upper-cases its texts, where they may name a file or a folder.

    A path is a word that starts with "~/" or "/": on a file system that tells cases apart it is
    found only by its own spelling, so it keeps its case, and a line may end after any of its
    slashes. Other words break only where they meet a space or after a hyphen that joins two
    parts, never inside a word. Message thread or any thread: pure functions. */
namespace TulmaraTheme::TextWrap
{
/** Whether `word` (no spaces) names a file or a folder. */
bool isPath (juce::StringRef word) noexcept;

/** The text in upper case, except its paths, which keep the case they are written in. */
juce::String upperCaseOutsidePaths (const juce::String& text);

/** The text's lines, each at most `width` wide in `font` where its pieces allow: broken at
    spaces (which the break takes), after a joining hyphen, or after a path's slash. A piece
    wider than `width` gets a line of its own and passes it. */
juce::StringArray breakLines (const juce::String& text, const juce::Font& font, float width);

/** The width of the widest piece no break may split, in `font`: the narrowest line the text can
    be broken into. */
float widestPiece (const juce::String& text, const juce::Font& font);
} // namespace TulmaraTheme::TextWrap
