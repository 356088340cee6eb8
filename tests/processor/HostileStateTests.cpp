/*
 * Feeds crafted documents to the processor through a host state block and through a user preset
 * file, and requires refused input to leave state and history exactly as they were. Accepted input
 * must read back cleanly: escaped characters survive, only canonical PARAM children count, missing
 * parameters take defaults, and the host bypass is reachable only from the host. A final group
 * checks the number reader parseNumberText and its helpers. Blocks are framed by blockAround, and
 * comparisons use the StateTest helpers stateBlock, restore, savedTree and parameter.
 */
#include "StateTestSupport.h"

#include "processor/NumberText.h"
#include "processor/UserPresets.h"
#include "standalone/SettingsFile.h"
#include "support/HostileFiles.h"

#include <cmath>
#include <limits>
#include <optional>

namespace
{
using namespace StateTest;

/** A state block around any bytes, as a host would hand it over. */
juce::MemoryBlock blockAround (const juce::MemoryBlock& bytes)
{
    // Frames the bytes as a fixed int, then the payload length, then the payload, then one zero
    // byte.
    juce::MemoryOutputStream out;
    out.writeInt ((int) 0x21324356);
    // The length covers the payload only, not the trailing zero byte.
    out.writeInt ((int) bytes.getSize());
    out << bytes;
    // One trailing zero byte after the payload.
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock blockAround (const juce::String& text)
{
    // The payload is the text's UTF-8 bytes without a terminator.
    return blockAround (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

/** A text file that lives as long as the test, for the preset loader. */
struct PresetFile
{
    // Writes the text without a byte order mark and with line ends as given, so the loader sees
    // exactly these characters.
    explicit PresetFile (const juce::String& text)
    {
        // EXPECT rather than ASSERT, because a constructor cannot return early on failure.
        EXPECT_TRUE (file.getFile().replaceWithText (text, false, false, nullptr));
    }

    // The file is deleted when the object is destroyed; the extension is the one the preset loader
    // reads.
    juce::TemporaryFile file { ".tulmpreset" };
};

/** A processor away from its defaults with some history, so any change a refused document made
    would show. */
struct ProcessorWithHistory
{
    // Loads factory program 3, changes the theme and depth, and pushes snapshots, so the tests
    // below expect three history entries.
    ProcessorWithHistory()
    {
        processor.loadFactoryPreset (3);
        processor.pushUndoSnapshot();
        processor.uiThemeIndex = 4;
        processor.setParameterValue ("depth", 1.2f);
        processor.pushUndoSnapshot();
    }

    TulmaraAudioProcessor processor;
};

// Prepended to most documents, so refusal comes from the document type and not from a missing
// declaration.
const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Wraps an internal subset in a DOCTYPE named after the state's root, so rows only spell out their
// declarations.
juce::String withDocType (const juce::String& internalSubset, const juce::String& body)
{
    return header + "<!DOCTYPE TulmaraState [" + internalSubset + "]>\n" + body;
}

//==============================================================================
TEST (HostileState, DocumentsTheReaderWouldExpandOrFollowAreRefused)
{
    // Each level holds ten references to the one before, so l3 would expand to 1000 copies of
    // "ha", which is 2000 characters.
    const juce::String laughs = "<!ENTITY l0 \"ha\">"
                                "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
                                "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
                                "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">";

    // The two recursive ones are shaped so that the reader's substitution, which measures the
    // referenced name from the declaration's place in its token list, really recurses: without
    // the refusal they overflow the stack.
    // clang-format off
    const std::pair<const char*, juce::String> documents[] = {
        { "self-referring entity",      withDocType ("<!ENTITY a \"x&a;\">", "<TulmaraState uiThemeIndex=\"&a;\"/>") },
        { "mutually recursive",         withDocType ("<!ENTITY a \"x&b;\"> <!ENTITY b \"&xxxxa;\">", "<TulmaraState uiThemeIndex=\"&a;\"/>") },
        { "exponential expansion",      withDocType (laughs, "<TulmaraState presetName=\"&l3;\"/>") },
        { "entity expanding to markup", withDocType ("<!ENTITY p \"<PARAM id='depth' value='nan'/>\">", "<TulmaraState>&p;</TulmaraState>") },
        { "external entity",            withDocType ("<!ENTITY x SYSTEM \"/etc/hostname\">", "<TulmaraState presetName=\"&x;\"/>") },
        { "external document type",     header + "<!DOCTYPE TulmaraState SYSTEM \"/etc/hostname\"><TulmaraState presetName=\"&x;\"/>" },
        { "parameter entity",           withDocType ("<!ENTITY % p SYSTEM \"/etc/hostname\"> %p;", "<TulmaraState/>") },
        { "plain document type",        header + "<!DOCTYPE TulmaraState><TulmaraState uiThemeIndex=\"9\"/>" },
        { "document type after comment",header + "<!-- saved --><!DOCTYPE TulmaraState [<!ENTITY a \"9\">]><TulmaraState uiThemeIndex=\"&a;\"/>" },
        { "lower-case doctype",         "<!doctype TulmaraState><TulmaraState uiThemeIndex=\"9\"/>" },
        { "stray declaration",          "<TulmaraState uiThemeIndex=\"9\"><!ELEMENT x ANY></TulmaraState>" },
        { "CDATA section",              "<TulmaraState uiThemeIndex=\"9\"><![CDATA[<PARAM/>]]></TulmaraState>" },
        { "undeclared entity",          "<TulmaraState uiThemeIndex=\"9\" presetName=\"&name;\"/>" },
        { "bare ampersand",             "<TulmaraState uiThemeIndex=\"9\" presetName=\"a & b\"/>" },
        { "reference cut at the end",   "<TulmaraState uiThemeIndex=\"9\" presetName=\"&#x" },
        { "hex digits cut at the end",  "<TulmaraState uiThemeIndex=\"9\"><PARAM id=\"depth\" value=\"&#x41" },
        { "reference without ';'",      "<TulmaraState uiThemeIndex=\"9\" presetName=\"&#65 \"/>" },
        { "code point beyond Unicode",  "<TulmaraState uiThemeIndex=\"9\" presetName=\"&#x110000;\"/>" },
        { "overlong reference",         "<TulmaraState uiThemeIndex=\"9\" presetName=\"&#000000065;\"/>" },
        { "instruction inside element", "<TulmaraState uiThemeIndex=\"9\"><?pi?>text</TulmaraState>" },
        { "second declaration",         header + header + "<TulmaraState uiThemeIndex=\"9\"/>" },
        { "binary attribute, negative", "<TulmaraState uiThemeIndex=\"9\" base64:presetName=\"-2147483648.AAAA\"/>" },
        { "binary attribute, huge",     "<TulmaraState uiThemeIndex=\"9\"><PARAM id=\"depth\" base64:value=\"2000000000.AAAA\"/></TulmaraState>" },
    };
    // clang-format on

    for (const auto& [name, text] : documents)
    {
        // Labels the failing document.
        SCOPED_TRACE (name);

        {
            // A fresh edited processor for each path, so the host path cannot affect the preset
            // path.
            ProcessorWithHistory edited;
            auto& processor = edited.processor;
            const auto before = stateBlock (processor);

            // Passes through the host restore path.
            restore (processor, blockAround (text));

            // The saved state must be byte-identical, so nothing at all was applied.
            EXPECT_EQ (stateBlock (processor), before);
            // No entry was added to the history either.
            EXPECT_EQ (processor.history.size(), 3u);
        }

        {
            ProcessorWithHistory edited;
            auto& processor = edited.processor;
            const auto before = stateBlock (processor);
            const PresetFile preset (text);

            // The preset path must report failure as well as leave everything unchanged.
            EXPECT_FALSE (processor.loadUserPreset (preset.file.getFile()));
            EXPECT_EQ (stateBlock (processor), before);
            EXPECT_EQ (processor.history.size(), 3u);
        }
    }
}

// Each content-only hostile file is wrapped as a state block and must be refused within a time
// limit, leaving an edited processor unchanged.
TEST (HostileState, WhatAHostileFileHoldsIsRefusedAsAStateBlock)
{
    TulmaraAudioProcessor source;
    source.setParameterValue ("depth", 1.25f);
    // The valid state text that the hostile files are built from.
    const auto valid = savedTree (source).toXmlString();
    const auto validBlock = blockAround (valid);
    // The unaltered state block must parse, so a later refusal is caused by the hostile change,
    // not by the framing.
    ASSERT_TRUE (Tulmara::parseStateBlock (validBlock.getData(), (int) validBlock.getSize()).isValid());

    // One scratch file, rewritten for each row.
    const juce::TemporaryFile scratch;

    // The arguments are the size limit, the valid text, and the text hostileFiles aims its changes
    // at.
    for (const auto& c : hostileFiles (Tulmara::maxUserPresetBytes, valid, "PARAM id=\"depth\""))
    {
        // The other rows are kinds of file, which never reach a state block.
        if (! c.contentOnly)
            continue;

        SCOPED_TRACE (c.name);
        ASSERT_TRUE (c.make (scratch.getFile()));
        juce::MemoryBlock bytes;
        // Reads back what make wrote, so the block holds exactly the file's bytes.
        ASSERT_TRUE (scratch.getFile().loadFileAsData (bytes));
        const auto block = blockAround (bytes);

        // Wrapped in withinTimeLimit so that slow parsing fails the test instead of stalling it.
        const auto parsed = withinTimeLimit (juce::String ("reading a state block of ") + c.name,
                                             [&block] { return Tulmara::parseStateBlock (block.getData(), (int) block.getSize()).isValid(); });
        EXPECT_FALSE (parsed);

        ProcessorWithHistory edited;
        const auto before = stateBlock (edited.processor);
        // Also passed through the full restore path, which must change nothing.
        restore (edited.processor, block);
        EXPECT_EQ (stateBlock (edited.processor), before);
        EXPECT_EQ (edited.processor.history.size(), 3u);
    }
}

TEST (HostileState, EverythingTheWriterEscapesIsReadBack)
{
    // A passenger attribute holding every kind of character the writer escapes: markup
    // characters, control characters, line ends, and characters beyond ASCII up to the last
    // plane, and the writer's plain "base64:" (refused only as a name). What one processor
    // saves, another must take back.
    const auto awkward = juce::String ("a&b<c>d\"e'f base64:x") + juce::String::charToString (1) + "\r\n\t"
                         + juce::String::charToString (0xe9) + juce::String::charToString (0x1f600)
                         + juce::String::charToString (0x10fffd);

    TulmaraAudioProcessor source;
    // Set directly on the state tree, because presetName is a property of the state, not a
    // parameter.
    source.apvts.state.setProperty ("presetName", awkward, nullptr);
    source.setParameterValue ("depth", 0.75f);
    source.setParameterValue ("sharpness", 0.37f);
    source.setParameterValue ("attackMs", 13.3f);
    const auto block = stateBlock (source);
    // Reads the text between the eight leading bytes and the final byte, as blockAround frames it,
    // and requires at least one character reference in it.
    ASSERT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9).contains ("&#"));

    TulmaraAudioProcessor restored;
    // A second processor, so the values can only have come through the block.
    restore (restored, block);
    EXPECT_EQ (parameter (restored, "depth"), 0.75f);
    EXPECT_EQ (restored.apvts.state["presetName"].toString(), awkward);
    // Saving again gives the same bytes, so reading loses no digit and no character.
    EXPECT_EQ (stateBlock (restored), block) << "saved again digit for digit";

    // The five predefined entities in any case and both forms of character reference.
    TulmaraAudioProcessor processor;
    // &#x37; is '7', so the theme becomes 7. &AMP; and &Gt; show that entity names match in any
    // case, and &#X1F600; shows that an upper-case X is accepted.
    restore (processor, blockAround ("<TulmaraState uiThemeIndex=\"&#x37;\" presetName=\"&AMP;&lt;&Gt;&quot;&apos;&#233;&#X1F600;\"/>"));
    EXPECT_EQ (processor.uiThemeIndex.load(), 7);
    EXPECT_EQ (processor.apvts.state["presetName"].toString(),
               juce::String ("&<>\"'") + juce::String::charToString (0xe9) + juce::String::charToString (0x1f600));
}

//==============================================================================
/** A saved state with one extra child put in front of the "PARAM" children (or after them). */
juce::String stateWithChild (const juce::String& child, bool atEnd = false)
{
    // A saved state with depth 0.5, so each row's expected depth can be set against it.
    TulmaraAudioProcessor source;
    source.setParameterValue ("depth", 0.5f);
    auto text = savedTree (source).toXmlString();
    const auto firstParam = text.indexOf ("<PARAM");
    const auto end = text.lastIndexOf ("</TulmaraState>");
    // The insert goes before the first "<PARAM", or before the closing root tag when atEnd is
    // true.
    return atEnd ? text.replaceSection (end, 0, child) : text.replaceSection (firstParam, 0, child);
}

// Only children tagged exactly PARAM set a parameter, and the last one for an id wins. Per the
// rows, a missing value gives 0, 1e300 gives 2, and an exponent too long for an int gives 0.
TEST (HostileState, OnlyOneCanonicalChildPerParameterIsConnected)
{
    struct Case
    {
        const char* name;
        juce::String child;
        bool atEnd;
        float expectedDepth;
    };

    // The saved state holds depth 0.5 in its own "PARAM" child.
    // clang-format off
    const Case cases[] = {
        { "lower-case tag, not a number",     "<param id=\"depth\" value=\"nan\"/>",             true,  0.5f },
        { "other tag, not a number",          "<Setting id=\"depth\" value=\"nan\"/>",           false, 0.5f },
        { "other tag, infinite",              "<Setting id=\"depth\" value=\"-inf\"/>",          true,  0.5f },
        { "other tag, in range",              "<Setting id=\"depth\" value=\"1.5\"/>",           true,  0.5f },
        { "node table carrying an id",        "<EqNodes id=\"depth\" value=\"nan\"/>",           true,  0.5f },
        { "second PARAM, last one counts",    "<PARAM id=\"depth\" value=\"1.25\"/>",            true,  1.25f },
        { "earlier PARAM, last one counts",   "<PARAM id=\"depth\" value=\"nan\"/>",             false, 0.5f },
        { "PARAM without value",              "<PARAM id=\"depth\"/>",                           true,  0.0f },
        { "value beyond float range",         "<PARAM id=\"depth\" value=\"1e300\"/>",           true,  2.0f },
        { "exponent too long for an int",     "<PARAM id=\"depth\" value=\"1e99999999999\"/>",   true,  0.0f },
        { "most negative integer",            "<PARAM id=\"depth\" value=\"-9223372036854775808\"/>", true, 0.0f },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // Labels the failing row.
        SCOPED_TRACE (c.name);
        const auto text = stateWithChild (c.child, c.atEnd);

        const auto check = [&] (TulmaraAudioProcessor& processor)
        {
            // Used below to check the normalized value, not only the value in parameter units.
            auto* depth = processor.apvts.getParameter ("depth");
            EXPECT_EQ (parameter (processor, "depth"), c.expectedDepth);
            EXPECT_TRUE (std::isfinite (depth->getValue()));
            // The normalized value must be exactly what the expected depth converts to, so nothing
            // out of range or non-finite is held.
            EXPECT_EQ (depth->getValue(), depth->convertTo0to1 (c.expectedDepth));
            expectAllFinite (processor);

            // Exactly one child per parameter is left, so the saved state reads back the same.
            const auto saved = savedTree (processor);
            int depthChildren = 0;

            // Counts children of the saved tree whose id is depth, whatever their tag.
            for (const auto& child : saved)
                depthChildren += child["id"].toString() == "depth" ? 1 : 0;

            EXPECT_EQ (depthChildren, 1);

            TulmaraAudioProcessor again;
            // A round trip through a fresh processor must give the same depth.
            restore (again, stateBlock (processor));
            EXPECT_EQ (parameter (again, "depth"), c.expectedDepth);

            // Nothing that never equals itself: a push without an edit adds no entry.
            const auto entries = processor.history.size();
            // Pushing with no edit must add no entry, which requires the state to compare equal to
            // itself.
            processor.pushUndoSnapshot();
            EXPECT_EQ (processor.history.size(), entries);
        };

        TulmaraAudioProcessor viaHost;
        // The host path.
        restore (viaHost, blockAround (text));
        check (viaHost);

        TulmaraAudioProcessor viaPreset;
        const PresetFile preset (text);
        // The preset path must accept the same document and give the same result.
        ASSERT_TRUE (viaPreset.loadUserPreset (preset.file.getFile()));
        check (viaPreset);
    }
}

// A preset whose state is too large for the bound is refused. The rows sit just under and just
// over maxUserPresetStateBytes with plain ASCII, and a third row uses é, which takes three times
// its size in the saved state.
TEST (HostileState, APresetIsLoadedOnlyWhenTheStandalonesSettingsCanKeepItsState)
{
    // A child the state keeps, with attributes as large as wanted. Characters beyond ASCII are
    // written in the state as references, three times their size.
    const auto passenger = [] (const juce::String& character, int attributeLength, int attributes)
    {
        juce::MemoryOutputStream child;
        child << "<Passenger";

        for (int i = 0; i < attributes; ++i)
            child << " a" << i << "=\"" << juce::String::repeatedString (character, attributeLength) << "\"";

        return stateWithChild (child.toUTF8() + "/>", true);
    };
    const auto e = juce::String::charToString (0xe9);
    // The state bound in kibibytes. With 16 KiB per attribute, kilobytes / 16 - 1 attributes stay
    // just under it and + 1 goes just over.
    const int kilobytes = (int) Tulmara::maxUserPresetStateBytes / 1024;

    const std::tuple<const char*, juce::String, bool> cases[] = {
        { "plain, just under the bound", passenger ("x", 16 * 1024, kilobytes / 16 - 1), true },
        { "plain, over the bound", passenger ("x", 16 * 1024, kilobytes / 16 + 1), false },
        { "a third of the file, written as references", passenger (e, 1000, 250), false },
    };

    for (const auto& [name, text, loads] : cases)
    {
        SCOPED_TRACE (name);
        // The file itself stays within maxUserPresetBytes, so any refusal comes from the state
        // bound.
        ASSERT_LE ((size_t) text.getNumBytesAsUTF8(), Tulmara::maxUserPresetBytes);

        ProcessorWithHistory edited;
        const PresetFile preset (text);
        // Loading must succeed exactly when the row says.
        ASSERT_EQ (edited.processor.loadUserPreset (preset.file.getFile()), loads);

        // A state from a host is not bounded so; saved as a preset, it is written only when the
        // preset reader takes it back.
        const auto tree = Tulmara::stateTreeFromText (text);
        ASSERT_TRUE (tree.isValid());
        const juce::TemporaryFile saved (".tulmpreset");
        // The writer refuses the same states the reader would refuse, so it never writes a preset
        // that cannot be loaded.
        EXPECT_EQ (Tulmara::writeUserPresetFile (tree, saved.getFile()), loads);
        EXPECT_EQ (Tulmara::readUserPresetFile (saved.getFile()).isValid(), loads);

        // The settings check below only applies to a loaded preset.
        if (! loads)
            continue;

        // The standalone program keeps the state as JUCE's window does, base64-encoded.
        juce::MemoryBlock state;
        // The processor's state after the load is what the settings file must hold.
        edited.processor.getStateInformation (state);
        const juce::TemporaryFile settingsFile (".settings");
        Tulmara::Standalone::SettingsFile settings (settingsFile.getFile());
        settings.load (nullptr, juce::Time::getCurrentTime());
        // Stored as base64 text under filterState, next to a device setup, and the save must
        // succeed with the largest accepted state.
        settings.setValue ("filterState", state.toBase64Encoding());
        settings.setValue ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\"/>");
        EXPECT_TRUE (settings.save());
    }
}

// A child with hostBypass as its id but a tag other than exactly PARAM must not move the host
// bypass, whichever way it is set.
TEST (HostileState, PresetCannotReachTheHostBypassThroughAnotherChild)
{
    for (const bool hostBypassOn : { false, true })
    {
        for (const auto* tag : { "param", "Param", "Other" })
        {
            // The trace names the tag and the starting bypass state.
            SCOPED_TRACE (testing::Message() << tag << (hostBypassOn ? ", host bypass on" : ", host bypass off"));
            // The child asks for the opposite of the current setting, so any effect would be
            // visible.
            const auto opposite = hostBypassOn ? "0" : "1";
            const auto text = stateWithChild (juce::String ("<") + tag + " id=\"hostBypass\" value=\"" + opposite + "\"/>", true);

            TulmaraAudioProcessor processor;
            setHostBypass (processor, hostBypassOn);
            // Counts changes on the host bypass parameter during the load.
            ParameterChangeCounter counter (hostBypassParameter (processor));
            const PresetFile preset (text);

            ASSERT_TRUE (processor.loadUserPreset (preset.file.getFile()));
            // No change notification at all, not just the same value at the end.
            EXPECT_EQ (counter.changes, 0);
            EXPECT_EQ (processor.makeDspParameters().bypass, hostBypassOn);
            // The rest of the preset still loaded.
            EXPECT_EQ (parameter (processor, "depth"), 0.5f);
        }
    }
}

// Parameters missing from a document take their defaults, and the next saved state keeps those
// defaults.
TEST (HostileState, ParametersMissingFromADocumentTakeTheirDefaultsThroughTheNextSave)
{
    // A document without some "PARAM" children: those parameters go to their defaults, as the
    // framework's restore takes them, but the host bypass a preset never changes; and the next
    // saved state holds their values, so restoring it gives the same again.
    TulmaraAudioProcessor source;
    source.setParameterValue ("depth", 1.5f);
    source.setParameterValue ("mix", 0.3f);
    auto tree = source.apvts.copyState();

    for (auto* id : { "mix", "hostBypass" })
        tree.removeChild (tree.getChildWithProperty ("id", id), nullptr);

    for (const bool viaPreset : { true, false })
    {
        SCOPED_TRACE (viaPreset ? "preset" : "host state");
        TulmaraAudioProcessor processor;
        // Host bypass on and mix at 0.6, both different from the defaults.
        setHostBypass (processor, true);
        processor.setParameterValue ("mix", 0.6f);
        // Counts host bypass changes, so the host path's one change and the preset path's none can
        // be told apart.
        ParameterChangeCounter counter (hostBypassParameter (processor));

        if (viaPreset)
        {
            const PresetFile preset (tree.toXmlString());
            ASSERT_TRUE (processor.loadUserPreset (preset.file.getFile()));
        }
        else
        {
            // The host path restores a block framed by blockAround.
            restore (processor, blockAround (tree.toXmlString()));
        }

        EXPECT_EQ (parameter (processor, "depth"), 1.5f);
        // mix returns to its default of 1 on both paths, not to 0.6.
        EXPECT_EQ (parameter (processor, "mix"), 1.0f);
        // bypass stays on after a preset; after a host restore it ends off.
        EXPECT_EQ (processor.makeDspParameters().bypass, viaPreset);
        // The host path changes the host bypass exactly once.
        EXPECT_EQ (counter.changes, viaPreset ? 0 : 1);

        TulmaraAudioProcessor restored;
        // The next saved state round-trips the defaults.
        restore (restored, stateBlock (processor));
        EXPECT_EQ (parameter (restored, "depth"), 1.5f);
        EXPECT_EQ (parameter (restored, "mix"), 1.0f);
        EXPECT_EQ (restored.makeDspParameters().bypass, viaPreset);
    }
}

//==============================================================================
TEST (NumberText, ReadsExactlyOneDecimalNumber)
{
    // Results compare as doubles, so overflow must give exactly plus or minus infinity.
    const auto inf = std::numeric_limits<double>::infinity();
    const std::optional<double> nothing;

    // clang-format off
    const std::pair<const char*, std::optional<double>> cases[] = {
        { "1",                        1.0 },
        { "  -2.5\t",                 -2.5 },
        { "+3",                       3.0 },
        { ".5",                       0.5 },
        { "5.",                       5.0 },
        { "0.3600000143051147",       0.3600000143051147 },
        { "4294942756",               4294942756.0 },
        { "1e3",                      1000.0 },
        { "1E-3",                     0.001 },
        { "-2147483648",              -2147483648.0 },
        { "-9223372036854775808",     -9223372036854775808.0 },
        { "1e39",                     1e39 },
        { "1e999",                    inf },
        { "-1e999",                   -inf },
        { "1e99999999999999999999",   inf },
        { "0.000001e-99999999999999", 0.0 },
        { "0e99999999999",            0.0 },
        { "-Infinity",                -inf },
        { "INF",                      inf },
        { "",                         nothing },
        { "   ",                      nothing },
        { "-",                        nothing },
        { ".",                        nothing },
        { "e5",                       nothing },
        { "1e",                       nothing },
        { "1e+",                      nothing },
        { "0x10",                     nothing },
        { "12abc",                    nothing },
        { "1.2.3",                    nothing },
        { "--1",                      nothing },
        { "nanx",                     nothing },
        { "true",                     nothing },
    };
    // clang-format on

    for (const auto& [text, expected] : cases)
    {
        // Returns an empty optional for anything that is not exactly one decimal number with
        // optional surrounding whitespace.
        const auto parsed = Tulmara::parseNumberText (text);
        // Acceptance must match first; the value is checked only when a number is expected.
        ASSERT_EQ (parsed.has_value(), expected.has_value()) << "'" << text << "'";

        if (expected)
        {
            EXPECT_EQ (*parsed, *expected) << "'" << text << "'";
            // Sign bits are compared too, so a zero or infinity with the wrong sign fails.
            EXPECT_EQ (std::signbit (*parsed), std::signbit (*expected)) << "'" << text << "'";
        }
    }

    // NaN never equals itself, so these cases are checked with isnan instead of the table.
    EXPECT_TRUE (std::isnan (*Tulmara::parseNumberText ("NaN")));
    EXPECT_TRUE (std::isnan (*Tulmara::parseNumberText (" -nan ")));
    // "-0" must keep its negative sign.
    EXPECT_TRUE (std::signbit (*Tulmara::parseNumberText ("-0")));

    EXPECT_EQ (Tulmara::readNumber (juce::var (7)), 7.0);
    EXPECT_EQ (Tulmara::readNumber (juce::var ((juce::int64) 1 << 40)), (double) ((juce::int64) 1 << 40));
    // readNumber takes a bool as 1.0 and parses a numeric string.
    EXPECT_EQ (Tulmara::readNumber (juce::var (true)), 1.0);
    EXPECT_EQ (Tulmara::readNumber (juce::var ("0.25")), 0.25);
    // An empty var and a binary block give no number.
    EXPECT_FALSE (Tulmara::readNumber (juce::var()));
    EXPECT_FALSE (Tulmara::readNumber (juce::var (juce::MemoryBlock (4, true))));

    // Doubles beyond float range narrow to infinity of the same sign.
    EXPECT_EQ (Tulmara::narrowToFloat (1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ (Tulmara::narrowToFloat (-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ (Tulmara::narrowToFloat (0.5), 0.5f);
}
} // namespace
