#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Tulmara::Platform
{
/** Deeper than any file of this program is nested (a state is three deep, the settings file four),
    and shallow enough for JUCE's recursive reading, copying and writing of a tree on any thread. */
inline constexpr int maxXmlDepth = 64;

/** Far more attributes than any element of this program holds (a few dozen at most), and few
    enough that JUCE's tree code, which looks through an element's attributes for each one it sets,
    stays cheap. */
inline constexpr int maxXmlAttributes = 256;

/** The most characters one attribute value may hold as references or as characters that JUCE's
    writer writes as references (markup characters, control characters and everything beyond
    ASCII). JUCE's reader copies the value read so far for every reference, so the cost of a value
    grows with this times its length; and a value written again by JUCE's writer holds no more
    references than this. A value this program writes holds a few. */
inline constexpr int maxXmlReferencesPerValue = 1024;

/** The one way XML from outside the program is read: a host's state, a preset, the settings file
    and every value read from one. JUCE's reader expands, follows, decodes and loops on things no
    file of this program ever holds, reads nested elements by recursion, and takes time quadratic
    in the attributes of an element and in the references of a value, so before it sees the text
    that is refused when it holds
    - any "<!" but a comment: document types with their entity declarations, conditional sections
      and CDATA;
    - any "&" but the five predefined entities and terminated numeric references to a Unicode code
      point: named entities, and unterminated references, which the reader reads past the end of;
    - any "<?" but the XML declaration at the start: a processing instruction followed by text
      sends the reader round in an endless loop;
    - "base64:" in a tag outside its quoted values: as the start of an attribute name it makes the
      tree reader decode binary data of a size the text gives. In a value or in text it is plain
      text and passes, as JUCE's writer writes it there;
    - elements nested deeper than `depthLimit`, or a "<" inside a tag, where no well-formed
      document has one;
    - an element with more than maxXmlAttributes attributes, or an attribute value with more than
      maxXmlReferencesPerValue references.
    Comments, the declaration and end tags are stepped over exactly as the reader steps over them,
    so that the depth counted is the depth the reader reaches. Returns the document's root element;
    nullptr when the text is refused or does not parse. Any thread. */
std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text, int depthLimit = maxXmlDepth);

/** The same for UTF-8 bytes; a leading byte-order mark is skipped. Bytes that hold a zero byte or
    are not well-formed UTF-8 are refused: JUCE's reader steps over malformed UTF-8 by its lead
    byte alone and can run past the end of the text. */
std::unique_ptr<juce::XmlElement> parseOutsideXml (const char* data, size_t sizeInBytes, int depthLimit = maxXmlDepth);

/** Whether parseOutsideXml's checks pass the text (it may still not parse). */
bool passesOutsideXmlChecks (const juce::String& text, int depthLimit = maxXmlDepth);

/** The element as XML text on one line, without a declaration, indentation or line ends, so that
    the text is never longer than it must be, and written so that parseOutsideXml takes it back as
    the same element: references only for what must be one ('&', '<', '"' in a value, a carriage
    return in text, and the ':' of "base64:", for the program's earlier versions). An element that
    parseOutsideXml returned comes back from its text with the same attributes, text and children,
    and within the same bounds. Unlike JUCE's one-line writer, it writes an element after a text
    element. Any thread. */
juce::String toCompactXml (const juce::XmlElement& element);
} // namespace Tulmara::Platform
