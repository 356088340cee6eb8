/*
 * Checks the bounded XML reader parseOutsideXml and the compact writer toCompactXml. Each table
 * pairs a document with whether it must parse, and refusal shows only as a null result. The depth
 * cases go through both the juce::String and the raw-byte overloads. The later tests check that
 * compact output reads back as an equivalent element and writes back the same text, and that bytes
 * are read as UTF-8 after at most one byte order mark.
 */
#include "platform/OutsideXml.h"

#include <gtest/gtest.h>

namespace
{
using Tulmara::Platform::maxXmlAttributes;
using Tulmara::Platform::maxXmlDepth;
using Tulmara::Platform::maxXmlReferencesPerValue;
using Tulmara::Platform::parseOutsideXml;
using Tulmara::Platform::toCompactXml;

// A thin wrapper that keeps the case tables short, so a row such as nested (2) becomes
// "<a><a></a></a>".
juce::String repeated (const juce::String& text, int times) { return juce::String::repeatedString (text, times); }

/** `depth` elements, each opened by `startTag`, one inside the other. */
juce::String nested (int depth, const juce::String& startTag = "<a>") { return repeated (startTag, depth) + repeated ("</a>", depth); }

// Every row is built so that a scanner fooled by quotes, comments, declarations or end tags would
// count a depth other than the reader's. For example, "'/>' inside a value" looks self-closing at
// each level, yet it is still maxXmlDepth + 1 levels deep and must be refused.
TEST (OutsideXml, NestingIsBoundedByDepthWhateverTheMarkupHides)
{
    // Every refused row but the plainly deep one parses with JUCE's reader alone: the refusal is
    // the depth the reader would reach, counted as the reader counts it.
    // clang-format off
    const std::tuple<const char*, juce::String, bool> cases[] = {
        { "nested to the bound",                  nested (maxXmlDepth),                                          true },
        { "one level deeper",                     nested (maxXmlDepth + 1),                                      false },
        { "far deeper",                           nested (30000),                                                false },
        { "elements side by side",                "<r>" + repeated ("<a x=\"1\"/>", 100000) + "</r>",              true },
        { "empty tags with a space",              "<r>" + repeated ("<a x=\"1\" />", 1000) + "</r>",               true },
        { "'/>' inside a value",                  nested (maxXmlDepth + 1, "<a x=\"/>\">"),                        false },
        { "'/>' inside a single-quoted value",    nested (maxXmlDepth + 1, "<a x='/>'>"),                          false },
        { "'>' inside a value",                   nested (maxXmlDepth, "<a x=\"1>\">"),                            true },
        { "a quote in text opens no value",       "<r>\"" + nested (maxXmlDepth) + "\"</r>",                     false },
        { "a comment opens no value",             "<r><!-- <a x=\" -->" + nested (maxXmlDepth) + "<!-- \" --></r>", false },
        { "'<' inside a value",                   "<r x=\"a<b\"/>",                                               false },
        { "comment inside a tag",                 "<r <!-- c --> x=\"1\"/>",                                        false },
        { "end tags after the root",              "<r/>" + repeated ("</a>", 10),                                 true },
        { "end tags in a comment",                "<r>" + repeated ("<a>", maxXmlDepth) + "<!--" + repeated ("</", maxXmlDepth) + "-->" + repeated ("</a>", maxXmlDepth) + "</r>", false },
        { "end tags in a comment, at the bound",  repeated ("<a>", maxXmlDepth) + "<!--" + repeated ("</", maxXmlDepth) + "-->" + repeated ("</a>", maxXmlDepth), true },
        { "'<!-->' leaves the comment open",      "<r><!-->" + nested (maxXmlDepth) + "--></r>",                   true },
        { "comment opened in an end tag",         "<r><b></b <!-- >" + nested (maxXmlDepth) + "--></r>",           false },
        { "end tags in the declaration",          "<?xml version=\"1.0\" " + repeated ("</", 10) + "?>" + nested (maxXmlDepth), true },
        { "elements in the declaration",          "<?xml " + repeated ("<a>", 100) + "?>" + nested (maxXmlDepth),   true },
        { "unclosed comment",                     "<r><!-- </r>",                                                 false },
    };
    // clang-format on

    for (const auto& [name, text, parses] : cases)
    {
        // Names the failing row in the failure output, since the loop body is shared by all rows.
        SCOPED_TRACE (name);
        // The root <r> adds one level, so a row wrapping nested (maxXmlDepth) in <r> is one too
        // deep and is refused. In "'<!-->' leaves the comment open", all nested elements sit
        // inside the comment, so it parses.
        EXPECT_EQ (parseOutsideXml (text) != nullptr, parses);

        // toStdString gives the UTF-8 bytes that the raw-byte overload must judge the same way as
        // the string overload.
        const auto bytes = text.toStdString();
        // bytes.size() excludes the terminator, so the reader is handed exactly the document's
        // bytes.
        EXPECT_EQ (parseOutsideXml (bytes.data(), bytes.size()) != nullptr, parses);
    }
}

// Checks that the attribute bound applies per element and the reference bound per attribute value,
// while text content is not counted at all.
TEST (OutsideXml, AttributesPerElementAndReferencesPerValueAreBounded)
{
    // Builds "<r a0=\"\" a1=\"\" .../>" with count empty attributes in the given quote; for
    // example, attributes (2, "'") gives "<r a0='' a1=''/>".
    const auto attributes = [] (int count, const char* quote)
    {
        juce::MemoryOutputStream text;
        text << "<r";

        for (int i = 0; i < count; ++i)
            text << " a" << i << "=" << quote << quote;

        // toUTF8 turns the stream into a juce::String so the closing "/>" can be appended.
        return text.toUTF8() + "/>";
    };
    // The second attribute w shows that references are counted within one value, not across the
    // element.
    const auto value = [] (const juce::String& content) { return "<r v=\"" + content + "\" w='x'/>"; };
    // A character beyond ASCII, which the file's own rule counts as one reference per occurrence.
    const auto e = juce::String::charToString (0xe9);

    // Every character that JUCE's writer writes as a reference counts as one: a value written
    // again holds no more references than its count.
    // clang-format off
    const std::tuple<const char*, juce::String, bool> cases[] = {
        { "attributes at the bound",               attributes (maxXmlAttributes, "\""),                                  true },
        { "one attribute more",                    attributes (maxXmlAttributes + 1, "\""),                              false },
        { "one more, single-quoted",               attributes (maxXmlAttributes + 1, "'"),                               false },
        { "references at the bound",               value (repeated ("&amp;", maxXmlReferencesPerValue)),                 true },
        { "one reference more",                    value (repeated ("&#x41;", maxXmlReferencesPerValue + 1)),            false },
        { "characters written as references",      value (repeated (e, maxXmlReferencesPerValue + 1)),                   false },
        { "markup characters written as references", value (repeated (">", maxXmlReferencesPerValue) + "&lt;"),         false },
        { "quotes written as references",          "<r v='" + repeated ("\"", maxXmlReferencesPerValue + 1) + "'/>",      false },
        { "plain characters",                      value (repeated ("a:=/'", 100000)),                                   true },
        { "the bound in each of two values",       "<r v=\"" + repeated (e, maxXmlReferencesPerValue) + "\" w=\"" + repeated ("&lt;", maxXmlReferencesPerValue) + "\"/>", true },
        { "references in text",                    "<r>" + repeated ("&amp;", 100000) + "</r>",                           true },
        { "many elements with attributes",         "<r>" + repeated ("<a " + attributes (maxXmlAttributes, "\"").substring (3), 100) + "</r>", true },
    };
    // clang-format on

    for (const auto& [name, text, parses] : cases)
    {
        // Labels the failing row in the failure output.
        SCOPED_TRACE (name);
        // "markup characters written as references" reaches maxXmlReferencesPerValue + 1 through
        // maxXmlReferencesPerValue literal '>' plus one "&lt;", so literal '>' counts like a
        // written reference. "many elements with attributes" strips "<r " with substring (3) to
        // make 100 <a> tags, each exactly at the attribute bound.
        EXPECT_EQ (parseOutsideXml (text) != nullptr, parses);
    }
}

// Requires refusal wherever "base64:" begins a name, including directly after a closing quote with
// no space, and acceptance inside values, text and comments.
TEST (OutsideXml, BinaryAttributeNamesAreRefusedAndBase64ElsewhereIsText)
{
    // An attribute name starting "base64:" makes JUCE's tree reader decode binary data; anywhere
    // else the text is plain, and JUCE's writer writes it there as it stands, so it must pass.
    // clang-format off
    const std::tuple<const char*, const char*, bool> cases[] = {
        { "as an attribute name",            "<r base64:v=\"12.AAAA\"/>",              false },
        { "as a name right after a value",   "<r a=\"1\"base64:v=\"12.AAAA\"/>",       false },
        { "as a nested element's name",      "<r><a x=\"1\" base64:y=\"2.AA\"/></r>",  false },
        { "in a tag's name",                 "<base64:r/>",                            false },
        { "in a value",                      "<r v=\"base64:x\" w='xbase64:'/>",        true },
        { "in text and a comment",           "<r>base64:x<!-- base64: --></r>",        true },
    };
    // clang-format on

    for (const auto& [name, text, parses] : cases)
    {
        // Labels the failing row in the failure output.
        SCOPED_TRACE (name);
        // The row text is wrapped in juce::String, so only the string overload is exercised here.
        EXPECT_EQ (parseOutsideXml (juce::String (text)) != nullptr, parses);
    }
}

// For each document, reading, writing compactly, reading again and writing again must give an
// element equivalent to the first and text identical to the first compact output.
TEST (OutsideXml, TheCompactWriterWritesWhatTheReaderReadsBackAsTheSameElement)
{
    // clang-format off
    const juce::String documents[] = {
        "<a>t<b><c/></b></a>",
        "<a>x <b/> y<!-- c -->z<c/>&amp;<d/></a>",
        "<a x='\"' y=\"&lt;&amp;&gt;'\" z=\"&#9;&#10;&#13;\"/>",
        "<a v=\"base64&#58;x\">base64&#x3a;y <b w=\"xbase64&#58;\"/>base&#54;4:</a>",
        "<a>line&#13;&#10;end\r\nraw</a>",
        "<a v=\"" + juce::String::charToString (0xe9) + "&#x1F600;\">" + juce::String::charToString (0x10fffd) + "</a>",
        "<?xml version=\"1.0\"?>\n<a>\n  <b v=\"1\"/>\n  <c>\n    <d/>\n  </c>\n</a>\n",
        repeated ("<a>t", maxXmlDepth) + repeated ("</a>", maxXmlDepth),
    };
    // clang-format on

    for (const auto& text : documents)
    {
        // Only the first 80 characters go into the trace, because the deepest document is long.
        SCOPED_TRACE (text.substring (0, 80));
        const auto element = parseOutsideXml (text);
        // ASSERT rather than EXPECT, because the steps below dereference the element.
        ASSERT_NE (element, nullptr);

        const auto compact = toCompactXml (*element);
        // The compact text must never hold the literal "base64:", even when the element's values
        // or text hold it, as in the row that reads "base64&#58;x".
        EXPECT_FALSE (compact.contains ("base64:")) << compact;

        // A null here means the compact output broke a bound or rule of the reader, so the output
        // is printed.
        const auto again = parseOutsideXml (compact);
        ASSERT_NE (again, nullptr) << compact;
        // The false argument makes attribute order part of equivalence, so the writer must keep
        // attributes in the order read.
        EXPECT_TRUE (again->isEquivalentTo (element.get(), false)) << compact;
        // Writing the re-read element must reproduce the compact text exactly, so the output is a
        // fixed point.
        EXPECT_EQ (toCompactXml (*again), compact);
    }

    // Nothing but what must be a reference is one, and no line is broken or indented.
    const auto element = parseOutsideXml ("<a  x = 'say \"hi\"' y=\"&#233;&gt;\">\n  1 &lt; 2 &gt; 0\n  <b/>\n</a>");
    ASSERT_NE (element, nullptr);
    // Single quotes become double, with &quot; inside. é and '>' are written as plain characters,
    // while '<' stays "&lt;". Extra spaces between attributes are gone, the text "\n  1 &lt; 2 >
    // 0\n  " is kept as read, and nothing stands between <b/> and </a>.
    EXPECT_EQ (toCompactXml (*element), "<a x=\"say &quot;hi&quot;\" y=\"" + juce::String::charToString (0xe9) + ">\">\n  1 &lt; 2 > 0\n  <b/></a>");
}

TEST (OutsideXml, BytesAreReadAsUtf8AfterAnyByteOrderMark)
{
    // One leading byte order mark is skipped, but a second one is refused. The std::string built
    // with an explicit length of 9 keeps the embedded NUL, which must cause refusal. A lone 0xc3
    // lead byte is cut-off UTF-8, and empty input is refused too.
    const std::pair<std::string, bool> cases[] = {
        { "<r x=\"\xc3\xa9\"/>", true },
        { "\xef\xbb\xbf<?xml version=\"1.0\"?><r/>", true },
        { "\xef\xbb\xbf\xef\xbb\xbf<r/>", false },
        { std::string ("<r/>\0<a/>", 9), false },
        { "<r x=\"\xc3\"/>", false },
        { "", false },
    };

    // The failure message builds its text from c_str, so it stops at an embedded NUL, while the
    // reader gets the full bytes.size().
    for (const auto& [bytes, parses] : cases)
        EXPECT_EQ (parseOutsideXml (bytes.data(), bytes.size()) != nullptr, parses) << juce::String (juce::CharPointer_UTF8 (bytes.c_str()));
}
} // namespace
