#include "OutsideXml.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace Tulmara::Platform
{
namespace
{
    /** The length of the character or entity reference at the start of `text` (which starts with
        '&'), or 0 when it is anything but one of the five predefined entities or a terminated
        numeric reference to a Unicode code point. */
    size_t referenceLength (std::string_view text)
    {
        // The reader takes these in any case.
        const auto startsWithIgnoringCase = [text] (std::string_view lowerCase)
        {
            if (text.size() < lowerCase.size())
                return false;

            for (size_t i = 0; i < lowerCase.size(); ++i)
                if ((text[i] >= 'A' && text[i] <= 'Z' ? (char) (text[i] - 'A' + 'a') : text[i]) != lowerCase[i])
                    return false;

            return true;
        };

        for (std::string_view predefined : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
            if (startsWithIgnoringCase (predefined))
                return predefined.size();

        if (text.size() < 3 || text[1] != '#')
            return 0;

        const bool hex = text[2] == 'x' || text[2] == 'X';
        const size_t firstDigit = hex ? 3 : 2;
        const size_t maxDigits = hex ? 6 : 7;
        juce::uint32 code = 0;
        size_t i = firstDigit;

        for (; i < text.size() && i - firstDigit < maxDigits; ++i)
        {
            const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[i])
                                   : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);

            if (digit < 0)
                break;

            code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
        }

        if (i == firstDigit || i >= text.size() || text[i] != ';' || code > 0x10ffff)
            return 0;

        return i + 1;
    }

    /** Whether the text holds anything parseOutsideXml refuses. The depth counted is never less
        than the reader's: every '<' that is not an end tag, a comment or the declaration opens an
        element unless its tag ends in "/>", and a tag ends at the first '>' outside quotes, as the
        reader ends it; a '<' inside a tag, where the reader would take a comment, is refused. */
    bool hasRefusedConstructs (std::string_view s)
    {
        // Every character looked for is ASCII, and no byte of a multi-byte UTF-8 character is.
        const auto declaration = s.find_first_not_of (" \t\r\n");
        int depth = 0;
        bool inTag = false;
        char quote = 0;

        for (size_t i = 0; i < s.size(); ++i)
        {
            const auto c = s[i];

            if (c == '&')
            {
                const auto length = referenceLength (s.substr (i));

                if (length == 0)
                    return true;

                i += length - 1;
            }
            else if (inTag)
            {
                if (c == '<')
                    return true;

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    inTag = false;

                    if (s[i - 1] != '/' && ++depth > maxXmlDepth)
                        return true;
                }
            }
            else if (c == '<')
            {
                const auto next = s.substr (i + 1, 1);

                if (next == "!" && s.substr (i + 2, 2) != "--")
                    return true;

                if (next == "?" && ! (i == declaration && s.substr (i, 5) == "<?xml"))
                    return true;

                if (next == "/")
                    depth = std::max (0, depth - 1);
                else if (next != "!" && next != "?")
                    inTag = true;
            }
        }

        return s.find ("base64:") != std::string_view::npos;
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text)
{
    if (hasRefusedConstructs ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }))
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseOutsideXml (const char* data, size_t sizeInBytes)
{
    if (data == nullptr)
        return {};

    if (sizeInBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
    {
        data += 3;
        sizeInBytes -= 3;
    }

    if (sizeInBytes > (size_t) std::numeric_limits<int>::max() || std::memchr (data, 0, sizeInBytes) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (data, (int) sizeInBytes))
        return {};

    return parseOutsideXml (juce::String::fromUTF8 (data, (int) sizeInBytes));
}
} // namespace Tulmara::Platform
