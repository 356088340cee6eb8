#include "platform/OutsideXml.h"

#include <gtest/gtest.h>

namespace
{
using Tulmara::Platform::maxXmlDepth;
using Tulmara::Platform::parseOutsideXml;

juce::String repeated (const juce::String& text, int times) { return juce::String::repeatedString (text, times); }

/** `depth` elements, each opened by `startTag`, one inside the other. */
juce::String nested (int depth, const juce::String& startTag = "<a>") { return repeated (startTag, depth) + repeated ("</a>", depth); }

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
    };
    // clang-format on

    for (const auto& [name, text, parses] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (parseOutsideXml (text) != nullptr, parses);

        const auto bytes = text.toStdString();
        EXPECT_EQ (parseOutsideXml (bytes.data(), bytes.size()) != nullptr, parses);
    }
}

TEST (OutsideXml, BytesAreReadAsUtf8AfterAnyByteOrderMark)
{
    const std::pair<std::string, bool> cases[] = {
        { "<r x=\"\xc3\xa9\"/>", true },
        { "\xef\xbb\xbf<?xml version=\"1.0\"?><r/>", true },
        { "\xef\xbb\xbf\xef\xbb\xbf<r/>", false },
        { std::string ("<r/>\0<a/>", 9), false },
        { "<r x=\"\xc3\"/>", false },
        { "", false },
    };

    for (const auto& [bytes, parses] : cases)
        EXPECT_EQ (parseOutsideXml (bytes.data(), bytes.size()) != nullptr, parses) << juce::String (juce::CharPointer_UTF8 (bytes.c_str()));
}
} // namespace
