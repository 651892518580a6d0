// The ambient sounds' frame update with 500 records over 20 sounds, against the floor: the same
// volume law for every record, then one pass that keeps the loudest record of each sound. The
// update's loudest-record search walks every record for every record (quadratic); the floor is
// linear. Both run on a level without a resource set, so neither reaches the sound back end: the
// figures are the bookkeeping alone.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"

namespace {

constexpr int kRecords = 500;
constexpr int kSounds = 20;

// Records spread over the map, each sound's records scattered, half of them within hearing.
void AddRecords(CAmbientSoundManager& manager)
{
    for (int index = 0; index < kRecords; ++index) {
        const float x = static_cast<float>((index * 397) % CKXLevel::kMapWidth);
        const float y = static_cast<float>((index * 211) % CKXLevel::kMapHeight);
        CAmbientSound* record = manager.AddSource(1 + index % kSounds, CGameObjectTarget(x, y));
        record->SetRadius(static_cast<float>(400 + (index * 37) % 800));
    }
}

void BM_AmbientUpdate_500RecordsOver20Sounds(benchmark::State& state)
{
    CKXLevel level(nullptr, nullptr);
    level.SetCameraPosition(1000.0f, 700.0f);
    CAmbientSoundManager& manager = level.GetAmbientSounds();
    AddRecords(manager);
    for (auto _ : state) {
        manager.Update();
        benchmark::DoNotOptimize(manager.GetRecords().front()->GetMixLevel());
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AmbientUpdate_500RecordsOver20Sounds);

void BM_AmbientFloor_OnePassKeepingTheLoudestPerSound(benchmark::State& state)
{
    CKXLevel level(nullptr, nullptr);
    level.SetCameraPosition(1000.0f, 700.0f);
    CAmbientSoundManager& manager = level.GetAmbientSounds();
    AddRecords(manager);
    struct SLoudest {
        float level = 0.0f;
        float pan = 0.0f;
    };
    std::vector<SLoudest> loudest(static_cast<size_t>(KXData::SOUND_ID_COUNT));
    for (auto _ : state) {
        const Ostrel::Geometry::CVector2 listener = manager.GetListener();
        for (SLoudest& sound : loudest) {
            sound = {CAmbientSound::kSilentLevel, 0.0f};
        }
        for (const Ostrel::ref_ptr<CAmbientSound>& record : manager.GetRecords()) {
            record->UpdateMix(listener);
            SLoudest& sound = loudest[static_cast<size_t>(record->GetSoundId())];
            if (record->GetMixLevel() > sound.level) {
                sound = {record->GetMixLevel(), record->GetPan()};
            }
        }
        benchmark::DoNotOptimize(loudest.data());
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AmbientFloor_OnePassKeepingTheLoudestPerSound);

} // namespace
