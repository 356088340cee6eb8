#include "TulmaraAudioProcessor.h"

// The plug-in and standalone wrappers create the processor through this function.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TulmaraAudioProcessor();
}
