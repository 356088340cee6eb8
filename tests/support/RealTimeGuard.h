#pragma once

/** Counts heap allocations and mutex locks made on the calling thread inside a Scope, by
    interposing the C allocator and pthread_mutex_lock (operator new, JUCE's HeapBlock, std::mutex
    and juce::CriticalSection all end up there). Only in programs built without a sanitizer, which
    bring allocators of their own. */
namespace RealTimeGuard
{
constexpr bool isAvailable =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    false;
#else
    true;
#endif

struct Counts
{
    int allocations = 0;
    int locks = 0;
};

/** Counts what the current thread does between construction and counts(). */
class Scope
{
public:
    Scope();
    ~Scope();
    Counts counts() const;

private:
    Counts start;
};
} // namespace RealTimeGuard
