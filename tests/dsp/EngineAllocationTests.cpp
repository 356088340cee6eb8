/*
 * Checks that RealTimeGuard counts every heap entry point and every mutex lock made inside a
 * Scope, then uses it to show that the spectral transforms and the engine's process call neither
 * allocate nor lock. The heapCalls table drives the first test: for each entry, before runs
 * outside the scope, inside makes the one call that is counted, and after releases what is left,
 * again outside. The later tests set up everything before opening a scope and then check that the
 * counts stay at zero. Every test is skipped when RealTimeGuard::isAvailable is false.
 */
#include "EngineTestSignals.h"
#include "dsp/FftTransform.h"
#include "support/RealTimeGuard.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <mutex>
#include <new>

using namespace EngineTestSignals;

namespace
{
// Pointers escape through here, so that no allocation below can be optimised away.
void* volatile sink = nullptr;

/** One heap entry point called once inside a scope: `before` runs first, outside the scope (to
    make the block that a release function releases), `inside` makes the one call under test, and
    `after` releases what is left, outside the scope again. */
struct HeapCall
{
    // Printed with a failing count to show which entry point failed.
    const char* name;
    // Returns a block that the call under test releases or resizes, or null for entries that only
    // allocate.
    void* (*before)();
    // Receives what before returned and returns whatever still has to be released afterwards.
    void* (*inside) (void*);
    // Runs outside the scope, so the release it does is never counted.
    void (*after) (void*);
};

// The before step for entries whose call under test allocates for itself.
void* nothing() { return nullptr; }
// A real malloc block, so that realloc, reallocarray and free work on an actual allocation.
void* plainBlock() { return std::malloc (48); }
void freeBlock (void* p) { std::free (p); }
// Storing through the volatile sink makes each result observable, so the call cannot be removed.
void* keep (void* p) { sink = p; return p; }

constexpr std::align_val_t align64 { 64 };

// A release counts as one allocation event, just like an allocation: free and every delete form
// must score 1. Release entries return keep(nullptr), so their after step frees nothing. realloc
// and reallocarray return the new block, which after frees; calloc asks for 6 x 8 = 48 bytes, and
// aligned_alloc asks for a size that is a multiple of its alignment.
const HeapCall heapCalls[] = {
    { "malloc", nothing, [] (void*) { return keep (std::malloc (48)); }, freeBlock },
    { "calloc", nothing, [] (void*) { return keep (std::calloc (6, 8)); }, freeBlock },
    { "realloc", plainBlock, [] (void* p) { return keep (std::realloc (p, 4096)); }, freeBlock },
    { "reallocarray", plainBlock, [] (void* p) { return keep (reallocarray (p, 512, 8)); }, freeBlock },
    { "free", plainBlock, [] (void* p) { std::free (p); return keep (nullptr); }, freeBlock },
    { "posix_memalign", nothing, [] (void*) { void* p = nullptr; return keep (posix_memalign (&p, 64, 48) == 0 ? p : nullptr); }, freeBlock },
    { "aligned_alloc", nothing, [] (void*) { return keep (std::aligned_alloc (64, 64)); }, freeBlock },
    { "memalign", nothing, [] (void*) { return keep (memalign (64, 48)); }, freeBlock },
    { "valloc", nothing, [] (void*) { return keep (valloc (48)); }, freeBlock },
    { "pvalloc", nothing, [] (void*) { return keep (pvalloc (48)); }, freeBlock },

    { "new", nothing, [] (void*) { return keep (::operator new (48)); }, [] (void* p) { ::operator delete (p); } },
    { "new[]", nothing, [] (void*) { return keep (::operator new[] (48)); }, [] (void* p) { ::operator delete[] (p); } },
    { "new nothrow", nothing, [] (void*) { return keep (::operator new (48, std::nothrow)); }, [] (void* p) { ::operator delete (p); } },
    { "new[] nothrow", nothing, [] (void*) { return keep (::operator new[] (48, std::nothrow)); }, [] (void* p) { ::operator delete[] (p); } },
    { "new aligned", nothing, [] (void*) { return keep (::operator new (48, align64)); }, [] (void* p) { ::operator delete (p, align64); } },
    { "new[] aligned", nothing, [] (void*) { return keep (::operator new[] (48, align64)); }, [] (void* p) { ::operator delete[] (p, align64); } },
    { "new aligned nothrow", nothing, [] (void*) { return keep (::operator new (48, align64, std::nothrow)); }, [] (void* p) { ::operator delete (p, align64); } },
    { "new[] aligned nothrow", nothing, [] (void*) { return keep (::operator new[] (48, align64, std::nothrow)); }, [] (void* p) { ::operator delete[] (p, align64); } },

    { "delete", [] { return ::operator new (48); }, [] (void* p) { ::operator delete (p); return keep (nullptr); }, freeBlock },
    { "delete[]", [] { return ::operator new[] (48); }, [] (void* p) { ::operator delete[] (p); return keep (nullptr); }, freeBlock },
    { "delete nothrow", [] { return ::operator new (48); }, [] (void* p) { ::operator delete (p, std::nothrow); return keep (nullptr); }, freeBlock },
    { "delete[] nothrow", [] { return ::operator new[] (48); }, [] (void* p) { ::operator delete[] (p, std::nothrow); return keep (nullptr); }, freeBlock },
    { "delete sized", [] { return ::operator new (48); }, [] (void* p) { ::operator delete (p, 48); return keep (nullptr); }, freeBlock },
    { "delete[] sized", [] { return ::operator new[] (48); }, [] (void* p) { ::operator delete[] (p, 48); return keep (nullptr); }, freeBlock },
    { "delete aligned", [] { return ::operator new (48, align64); }, [] (void* p) { ::operator delete (p, align64); return keep (nullptr); }, freeBlock },
    { "delete[] aligned", [] { return ::operator new[] (48, align64); }, [] (void* p) { ::operator delete[] (p, align64); return keep (nullptr); }, freeBlock },
    { "delete aligned nothrow", [] { return ::operator new (48, align64); }, [] (void* p) { ::operator delete (p, align64, std::nothrow); return keep (nullptr); }, freeBlock },
    { "delete[] aligned nothrow", [] { return ::operator new[] (48, align64); }, [] (void* p) { ::operator delete[] (p, align64, std::nothrow); return keep (nullptr); }, freeBlock },
    { "delete sized aligned", [] { return ::operator new (48, align64); }, [] (void* p) { ::operator delete (p, 48, align64); return keep (nullptr); }, freeBlock },
    { "delete[] sized aligned", [] { return ::operator new[] (48, align64); }, [] (void* p) { ::operator delete[] (p, 48, align64); return keep (nullptr); }, freeBlock },
};
} // namespace

// Counts are read while the scope is still open. The before and after steps fall outside it, so
// each entry should show exactly one event.
TEST (RealTimeGuard, SeesEveryHeapEntryPointAndMutexLock)
{
    if (! RealTimeGuard::isAvailable)
        GTEST_SKIP() << "allocation counting is off under sanitizers";

    for (const auto& call : heapCalls)
    {
        auto* block = call.before();
        void* left = nullptr;
        RealTimeGuard::Counts counts;

        {
            RealTimeGuard::Scope scope;
            left = call.inside (block);
            // Read before the scope closes, so the count covers only the call under test.
            counts = scope.counts();
        }

        call.after (left);
        EXPECT_EQ (counts.allocations, 1) << call.name;
    }

    {
        RealTimeGuard::Scope scope;
        std::free (nullptr); // releasing nothing never reaches the allocator
        ::operator delete (nullptr);
        EXPECT_EQ (scope.counts().allocations, 0);
    }

    {
        RealTimeGuard::Scope scope;
        // Building the mutex is not counted; only the lock taken by lock_guard is, and that lock
        // is still held when the count is checked.
        std::mutex mutex;
        const std::lock_guard<std::mutex> lock (mutex);
        EXPECT_EQ (scope.counts().locks, 1);
    }
}

/** Both transforms, FFTW's (when built) and JUCE's, run a forward and an inverse transform inside
    the guard after prepare. */
template <typename Transform>
class SpectralTransformRealTime : public ::testing::Test
{
};

#if TULMARA_USE_FFTW
using TransformTypes = ::testing::Types<FftwSpectralTransform, JuceSpectralTransform>;
#else
using TransformTypes = ::testing::Types<JuceSpectralTransform>;
#endif
// The FFTW transform is tested only when TULMARA_USE_FFTW is set; the JUCE one always is.
TYPED_TEST_SUITE (SpectralTransformRealTime, TransformTypes);

TYPED_TEST (SpectralTransformRealTime, TransformsAllocateAndLockNothing)
{
    if (! RealTimeGuard::isAvailable)
        GTEST_SKIP() << "allocation counting is off under sanitizers";

    // The allocation and prepare happen before the scope opens, so setup costs are not counted.
    auto transform = std::make_unique<TypeParam>();
    transform->prepare();
    // One transform length of test signal, made outside the scope.
    const auto in = tonesInNoise (TypeParam::size, { 1000.0 }, 0.3f, 0.1f, 5);

    RealTimeGuard::Scope scope;

    // Four rounds show that repeated use also stays free of allocations and locks, not just the
    // first call.
    for (int round = 0; round < 4; ++round)
    {
        // Writes straight into the transform's own time buffer, so no copy is allocated.
        std::copy (in.left.begin(), in.left.end(), transform->timeData());
        transform->forward();
        transform->inverse();
    }

    EXPECT_EQ (scope.counts().allocations, 0);
    EXPECT_EQ (scope.counts().locks, 0);
}

TEST (EngineRealTime, ProcessAllocatesAndLocksNothingOnAnyPath)
{
    if (! RealTimeGuard::isAvailable)
        GTEST_SKIP() << "allocation counting is off under sanitizers";

    auto engine = makeEngine();
    const auto in = tonesInNoise (20000, { 3000.0, 800.0 }, 0.3f, 0.1f, 80);

    // Six parameter sets, each taking a different path: the defaults, mid/side balance with full
    // depth, a bell cut, the same bell soloed, bypass, and delta listening with a low cut.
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

    // Both buffers are allocated and cleared before the scope opens; stereo and mono cover both
    // channel layouts.
    juce::AudioBuffer<float> stereo (2, 4096), mono (1, 4096);
    stereo.clear();
    mono.clear();

    RealTimeGuard::Scope scope;

    for (const auto& p : settings)
    {
        for (auto* buffer : { &stereo, &mono })
        {
            // The buffer is refilled before each call because process overwrites it.
            for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
                std::copy_n (in.left.begin(), 4096, buffer->getWritePointer (ch));

            // Twelve calls in all, six settings on two layouts, and all of them are inside the one
            // scope.
            engine->process (*buffer, p);
        }
    }

    EXPECT_EQ (scope.counts().allocations, 0);
    EXPECT_EQ (scope.counts().locks, 0);
}
