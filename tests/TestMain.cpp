#include "diagnostics/CrashHandler.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    // GoogleTest and the sanitizers keep their own fatal-signal handling in test programs.
    Tulmara::setCrashHandlerInstallEnabled (false);

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
