/*
 * Exercises the saved-state block: a little-endian header holding a fixed 32-bit value and a byte
 * length, a single-line UTF-8 XML document rooted at TulmaraState, and a trailing zero byte. Most
 * tests save a processor with stateBlock, or edit a tree from savedTree and reframe it with
 * blockFromTree, then restore into another processor and inspect it. Round trips must carry every
 * parameter, colour, node and setting, and malformed blocks must change nothing. Out-of-range or
 * non-finite values must be clamped or replaced. Accepted restores are expected to reset undo
 * history to one snapshot, add a settings breadcrumb only when settings are present, and notify a
 * host bypass change once.
 */
#include "StateTestSupport.h"

#include "diagnostics/Diagnostics.h"
#include "processor/StateFormat.h"

#include <cstring>
#include <limits>
#include <tuple>

namespace
{
using namespace StateTest;
using Tulmara::ParamIds::hostBypass;

// Ties every Settings field into a tuple of references, so two records compare field by field with
// ==. The references point into the argument, so a call on a temporary such as
// nonDefaultSettings() can only be compared within the same full expression, as the tests do.
auto settingsFields (const Tulmara::Settings& s)
{
    return std::tie (s.hoverGuidancePopouts, s.outputPeakTrace, s.liveInputSpectrum, s.processedOutputSpectrum,
                     s.suppressionCurtain, s.sub500AdaptiveFocus, s.notchAuditionInvert, s.precisionScrollQ,
                     s.auditionBlend, s.ballistics, s.visualLoad, s.adaptiveCeilingDb, s.fontIndex,
                     s.depthOverdrive, s.mixTelemetry);
}

// Moves every field off its default while staying inside the ranges the later tests expect loading
// to keep. The ceiling -7.5 lies within -18 to -3 dB, fontIndex 42 within 0 to 99, and each choice
// within 0 to 2, so nothing is clamped on the way back.
Tulmara::Settings nonDefaultSettings()
{
    Tulmara::Settings s;
    s.hoverGuidancePopouts = false;
    s.outputPeakTrace = false;
    s.liveInputSpectrum = false;
    s.processedOutputSpectrum = false;
    s.suppressionCurtain = false;
    s.sub500AdaptiveFocus = false;
    s.notchAuditionInvert = true;
    s.precisionScrollQ = true;
    s.auditionBlend = 0;
    s.ballistics = 0;
    s.visualLoad = 1;
    s.adaptiveCeilingDb = -7.5f;
    s.fontIndex = 42;
    s.depthOverdrive = 2;
    s.mixTelemetry = 1;
    return s;
}

/** Twelve distinct nodes, slot 5 soloed. */
Tulmara::NodeTable distinctNodes()
{
    Tulmara::NodeTable nodes;

    // Fields are derived from i so that a node read into the wrong slot shows up. For i = 5 the
    // node is inactive (5 % 3 == 2), bypassed (5 % 4 == 1), soloed, of type 2, at 5050.25 Hz, -1.3
    // dB and Q 3.05.
    for (int i = 0; i < numEqNodes; ++i)
    {
        auto& n = nodes[(size_t) i];
        n.active = i % 3 != 2;
        n.bypassed = i % 4 == 1;
        n.solo = i == 5;
        n.type = (EqNodeType) (i % 3);
        n.freq = 50.25f + 1000.0f * (float) i;
        n.gain = -6.3f + (float) i;
        n.q = 0.55f + 0.5f * (float) i;
    }

    return nodes;
}

//==============================================================================
TEST (StateFormat, RoundTripRestoresEverythingIntoAFreshProcessor)
{
    TulmaraAudioProcessor source;

    // Switches go to 1 and every other parameter to 37% of its range, so a range of 0 to 1 gives
    // 0.37. The first check after restoring confirms that none of these values sits on a default.
    for (const auto& definition : Tulmara::getParameterDefinitions())
        source.setParameterValue (definition.id, definition.isSwitch ? 1.0f : definition.start + 0.37f * (definition.end - definition.start));

    source.uiThemeIndex = 7;
    // The top bit is set, so this int is negative, and it must still come back with the same bits.
    source.uiGlowArgb = (int) 0x80112233;
    source.uiTulmTextArgb = (int) 0xFF00FF00;
    source.uiLogoArgb = 0x12345678;
    source.uiGlowIntensity = 1.37f;
    source.uiLogoStyle = 1;
    source.activePresetIdx = 3;
    source.eqNodes = distinctNodes();
    // eqNodes was assigned directly, so publishEqNodes follows to bring the processor's published
    // node state in line before saving.
    source.publishEqNodes();
    source.applySettings (nonDefaultSettings());

    const auto block = stateBlock (source);

    TulmaraAudioProcessor restored;
    // The target first gets an A/B toggle and a second undo snapshot. The checks after restoring
    // can then show that history collapses to one entry while the A/B slots keep what they held.
    restored.toggleABSlot();
    // Slot 0's state is copied before depth changes, for comparison after the restore.
    const auto slotA = restored.abSlots[0].state.createCopy();
    restored.setParameterValue ("depth", 1.5f);
    restored.pushUndoSnapshot();
    ASSERT_EQ (restored.history.size(), 2u);

    restore (restored, block);

    for (const auto& definition : Tulmara::getParameterDefinitions())
    {
        // No restored value may equal its default, so a parameter left untouched by the restore
        // would fail here.
        EXPECT_NE (parameter (restored, definition.id), definition.defaultValue) << definition.id;
        EXPECT_EQ (parameter (restored, definition.id), parameter (source, definition.id)) << definition.id;
    }

    EXPECT_EQ (restored.uiThemeIndex.load(), 7);
    EXPECT_EQ (restored.uiGlowArgb.load(), (int) 0x80112233);
    EXPECT_EQ (restored.uiTulmTextArgb.load(), (int) 0xFF00FF00);
    EXPECT_EQ (restored.uiLogoArgb.load(), 0x12345678);
    EXPECT_EQ (restored.uiGlowIntensity.load(), 1.37f);
    EXPECT_EQ (restored.uiLogoStyle.load(), 1);
    EXPECT_EQ (restored.getCurrentProgram(), 3);

    const auto expectedNodes = distinctNodes();

    for (size_t i = 0; i < expectedNodes.size(); ++i)
    {
        const auto& e = expectedNodes[i];
        const auto& r = restored.eqNodes[i];
        EXPECT_EQ (std::tie (r.active, r.bypassed, r.type, r.freq, r.gain, r.q),
                   std::tie (e.active, e.bypassed, e.type, e.freq, e.gain, e.q))
            << "node " << i;
        // Solo is not among the saved node attributes, so every node comes back unsoloed even
        // though slot 5 was soloed in the source.
        EXPECT_FALSE (r.solo) << "node " << i;
        // The node state read by makeDspParameters must match as well, not only eqNodes.
        EXPECT_EQ (restored.makeDspParameters().nodes[i].freq, e.freq) << "published node " << i;
    }

    EXPECT_TRUE (settingsFields (restored.userSettings) == settingsFields (nonDefaultSettings()));
    EXPECT_FALSE (restored.makeDspParameters().sub500AdaptiveFocus);
    EXPECT_EQ (restored.makeDspParameters().adaptiveCeilingDb, -7.5f);

    // The restore leaves a single undo entry at position 0, equal to a fresh capture of the
    // restored state.
    EXPECT_EQ (restored.history.size(), 1u);
    EXPECT_EQ (restored.historyPos, 0);
    EXPECT_TRUE (Tulmara::snapshotsMatch (restored.history[0], restored.captureSnapshot()));
    // The earlier toggle left slot 1 active with both slots filled, and slot 0 still holds the
    // copy taken before depth changed.
    EXPECT_EQ (restored.abSlot, 1);
    EXPECT_TRUE (restored.abSlotFilled[0] && restored.abSlotFilled[1]);
    EXPECT_TRUE (restored.abSlots[0].state.isEquivalentTo (slotA));
}

TEST (StateFormat, BlockLayoutAndXmlOrder)
{
    TulmaraAudioProcessor processor;

    // Restoring first puts stale copies of the saved children into the parameter state; saving
    // again must still write each exactly once, last.
    restore (processor, stateBlock (processor));
    const auto block = stateBlock (processor);

    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    const auto size = block.getSize();
    // The frame is 4 magic bytes, 4 length bytes, the text and one trailing zero, so the length
    // field must equal size - 9. A 509-byte block, for example, carries 500 bytes of XML.
    ASSERT_GT (size, 9u);

    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // Checking the first byte on its own confirms the word is stored least significant byte first,
    // whatever the host's byte order.
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    // The text runs from offset 8 up to, but not including, the final zero byte.
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) size - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Neither a carriage return nor a line feed may appear, so the document is written on one
    // line.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TulmaraState");

    const juce::StringArray rootKeys { "uiThemeIndex", "uiGlowArgb", "uiTulmTextArgb", "uiLogoArgb",
                                       "uiGlowIntensity", "uiLogoStyle", "activePresetIdx" };
    // The root carries exactly these seven attributes, in this order, and no others.
    ASSERT_EQ (xml->getNumAttributes(), rootKeys.size());

    for (int i = 0; i < rootKeys.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), rootKeys[i]);

    // A fresh processor's colours are written as unsigned decimal text, never as negative ints,
    // and the glow and logo defaults share one value.
    EXPECT_EQ (xml->getStringAttribute ("uiGlowArgb"), "4294942756");
    EXPECT_EQ (xml->getStringAttribute ("uiTulmTextArgb"), "4294918656");
    EXPECT_EQ (xml->getStringAttribute ("uiLogoArgb"), "4294942756");
    // A fresh processor saves program index 6.
    EXPECT_EQ (xml->getStringAttribute ("activePresetIdx"), "6");

    const auto& definitions = Tulmara::getParameterDefinitions();
    // The children are one PARAM per parameter definition, then EqNodes, then UserSettings, with
    // nothing between them.
    ASSERT_EQ (xml->getNumChildElements(), (int) definitions.size() + 2);

    // The framework orders its "PARAM" children itself; each parameter appears exactly once.
    for (const auto& definition : definitions)
    {
        int found = 0;

        // Only the first definitions.size() children are scanned, and each must be a PARAM. Every
        // value equals its definition's default because nothing was changed.
        for (int i = 0; i < (int) definitions.size(); ++i)
        {
            const auto* child = xml->getChildElement (i);
            EXPECT_EQ (child->getTagName(), "PARAM");

            if (child->getStringAttribute ("id") == definition.id)
            {
                ++found;
                EXPECT_EQ (child->getDoubleAttribute ("value"), definition.defaultValue) << definition.id;
            }
        }

        EXPECT_EQ (found, 1) << definition.id;
    }

    const auto* nodes = xml->getChildElement ((int) definitions.size());
    EXPECT_EQ (nodes->getTagName(), "EqNodes");
    // EqNodes holds one Node per slot, each carrying its own position in idx and exactly seven
    // attributes in this order.
    ASSERT_EQ (nodes->getNumChildElements(), numEqNodes);

    const juce::StringArray nodeKeys { "idx", "active", "bypassed", "type", "freq", "gain", "q" };

    for (int i = 0; i < numEqNodes; ++i)
    {
        const auto* node = nodes->getChildElement (i);
        EXPECT_EQ (node->getTagName(), "Node");
        EXPECT_EQ (node->getIntAttribute ("idx"), i);
        ASSERT_EQ (node->getNumAttributes(), nodeKeys.size());

        for (int k = 0; k < nodeKeys.size(); ++k)
            EXPECT_EQ (node->getAttributeName (k), nodeKeys[k]);
    }

    // Flags and node types are written as integer text, so node 0 reads "1" for active and "0" for
    // its type.
    EXPECT_EQ (nodes->getChildElement (0)->getStringAttribute ("active"), "1");
    EXPECT_EQ (nodes->getChildElement (0)->getStringAttribute ("type"), "0");

    const auto* settings = xml->getChildElement ((int) definitions.size() + 1);
    EXPECT_EQ (settings->getTagName(), "UserSettings");

    const juce::StringArray settingsKeys { "hoverGuidancePopouts", "outputPeakTrace", "liveInputSpectrum",
                                           "processedOutputSpectrum", "suppressionCurtain", "sub500AdaptiveFocus",
                                           "notchAuditionInvert", "precisionScrollQ", "auditionBlend", "ballistics",
                                           "visualLoad", "adaptiveCeilingDb", "fontIndex", "depthOverdrive", "mixTelemetry" };
    // The settings child carries all fifteen Settings fields, in the same order settingsFields
    // ties them.
    ASSERT_EQ (settings->getNumAttributes(), settingsKeys.size());

    for (int k = 0; k < settingsKeys.size(); ++k)
        EXPECT_EQ (settings->getAttributeName (k), settingsKeys[k]);
}

//==============================================================================
/** A processor away from its defaults, so that any change a rejected block made would show. */
struct EditedProcessor
{
    // Loading program 2 and taking two undo snapshots leaves history at three entries with the
    // position at 2. The malformed-block test expects these values to survive every rejected
    // restore.
    EditedProcessor()
    {
        processor.loadFactoryPreset (2);
        processor.pushUndoSnapshot();
        processor.uiThemeIndex = 4;
        processor.setParameterValue ("depth", 1.2f);
        processor.pushUndoSnapshot();
    }

    TulmaraAudioProcessor processor;
};

// Frames arbitrary text with the header's magic value and a caller-chosen length field, which need
// not match the text, followed by a trailing zero. MemoryOutputStream writes ints little-endian,
// matching the saved layout.
juce::MemoryBlock blockWithText (const juce::String& text, int lengthField)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) 0x21324356);
    out.writeInt (lengthField);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

TEST (StateFormat, MalformedBlocksChangeNothing)
{
    // A well-formed document with the expected root, so rows that reuse it are rejected only for
    // their framing.
    const juce::String validXml = juce::ValueTree ("TulmaraState").toXmlString();
    // A valid block saved with depth at 0.5. It is the base for the truncated, wrong-magic,
    // header-only and re-encoded rows.
    const auto validBlock = [] { TulmaraAudioProcessor p; p.setParameterValue ("depth", 0.5f); return stateBlock (p); }();

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };

    auto truncated = validBlock;
    // Keeping half the bytes loses both the document's end and the trailing zero.
    truncated.setSize (validBlock.getSize() / 2);

    auto wrongMagic = validBlock;
    // Flipping every bit of the first byte alters the magic value and nothing else.
    static_cast<uint8_t*> (wrongMagic.getData())[0] ^= 0xFF;

    // Splices the given bytes into the XML text just before the first "depth" and reframes the
    // result with a correct length. The only thing wrong with the result is therefore its UTF-8
    // encoding.
    const auto withRawBytes = [&] (const char* bytes)
    {
        const auto* raw = static_cast<const char*> (validBlock.getData()) + 8;
        const auto text = juce::String::fromUTF8 (raw, (int) validBlock.getSize() - 9);
        const auto at = text.indexOf ("depth");
        juce::MemoryOutputStream body;
        body.write (raw, (size_t) at);
        body.write (bytes, std::strlen (bytes));
        body.write (raw + at, validBlock.getSize() - 9 - (size_t) at);
        juce::MemoryOutputStream out;
        out.writeInt ((int) 0x21324356);
        // The length field counts only the XML bytes, not the header or the trailing zero.
        out.writeInt ((int) body.getDataSize());
        out << body.getMemoryBlock();
        out.writeByte (0);
        return out.getMemoryBlock();
    };

    auto eightBytes = validBlock;
    // Eight bytes hold the header alone, with no text and no trailing zero.
    eightBytes.setSize (8);

    // Nested deeply enough to overflow the stack of a recursive reader.
    const auto deep = "<TulmaraState>" + juce::String::repeatedString ("<a>", 200000) + "</TulmaraState>";

    const Case cases[] = {
        { "empty", {} },
        { "one byte", juce::MemoryBlock (1, true) },
        { "header only", eightBytes },
        { "wrong magic", wrongMagic },
        { "zero length", blockWithText (validXml, 0) },
        { "negative length", blockWithText (validXml, -1) },
        { "truncated document", truncated },
        { "garbage text", blockWithText ("\x01\x02 not < xml >&;", 17) },
        { "zero byte first", blockWithText (juce::String ("\0<TulmaraState/>", 16), 16) },
        { "wrong root tag", blockWithText ("<Other depth=\"1\"/>", 18) },
        { "plain text", blockWithText ("TulmaraState", 12) },
        { "repeated attribute", blockWithText ("<TulmaraState><PARAM id=\"depth\" value=\"0.5\" value=\"1.5\"/></TulmaraState>", 72) },
        { "deeply nested", blockWithText (deep, deep.getNumBytesAsUTF8()) },
        { "UTF-8 lead byte without its tail", withRawBytes ("\xf0\x9f") },
        { "bytes that start no character", withRawBytes ("\xff\xff\xff\xff") },
        { "stray continuation byte", withRawBytes ("\x8a") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each row starts from its own edited processor, so a change made by one row cannot carry
        // into the next.
        EditedProcessor edited;
        auto& processor = edited.processor;
        const auto before = stateBlock (processor);

        restore (processor, c.block);

        // A rejected block must leave the saved state identical byte for byte, history at three
        // entries with the position at 2, and every value finite.
        EXPECT_EQ (stateBlock (processor), before);
        EXPECT_EQ (processor.history.size(), 3u);
        EXPECT_EQ (processor.historyPos, 2);
        expectAllFinite (processor);
    }

    // A null pointer with a size is refused too.
    EditedProcessor edited;
    const auto before = stateBlock (edited.processor);
    edited.processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (stateBlock (edited.processor), before);
}

TEST (StateFormat, LengthBeyondTheBlockReadsWhatIsThere)
{
    TulmaraAudioProcessor source;
    source.setParameterValue ("depth", 0.5f);
    auto block = stateBlock (source);
    // The length field becomes 0x7fffffff while the block keeps its real size. swapIfBigEndian
    // keeps the stored word little-endian on any host, and the restore is still expected to read
    // the XML that is present.
    static_cast<uint32_t*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian ((uint32_t) 0x7fffffff);

    TulmaraAudioProcessor processor;
    restore (processor, block);
    EXPECT_EQ (parameter (processor, "depth"), 0.5f);
}

//==============================================================================
/** Rows that take a saved state, change it, and check what a fresh processor makes of it. */
struct ClampCase
{
    const char* name;
    // Alters the saved tree before it is framed and restored.
    std::function<void (juce::ValueTree&)> edit;
    // Inspects the processor that received the edited state.
    std::function<void (TulmaraAudioProcessor&)> check;
};

// Picks a node by its position among the EqNodes children, not by its idx attribute.
juce::ValueTree nodeChild (juce::ValueTree& tree, int index)
{
    return tree.getChildWithName ("EqNodes").getChild (index);
}

// Each row saves a fresh default processor, edits the tree, and restores it into a second
// processor. Every accepted restore is expected to leave exactly one undo entry.
void runClampCases (const std::vector<ClampCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TulmaraAudioProcessor source;
        auto tree = savedTree (source);
        c.edit (tree);

        TulmaraAudioProcessor processor;
        // Theme 3 differs from the saved value, so a missing attribute can be told apart from one
        // read at its default.
        processor.uiThemeIndex = 3;
        restore (processor, blockFromTree (tree));
        c.check (processor);
        expectAllFinite (processor);
        EXPECT_EQ (processor.history.size(), 1u);
    }
}

// Expected results: theme is held within 0 to 15 and a missing theme keeps the current 3; glow
// intensity is held within 0 to 2, logo style within 0 to 1 and program within -1 to 6. Non-finite
// intensity text gives 1.0, while 1e300 is finite and clamps to 2. Colours may be signed or
// unsigned decimal with the same bits, and above 32 bits only the low 32 remain, so 8589934593,
// which is 2^33 + 1, gives 1.
TEST (StateFormat, RootAttributesAreClamped)
{
    // Builds an edit that sets one root attribute to the given value.
    const auto set = [] (const char* key, juce::var value) { return [=] (juce::ValueTree& t) { t.setProperty (key, value, nullptr); }; };

    // clang-format off
    runClampCases ({
        { "theme 40",          set ("uiThemeIndex", 40),        [] (auto& p) { EXPECT_EQ (p.uiThemeIndex.load(), 15); } },
        { "theme -2",          set ("uiThemeIndex", -2),        [] (auto& p) { EXPECT_EQ (p.uiThemeIndex.load(), 0); } },
        { "theme missing",     [] (auto& t) { t.removeProperty ("uiThemeIndex", nullptr); },
                                                                [] (auto& p) { EXPECT_EQ (p.uiThemeIndex.load(), 3); } },
        { "intensity 3.5",     set ("uiGlowIntensity", 3.5),    [] (auto& p) { EXPECT_EQ (p.uiGlowIntensity.load(), 2.0f); } },
        { "intensity -1",      set ("uiGlowIntensity", -1),     [] (auto& p) { EXPECT_EQ (p.uiGlowIntensity.load(), 0.0f); } },
        { "intensity nan",     set ("uiGlowIntensity", "nan"),  [] (auto& p) { EXPECT_EQ (p.uiGlowIntensity.load(), 1.0f); } },
        { "intensity inf",     set ("uiGlowIntensity", "inf"),  [] (auto& p) { EXPECT_EQ (p.uiGlowIntensity.load(), 1.0f); } },
        { "intensity 1e300",   set ("uiGlowIntensity", "1e300"),[] (auto& p) { EXPECT_EQ (p.uiGlowIntensity.load(), 2.0f); } },
        { "logo style 7",      set ("uiLogoStyle", 7),          [] (auto& p) { EXPECT_EQ (p.uiLogoStyle.load(), 1); } },
        { "logo style -7",     set ("uiLogoStyle", -7),         [] (auto& p) { EXPECT_EQ (p.uiLogoStyle.load(), 0); } },
        { "program -5",        set ("activePresetIdx", -5),     [] (auto& p) { EXPECT_EQ (p.getCurrentProgram(), -1); } },
        { "program 9",         set ("activePresetIdx", 9),      [] (auto& p) { EXPECT_EQ (p.getCurrentProgram(), 6); } },
        { "glow unsigned",     set ("uiGlowArgb", "4294942756"),[] (auto& p) { EXPECT_EQ ((uint32_t) p.uiGlowArgb.load(), 0xFFFFA024u); } },
        { "glow signed",       set ("uiGlowArgb", "-24540"),    [] (auto& p) { EXPECT_EQ ((uint32_t) p.uiGlowArgb.load(), 0xFFFFA024u); } },
        { "logo above 32 bits",set ("uiLogoArgb", "8589934593"),[] (auto& p) { EXPECT_EQ (p.uiLogoArgb.load(), 1); } },
        { "lower-case root",   [] (auto& t) { auto r = juce::ValueTree ("tulmarastate"); r.copyPropertiesAndChildrenFrom (t, nullptr);
                                              // The root tag is matched regardless of case, and
                                              // theme 9 shows the attributes were read from this
                                              // renamed root.
                                              r.setProperty ("uiThemeIndex", 9, nullptr); t = r; },
                                                                [] (auto& p) { EXPECT_EQ (p.uiThemeIndex.load(), 9);
                                                                               // Saving again writes the root tag with its usual
                                                                               // spelling.
                                                                               EXPECT_EQ (savedTree (p).getType().toString(), "TulmaraState"); } },
    });
    // clang-format on
}

// Non-finite or non-numeric text is expected to give a fixed value: 0 for depth, sharpness and
// hardMode, and 6 for attackMs. Finite values beyond range are clamped instead, so mix 5 gives 1,
// releaseMs 1e300 gives 350 and lowCutHz -1e300 gives 20. A saved host bypass of 1 turns the
// engine bypass on.
TEST (StateFormat, ParameterValuesAreRepairedOrClamped)
{
    // Builds an edit that rewrites the value attribute of one PARAM child.
    const auto setParam = [] (const char* id, juce::var value)
    { return [=] (juce::ValueTree& t) { paramChild (t, id).setProperty ("value", value, nullptr); }; };

    // clang-format off
    runClampCases ({
        { "depth nan",        setParam ("depth", "nan"),         [] (auto& p) { EXPECT_EQ (parameter (p, "depth"), 0.0f); } },
        { "depth inf",        setParam ("depth", "inf"),         [] (auto& p) { EXPECT_EQ (parameter (p, "depth"), 0.0f); } },
        { "attack -inf",      setParam ("attackMs", "-inf"),     [] (auto& p) { EXPECT_EQ (parameter (p, "attackMs"), 6.0f); } },
        { "mix 5",            setParam ("mix", 5),               [] (auto& p) { EXPECT_EQ (parameter (p, "mix"), 1.0f); } },
        { "release 1e300",    setParam ("releaseMs", "1e300"),   [] (auto& p) { EXPECT_EQ (parameter (p, "releaseMs"), 350.0f); } },
        { "lowCut -1e300",    setParam ("lowCutHz", "-1e300"),   [] (auto& p) { EXPECT_EQ (parameter (p, "lowCutHz"), 20.0f); } },
        { "hardMode nan",     setParam ("hardMode", "nan"),      [] (auto& p) { EXPECT_EQ (parameter (p, "hardMode"), 0.0f); } },
        { "text value",       setParam ("sharpness", "abc"),     [] (auto& p) { EXPECT_EQ (parameter (p, "sharpness"), 0.0f); } },
        { "host bypass on",   setParam (hostBypass, 1),          [] (auto& p) { EXPECT_TRUE (p.makeDspParameters().bypass); } },
    });
    // clang-format on
}

// Expected repairs: non-finite frequency gives 1000 Hz and 5 Hz is raised to 20 Hz. Gain 40 dB
// gives 12 and -inf gives 0, Q 100 gives 8 and NaN gives 1.2, and type 9 gives highShelf while NaN
// gives bell. Node 0 keeps its -6 dB gain. An idx of 12 or -1 places nothing.
TEST (StateFormat, NodesAreReadClampedAndRepaired)
{
    const auto setNode = [] (int index, const char* key, juce::var value)
    { return [=] (juce::ValueTree& t) { nodeChild (t, index).setProperty (key, value, nullptr); }; };

    // Builds a Node holding only idx, active and freq, appended after the saved nodes so it is
    // read last.
    const auto addNode = [] (int idx, double freq)
    {
        return [=] (juce::ValueTree& t)
        {
            juce::ValueTree node ("Node");
            node.setProperty ("idx", idx, nullptr).setProperty ("active", true, nullptr).setProperty ("freq", freq, nullptr);
            t.getChildWithName ("EqNodes").appendChild (node, nullptr);
        };
    };

    // clang-format off
    runClampCases ({
        { "freq nan",        setNode (4, "freq", "nan"),  [] (auto& p) { EXPECT_EQ (p.eqNodes[4].freq, 1000.0f); } },
        { "freq inf",        setNode (1, "freq", "inf"),  [] (auto& p) { EXPECT_EQ (p.eqNodes[1].freq, 1000.0f); } },
        { "freq 5",          setNode (1, "freq", 5),      [] (auto& p) { EXPECT_EQ (p.eqNodes[1].freq, 20.0f); } },
        { "gain -inf",       setNode (2, "gain", "-inf"), [] (auto& p) { EXPECT_EQ (p.eqNodes[2].gain, 0.0f); } },
        { "gain 40",         setNode (2, "gain", 40),     [] (auto& p) { EXPECT_EQ (p.eqNodes[2].gain, 12.0f); } },
        { "low-cut gain",    setNode (0, "gain", -6),     [] (auto& p) { EXPECT_EQ (p.eqNodes[0].gain, -6.0f); } },
        { "q nan",           setNode (3, "q", "nan"),     [] (auto& p) { EXPECT_EQ (p.eqNodes[3].q, 1.2f); } },
        { "q 100",           setNode (3, "q", 100),       [] (auto& p) { EXPECT_EQ (p.eqNodes[3].q, 8.0f); } },
        { "type 9",          setNode (3, "type", 9),      [] (auto& p) { EXPECT_EQ (p.eqNodes[3].type, EqNodeType::highShelf); } },
        { "type nan",        setNode (3, "type", "nan"),  [] (auto& p) { EXPECT_EQ (p.eqNodes[3].type, EqNodeType::bell); } },
        { "idx 12 ignored",  addNode (12, 555.0),         [] (auto& p) { for (auto& n : p.eqNodes) EXPECT_NE (n.freq, 555.0f); } },
        { "idx -1 ignored",  addNode (-1, 555.0),         [] (auto& p) { for (auto& n : p.eqNodes) EXPECT_NE (n.freq, 555.0f); } },
        { "idx nan skipped", [] (auto& t) { nodeChild (t, 1).setProperty ("idx", "nan", nullptr); },
                                                          [] (auto& p) { EXPECT_FALSE (p.eqNodes[1].active);
                                                                         // A child with an unreadable idx is skipped, so slot
                                                                         // 1 keeps the default inactive node while the other
                                                                         // children still load as saved.
                                                                         EXPECT_TRUE (p.eqNodes[0].active);
                                                                         EXPECT_EQ (p.eqNodes[0].freq, 20.0f); } },
        { "duplicate idx 3", addNode (3, 777.0),          [] (auto& p) { EXPECT_EQ (p.eqNodes[3].freq, 777.0f);
                                                                         // The later child for slot 3 wins outright, and the
                                                                         // type it lacks falls back to bell rather than
                                                                         // keeping the earlier child's value.
                                                                         EXPECT_EQ (p.eqNodes[3].type, EqNodeType::bell); } },
        { "no EqNodes",      [] (auto& t) { t.removeChild (t.getChildWithName ("EqNodes"), nullptr);
                                            // With no EqNodes child the nodes are expected to come
                                            // from the parameters, so bell1Freq 900 appears as
                                            // node 1's frequency.
                                            paramChild (t, "bell1Freq").setProperty ("value", 900, nullptr); },
                                                          [] (auto& p) { EXPECT_EQ (p.eqNodes[1].freq, 900.0f);
                                                                         // The table rebuilt from parameters has node 3
                                                                         // active and node 4 inactive.
                                                                         EXPECT_TRUE (p.eqNodes[3].active);
                                                                         EXPECT_FALSE (p.eqNodes[4].active);
                                                                         // The rebuilt nodes also reach the engine record.
                                                                         EXPECT_EQ (p.makeDspParameters().nodes[1].freq, 900.0f); } },
        { "empty EqNodes",   [] (auto& t) { t.getChildWithName ("EqNodes").removeAllChildren (nullptr); },
                                                          [] (auto& p) { for (auto& n : p.eqNodes) EXPECT_FALSE (n.active); } },
    });
    // clang-format on
}

// A missing attribute is expected to take the default node's value for that one field: inactive,
// not bypassed, bell, 1000 Hz, 0 dB and Q 1.2. A Node without idx cannot be placed, so slot 5
// stays entirely at those defaults.
TEST (StateFormat, MissingNodeAttributesTakeTheDefaults)
{
    // Node 5 is saved away from the default node in every field; one attribute at a time goes.
    const auto withoutAttribute = [] (const char* key)
    {
        return [=] (juce::ValueTree& t)
        {
            auto node = nodeChild (t, 5);
            // Type 2 is read back as highShelf, the shelf value the rows below expect.
            node.setProperty ("active", true, nullptr).setProperty ("bypassed", true, nullptr).setProperty ("type", 2, nullptr);
            node.setProperty ("freq", 5000.0, nullptr).setProperty ("gain", -6.0, nullptr).setProperty ("q", 4.0, nullptr);
            // Removing the attribute after setting all the others leaves exactly one field to fall
            // back.
            node.removeProperty (key, nullptr);
        };
    };

    const auto expectNode5 = [] (bool active, bool bypassed, EqNodeType type, float freq, float gain, float q)
    {
        return [=] (TulmaraAudioProcessor& p)
        {
            const auto& n = p.eqNodes[5];
            EXPECT_EQ (std::tie (n.active, n.bypassed, n.type, n.freq, n.gain, n.q),
                       std::make_tuple (active, bypassed, type, freq, gain, q));
            EXPECT_TRUE (p.eqNodes[0].active) << "the other nodes are read as saved";
        };
    };

    const auto shelf = EqNodeType::highShelf;

    // clang-format off
    runClampCases ({
        { "no active",   withoutAttribute ("active"),   expectNode5 (false, true,  shelf,           5000.0f, -6.0f, 4.0f) },
        { "no bypassed", withoutAttribute ("bypassed"), expectNode5 (true,  false, shelf,           5000.0f, -6.0f, 4.0f) },
        { "no type",     withoutAttribute ("type"),     expectNode5 (true,  true,  EqNodeType::bell, 5000.0f, -6.0f, 4.0f) },
        { "no freq",     withoutAttribute ("freq"),     expectNode5 (true,  true,  shelf,           1000.0f, -6.0f, 4.0f) },
        { "no gain",     withoutAttribute ("gain"),     expectNode5 (true,  true,  shelf,           5000.0f,  0.0f, 4.0f) },
        { "no q",        withoutAttribute ("q"),        expectNode5 (true,  true,  shelf,           5000.0f, -6.0f, 1.2f) },
        { "no idx",      withoutAttribute ("idx"),      expectNode5 (false, false, EqNodeType::bell, 1000.0f,  0.0f, 1.2f) },
    });
    // clang-format on
}

// A restore whose tree has a UserSettings child is expected to add exactly one breadcrumb after
// the marker, ending in " - Updated Settings". Without that child it adds none.
TEST (StateFormat, RestoreLeavesOneSettingsBreadcrumbOnlyWithSettings)
{
    auto& diagnostics = Tulmara::getDiagnosticsState();

    for (const bool withSettings : { true, false })
    {
        SCOPED_TRACE (withSettings ? "with settings" : "without settings");
        TulmaraAudioProcessor source;
        auto tree = savedTree (source);

        if (! withSettings)
            tree.removeChild (tree.getChildWithName ("UserSettings"), nullptr);

        TulmaraAudioProcessor processor;
        const auto marker = "restore marker " + juce::String (withSettings ? 1 : 0);
        // The marker is written just before the restore, so only crumbs the restore adds can
        // follow it.
        Tulmara::addBreadcrumb (marker);

        restore (processor, blockFromTree (tree));

        const auto crumbs = diagnostics.getBreadcrumbsOldestFirst();
        int markerAt = -1;

        // The trail is shared across tests, so the last crumb ending with this marker is located
        // instead of counting from the start.
        for (int i = 0; i < crumbs.size(); ++i)
            if (crumbs[i].endsWith (marker))
                markerAt = i;

        ASSERT_GE (markerAt, 0);
        EXPECT_EQ (crumbs.size() - 1 - markerAt, withSettings ? 1 : 0);

        if (withSettings)
        {
            EXPECT_TRUE (crumbs[crumbs.size() - 1].endsWith (" - Updated Settings"));
        }
    }
}

// Once a UserSettings child exists, its missing attributes take the Settings defaults rather than
// the current values, so a child holding only fontIndex 250 yields a default record with fontIndex
// 99. The ceiling is raised to -18 dB and non-finite text gives -14, choices of 9 become 2, and
// fontIndex -3 becomes 0. Unlike applySettings, which keeps a choice of 7 as given, loading is
// expected to store clamped values.
TEST (StateFormat, UserSettingsAreClampedOrLeftAlone)
{
    const auto setting = [] (const char* key, juce::var value)
    { return [=] (juce::ValueTree& t) { t.getChildWithName ("UserSettings").setProperty (key, value, nullptr); }; };

    // clang-format off
    runClampCases ({
        { "only fontIndex 250", [] (auto& t) { auto s = t.getChildWithName ("UserSettings"); s.removeAllProperties (nullptr);
                                               s.setProperty ("fontIndex", 250, nullptr); },
                                [] (auto& p) { Tulmara::Settings expected; expected.fontIndex = 99;
                                               EXPECT_TRUE (settingsFields (p.userSettings) == settingsFields (expected)); } },
        { "ceiling nan",        setting ("adaptiveCeilingDb", "nan"),
                                [] (auto& p) { EXPECT_EQ (p.userSettings.adaptiveCeilingDb, -14.0f);
                                               // The engine record sees the repaired ceiling as
                                               // well.
                                               EXPECT_EQ (p.makeDspParameters().adaptiveCeilingDb, -14.0f); } },
        { "ceiling -inf",       setting ("adaptiveCeilingDb", "-inf"),
                                [] (auto& p) { EXPECT_EQ (p.userSettings.adaptiveCeilingDb, -14.0f); } },
        { "ceiling -40",        setting ("adaptiveCeilingDb", -40),
                                [] (auto& p) { EXPECT_EQ (p.userSettings.adaptiveCeilingDb, -18.0f); } },
        { "choices out of range", [] (auto& t) { auto s = t.getChildWithName ("UserSettings");
                                                 for (auto* k : { "auditionBlend", "ballistics", "visualLoad", "depthOverdrive", "mixTelemetry" })
                                                     s.setProperty (k, 9, nullptr);
                                                 s.setProperty ("fontIndex", -3, nullptr); },
                                [] (auto& p) { const auto& s = p.userSettings;
                                               EXPECT_EQ (std::tie (s.auditionBlend, s.ballistics, s.visualLoad, s.depthOverdrive, s.mixTelemetry, s.fontIndex),
                                                          std::make_tuple (2, 2, 2, 2, 2, 0)); } },
    });
    // clang-format on

    // Without a "UserSettings" child the settings stay as they are.
    TulmaraAudioProcessor source;
    auto tree = savedTree (source);
    tree.removeChild (tree.getChildWithName ("UserSettings"), nullptr);

    TulmaraAudioProcessor processor;
    processor.applySettings (nonDefaultSettings());
    restore (processor, blockFromTree (tree));
    EXPECT_TRUE (settingsFields (processor.userSettings) == settingsFields (nonDefaultSettings()));
}

TEST (StateFormat, NoNonFiniteTextReachesTheProcessor)
{
    // Every numeric attribute of a saved state, set to each non-finite spelling in turn.
    TulmaraAudioProcessor source;
    const auto base = savedTree (source);

    // Each place pairs a dotted label with a function that finds the tree holding the attribute.
    // Six spellings are tried at every place, and 1e999 lies beyond the double range.
    std::vector<std::pair<juce::String, std::function<juce::ValueTree (juce::ValueTree&)>>> places;

    for (int i = 0; i < base.getNumProperties(); ++i)
        places.push_back ({ "root." + base.getPropertyName (i).toString(), [] (juce::ValueTree& t) { return t; } });

    for (const auto& definition : Tulmara::getParameterDefinitions())
        places.push_back ({ juce::String (definition.id) + ".value", [id = juce::String (definition.id)] (juce::ValueTree& t) { return paramChild (t, id); } });

    for (auto* key : { "idx", "type", "freq", "gain", "q" })
        places.push_back ({ juce::String ("node5.") + key, [] (juce::ValueTree& t) { return nodeChild (t, 5); } });

    const auto settings = base.getChildWithName ("UserSettings");

    for (int i = 0; i < settings.getNumProperties(); ++i)
        places.push_back ({ "settings." + settings.getPropertyName (i).toString(), [] (juce::ValueTree& t) { return t.getChildWithName ("UserSettings"); } });

    for (const auto& [key, find] : places)
    {
        for (auto* text : { "nan", "-nan", "inf", "-inf", "NaN", "1e999" })
        {
            SCOPED_TRACE (key + " = " + text);
            // Each spelling edits a fresh copy, so the previous spelling's change does not carry
            // over.
            auto tree = base.createCopy();
            auto target = find (tree);
            // The attribute name is the label's text after its last dot, so "node5.freq" edits
            // "freq".
            target.setProperty (key.fromLastOccurrenceOf (".", false, false), text, nullptr);

            TulmaraAudioProcessor processor;
            restore (processor, blockFromTree (tree));
            expectAllFinite (processor);

            // Node fields are also checked directly on eqNodes.
            for (const auto& node : processor.eqNodes)
                EXPECT_TRUE (std::isfinite (node.freq) && std::isfinite (node.gain) && std::isfinite (node.q));
        }
    }
}

// A state saved with host bypass off must clear a host-set bypass with exactly one change
// notification, and an identical second restore must send none.
TEST (StateFormat, HostStateBringsItsOwnHostBypassInOneChange)
{
    TulmaraAudioProcessor savedOff;
    const auto offBlock = stateBlock (savedOff);

    // The host restoring a state with the bypass off switches it off, notifying once.
    TulmaraAudioProcessor processor;
    setHostBypass (processor, true);
    {
        // Counting starts only after the bypass is set, so setting it is not counted.
        ParameterChangeCounter counter (hostBypassParameter (processor));
        restore (processor, offBlock);
        EXPECT_FALSE (processor.makeDspParameters().bypass);
        EXPECT_EQ (counter.changes, 1);
    }

    // Restoring a state that agrees with the current bypass sends nothing.
    {
        ParameterChangeCounter counter (hostBypassParameter (processor));
        restore (processor, offBlock);
        EXPECT_EQ (counter.changes, 0);
    }
}
} // namespace
