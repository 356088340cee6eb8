// Reads the standalone program's settings file and prints the parameters and UI properties of
// the plug-in state it saved ("filterState") and its user settings ("settings." + name), one
// "name=value" line each.
//
//   tulmara_state_probe <settings file>

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <settings file>\n";
        return 2;
    }

    juce::PropertiesFile::Options options;
    juce::PropertiesFile settings (juce::File (juce::CharPointer_UTF8 (argv[1])), options);

    juce::MemoryBlock data;
    if (! data.fromBase64Encoding (settings.getValue ("filterState")))
    {
        std::cerr << "no saved state\n";
        return 1;
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    if (xml == nullptr)
    {
        std::cerr << "the saved state is not a state block\n";
        return 1;
    }

    for (int i = 0; i < xml->getNumAttributes(); ++i)
        std::cout << xml->getAttributeName (i) << "=" << xml->getAttributeValue (i) << "\n";

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        std::cout << param->getStringAttribute ("id") << "=" << param->getStringAttribute ("value") << "\n";

    if (auto* settings = xml->getChildByName ("UserSettings"))
        for (int i = 0; i < settings->getNumAttributes(); ++i)
            std::cout << "settings." << settings->getAttributeName (i) << "=" << settings->getAttributeValue (i) << "\n";

    return 0;
}
