#include "RealTimeGuard.h"

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <pthread.h>

#include <cstddef>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
}

namespace
{
thread_local int depth = 0;
thread_local RealTimeGuard::Counts counted;

using LockFunction = int (*) (pthread_mutex_t*);
LockFunction realMutexLock = nullptr;

// Resolved before main, so that no lookup happens while counting.
struct ResolveRealLock
{
    ResolveRealLock() { realMutexLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock")); }
} resolveRealLock;

void noteAllocation()
{
    if (depth > 0)
        ++counted.allocations;
}
} // namespace

extern "C" void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

extern "C" int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12; // ENOMEM
}

extern "C" void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (depth > 0)
        ++counted.locks;

    if (realMutexLock == nullptr) // before static initialisation: nothing else runs yet
        realMutexLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    return realMutexLock (mutex);
}

namespace RealTimeGuard
{
Scope::Scope() : start (counted) { ++depth; }
Scope::~Scope() { --depth; }

Counts Scope::counts() const
{
    return { counted.allocations - start.allocations, counted.locks - start.locks };
}
} // namespace RealTimeGuard

#else

namespace RealTimeGuard
{
Scope::Scope() = default;
Scope::~Scope() = default;
Counts Scope::counts() const { return {}; }
} // namespace RealTimeGuard

#endif
