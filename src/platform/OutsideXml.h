#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Tulmara::Platform
{
/** The one way XML from outside the program is read: a host's state, a preset, the settings file
    and every value read from one. JUCE's reader expands, follows, decodes and loops on things no
    file of this program ever holds, and reads nested elements by recursion, so before it sees the
    text that is refused when it holds
    - any "<!" but a comment: document types with their entity declarations, conditional sections
      and CDATA;
    - any "&" but the five predefined entities and terminated numeric references to a Unicode code
      point: named entities, and unterminated references, which the reader reads past the end of;
    - any "<?" but the XML declaration at the start: a processing instruction followed by text
      sends the reader round in an endless loop;
    - "base64:", which as the start of an attribute name makes the reader decode binary data of a
      size the text gives;
    - elements nested deeper than maxXmlDepth, or a "<" inside a tag, where no well-formed
      document has one.
    The checks look at the raw text, comments included, so nothing can hide from them. Returns the
    document's root element; nullptr when the text is refused or does not parse. Any thread. */
std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text);

/** The same for UTF-8 bytes; a leading byte-order mark is skipped. Bytes that hold a zero byte or
    are not well-formed UTF-8 are refused: JUCE's reader steps over malformed UTF-8 by its lead
    byte alone and can run past the end of the text. */
std::unique_ptr<juce::XmlElement> parseOutsideXml (const char* data, size_t sizeInBytes);

/** Deeper than any file of this program is nested (a state is three deep, the settings file four),
    and shallow enough for JUCE's recursive reading, copying and writing of a tree on any thread. */
inline constexpr int maxXmlDepth = 64;
} // namespace Tulmara::Platform
