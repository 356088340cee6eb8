#include "EngineTestSignals.h"
#include "support/RealTimeGuard.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace EngineTestSignals;

TEST (EngineRealTime, ProcessAllocatesAndLocksNothingOnAnyPath)
{
    if (! RealTimeGuard::isAvailable)
        GTEST_SKIP() << "allocation counting is off under sanitizers";

    auto engine = makeEngine();
    const auto in = tonesInNoise (20000, { 3000.0, 800.0 }, 0.3f, 0.1f, 80);

    std::vector<DspParameters> settings (6);
    settings[1].msBalance = 0.6f;
    settings[1].depth = 2.0f;
    settings[1].sharpness = 0.0f;
    settings[1].curveSmooth = 1.0f;
    settings[2].nodes[4] = makeNode (EqNodeType::bell, 3000.0f, -12.0f, 2.0f);
    settings[3].nodes[4] = settings[2].nodes[4];
    settings[3].nodes[4].solo = true;
    settings[4].bypass = true;
    settings[5].deltaListen = true;
    settings[5].nodes[0] = makeNode (EqNodeType::lowCut, 300.0f, 0.0f, 1.0f);

    juce::AudioBuffer<float> stereo (2, 4096), mono (1, 4096);
    stereo.clear();
    mono.clear();

    // The check itself must be able to fail.
    {
        RealTimeGuard::Scope probeScope;
        std::vector<float> probe (16);
        std::mutex mutex;
        const std::lock_guard<std::mutex> lock (mutex);
        ASSERT_GT (probeScope.counts().allocations, 0);
        ASSERT_GT (probeScope.counts().locks, 0);
    }

    RealTimeGuard::Scope scope;

    for (const auto& p : settings)
    {
        for (auto* buffer : { &stereo, &mono })
        {
            for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
                std::copy_n (in.left.begin(), 4096, buffer->getWritePointer (ch));

            engine->process (*buffer, p);
        }
    }

    EXPECT_EQ (scope.counts().allocations, 0);
    EXPECT_EQ (scope.counts().locks, 0);
}
