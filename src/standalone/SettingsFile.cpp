#include "SettingsFile.h"

#include "platform/FileReading.h"
#include "platform/FileWriting.h"

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace Tulmara::Standalone
{
using namespace Tulmara::Platform;

namespace
{
    constexpr const char* fileTag = "PROPERTIES";
    constexpr const char* valueTag = "VALUE";
    constexpr const char* nameAttribute = "name";
    constexpr const char* valueAttribute = "val";

    /** The properties of a settings document, or false when the bytes are not one. A value held
        as an XML element comes back as that element's one-line text, as JUCE's reader gives it. */
    bool parseSettings (const juce::MemoryBlock& data, juce::StringPairArray& properties)
    {
        const auto* bytes = static_cast<const char*> (data.getData());
        const auto size = data.getSize();

        if (size == 0 || std::memchr (bytes, 0, size) != nullptr || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
            return false;

        const auto text = juce::String::fromUTF8 (bytes, (int) size);

        // The file never holds a document type; its entities are what could make a small file
        // expand without bound.
        if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
            return false;

        const auto document = juce::parseXMLIfTagMatches (text, fileTag);

        if (document == nullptr)
            return false;

        for (auto* e : document->getChildWithTagNameIterator (valueTag))
        {
            const auto name = e->getStringAttribute (nameAttribute);

            if (name.isNotEmpty())
                properties.set (name, e->getFirstChildElement() != nullptr
                                          ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                          : e->getStringAttribute (valueAttribute));
        }

        return true;
    }

    bool existsOrIsLink (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
    }

    /** Renames the file (or the link, or whatever stands there) to a free name beside it. */
    juce::File moveAside (const juce::File& file, juce::Time now)
    {
        const auto base = file.getFileName() + ".unreadable-" + now.formatted ("%Y%m%d-%H%M%S");

        for (int n = 1; n < 100; ++n)
        {
            const auto aside = file.getSiblingFile (n == 1 ? base : base + "-" + juce::String (n));

            if (existsOrIsLink (aside))
                continue;

            return std::rename (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0 ? aside : juce::File();
        }

        return {};
    }

    /** What JUCE's own properties file left when it was killed while saving:
        "<name>_temp<hex digits><extension>", always a regular file. */
    void removeJuceTemporaryFiles (const juce::File& file)
    {
        const auto prefix = file.getFileNameWithoutExtension() + "_temp";
        const auto extension = file.getFileExtension();

        for (const auto& candidate : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, prefix + "*", juce::File::FollowSymlinks::no))
        {
            const auto name = candidate.getFileName();
            const auto digits = name.substring (prefix.length(), name.length() - extension.length());
            struct stat info {};

            if (name.endsWith (extension) && digits.isNotEmpty() && digits.length() <= 12 && digits.containsOnly ("0123456789abcdef")
                && ::lstat (candidate.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode))
                candidate.deleteFile();
        }
    }
} // namespace

SettingsFile::SettingsFile (const juce::File& f, Clock c)
    : file (f), clock (std::move (c))
{
}

SettingsFile::LoadResult SettingsFile::load (const std::function<bool (const juce::PropertySet&)>& isUsable, juce::Time now)
{
    const juce::ScopedLock sl (getLock());

    removeJuceTemporaryFiles (file);
    removeLeftoverTemporaryFiles (file);

    const auto contents = readUserFile (file, maxBytes);

    // A link to a file not made yet counts as no file: the first save makes its target.
    if (contents.outcome == ReadOutcome::missing)
        return {};

    juce::PropertySet candidate;

    if (contents.outcome == ReadOutcome::read
        && parseSettings (contents.data, candidate.getAllProperties())
        && (isUsable == nullptr || isUsable (candidate)))
    {
        getAllProperties() = candidate.getAllProperties();
        saved = getAllProperties();
        clearPendingChanges();
        return { LoadOutcome::loaded, {} };
    }

    getAllProperties().clear();
    saved.clear();
    clearPendingChanges();

    if (const auto aside = moveAside (file, now); aside != juce::File())
        return { LoadOutcome::keptAside, aside };

    mayWrite = false;
    return { LoadOutcome::leftInPlace, {} };
}

bool SettingsFile::hasUnsavedChanges()
{
    const juce::ScopedLock sl (getLock());
    return getAllProperties() != saved;
}

void SettingsFile::markAsSaved()
{
    const juce::ScopedLock sl (getLock());
    saved = getAllProperties();
    clearPendingChanges();
}

void SettingsFile::forgetUnsavedChanges()
{
    const juce::ScopedLock sl (getLock());
    getAllProperties() = saved;
    clearPendingChanges();
}

bool SettingsFile::isSaveDue()
{
    const juce::ScopedLock sl (getLock());

    // Changes taken back leave nothing to write, and start no wait.
    if (! hasUnsavedChanges())
    {
        clearPendingChanges();
        return false;
    }

    // Unsigned differences stay right when the counter wraps round.
    const auto now = clock();
    return ! changesPending || now - lastChangeMs >= quietTimeMs || now - firstUnsavedChangeMs >= longestWaitMs;
}

void SettingsFile::clearPendingChanges()
{
    changesPending = false;
}

juce::String SettingsFile::createText()
{
    const juce::ScopedLock sl (getLock());
    return createText (getAllProperties());
}

juce::String SettingsFile::createText (const juce::StringPairArray& held)
{
    juce::XmlElement document (fileTag);

    for (int i = 0; i < held.size(); ++i)
    {
        auto* e = document.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, held.getAllKeys()[i]);

        // A value that is XML text is kept as an element, as JUCE's own writer keeps it.
        if (auto element = juce::parseXML (held.getAllValues()[i]))
            e->addChildElement (element.release());
        else
            e->setAttribute (valueAttribute, held.getAllValues()[i]);
    }

    return document.toString();
}

bool SettingsFile::save (const FileWritingCalls& calls)
{
    const juce::ScopedLock sl (getLock());

    if (! mayWrite)
        return false;

    const auto text = createText (withChangesOnFile());

    if ((size_t) text.getNumBytesAsUTF8() > maxBytes
        || ! file.getParentDirectory().createDirectory()
        || ! replaceFileWithText (file, text, calls))
        return false;

    saved = getAllProperties();
    clearPendingChanges();
    return true;
}

juce::StringPairArray SettingsFile::withChangesOnFile()
{
    // Another copy of the program may have written the file since it was read: a setting this one
    // did not change since then is taken from the file as it is now, so that a write made for a
    // window's place never puts back an older plug-in state.
    juce::StringPairArray onFile;
    const auto contents = readUserFile (file, maxBytes);

    if (contents.outcome != ReadOutcome::read || ! parseSettings (contents.data, onFile))
        return getAllProperties();

    auto merged = onFile;
    const auto& held = getAllProperties();

    for (const auto& key : held.getAllKeys())
        if (! saved.containsKey (key) || saved[key] != held[key])
            merged.set (key, held[key]);

    for (const auto& key : saved.getAllKeys())
        if (! held.containsKey (key))
            merged.remove (juce::StringRef (key));

    return merged;
}

void SettingsFile::propertyChanged()
{
    lastChangeMs = clock();

    if (! changesPending)
        firstUnsavedChangeMs = lastChangeMs;

    changesPending = true;
}
} // namespace Tulmara::Standalone
