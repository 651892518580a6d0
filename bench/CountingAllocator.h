#pragma once

// Counts the program's heap allocations, so that a benchmark can report allocations per item.
// It replaces the global operator new and delete: include it from exactly one source file of a
// benchmark program (each benchmark program is one file).

#include <atomic>
#include <cstdlib>
#include <new>

namespace OstrelBench {

inline std::atomic<long long> g_allocations{0};

// Allocations so far; subtract two readings to count what lies between them.
inline long long AllocationCount() noexcept
{
    return g_allocations.load(std::memory_order_relaxed);
}

} // namespace OstrelBench

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
[[gnu::noinline]] void* operator new(std::size_t size)
{
    OstrelBench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t /*size*/) noexcept
{
    std::free(block);
}

// The no-throw forms too (std::stable_partition's buffer takes them): their blocks come back through
// the plain deletes above, so they must come from the same malloc.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    OstrelBench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept
{
    std::free(block);
}
