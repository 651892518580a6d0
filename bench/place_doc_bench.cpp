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
#include "engine/sdk/place/GlintLibrary.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "tools/placetool/PlaceLayout.h"
#include "bench/CountingAllocator.h"

namespace {

constexpr int OBJECT_COUNT = 10000;

const PlaceTool::CBytes& LargeLayout()
{
    static const PlaceTool::CBytes bytes = PlaceTool::WritePlaceLayout(PlaceTool::MakeLargeSample(OBJECT_COUNT));
    return bytes;
}

void BM_ReadPlaceDocument(benchmark::State& state)
{
    const PlaceTool::CBytes& bytes = LargeLayout();
    long long allocations = 0;
    for (auto _ : state) {
        PlaceSDK::CPlaceFileFactory factory;
        SprSDK::CSprSpriteLib sprites;
        PlaceSDK::CGlintLibrary emitters;
        PlaceSDK::CPlaceDoc document(&factory, &sprites, &emitters);
        const long long before = OstrelBench::AllocationCount();
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        document.Serialize(archive);
        document.FinishLoading();
        allocations += OstrelBench::AllocationCount() - before;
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

