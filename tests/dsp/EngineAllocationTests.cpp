#include "EngineTestSignals.h"

#include <gtest/gtest.h>

// Counts heap allocations made on the current thread while `counting` is set, by interposing the C
// allocator (operator new and JUCE's HeapBlock both end up here). Not with a sanitizer, which brings
// its own allocator.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
#define TULMARA_COUNT_ALLOCATIONS 1

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
}

namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;
} // namespace

extern "C" void* malloc (size_t size)
{
    if (counting)
        ++allocations;

    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    if (counting)
        ++allocations;

    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    if (counting)
        ++allocations;

    return __libc_realloc (p, size);
}
#endif

using namespace EngineTestSignals;

TEST (EngineRealTime, ProcessAllocatesNothingOnAnyPath)
{
#if TULMARA_COUNT_ALLOCATIONS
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
    counting = true;
    std::vector<float> probe (16);
    counting = false;
    ASSERT_GT (allocations, 0);
    allocations = 0;

    for (const auto& p : settings)
    {
        for (auto* buffer : { &stereo, &mono })
        {
            for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
                std::copy_n (in.left.begin(), 4096, buffer->getWritePointer (ch));

            counting = true;
            engine->process (*buffer, p);
            counting = false;
        }
    }

    EXPECT_EQ (allocations, 0);
#else
    GTEST_SKIP() << "allocation counting is off under sanitizers";
#endif
}
