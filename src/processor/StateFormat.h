#pragma once

#include "Settings.h"
#include "../dsp/EqNode.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

/** The saved form of the processor's state: the root attributes, the node table and the user
    settings inside the "TulmaraState" tree, and the checks every tree from outside goes through.

    Every number read from a tree is read as text by the project's own parser; one that is not
    finite takes the field's default before it is clamped, so nothing read here can carry a NaN
    or an infinity into the processor, and a missing attribute takes the field's default too.
    Message thread (or the host's state calls); no function keeps any state of its own.
*/
namespace Tulmara
{
using NodeTable = std::array<EqNode, numEqNodes>;

/** The processor's own root attributes, in the order they are written. */
struct RootAttributes
{
    int themeIndex = 0;
    int glowArgb = (int) 0xFFFFA024;
    int tulmTextArgb = (int) 0xFFFF4200;
    int logoArgb = (int) 0xFFFFA024;
    float glowIntensity = 1.0f;
    int logoStyle = 0;
    int activePresetIdx = 6;
};

/** Sets the seven root attributes; colours go out as unsigned 32-bit values. */
void writeRootAttributes (juce::ValueTree& tree, const RootAttributes& attributes);

/** Starts from `current` and replaces each field whose attribute the tree holds, clamped. */
RootAttributes readRootAttributes (const juce::ValueTree& tree, RootAttributes current);

/** Replaces the tree's first "EqNodes" child by a freshly built one holding the twelve nodes
    (solo flags are never saved). Does nothing to an invalid tree. */
void writeEqNodes (juce::ValueTree& tree, const NodeTable& nodes);

/** Reads the tree's "EqNodes" child into `nodes` (defaults first, then each valid "Node", clamped,
    solo cleared). Returns false, leaving `nodes` untouched, when there is no such child. Does not
    publish the table. */
bool readEqNodes (const juce::ValueTree& tree, NodeTable& nodes);

/** Replaces the tree's first "UserSettings" child by one holding every field of `settings`. */
void writeUserSettings (juce::ValueTree& tree, const Settings& settings);

/** The record a "UserSettings" child describes: defaults, overridden by each key present, clamped. */
Settings readUserSettings (const juce::ValueTree& userSettings);

/** Gives every "PARAM" child of a known parameter a finite number inside the parameter's range as
    its value: a value that is not finite (or missing) becomes the parameter's default, one that
    is not a number 0, and either limit holds. */
void repairParameterValues (juce::ValueTree& tree);

/** Sets the "value" of the tree's "PARAM" child for `parameterId`, when it has one. */
void setParameterValueInTree (juce::ValueTree& tree, const juce::String& parameterId, float value);

/** The tree inside a state block as getStateInformation writes it (magic 0x21324356, the text's
    length, the UTF-8 text, a zero byte), repaired; an invalid tree when the block is malformed,
    too short, or its text is refused by stateTreeFromText. A length beyond the block reads what
    the block holds. */
juce::ValueTree parseStateBlock (const void* data, int sizeInBytes);

/** XML text turned into a repaired state tree; invalid when Platform::parseOutsideXml refuses
    the text (anything the XML reader would expand, follow, decode or loop on, or nesting deeper
    than any saved state) or it does not parse, has another root tag, or repeats an attribute. Of
    the children that name a parameter only one "PARAM" each is kept. The one way in for every
    state and preset from outside. */
juce::ValueTree stateTreeFromText (const juce::String& text);

/** UTF-8 bytes (up to the first zero byte, after an optional byte-order mark) turned into a
    repaired state tree; invalid when they are not well-formed UTF-8 or stateTreeFromText would
    refuse the text. */
juce::ValueTree stateTreeFromUtf8 (const char* data, size_t sizeInBytes);
} // namespace Tulmara
