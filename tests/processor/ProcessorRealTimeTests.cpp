/*
 * Runs processBlock and processBlockBypassed under RealTimeGuard::Scope, which counts heap
 * allocations and locks, and expects both counts to be zero. Each message-thread edit is applied
 * once. Six blocks of fresh random audio then go through both calls, so each change to a
 * parameter, an EQ node or bypass reaches the audio path before the counts are read.
 */
#include "processor/TulmaraAudioProcessor.h"
#include "support/RealTimeGuard.h"

#include <gtest/gtest.h>

namespace
{
TEST (ProcessorRealTime, ProcessBlockAllocatesAndLocksNothing)
{
    // The guard reports itself unavailable in some builds, and the test is skipped there rather
    // than failed.
    if (! RealTimeGuard::isAvailable)
        GTEST_SKIP() << "allocation counting is off under sanitizers";

    TulmaraAudioProcessor processor;
    // Starts from program 2 instead of the fresh default.
    processor.setCurrentProgram (2);
    processor.prepareToPlay (48000.0, 1024);

    juce::AudioBuffer<float> buffer (2, 1024);
    juce::MidiBuffer midi;
    // A fixed seed keeps the random input the same on every run.
    juce::Random random (7);

    // Between blocks the message thread changes parameters, nodes and settings, as a user would.
    const std::function<void()> edits[] = {
        [] {},
        [&] { processor.setParameterValue ("depth", 2.0f); },
        [&] { processor.setEqNode (6, { true, false, true, EqNodeType::bell, 2500.0f, -12.0f, 2.0f }, true); },
        [&] { processor.setParameterValue ("msBalance", 0.7f); },
        [&] { processor.setParameterValue ("deltaListen", 1.0f); },
        [&] { processor.setParameterValue ("bypass", 1.0f); },
        [&] { processor.setParameterValue ("hostBypass", 1.0f); },
    };

    for (const auto& edit : edits)
    {
        edit();

        for (int block = 0; block < 6; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

            // The scope covers only the two process calls; refilling the buffer above stays
            // outside the count.
            RealTimeGuard::Scope scope;
            processor.processBlock (buffer, midi);
            processor.processBlockBypassed (buffer, midi);
            // Counts are checked per block, so a failure points at the edit just made.
            EXPECT_EQ (scope.counts().allocations, 0);
            EXPECT_EQ (scope.counts().locks, 0);
        }
    }
}
} // namespace
