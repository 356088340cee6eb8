#include "StateFormat.h"

#include "ParameterLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Tulmara
{
namespace
{
    const juce::Identifier stateType ("TulmaraState");
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier idKey ("id");
    const juce::Identifier valueKey ("value");
    const juce::Identifier eqNodesType ("EqNodes");
    const juce::Identifier nodeType ("Node");
    const juce::Identifier userSettingsType ("UserSettings");

    /** A number read from outside: anything that is not finite becomes the fallback. */
    double readFinite (const juce::var& value, double fallback)
    {
        const auto number = (double) value;
        return std::isfinite (number) ? number : fallback;
    }

    float readClamped (const juce::var& value, double fallback, double low, double high)
    {
        return (float) juce::jlimit (low, high, readFinite (value, fallback));
    }

    /** Colours go out as unsigned 32-bit values in 64-bit attributes and come back as their low
        32 bits, so both the unsigned and the signed spelling of a colour read the same. */
    juce::int64 colourToAttribute (int argb) { return (juce::int64) (juce::uint32) argb; }
    int colourFromAttribute (const juce::var& value) { return (int) (juce::uint32) (juce::uint64) (juce::int64) value; }

    //==============================================================================
    /** One field of the settings record and how it is saved. Rows in field order, which is also
        the attribute order of the saved element. */
    struct SettingsField
    {
        const char* key;
        bool Settings::*flag;
        int32_t Settings::*choice;
        int32_t maxChoice;
    };

    // clang-format off
    const SettingsField settingsFields[] {
        { "hoverGuidancePopouts",    &Settings::hoverGuidancePopouts,    nullptr,                   0 },
        { "outputPeakTrace",         &Settings::outputPeakTrace,         nullptr,                   0 },
        { "liveInputSpectrum",       &Settings::liveInputSpectrum,       nullptr,                   0 },
        { "processedOutputSpectrum", &Settings::processedOutputSpectrum, nullptr,                   0 },
        { "suppressionCurtain",      &Settings::suppressionCurtain,      nullptr,                   0 },
        { "sub500AdaptiveFocus",     &Settings::sub500AdaptiveFocus,     nullptr,                   0 },
        { "notchAuditionInvert",     &Settings::notchAuditionInvert,     nullptr,                   0 },
        { "precisionScrollQ",        &Settings::precisionScrollQ,        nullptr,                   0 },
        { "auditionBlend",           nullptr,                            &Settings::auditionBlend,  2 },
        { "ballistics",              nullptr,                            &Settings::ballistics,     2 },
        { "visualLoad",              nullptr,                            &Settings::visualLoad,     2 },
        { "adaptiveCeilingDb",       nullptr,                            nullptr,                   0 },
        { "fontIndex",               nullptr,                            &Settings::fontIndex,      99 },
        { "depthOverdrive",          nullptr,                            &Settings::depthOverdrive, 2 },
        { "mixTelemetry",            nullptr,                            &Settings::mixTelemetry,   2 },
    };
    // clang-format on

    /** True when any element of the tree names an attribute twice. Such a document is not
        well-formed XML, and the two readers of a tree would disagree about which value holds. */
    bool hasRepeatedAttributes (const juce::ValueTree& root)
    {
        std::vector<juce::ValueTree> pending { root };
        std::vector<const void*> names;

        while (! pending.empty())
        {
            const auto tree = pending.back();
            pending.pop_back();

            names.clear();

            // Identifiers are pooled, so equal names share one address.
            for (int i = 0; i < tree.getNumProperties(); ++i)
                names.push_back (tree.getPropertyName (i).getCharPointer().getAddress());

            std::sort (names.begin(), names.end());

            if (std::adjacent_find (names.begin(), names.end()) != names.end())
                return true;

            for (const auto& child : tree)
                pending.push_back (child);
        }

        return false;
    }

    const ParameterDefinition* findParameterDefinition (const juce::String& id)
    {
        for (const auto& definition : getParameterDefinitions())
            if (id == definition.id)
                return &definition;

        return nullptr;
    }
} // namespace

//==============================================================================
void writeRootAttributes (juce::ValueTree& tree, const RootAttributes& a)
{
    tree.setProperty ("uiThemeIndex", a.themeIndex, nullptr);
    tree.setProperty ("uiGlowArgb", colourToAttribute (a.glowArgb), nullptr);
    tree.setProperty ("uiTulmTextArgb", colourToAttribute (a.tulmTextArgb), nullptr);
    tree.setProperty ("uiLogoArgb", colourToAttribute (a.logoArgb), nullptr);
    tree.setProperty ("uiGlowIntensity", (double) a.glowIntensity, nullptr);
    tree.setProperty ("uiLogoStyle", a.logoStyle, nullptr);
    tree.setProperty ("activePresetIdx", a.activePresetIdx, nullptr);
}

RootAttributes readRootAttributes (const juce::ValueTree& tree, RootAttributes a)
{
    if (const auto* v = tree.getPropertyPointer ("uiThemeIndex"))
        a.themeIndex = juce::jlimit (0, 15, (int) *v);

    if (const auto* v = tree.getPropertyPointer ("uiGlowArgb"))
        a.glowArgb = colourFromAttribute (*v);

    if (const auto* v = tree.getPropertyPointer ("uiTulmTextArgb"))
        a.tulmTextArgb = colourFromAttribute (*v);

    if (const auto* v = tree.getPropertyPointer ("uiLogoArgb"))
        a.logoArgb = colourFromAttribute (*v);

    if (const auto* v = tree.getPropertyPointer ("uiGlowIntensity"))
        a.glowIntensity = readClamped (*v, 1.0, 0.0, 2.0);

    if (const auto* v = tree.getPropertyPointer ("uiLogoStyle"))
        a.logoStyle = (int) *v > 0 ? 1 : 0;

    if (const auto* v = tree.getPropertyPointer ("activePresetIdx"))
    {
        const auto index = (int) *v;
        a.activePresetIdx = index < 0 ? -1 : juce::jmin (index, 6);
    }

    return a;
}

//==============================================================================
void writeEqNodes (juce::ValueTree& tree, const NodeTable& nodes)
{
    if (! tree.isValid())
        return;

    tree.removeChild (tree.getChildWithName (eqNodesType), nullptr);

    juce::ValueTree saved (eqNodesType);

    for (int i = 0; i < numEqNodes; ++i)
    {
        const auto& node = nodes[(size_t) i];
        juce::ValueTree child (nodeType);
        child.setProperty ("idx", i, nullptr);
        child.setProperty ("active", node.active, nullptr);
        child.setProperty ("bypassed", node.bypassed, nullptr);
        child.setProperty ("type", (int) node.type, nullptr);
        child.setProperty ("freq", (double) node.freq, nullptr);
        child.setProperty ("gain", (double) node.gain, nullptr);
        child.setProperty ("q", (double) node.q, nullptr);
        saved.appendChild (child, nullptr);
    }

    tree.appendChild (saved, nullptr);
}

bool readEqNodes (const juce::ValueTree& tree, NodeTable& nodes)
{
    const auto saved = tree.getChildWithName (eqNodesType);

    if (! saved.isValid())
        return false;

    nodes.fill (EqNode {});

    for (const auto& child : saved)
    {
        const auto idx = (int) child.getProperty ("idx", -1);

        if (idx < 0 || idx >= numEqNodes)
            continue;

        EqNode node;
        node.active = (bool) child.getProperty ("active", false);
        node.bypassed = (bool) child.getProperty ("bypassed", false);
        node.type = (EqNodeType) juce::jlimit (0, 2, (int) child.getProperty ("type", 1));
        node.freq = readClamped (child.getProperty ("freq"), 1000.0, 20.0, 20000.0);
        node.gain = readClamped (child.getProperty ("gain"), 0.0, -12.0, 12.0);
        node.q = readClamped (child.getProperty ("q"), 1.2, 0.3, 8.0);
        nodes[(size_t) idx] = node;
    }

    return true;
}

//==============================================================================
void writeUserSettings (juce::ValueTree& tree, const Settings& settings)
{
    tree.removeChild (tree.getChildWithName (userSettingsType), nullptr);

    juce::ValueTree saved (userSettingsType);

    for (const auto& field : settingsFields)
    {
        if (field.flag != nullptr)
            saved.setProperty (field.key, settings.*field.flag, nullptr);
        else if (field.choice != nullptr)
            saved.setProperty (field.key, (int) (settings.*field.choice), nullptr);
        else
            saved.setProperty (field.key, (double) settings.adaptiveCeilingDb, nullptr);
    }

    tree.appendChild (saved, nullptr);
}

Settings readUserSettings (const juce::ValueTree& saved)
{
    Settings settings;
    const Settings defaults;

    for (const auto& field : settingsFields)
    {
        const auto* value = saved.getPropertyPointer (field.key);

        if (value == nullptr)
            continue;

        if (field.flag != nullptr)
            settings.*field.flag = (bool) *value;
        else if (field.choice != nullptr)
            settings.*field.choice = juce::jlimit (0, (int) field.maxChoice, (int) *value);
        else
            settings.adaptiveCeilingDb = readClamped (*value, defaults.adaptiveCeilingDb, -18.0, -3.0);
    }

    return settings;
}

//==============================================================================
void repairParameterValues (juce::ValueTree& tree)
{
    for (auto child : tree)
    {
        if (! child.hasType (paramType))
            continue;

        const auto* definition = findParameterDefinition (child[idKey].toString());
        const auto* value = child.getPropertyPointer (valueKey);

        if (definition == nullptr || value == nullptr)
            continue;

        const auto number = (double) *value;

        // Out-of-range values are pulled into the range here rather than by the parameter, so
        // that a huge number is never narrowed to float on the way.
        if (! std::isfinite (number))
            child.setProperty (valueKey, definition->defaultValue, nullptr);
        else if (number < definition->start || number > definition->end)
            child.setProperty (valueKey, juce::jlimit ((double) definition->start, (double) definition->end, number), nullptr);
    }
}

void setParameterValueInTree (juce::ValueTree& tree, const juce::String& parameterId, float value)
{
    for (auto child : tree)
        if (child.hasType (paramType) && child[idKey].toString() == parameterId)
            child.setProperty (valueKey, value, nullptr);
}

juce::ValueTree stateTreeFromXml (const juce::XmlElement& xml)
{
    if (! xml.getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    auto tree = juce::ValueTree::fromXml (xml);

    if (hasRepeatedAttributes (tree))
        return {};

    // The root may be spelled in another case; the parameter state keeps its own type.
    if (tree.isValid() && tree.getType() != stateType)
    {
        juce::ValueTree renamed (stateType);
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        tree = renamed;
    }

    repairParameterValues (tree);
    return tree;
}

juce::ValueTree stateTreeFromText (const juce::String& text)
{
    // The XML reader and the trees built from it recurse once per nesting level, so a document
    // nested deeply enough overflows the stack of whichever thread restores it. No element can
    // start without a '<', which bounds the nesting; a real state holds about forty.
    constexpr int maxMarkupOpenings = 1024;
    int openings = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && ++openings > maxMarkupOpenings)
            return {};

    if (auto xml = juce::parseXML (text))
        return stateTreeFromXml (*xml);

    return {};
}

juce::ValueTree stateTreeFromUtf8 (const char* data, size_t sizeInBytes)
{
    if (data == nullptr)
        return {};

    // The text ends at its first zero byte, as a C string would.
    const auto* end = static_cast<const char*> (std::memchr (data, 0, sizeInBytes));
    auto size = end != nullptr ? (size_t) (end - data) : sizeInBytes;

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
    {
        data += 3;
        size -= 3;
    }

    // The framework's string and XML reader step over malformed UTF-8 by its lead byte alone and
    // can run past the end of the text, so such text is refused before they see it.
    if (size > (size_t) std::numeric_limits<int>::max() || ! juce::CharPointer_UTF8::isValidString (data, (int) size))
        return {};

    return stateTreeFromText (juce::String::fromUTF8 (data, (int) size));
}

juce::ValueTree parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + headerSize;
    return stateTreeFromUtf8 (text, (size_t) juce::jmin (length, sizeInBytes - headerSize));
}
} // namespace Tulmara
