#include "UserPresets.h"

#include "StateFormat.h"
#include "platform/FileReading.h"
#include "platform/FileWriting.h"

namespace Tulmara
{
namespace
{
    bool hasPresetExtension (const juce::File& file)
    {
        return file.getFileName().endsWithIgnoreCase (userPresetExtension)
            && file.getFileName().length() > juce::String (userPresetExtension).length();
    }

    /** Case-insensitive file-name order; names equal but for case fall back to an exact compare
        so the order is the same on every run. */
    bool comesBefore (const juce::File& a, const juce::File& b)
    {
        const auto byName = a.getFileName().compareIgnoreCase (b.getFileName());
        return byName != 0 ? byName < 0 : a.getFileName().compare (b.getFileName()) < 0;
    }

    /** The size of the state as the processor writes it, on one line (a tree holds no text). The
        writer writes every character outside plain ASCII as a reference, so a state can be larger
        than the file it came from. */
    size_t writtenStateBytes (const juce::XmlElement& state)
    {
        return (size_t) state.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).getNumBytesAsUTF8();
    }

    juce::Array<juce::File> findPresetFiles (const juce::File& folder)
    {
        juce::Array<juce::File> files;

        // Only what could be loaded: a FIFO, device or link to one, an unreadable or oversized
        // file is left out.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (hasPresetExtension (file) && Platform::isReadableRegularFile (file, maxUserPresetBytes))
                files.add (file);

        std::sort (files.begin(), files.end(), comesBefore);
        return files;
    }
} // namespace

juce::File getUserPresetFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                            .getChildFile ("ViridireDozor")
                            .getChildFile ("Tulmara")
                            .getChildFile ("UserPresets");

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

juce::String sanitisePresetName (const juce::String& name)
{
    auto result = name.trim().retainCharacters (presetNameCharacters).trim();

    if (result.length() > maxPresetNameLength)
        result = result.substring (0, maxPresetNameLength).trimEnd();

    return result;
}

std::vector<UserPresetEntry> listUserPresets (const juce::File& folder)
{
    std::vector<UserPresetEntry> entries;

    for (const auto& file : findPresetFiles (folder))
        entries.push_back ({ file.getFileNameWithoutExtension().toUpperCase(), file });

    return entries;
}

juce::File findUserPresetFile (const juce::File& folder, const juce::String& name)
{
    if (name.isEmpty())
        return {};

    const auto wanted = name + userPresetExtension;

    for (const auto& file : findPresetFiles (folder))
        if (file.getFileName().equalsIgnoreCase (wanted))
            return file;

    return {};
}

bool writeUserPresetFile (const juce::ValueTree& state, const juce::File& file)
{
    const auto xml = state.createXml();

    if (xml == nullptr)
        return false;

    // A preset the reader would refuse is not written: reported as not saved, not lost later.
    const auto text = xml->toString();

    if ((size_t) text.getNumBytesAsUTF8() > maxUserPresetBytes || writtenStateBytes (*xml) > maxUserPresetStateBytes)
        return false;

    return Platform::replaceFileWithText (file, text);
}

juce::ValueTree readUserPresetFile (const juce::File& file)
{
    const auto contents = Platform::readUserFile (file, maxUserPresetBytes);

    if (contents.outcome != Platform::ReadOutcome::read)
        return {};

    auto state = stateTreeFromUtf8 (static_cast<const char*> (contents.data.getData()), contents.data.getSize());

    if (const auto xml = state.createXml(); xml != nullptr && writtenStateBytes (*xml) > maxUserPresetStateBytes)
        return {};

    return state;
}
} // namespace Tulmara
