// Reading a stored scene of 10,000 scene objects (each with a linear float controller) from
// memory, against the floor: a raw walk of the same bytes as chunk headers and fields through the
// archive. Reports objects per second and heap allocations per object.

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "fuzz/scene_entry.h"
#include "bench/CountingAllocator.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Scene;

constexpr int OBJECTS = 10000;
// Each scene object carries one controller: two animatables per object.
constexpr int ANIMATABLES = 2 * OBJECTS;

const std::vector<uint8_t>& StoredScene()
{
    static const std::vector<uint8_t> bytes = [] {
        OstrelFuzz::EnsureSceneTypes();
        const ref_ptr<CScene> scene(new CScene());
        const ref_ptr<CSubScene> subScene(new CSubScene());
        scene->AddSubScene(subScene.get());
        for (int i = 0; i < OBJECTS; ++i) {
            const ref_ptr<CSceneObject> object(new CSceneObject());
            const ref_ptr<CLinearFloatCtrl> fade(new CLinearFloatCtrl());
            fade->SetValueAtTime(0.0, Reflection::MakeValue(0.0f), 0);
            fade->SetValueAtTime(1.0, Reflection::MakeValue(static_cast<float>(i)), 0);
            object->SetParamControllerAt(fade.get(), object->FindParamByPropertyName("FloatValue"));
            subScene->AddChild(object.get());
        }
        CMemoryFile file;
        CArchive archive(file, true);
        scene->Serialize(archive);
        scene->ReleaseSubAnims();
        return std::vector<uint8_t>(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    }();
    return bytes;
}

void Report(benchmark::State& state, long long before)
{
    state.SetItemsProcessed(state.iterations() * ANIMATABLES);
    state.counters["allocs/animatable"] = static_cast<double>(OstrelBench::AllocationCount() - before)
        / static_cast<double>(state.iterations() * ANIMATABLES);
}

void BM_ReadScene(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = StoredScene();
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        const ref_ptr<CScene> scene(new CScene());
        CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        CArchive archive(file, false);
        scene->Serialize(archive);
        benchmark::DoNotOptimize(scene->GetNumSubScenes());
        state.PauseTiming();
        scene->ReleaseSubAnims();
        state.ResumeTiming();
    }
    Report(state, before);
}

// The floor: every 4-byte field of the same bytes read through the archive.
void BM_RawArchiveRead(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = StoredScene();
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        CArchive archive(file, false);
        int32_t sum = 0;
        while (archive.GetBytesLeft() >= 4) {
            int32_t value = 0;
            archive.Read(&value, 4);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, before);
}

BENCHMARK(BM_ReadScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawArchiveRead)->Unit(benchmark::kMillisecond);

} // namespace
