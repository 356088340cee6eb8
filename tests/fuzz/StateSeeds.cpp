// Writes the seed corpora: for the state fuzzer, real states saved by the processor in several
// shapes (defaults, every factory program, edited nodes and settings, a restored state); for the
// preset fuzzer, real preset files; and for both, documents of the kinds that must be refused or
// repaired (document type and entity declarations, foreign children carrying parameter IDs); and
// for the settings fuzzer, settings files written by JUCE and by the program, and files that
// passed an earlier reader and crashed, froze or lost the settings afterwards.
// Usage: tulmara_state_seeds <state seed folder> <preset seed folder> [<settings seed folder>]

#include "processor/StateFormat.h"
#include "processor/TulmaraAudioProcessor.h"
#include "diagnostics/CrashHandler.h"
#include "standalone/SettingsFile.h"

#include <cstdio>

// Writes each seed file into the folders named by the arguments, relative to the working
// directory, and counts every file written. It returns 2 on a wrong argument count, 1 when a
// folder cannot be made or nothing was written, and 0 otherwise.
int main (int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf (stderr, "usage: %s <state seed folder> <preset seed folder> [<settings seed folder>]\n", argv[0]);
        return 2;
    }

    Tulmara::setCrashHandlerInstallEnabled (false);
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const juce::File presetFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    if (! folder.createDirectory() || ! presetFolder.createDirectory())
        return 1;

    int written = 0;

    // Each document goes out twice: as a state block for the state fuzzer and as text for the
    // preset fuzzer. Both files count only when both writes succeed.
    const auto writeText = [&] (const juce::String& text, const juce::String& name)
    {
        // The same document as a host's state block and as a preset file.
        juce::MemoryOutputStream block;
        // The block starts with an identifier integer and the byte count of the UTF-8 text. The
        // reader further down skips these 8 bytes.
        block.writeInt ((int) 0x21324356);
        block.writeInt ((int) text.getNumBytesAsUTF8());
        block.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // A trailing zero byte ends the block. This is why the reader further down drops the last
        // byte as well as the first 8.
        block.writeByte (0);

        // If the state file is written but the preset file fails, neither is counted.
        if (folder.getChildFile (name + ".state").replaceWithData (block.getData(), block.getDataSize())
            && presetFolder.getChildFile (name + ".tulmpreset").replaceWithText (text, false, false, "\r\n"))
            written += 2;
    };

    // Unlike writeText, this counts the state file and the preset file on their own. The preset is
    // the parameter tree with a presetName property and the EQ nodes added to it.
    const auto save = [&] (TulmaraAudioProcessor& processor, const juce::String& name)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);

        if (folder.getChildFile (name + ".state").replaceWithData (block.getData(), block.getSize()))
            ++written;

        auto preset = processor.apvts.copyState();
        preset.setProperty ("presetName", name, nullptr);
        Tulmara::writeEqNodes (preset, processor.eqNodes);

        if (preset.createXml()->writeTo (presetFolder.getChildFile (name + ".tulmpreset")))
            ++written;
    };

    {
        TulmaraAudioProcessor processor;
        save (processor, "default");

        // Every factory program is applied in turn to the same processor. Each state is saved as
        // program0, program1 and so on, so nothing carries over from the default save.
        for (int program = 0; program < processor.getNumPrograms(); ++program)
        {
            processor.setCurrentProgram (program);
            save (processor, "program" + juce::String (program));
        }
    }

    {
        TulmaraAudioProcessor processor;
        // Settings that differ from the defaults: host bypass on, a theme, a glow colour and no
        // active preset.
        processor.setParameterValue ("hostBypass", 1.0f);
        processor.uiThemeIndex = 9;
        processor.uiGlowArgb = (int) 0x80FF0010;
        processor.activePresetIdx = -1;

        // The nodes follow a pattern in i. For i = 0 the node is active and bypassed, type 0, 40
        // Hz, gain −6 and q 0.4. For i = 1 it is inactive and not bypassed, type 1, 1540 Hz, gain
        // −5 and q 1.0.
        for (int i = 0; i < numEqNodes; ++i)
        {
            EqNode node;
            node.active = i % 2 == 0;
            node.bypassed = i % 3 == 0;
            node.type = (EqNodeType) (i % 3);
            node.freq = 40.0f + 1500.0f * (float) i;
            node.gain = (float) i - 6.0f;
            node.q = 0.4f + 0.6f * (float) i;
            processor.setEqNode (i, node, true);
        }

        Tulmara::Settings settings;
        settings.adaptiveCeilingDb = -9.5f;
        settings.fontIndex = 57;
        settings.auditionBlend = 2;
        settings.depthOverdrive = 1;
        processor.applySettings (settings);
        save (processor, "edited");

        // A state restored from itself carries its saved children in the parameter tree too.
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        save (processor, "restored");
    }

    {
        // Documents that must be refused or repaired, around a real saved state.
        TulmaraAudioProcessor processor;
        processor.setParameterValue ("depth", 0.5f);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        // This assumes the saved block has the layout writeText builds. It takes the text between
        // the 8-byte header and the final zero byte.
        const auto state = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
        // Splitting before the root element lets a DOCTYPE go between whatever comes first and the
        // element itself, which is where a document type declaration must stand.
        const auto bodyStart = state.indexOf ("<TulmaraState");
        const auto header = state.substring (0, bodyStart);
        const auto body = state.substring (bodyStart);
        const auto withChild = [&] (const juce::String& child) { return state.replace ("</TulmaraState>", child + "</TulmaraState>"); };

        // The replace only takes effect if the saved state holds uiThemeIndex="0" exactly.
        // Otherwise the self-referencing entity is declared but never used.
        writeText (header + "<!DOCTYPE TulmaraState [<!ENTITY a \"x&a;\">]>" + body.replace ("uiThemeIndex=\"0\"", "uiThemeIndex=\"&a;\""), "doctype-recursive");
        // Each use of l1 expands to four copies of l0. It is placed as text just before the root's
        // closing tag.
        writeText (header + "<!DOCTYPE TulmaraState [<!ENTITY l0 \"ha\"><!ENTITY l1 \"&l0;&l0;&l0;&l0;\">]>" + body.replace ("</TulmaraState>", "&l1;</TulmaraState>"), "doctype-expanding");
        writeText (header + "<!DOCTYPE TulmaraState SYSTEM \"/etc/hostname\">" + body, "doctype-external");
        // Here the entity expands to a PARAM element whose value is nan, so markup arrives through
        // an entity instead of directly.
        writeText (header + "<!DOCTYPE TulmaraState [<!ENTITY p \"<PARAM id='depth' value='nan'/>\">]>" + body.replace ("</TulmaraState>", "&p;</TulmaraState>"), "doctype-markup");
        writeText (withChild ("<param id=\"depth\" value=\"nan\"/>"), "foreign-param-nan");
        writeText (withChild ("<param id=\"hostBypass\" value=\"1\"/>"), "foreign-host-bypass");
        // This combines an unknown element with a parameter ID and an infinite value, and a PARAM
        // whose exponent overflows any float.
        writeText (withChild ("<Other id=\"mix\" value=\"-inf\"/><PARAM id=\"attackMs\" value=\"1e99999999999\"/>"), "foreign-other");
        // The same ID appears twice: once with a value outside the int range and once with no
        // value at all.
        writeText (withChild ("<PARAM id=\"releaseMs\" value=\"-2147483648\"/><PARAM id=\"releaseMs\"/>"), "duplicate-param");
        writeText (withChild ("<Extra base64:value=\"12.AAAA\" note=\"&#x41;&amp;&#233;\"/>"), "binary-and-references");
        // The leading space in " q=" keeps the replace from matching attribute names that merely
        // end in q.
        writeText (state.replace ("freq=", "frq=").replace (" q=", " qq="), "nodes-missing-attributes");
    }

    if (argc == 4)
    {
        const juce::File settingsFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);

        if (! settingsFolder.createDirectory())
            return 1;

        TulmaraAudioProcessor processor;
        processor.setParameterValue ("depth", 1.25f);
        juce::MemoryBlock block;
        processor.getStateInformation (block);

        juce::StringPairArray typical;
        typical.set ("filterState", block.toBase64Encoding());
        typical.set ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"HDA Intel PCH; ALC (hw:0,0)\" "
                                   "audioDeviceRate=\"48000.0\"><MIDIINPUT name=\"Keys &amp; Pads\"/></DEVICESETUP>");
        typical.set ("shouldMuteInput", "1");
        typical.set ("windowX", "120");
        typical.set ("windowY", "80");
        typical.set ("lastStateFile", juce::String (juce::CharPointer_UTF8 ("/home/user/Musik/\xc3\xa9t\xc3\xa9.state")));

        {
            juce::PropertiesFile::Options options;
            // A negative delay stops the properties file from saving itself on each change. It is
            // written only by the explicit save below.
            options.millisecondsBeforeSaving = -1;
            juce::PropertiesFile juceFile (settingsFolder.getChildFile ("juce-written.settings"), options);
            for (int i = 0; i < typical.size(); ++i)
                juceFile.setValue (typical.getAllKeys()[i], typical.getAllValues()[i]);

            written += juceFile.save() ? 1 : 0;
        }

        {
            Tulmara::Standalone::SettingsFile ours (settingsFolder.getChildFile ("program-written.settings"));
            // The file is loaded with no state check before the values are set, the same order the
            // settings fuzzer uses.
            ours.load (nullptr, juce::Time::getCurrentTime());
            for (int i = 0; i < typical.size(); ++i)
                ours.setValue (typical.getAllKeys()[i], typical.getAllValues()[i]);

            written += ours.save() ? 1 : 0;
        }

        const auto repeated = [] (const juce::String& text, int times) { return juce::String::repeatedString (text, times); };
        const auto writeSettings = [&] (const juce::String& values, const juce::String& name)
        {
            // Every hand-made file wraps the given values in a PROPERTIES root element.
            if (settingsFolder.getChildFile (name + ".settings").replaceWithText ("<PROPERTIES>" + values + "</PROPERTIES>"))
                ++written;
        };
        const auto inValue = [] (const juce::String& markup) { return "<VALUE name=\"audioSetup\">" + markup + "</VALUE>"; };

        // Built in a stream: appending to a string copies it each time.
        juce::MemoryOutputStream attributes;

        for (int i = 0; i < 20000; ++i)
            attributes << " a" << i << "=\"\"";

        writeSettings ("<VALUE name=\"k\"><a>t<b><c/></b></a></VALUE>", "element-after-text");
        writeSettings ("<VALUE name=\"k\" val=\"base64&#58;x\"/>" + inValue ("<DEVICESETUP audioOutputDeviceName=\"base64&#58;x\"/>"), "base64-reference");
        writeSettings ("<VALUE name=\"k\" val=\"first\"/><VALUE name=\"k\" val=\"last\"/>", "key-twice");
        // Each of the 500 repeats opens 60 elements, and the closing marks sit inside a comment.
        // That leaves 30000 open elements that are never closed.
        writeSettings (inValue (repeated (repeated ("<a>", 60) + "<!--" + repeated ("</", 60) + "-->", 500)), "hidden-nesting");
        // The 100 closing marks inside the comment are ignored, and the 100 real closing tags
        // after it balance the openings.
        writeSettings (inValue (repeated ("<a>", 100) + "<!--" + repeated ("</", 100) + "-->" + repeated ("</a>", 100)), "hidden-100-levels");
        // The depth is PROPERTIES, then VALUE, then 58 nested a elements, which makes 60 levels.
        // Each of the 10000 b elements therefore sits at level 61.
        writeSettings (inValue (repeated ("<a>", 58) + repeated ("<b/>", 10000) + repeated ("</a>", 58)), "depth-61-elements");
        writeSettings (inValue ("<b" + attributes.toString() + "/>"), "attributes-20000");
        // This puts 180000 character references in a single attribute value.
        writeSettings ("<VALUE name=\"k\" val=\"" + repeated ("&amp;", 180000) + "\"/>", "references-180000");
    }

    std::printf ("%d seeds written to %s and %s\n", written, folder.getFullPathName().toRawUTF8(), presetFolder.getFullPathName().toRawUTF8());
    // The run fails when no seed at all could be written, even if some folders were made.
    return written > 0 ? 0 : 1;
}
