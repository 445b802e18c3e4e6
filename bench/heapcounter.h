#pragma once
// Counts the heap allocations of this process: every call of the global operator new,
// and every malloc, calloc and realloc (which Qt's containers use directly).
// Linking heapcounter.cpp into an executable replaces those functions for the whole process.
#include <cstdint>

namespace heapcounter {

std::uint64_t operatorNewCalls();
std::uint64_t mallocCalls(); // includes the mallocs behind operator new

} // namespace heapcounter
