// Reading a generated 10,000-object place document from memory, against a memcpy of its bytes.
// Run: build/bench/bench/bench_place_doc_bench
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "tools/placetool/PlaceLayout.h"
#include "tools/placetool/PlaceStandIns.h"

namespace {

// Heap allocations of the whole program, counted so that each benchmark can report its own.
std::atomic<uint64_t> g_allocations{0};

constexpr int OBJECT_COUNT = 10000;

const PlaceTool::CBytes& LargeLayout()
{
    static const PlaceTool::CBytes bytes = PlaceTool::WritePlaceLayout(PlaceTool::MakeLargeSample(OBJECT_COUNT));
    return bytes;
}

void BM_ReadPlaceDocument(benchmark::State& state)
{
    const PlaceTool::CBytes& bytes = LargeLayout();
    uint64_t allocations = 0;
    for (auto _ : state) {
        PlaceSDK::CPlaceFileFactory factory;
        SprSDK::CSprSpriteLib sprites;
        PlaceTool::CStandInEmitterLibrary emitters;
        PlaceSDK::CPlaceDoc document(&factory, &sprites, &emitters);
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        document.Serialize(archive);
        document.FinishLoading();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(document.GetLayers().data());
        state.PauseTiming();
        document.Clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["allocs_per_object"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations()) / OBJECT_COUNT;
}
BENCHMARK(BM_ReadPlaceDocument)->Unit(benchmark::kMillisecond);

void BM_MemcpyPlaceBytes(benchmark::State& state)
{
    const PlaceTool::CBytes& bytes = LargeLayout();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyPlaceBytes)->Unit(benchmark::kMillisecond);

} // namespace

[[gnu::noinline]] void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size != 0 ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}

// Not inlined: the compiler would otherwise pair the counting new with free at each call site.
[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t /*size*/) noexcept
{
    std::free(block);
}
