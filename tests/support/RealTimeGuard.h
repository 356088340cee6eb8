#pragma once

/** Counts heap traffic and mutex locks made on the calling thread inside a Scope, by interposing
    every allocation entry point of the C library (malloc, calloc, realloc, reallocarray, free,
    posix_memalign, aligned_alloc, memalign, valloc, pvalloc), every form of operator new and
    operator delete (plain, array, nothrow, sized and aligned), and pthread_mutex_lock.
    JUCE's HeapBlock, std::mutex and juce::CriticalSection all end up there, and so does any
    library the engine calls. Only in programs built without a sanitizer, which bring allocators
    of their own. */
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
    int allocations = 0; // calls that allocate, resize or release heap memory (a null release aside)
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
