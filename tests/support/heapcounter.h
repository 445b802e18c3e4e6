#pragma once
// Counts heap allocations per thread: every global operator new (all its forms), and every
// malloc, calloc and realloc, which Qt's containers call directly. Linking heapcounter.cpp
// into an executable replaces those functions for the whole process.

namespace heapcounter {

struct Allocations {
    long news = 0;    // operator new calls
    long mallocs = 0; // malloc, calloc and realloc calls, operator new's own included
};

// What the calling thread has allocated so far.
Allocations ofThisThread();

// Whether the counting works in this executable, so that a count of zero means something:
// an operator new of its own and a malloc inside Qt's library are both seen.
bool seesAllocations();

// What the calling thread allocates while running work; other threads do not count.
template <class Work>
Allocations during(Work &&work)
{
    const Allocations before = ofThisThread();
    work();
    const Allocations after = ofThisThread();
    return {after.news - before.news, after.mallocs - before.mallocs};
}

} // namespace heapcounter
