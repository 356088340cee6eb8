#include "StateFormat.h"

#include "NumberText.h"
#include "ParameterLayout.h"
#include "platform/OutsideXml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

    /** A number read from outside. Text that is not a number reads as 0, as the framework's own
        conversions read it; a number that is not finite becomes the fallback. */
    double readFinite (const juce::var& value, double fallback)
    {
        const auto number = readNumber (value).value_or (0.0);
        return std::isfinite (number) ? number : fallback;
    }

    float readClamped (const juce::var& value, double fallback, double low, double high)
    {
        return (float) juce::jlimit (low, high, readFinite (value, fallback));
    }

    /** An integer field: the number limited to the range, then its fraction dropped (as the
        framework's integer reading drops it). */
    int readInteger (const juce::var& value, int fallback, int low, int high)
    {
        return (int) std::trunc (juce::jlimit ((double) low, (double) high, readFinite (value, fallback)));
    }

    /** A flag: "true" and "yes" in any case, or a number whose integer part is not 0. */
    bool readFlag (const juce::var& value, bool fallback)
    {
        if (value.isString())
        {
            const auto text = value.toString().trim();

            if (text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes"))
                return true;
        }

        const auto number = readFinite (value, fallback ? 1.0 : 0.0);
        return (value.isString() ? std::trunc (number) : number) != 0.0;
    }

    /** A named attribute read by `reader`; an attribute the element does not have reads as the
        fallback. */
    template <typename Reader, typename Fallback, typename... Limits>
    auto readAttribute (const juce::ValueTree& tree, const juce::Identifier& key, Reader reader, Fallback fallback, Limits... limits)
    {
        const auto* value = tree.getPropertyPointer (key);
        return reader (value != nullptr ? *value : juce::var (fallback), fallback, limits...);
    }

    /** Colours go out as unsigned 32-bit values in 64-bit attributes and come back as their low
        32 bits, so both the unsigned and the signed spelling of a colour read the same. */
    juce::int64 colourToAttribute (int argb) { return (juce::int64) (juce::uint32) argb; }

    int colourFromAttribute (const juce::var& value, int fallback)
    {
        if (value.isInt() || value.isInt64())
            return (int) (juce::uint32) (juce::uint64) (juce::int64) value;

        // Limited well inside what a 64-bit integer holds before it is converted to one.
        constexpr double limit = 9.0e18;
        const auto number = std::trunc (juce::jlimit (-limit, limit, readFinite (value, (double) (juce::uint32) fallback)));
        return (int) (juce::uint32) (juce::uint64) (juce::int64) number;
    }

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

    /** Leaves one child per parameter for the parameter state to connect. The framework connects
        every direct child whose "id" names a parameter, whatever its type, one after the other;
        only "PARAM" children are written, repaired and kept by the rest of this file, so any
        other child carrying a parameter ID is dropped, and of several "PARAM" children with one
        ID only the last (the one the framework would end on) stays. */
    void keepOneParameterChildEach (juce::ValueTree& tree)
    {
        std::array<bool, numParameters> seen {};
        const auto& definitions = getParameterDefinitions();
        std::vector<bool> kept ((size_t) tree.getNumChildren(), true);
        bool anyDropped = false;

        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            const auto child = tree.getChild (i);
            const auto* definition = findParameterDefinition (child[idKey].toString());

            if (definition == nullptr)
                continue;

            auto& wasSeen = seen[(size_t) (definition - definitions.data())];

            if (child.hasType (paramType) && ! wasSeen)
            {
                wasSeen = true;
            }
            else
            {
                kept[(size_t) i] = false;
                anyDropped = true;
            }
        }

        if (! anyDropped)
            return;

        // Removing children one at a time moves every later child each time, which costs time
        // quadratic in their number: the kept ones are put back in one pass instead.
        std::vector<juce::ValueTree> children;

        for (int i = 0; i < tree.getNumChildren(); ++i)
            if (kept[(size_t) i])
                children.push_back (tree.getChild (i));

        tree.removeAllChildren (nullptr);

        for (const auto& child : children)
            tree.appendChild (child, nullptr);
    }

    /** An XML element turned into a repaired state tree; invalid when its tag is not
        "TulmaraState" (compared ignoring case) or an element repeats an attribute. */
    juce::ValueTree stateTreeFromXml (const juce::XmlElement& xml)
    {
        if (! xml.getTagName().equalsIgnoreCase (stateType.toString()))
            return {};

        auto tree = juce::ValueTree::fromXml (xml);

        if (! tree.isValid() || hasRepeatedAttributes (tree))
            return {};

        // The root may be spelled in another case; the parameter state keeps its own type.
        if (tree.getType() != stateType)
        {
            juce::ValueTree renamed (stateType);
            renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
            tree = renamed;
        }

        keepOneParameterChildEach (tree);
        repairParameterValues (tree);
        return tree;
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
    // A number that is not finite takes the member's initial value.
    const RootAttributes initial;

    if (const auto* v = tree.getPropertyPointer ("uiThemeIndex"))
        a.themeIndex = readInteger (*v, initial.themeIndex, 0, 15);

    if (const auto* v = tree.getPropertyPointer ("uiGlowArgb"))
        a.glowArgb = colourFromAttribute (*v, initial.glowArgb);

    if (const auto* v = tree.getPropertyPointer ("uiTulmTextArgb"))
        a.tulmTextArgb = colourFromAttribute (*v, initial.tulmTextArgb);

    if (const auto* v = tree.getPropertyPointer ("uiLogoArgb"))
        a.logoArgb = colourFromAttribute (*v, initial.logoArgb);

    if (const auto* v = tree.getPropertyPointer ("uiGlowIntensity"))
        a.glowIntensity = readClamped (*v, initial.glowIntensity, 0.0, 2.0);

    if (const auto* v = tree.getPropertyPointer ("uiLogoStyle"))
        a.logoStyle = readInteger (*v, initial.logoStyle, 0, 1);

    if (const auto* v = tree.getPropertyPointer ("activePresetIdx"))
        a.activePresetIdx = readInteger (*v, initial.activePresetIdx, -1, 6);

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

    // Every attribute that is missing takes the default node's value.
    const EqNode defaults;

    for (const auto& child : saved)
    {
        const auto idx = readAttribute (child, "idx", readInteger, -1, -1, numEqNodes);

        if (idx < 0 || idx >= numEqNodes)
            continue;

        EqNode node;
        node.active = readAttribute (child, "active", readFlag, defaults.active);
        node.bypassed = readAttribute (child, "bypassed", readFlag, defaults.bypassed);
        node.type = (EqNodeType) readAttribute (child, "type", readInteger, (int) defaults.type, 0, 2);
        node.freq = readAttribute (child, "freq", readClamped, (double) defaults.freq, 20.0, 20000.0);
        node.gain = readAttribute (child, "gain", readClamped, (double) defaults.gain, -12.0, 12.0);
        node.q = readAttribute (child, "q", readClamped, (double) defaults.q, 0.3, 8.0);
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
            settings.*field.flag = readFlag (*value, defaults.*field.flag);
        else if (field.choice != nullptr)
            settings.*field.choice = readInteger (*value, defaults.*field.choice, 0, (int) field.maxChoice);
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

        if (definition == nullptr)
            continue;

        // Every value leaves as a finite number inside the range, so that neither the framework's
        // text conversion nor a narrowing to float ever sees outside text. A missing value is the
        // default (as the framework would read it), text that is not a number reads as 0.
        const auto* value = child.getPropertyPointer (valueKey);
        auto number = value != nullptr ? readFinite (*value, definition->defaultValue) : (double) definition->defaultValue;
        number = juce::jlimit ((double) definition->start, (double) definition->end, number);

        // At the parameters' own float precision, as the framework writes them, so that a state
        // saved again is written digit for digit as it came in.
        child.setProperty (valueKey, (double) (float) number, nullptr);
    }
}

void setParameterValueInTree (juce::ValueTree& tree, const juce::String& parameterId, float value)
{
    for (auto child : tree)
        if (child.hasType (paramType) && child[idKey].toString() == parameterId)
            child.setProperty (valueKey, value, nullptr);
}

juce::ValueTree stateTreeFromText (const juce::String& text)
{
    if (auto xml = Platform::parseOutsideXml (text))
        return stateTreeFromXml (*xml);

    return {};
}

juce::ValueTree stateTreeFromUtf8 (const char* data, size_t sizeInBytes)
{
    if (data == nullptr)
        return {};

    // The text ends at its first zero byte, as a C string would.
    const auto* end = static_cast<const char*> (std::memchr (data, 0, sizeInBytes));

    if (auto xml = Platform::parseOutsideXml (data, end != nullptr ? (size_t) (end - data) : sizeInBytes))
        return stateTreeFromXml (*xml);

    return {};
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
