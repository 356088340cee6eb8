#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/** The files behind the user's presets: their folder, their names, and reading and writing one.

    File names are matched without regard to case everywhere, also where the file system tells
    case apart, so that a name shown upper-cased in a list still finds its file and saving a name
    in another case replaces the file rather than adding a second one.
    Message thread; nothing here keeps state between calls.
*/
namespace Tulmara
{
/** One listed preset file: its name as shown (the file name without extension, upper-cased) and
    the file it stands for. */
struct UserPresetEntry
{
    juce::String name;
    juce::File file;
};

/** The user's music folder / ViridireDozor / Tulmara / UserPresets, created with any missing
    parents when absent (a failure to create it is not reported). */
juce::File getUserPresetFolder();

/** The characters a preset name may hold, and how many of them at most. */
inline constexpr const char* presetNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-()";
inline constexpr int maxPresetNameLength = 48;

/** The name trimmed, stripped of every character but letters, digits, space and "_-()", trimmed
    again and cut to 48 characters (then trimmed at the end once more). */
juce::String sanitisePresetName (const juce::String& name);

/** Every preset file in the folder that could be loaded (a readable regular file, or a link to
    one, of at most maxUserPresetBytes), sorted by file name ignoring case. */
std::vector<UserPresetEntry> listUserPresets (const juce::File& folder);

/** The preset file in the folder whose name is `name` plus the extension, ignoring case, or a
    default File when there is none. When several differ only in case, the first in list order. */
juce::File findUserPresetFile (const juce::File& folder, const juce::String& name);

/** Writes the tree as a preset document through the checked writer: a temporary file is written,
    checked and only then moved over the target, so a failed write leaves any previous file as it
    was (and no temporary file that the list could show). A tree that would make a file the reader
    refuses (above maxUserPresetBytes, or a state above maxUserPresetStateBytes) is not written. */
bool writeUserPresetFile (const juce::ValueTree& state, const juce::File& file);

/** The repaired state tree of a preset file; invalid when the file is missing, is not a regular
    file (a FIFO or a device is never opened so that it could block), is larger than
    maxUserPresetBytes, cannot be read, does not parse as XML, has another root tag, or makes a
    state larger than maxUserPresetStateBytes. */
juce::ValueTree readUserPresetFile (const juce::File& file);

inline constexpr const char* userPresetExtension = ".tulmpreset";

/** The largest preset file that is listed or read; a saved preset is a few kilobytes. */
inline constexpr size_t maxUserPresetBytes = 1024 * 1024;

/** The largest state a preset may make, as the processor writes it: the standalone program keeps
    the state in its settings file (at most 1 MB) base64-encoded, a third larger, beside its other
    settings, so a larger one would make every later save of the settings fail. */
inline constexpr size_t maxUserPresetStateBytes = 640 * 1024;
} // namespace Tulmara
