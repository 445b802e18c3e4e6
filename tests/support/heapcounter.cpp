/*
 * Replaces malloc and its relatives and the global operator new and delete for the whole process,
 * counting calls in two counters per thread. The work itself goes on to glibc. A plain operator
 * new passes through the malloc below, so it adds one to both counters. Releasing memory leaves
 * the counters alone, so they only grow, and during() can subtract two readings.
 */
#include "heapcounter.h"

#include <QString>

#include <cstdlib>
#include <new>

// glibc's own allocator, under its exported internal names.
extern "C" {
// The replacements below must forward to these names; calling std::malloc from malloc would
// recurse without end.
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
void __libc_free(void *pointer);
}

namespace {

// Constant-initialised, so reading them is safe from the very first allocation on.
thread_local long t_news = 0;
thread_local long t_mallocs = 0;

void *allocate(std::size_t size)
{
    ++t_news;
    // Zero bytes become one, since malloc(0) may return null, which would pass for exhausted
    // memory here.
    if (void *pointer = std::malloc(size ? size : 1))
        return pointer;
    throw std::bad_alloc();
}

void *allocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++t_news;
    const auto align = std::size_t(alignment);
    // The size is rounded up to a multiple of the alignment: 40 bytes aligned to 32 give (40 + 31)
    // / 32 * 32 = 64.
    if (void *pointer = std::aligned_alloc(align, (size + align - 1) / align * align))
        return pointer;
    throw std::bad_alloc();
}

void *allocateNoThrow(std::size_t size) noexcept
{
    // The nothrow forms report failure as null, so the exception must not leave this function; the
    // failed call is still counted.
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

heapcounter::Allocations heapcounter::ofThisThread()
{
    return {t_news, t_mallocs};
}

bool heapcounter::seesAllocations()
{
    // Volatile, because a compiler may otherwise remove the matching new and delete, and the count
    // would be zero.
    static int *volatile kept;
    const Allocations own = during([] {
        kept = new int(7);
        delete kept;
    });
    QString text;
    const Allocations qt = during([&] { text = QString::number(123456789); });
    // The test's own new must count exactly once in each counter; how often Qt allocates for the
    // string is its own matter, so one or more will do.
    return own.news == 1 && own.mallocs == 1 && qt.mallocs >= 1;
}

extern "C" {
void *malloc(std::size_t size)
{
    ++t_mallocs;
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    ++t_mallocs;
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size)
{
    ++t_mallocs;
    return __libc_realloc(pointer, size);
}

void free(void *pointer)
{
    __libc_free(pointer);
}
}

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocateNoThrow(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocateNoThrow(size); }
void *operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void *operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
// Every form of delete ends in free, which also takes blocks from aligned_alloc, so size and
// alignment are not needed.
void operator delete(void *pointer) noexcept { std::free(pointer); }
void operator delete[](void *pointer) noexcept { std::free(pointer); }
void operator delete(void *pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete[](void *pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete(void *pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void *pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void *pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void *pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }
