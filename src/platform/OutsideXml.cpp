#include "OutsideXml.h"

#include "FatalSignals.h"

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

    /** Whether JUCE's writer writes the ASCII character as it is (anything else it writes as a
        reference). */
    bool isWrittenPlain (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (c != 0 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", c) != nullptr);
    }

    /** Whether the text holds anything parseOutsideXml refuses. Outside a tag the scan steps over
        what the reader steps over, as the reader does: a comment to the first "-->" after its
        "<!--", the declaration to its first "?>", an end tag to its first '>'. Every other '<'
        opens an element unless its tag ends in "/>", and a tag ends at the first '>' outside
        quotes, as the reader ends it; a '<' inside a tag, where the reader would take a comment, is
        refused. Every quoted part of a tag counts as an attribute (the reader takes no more). */
    bool hasRefusedConstructs (std::string_view s, int depthLimit)
    {
        // Every character looked for is ASCII, and no byte of a multi-byte UTF-8 character is.
        const auto declaration = s.find_first_not_of (" \t\r\n");
        int depth = 0;

        for (size_t i = 0; i < s.size(); ++i)
        {
            if (s[i] == '&')
            {
                const auto length = referenceLength (s.substr (i));

                if (length == 0)
                    return true;

                i += length - 1;
                continue;
            }

            if (s[i] != '<')
                continue;

            if (s.compare (i, 4, "<!--") == 0)
            {
                i = s.find ("-->", i + 4);

                if (i == std::string_view::npos)
                    return true;

                i += 2;
                continue;
            }

            const auto next = i + 1 < s.size() ? s[i + 1] : '\0';

            if (next == '!')
                return true;

            if (next == '?')
            {
                if (i != declaration || s.compare (i, 5, "<?xml") != 0)
                    return true;

                i = s.find ("?>", i + 2);

                if (i == std::string_view::npos)
                    return true;

                i += 1;
                continue;
            }

            if (next == '/')
            {
                depth = std::max (0, depth - 1);
                i = std::min (s.find ('>', i), s.size());
                continue;
            }

            // A start tag, read to its end.
            int attributes = 0, references = 0;
            char quote = 0;

            for (++i;; ++i)
            {
                if (i >= s.size())
                    return true;

                const auto c = s[i];

                if (quote != 0)
                {
                    if (c == quote)
                    {
                        quote = 0;
                    }
                    else if (c == '&')
                    {
                        const auto length = referenceLength (s.substr (i));

                        if (length == 0)
                            return true;

                        i += length - 1;
                        ++references;
                    }
                    else if ((unsigned char) c >= 0x80 ? ((unsigned char) c & 0xc0) != 0x80 : ! isWrittenPlain (c))
                    {
                        ++references;
                    }

                    if (c == '<' || references > maxXmlReferencesPerValue)
                        return true;
                }
                else if (s.compare (i, 7, "base64:") == 0)
                {
                    return true;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                    references = 0;

                    if (++attributes > maxXmlAttributes)
                        return true;
                }
                else if (c == '<' || c == '&')
                {
                    return true;
                }
                else if (c == '>')
                {
                    if (s[i - 1] != '/' && ++depth > depthLimit)
                        return true;

                    break;
                }
            }
        }

        return false;
    }

    //==============================================================================
    /** Writes the text with a reference for '&', '<', what `alsoEscaped` names, and the ':' of
        every "base64:" (the program's earlier versions refused one wherever it stood, so a file
        written this way stays readable to them). */
    void writeEscaped (juce::MemoryOutputStream& out, const juce::String& text, const char* alsoEscaped)
    {
        const auto* start = text.toRawUTF8();
        const auto* c = start;

        for (; *c != 0; ++c)
        {
            const char* reference = nullptr;

            if (*c == '&')
                reference = "&amp;";
            else if (*c == '<')
                reference = "&lt;";
            else if (std::strchr (alsoEscaped, *c) != nullptr)
                reference = *c == '"' ? "&quot;" : "&#13;";
            else if (*c == ':' && c - start >= 6 && std::memcmp (c - 6, "base64", 6) == 0)
                reference = "&#58;";

            if (reference != nullptr)
                out << reference;
            else
                out.writeByte (*c);
        }
    }

    void writeCompact (juce::MemoryOutputStream& out, const juce::XmlElement& element)
    {
        if (element.isTextElement())
        {
            // The reader reads a carriage return in text as a line feed.
            writeEscaped (out, element.getText(), "\r");
            return;
        }

        out << '<' << element.getTagName();

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            out << ' ' << element.getAttributeName (i) << "=\"";
            writeEscaped (out, element.getAttributeValue (i), "\"");
            out << '"';
        }

        if (element.getFirstChildElement() == nullptr)
        {
            out << "/>";
            return;
        }

        out << '>';

        for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
            writeCompact (out, *child);

        out << "</" << element.getTagName() << '>';
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text, int depthLimit)
{
    if (! passesOutsideXmlChecks (text, depthLimit))
        return {};

    // Whatever the reader does wrong with a text, a crash in it is logged like any other.
    useAlternateSignalStack();
    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseOutsideXml (const char* data, size_t sizeInBytes, int depthLimit)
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

    return parseOutsideXml (juce::String::fromUTF8 (data, (int) sizeInBytes), depthLimit);
}

bool passesOutsideXmlChecks (const juce::String& text, int depthLimit)
{
    return ! hasRefusedConstructs ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }, depthLimit);
}

juce::String toCompactXml (const juce::XmlElement& element)
{
    juce::MemoryOutputStream out;
    writeCompact (out, element);
    return out.toUTF8();
}
} // namespace Tulmara::Platform
