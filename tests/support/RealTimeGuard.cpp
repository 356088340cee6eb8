/*
 * Counts heap calls and mutex locks made by a thread while a RealTimeGuard::Scope is alive on it.
 * It does this by replacing the C allocation functions, every form of operator new and delete, and
 * pthread_mutex_lock. Each replacement first bumps thread-local totals when the thread's scope
 * depth is above zero, then hands the call to glibc's own allocator or the next
 * pthread_mutex_lock. A Scope copies the totals when it starts and reports the difference. Under
 * address or thread sanitizers none of this is built, and each Scope reports zero.
 */
#include "RealTimeGuard.h"

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstddef>
#include <new>

// The C library's own allocator, under the names glibc exports for programs that replace it.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void* __libc_valloc (size_t);
void* __libc_pvalloc (size_t);
void __libc_free (void*);
}

namespace
{
// Number of live Scopes on this thread; nested scopes each raise it, so counting stops only when
// the outermost one ends.
thread_local int depth = 0;
// Running totals for this thread, never reset; each Scope subtracts the copy it took at its start.
thread_local RealTimeGuard::Counts counted;

using LockFunction = int (*) (pthread_mutex_t*);
LockFunction realMutexLock = nullptr;

// Resolved before main, so that no lookup happens while counting.
struct ResolveRealLock
{
    // RTLD_NEXT skips this object's own pthread_mutex_lock and finds the library's, so the
    // replacement below never calls itself.
    ResolveRealLock() { realMutexLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock")); }
} resolveRealLock;

void noteHeapCall() noexcept
{
    if (depth > 0)
        ++counted.allocations;
}

void* allocateOrThrow (size_t size)
{
    noteHeapCall();

    // A zero-byte request asks for one byte, so operator new still returns a usable non-null
    // pointer.
    if (auto* p = __libc_malloc (size != 0 ? size : 1))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (size_t size, std::align_val_t alignment)
{
    noteHeapCall();

    if (auto* p = __libc_memalign ((size_t) alignment, size != 0 ? size : 1))
        return p;

    throw std::bad_alloc();
}

void* allocateOrNull (size_t size) noexcept
{
    noteHeapCall();
    return __libc_malloc (size != 0 ? size : 1);
}

void* allocateAlignedOrNull (size_t size, std::align_val_t alignment) noexcept
{
    noteHeapCall();
    return __libc_memalign ((size_t) alignment, size != 0 ? size : 1);
}

void release (void* p) noexcept
{
    if (p == nullptr) // releasing nothing never reaches the allocator
        return;

    noteHeapCall();
    __libc_free (p);
}
} // namespace

//==============================================================================
extern "C" void* malloc (size_t size)
{
    // Unlike operator new, a zero size is passed through unchanged.
    noteHeapCall();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    noteHeapCall();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    noteHeapCall();
    return __libc_realloc (p, size);
}

extern "C" void* reallocarray (void* p, size_t count, size_t size)
{
    noteHeapCall();
    size_t total = 0;

    // For example, a count of 2^63 with a size of 2 wraps to 0; it is refused with ENOMEM rather
    // than shrinking the block. The call has already been counted.
    if (__builtin_mul_overflow (count, size, &total))
    {
        errno = ENOMEM;
        return nullptr;
    }

    return __libc_realloc (p, total);
}

extern "C" void free (void* p)
{
    release (p);
}

extern "C" int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteHeapCall();

    // Accepts only powers of two no smaller than a pointer, so 24 fails (24 & 23 is 16). A
    // rejected call is still counted.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    auto* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}

extern "C" void* aligned_alloc (size_t alignment, size_t size)
{
    noteHeapCall();
    // No alignment check here; the value goes straight to memalign.
    return __libc_memalign (alignment, size);
}

extern "C" void* memalign (size_t alignment, size_t size)
{
    noteHeapCall();
    return __libc_memalign (alignment, size);
}

extern "C" void* valloc (size_t size)
{
    noteHeapCall();
    return __libc_valloc (size);
}

extern "C" void* pvalloc (size_t size)
{
    noteHeapCall();
    return __libc_pvalloc (size);
}

//==============================================================================
void* operator new (size_t size) { return allocateOrThrow (size); }
void* operator new[] (size_t size) { return allocateOrThrow (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new (size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new[] (size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAlignedOrNull (size, a); }
void* operator new[] (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAlignedOrNull (size, a); }

// Every delete form ends in release; the size and alignment arguments are dropped because
// __libc_free needs neither.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, size_t) noexcept { release (p); }
void operator delete[] (void* p, size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { release (p); }

//==============================================================================
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // Counted before the real lock is taken, so a lock that blocks is recorded too.
    if (depth > 0)
        ++counted.locks;

    if (realMutexLock == nullptr) // before static initialisation: nothing else runs yet
        realMutexLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    return realMutexLock (mutex);
}

namespace RealTimeGuard
{
// Totals are copied before depth is raised; copying Counts makes no heap call, so the scope does
// not count itself.
Scope::Scope() : start (counted) { ++depth; }
Scope::~Scope() { --depth; }

Counts Scope::counts() const
{
    // Includes calls made inside nested scopes, since the totals are shared by the whole thread.
    return { counted.allocations - start.allocations, counted.locks - start.locks };
}
} // namespace RealTimeGuard

#else

namespace RealTimeGuard
{
Scope::Scope() = default;
Scope::~Scope() = default;
// Always zero here, so a check that a scope made no calls passes without measuring anything.
Counts Scope::counts() const { return {}; }
} // namespace RealTimeGuard

#endif
