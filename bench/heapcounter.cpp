/*
 * Replaces the process's malloc family and operator new with versions that count a call, then pass
 * it to glibc. operator new goes through this malloc, so one new adds to both counters. Nothing
 * resets them: measure a stretch by the difference of two readings.
 */
#include "heapcounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own allocator, under its exported internal names.
extern "C" {
// The replacements below must call these: calling malloc from malloc would recurse without end.
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *p, std::size_t size);
void __libc_free(void *p);
}

namespace {
std::atomic<std::uint64_t> g_operatorNew{0};
std::atomic<std::uint64_t> g_malloc{0};

void *allocate(std::size_t size)
{
    g_operatorNew.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhausted memory here; operator new must
    // return a non-null pointer even for size 0.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

std::uint64_t heapcounter::operatorNewCalls()
{
    return g_operatorNew.load(std::memory_order_relaxed);
}

std::uint64_t heapcounter::mallocCalls()
{
    return g_malloc.load(std::memory_order_relaxed);
}

extern "C" {
void *malloc(std::size_t size)
{
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *p, std::size_t size)
{
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

void free(void *p)
{
    __libc_free(p);
}
}

// The array and nothrow forms of the standard library call these two.
void *operator new(std::size_t size)
{
    return allocate(size);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
