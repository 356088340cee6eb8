#include "SettingsFile.h"

#include "platform/FileReading.h"
#include "platform/FileWriting.h"
#include "platform/OutsideXml.h"
#include "platform/ReadingMarker.h"
#include "processor/StateFormat.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <unordered_map>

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

    std::atomic<juce::uint64> keyOperations { 0 };

    void countKeyOperation() { keyOperations.fetch_add (1, std::memory_order_relaxed); }

    /** Key equality that counts its work. */
    struct CountedEqual
    {
        bool operator() (const juce::String& a, const juce::String& b) const
        {
            countKeyOperation();
            return a == b;
        }
    };

    /** Settings in their order, each key once, with the place of each key: StringPairArray looks
        through every key to find one, which makes a file of many settings take seconds. */
    struct OrderedSettings
    {
        juce::StringArray keys, values;
        std::unordered_map<juce::String, int, std::hash<juce::String>, CountedEqual> index;

        void set (const juce::String& key, const juce::String& value)
        {
            countKeyOperation();

            if (const auto [at, added] = index.try_emplace (key, keys.size()); added)
            {
                keys.add (key);
                values.add (value);
            }
            else
            {
                values.set (at->second, value);
            }
        }

        /** The value of the key, or nullptr when there is none. */
        const juce::String* find (const juce::String& key) const
        {
            countKeyOperation();
            const auto at = index.find (key);
            return at != index.end() ? &values.getReference (at->second) : nullptr;
        }
    };

    OrderedSettings inOrder (const juce::StringPairArray& pairs)
    {
        OrderedSettings settings;

        for (int i = 0; i < pairs.size(); ++i)
            settings.set (pairs.getAllKeys()[i], pairs.getAllValues()[i]);

        return settings;
    }

    /** Makes `pairs` hold the settings, in their order. The two lists a StringPairArray is made of
        are the ones its getters return, and they are filled directly: adding each pair with
        set() would look through every key before it, in time quadratic in their number. */
    void assignInOrder (juce::StringPairArray& pairs, const OrderedSettings& settings)
    {
        const_cast<juce::StringArray&> (pairs.getAllKeys()) = settings.keys;
        const_cast<juce::StringArray&> (pairs.getAllValues()) = settings.values;
    }

    /** Whether JUCE's XML reader would look further into the text than its first character.
        JUCE's standalone window reads the value it keeps as XML with that reader itself, without
        the outside reader's checks, so a value kept as text that starts as markup must be XML
        the outside reader takes: the settings reader refuses a document with any other, and the
        writer leaves such a value out. */
    bool startsAsMarkup (const juce::String& value) { return value.trimStart().startsWithChar ('<'); }

    /** A value's element sits two levels down in the file, which as a whole is held to the
        outside reader's depth. */
    constexpr int valueDepthLimit = maxXmlDepth - 2;

    /** The properties of a settings document, or false when the bytes are not one (or hold what
        the outside reader refuses). A value held as an element, and a value given as text that
        is markup, comes back as the element's compact text (see toCompactXml), which JUCE's
        reader reads as the same element, and which the writer writes as that element again; of a
        key given twice the last value counts, as in JUCE's properties file. */
    bool parseSettings (const juce::MemoryBlock& data, juce::StringPairArray& properties)
    {
        const auto document = parseOutsideXml (static_cast<const char*> (data.getData()), data.getSize());

        if (document == nullptr || ! document->hasTagName (fileTag))
            return false;

        OrderedSettings settings;

        for (auto* e : document->getChildWithTagNameIterator (valueTag))
        {
            const auto name = e->getStringAttribute (nameAttribute);

            if (name.isEmpty())
                continue;

            if (const auto* element = e->getFirstChildElement())
            {
                settings.set (name, toCompactXml (*element));
                continue;
            }

            auto value = e->getStringAttribute (valueAttribute);

            if (startsAsMarkup (value))
            {
                const auto xml = parseOutsideXml (value, valueDepthLimit);

                if (xml == nullptr)
                    return false;

                value = toCompactXml (*xml);
            }

            settings.set (name, value);
        }

        assignInOrder (properties, settings);
        return true;
    }

    /** Whether the text may be written: the settings reader takes it back. */
    bool isWritable (const juce::String& text)
    {
        return (size_t) text.getNumBytesAsUTF8() <= SettingsFile::maxBytes && passesOutsideXmlChecks (text);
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

juce::uint64 SettingsFile::getKeyOperationCount() noexcept
{
    return keyOperations.load (std::memory_order_relaxed);
}

SettingsFile::SettingsFile (const juce::File& f, Clock c)
    : file (f), clock (std::move (c))
{
}

SettingsFile::LoadResult SettingsFile::load (const std::function<bool (const juce::PropertySet&)>& isUsable, juce::Time now)
{
    const juce::ScopedLock sl (getLock());

    removeJuceTemporaryFiles (file);
    removeLeftoverTemporaryFiles (file);

    // A file that was being read when a program died is not read again, so that a file that
    // crashes the reader crashes it once: it is set aside as unreadable.
    const ReadingMarker marker (file);
    const auto contents = readUserFile (file, maxBytes);

    // A link to a file not made yet counts as no file: the first save makes its target.
    if (contents.outcome == ReadOutcome::missing)
        return {};

    juce::PropertySet candidate;

    // A file is only taken when the settings read from it can be written back.
    if (! marker.wasLeftBehind()
        && contents.outcome == ReadOutcome::read
        && readSettings (contents.data, candidate.getAllProperties())
        && isWritable (createText (candidate.getAllProperties()))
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
    // JUCE's properties file, written compactly: a value's element on its VALUE's line, so that
    // no indentation makes a file larger than the one it was read from.
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<" << fileTag << ">\n";

    for (int i = 0; i < held.size(); ++i)
    {
        const auto& value = held.getAllValues()[i];
        juce::XmlElement e (valueTag);
        e.setAttribute (nameAttribute, held.getAllKeys()[i]);

        // A value that is XML is kept as an element, as JUCE's own writer keeps it; only what the
        // outside reader takes counts as XML, as the value may have come from outside. Other text
        // that starts as markup is left out (see startsAsMarkup).
        if (! startsAsMarkup (value))
            e.setAttribute (valueAttribute, value);
        else if (auto element = parseOutsideXml (value, valueDepthLimit))
            e.addChildElement (element.release());
        else
            continue;

        out << "  " << toCompactXml (e) << "\n";
    }

    out << "</" << fileTag << ">\n";
    return out.toUTF8();
}

bool SettingsFile::save (int lockWaitMs, const FileWritingCalls& calls)
{
    const juce::ScopedLock sl (getLock());

    if (! mayWrite || ! file.getParentDirectory().createDirectory())
        return false;

    // From the read of the file as it is now to the rename of the new one, no other copy's save
    // comes in between.
    const SaveLock saveLock (file, lockWaitMs, calls);

    if (! saveLock.maySave())
        return false;

    const auto text = createText (withChangesOnFile());

    if (! isWritable (text) || ! replaceFileWithText (file, text, calls))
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
    juce::StringPairArray onFileNow (false);
    const ReadingMarker marker (file);
    const auto contents = readUserFile (file, maxBytes);

    if (marker.wasLeftBehind() || contents.outcome != ReadOutcome::read || ! readSettings (contents.data, onFileNow))
        return getAllProperties();

    const auto onFile = inOrder (onFileNow);
    const auto held = inOrder (getAllProperties());
    const auto wasSaved = inOrder (saved);
    const auto changed = [&] (int i)
    {
        const auto* before = wasSaved.find (held.keys[i]);
        return before == nullptr || *before != held.values[i];
    };

    // The file's settings in their order, less those this copy removed, with this copy's changes;
    // then the settings this copy added.
    OrderedSettings merged;

    for (int i = 0; i < onFile.keys.size(); ++i)
    {
        const auto& key = onFile.keys[i];
        const auto at = held.index.find (key);

        if (at == held.index.end())
        {
            if (wasSaved.find (key) == nullptr)
                merged.set (key, onFile.values[i]);
        }
        else
        {
            merged.set (key, changed (at->second) ? held.values[at->second] : onFile.values[i]);
        }
    }

    for (int i = 0; i < held.keys.size(); ++i)
        if (onFile.find (held.keys[i]) == nullptr && changed (i))
            merged.set (held.keys[i], held.values[i]);

    juce::StringPairArray result (false);
    assignInOrder (result, merged);
    return result;
}

bool SettingsFile::readSettings (const juce::MemoryBlock& data, juce::StringPairArray& properties)
{
    if (onReading != nullptr)
        onReading();

    return parseSettings (data, properties);
}

void SettingsFile::propertyChanged()
{
    lastChangeMs = clock();

    if (! changesPending)
        firstUnsavedChangeMs = lastChangeMs;

    changesPending = true;
}

namespace
{
    juce::String shortPath (const juce::File& f)
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        return f.isAChildOf (home) ? "~/" + f.getRelativePathFrom (home) : f.getFullPathName();
    }
} // namespace

bool holdsUsablePluginState (const juce::PropertySet& properties)
{
    if (! properties.containsKey ("filterState"))
        return true;

    const auto text = properties.getValue ("filterState");
    const auto size = text.upToFirstOccurrenceOf (".", false, false);

    if (size.isEmpty() || size.length() > 8 || ! size.containsOnly ("0123456789") || (size_t) size.getIntValue() > SettingsFile::maxBytes)
        return false;

    juce::MemoryBlock block;
    return block.fromBase64Encoding (text) && parseStateBlock (block.getData(), (int) block.getSize()).isValid();
}

juce::String loadMessage (const SettingsFile::LoadResult& loaded)
{
    if (loaded.outcome == SettingsFile::LoadOutcome::keptAside)
        return "THE SETTINGS COULD NOT BE READ - STARTED FROM DEFAULTS. THE OLD FILE IS KEPT AS " + shortPath (loaded.keptAs);

    if (loaded.outcome == SettingsFile::LoadOutcome::leftInPlace)
        return "THE SETTINGS COULD NOT BE READ - STARTED FROM DEFAULTS. CHANGES ARE NOT SAVED";

    return {};
}

juce::String saveFailedMessage (const juce::File& file)
{
    return "COULD NOT SAVE THE SETTINGS TO " + shortPath (file) + " - TRYING AGAIN";
}
} // namespace Tulmara::Standalone
