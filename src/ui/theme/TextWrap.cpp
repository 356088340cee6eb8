/*
 * Splits a text into pieces that no line may end inside, then either packs those pieces greedily
 * into lines by measured width or upper-cases everything except paths. piecesOf is the shared step
 * behind breakLines and widestPiece, so both agree on where a break may fall.
 */
#include "ui/theme/TextWrap.h"

#include <vector>

namespace TulmaraTheme::TextWrap
{
namespace
{
    /** A part of a text no line may end inside, and whether a space parts it from the one before. */
    struct Piece
    {
        juce::String text;
        bool afterSpace = false;
    };

    // Cuts each word after every slash of a path and after every hyphen with a letter or digit on
    // both sides. For example, "/usr/lib" gives "/", "usr/", "lib", and "low-mid" gives "low-",
    // "mid".
    std::vector<Piece> piecesOf (const juce::String& text)
    {
        std::vector<Piece> pieces;
        const auto words = juce::StringArray::fromTokens (text, " \t", "");

        for (const auto& word : words)
        {
            if (word.isEmpty())
                continue;

            // Only a word's first piece follows a space, and the text's very first piece never
            // does.
            auto afterSpace = ! pieces.empty();
            const auto path = isPath (word);
            int start = 0;

            // The last character is never a cut point, so a trailing slash or hyphen stays on its
            // word and no empty piece is made.
            for (int i = 0; i < word.length() - 1; ++i)
            {
                const auto c = word[i];
                const auto joiningHyphen = c == '-' && i > 0 && juce::CharacterFunctions::isLetterOrDigit (word[i - 1])
                                           && juce::CharacterFunctions::isLetterOrDigit (word[i + 1]);

                if ((path && c == '/') || joiningHyphen)
                {
                    pieces.push_back ({ word.substring (start, i + 1), afterSpace });
                    afterSpace = false;
                    start = i + 1;
                }
            }

            pieces.push_back ({ word.substring (start), afterSpace });
        }

        return pieces;
    }
} // namespace

bool isPath (juce::StringRef word) noexcept
{
    const juce::String w (word);
    // A lone "/" is not a path, while "~/" is.
    return (w.startsWith ("~/") || w.startsWith ("/")) && w.length() > 1;
}

juce::String upperCaseOutsidePaths (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    // Walked with a pointer: indexing a String counts its characters from the start each time.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto start = p;
        // Walks alternating runs of whitespace and non-whitespace, so each non-space run is tested
        // whole as one word: "open ~/Docs" becomes "OPEN ~/Docs".
        const auto isSpace = juce::CharacterFunctions::isWhitespace (*p);

        while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p) == isSpace)
            ++p;

        const juce::String part (start, p);
        result << (isSpace || isPath (part) ? part : part.toUpperCase());
    }

    return result;
}

juce::StringArray breakLines (const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray lines;
    juce::String line;

    for (const auto& piece : piecesOf (text))
    {
        const auto longer = line + (piece.afterSpace ? " " : "") + piece.text;

        // The first piece of a line is always taken, even when it is wider than width, so every
        // piece lands on some line and the loop always advances.
        if (line.isEmpty() || font.getStringWidthFloat (longer) <= width)
        {
            line = line.isEmpty() ? piece.text : longer;
            continue;
        }

        lines.add (line);
        line = piece.text;
    }

    if (line.isNotEmpty())
        lines.add (line);

    return lines;
}

float widestPiece (const juce::String& text, const juce::Font& font)
{
    auto widest = 0.0f;

    for (const auto& piece : piecesOf (text))
        widest = std::max (widest, font.getStringWidthFloat (piece.text));

    return widest;
}
} // namespace TulmaraTheme::TextWrap
