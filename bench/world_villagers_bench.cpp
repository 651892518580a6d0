// One frame of 100 villagers on the demo data's unit sprites: each one's update and its paper doll
// drawn into the recording back end, against the same quads pushed straight into the sprite batch
// with one flush (the floor). Sprite look-ups by name and batch flushes are counted by wrapping
// CSprFile::GetSprite and CSpriteBatch::Flush at link time.
//
// The sprites come from the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it
// with `ninja -C build/bench demo_data_set`).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/CountingFlushes.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/VillagerLooks.h"

namespace {

long long g_lookups = 0;

} // namespace

extern "C" Ostrel::Graphics::CSprite* __real__ZN6Ostrel8Graphics7SprFile8CSprFile9GetSpriteEPKcb(
    Ostrel::Graphics::SprFile::CSprFile* file, const char* name, bool mustExist);
extern "C" Ostrel::Graphics::CSprite* __wrap__ZN6Ostrel8Graphics7SprFile8CSprFile9GetSpriteEPKcb(
    Ostrel::Graphics::SprFile::CSprFile* file, const char* name, bool mustExist)
{
    ++g_lookups;
    return __real__ZN6Ostrel8Graphics7SprFile8CSprFile9GetSpriteEPKcb(file, name, mustExist);
}

namespace {

constexpr int kVillagers = 100;
constexpr float kStep = 0.02f;

// The activities a village shows at once, carrying or not.
constexpr int32_t kActivities[] = {EUnitActivity::STAND, EUnitActivity::WALK,        EUnitActivity::WORK_SECOND,
                                   EUnitActivity::WORK_FIRST, EUnitActivity::REST, EUnitActivity::SAND_REST,
                                   EUnitActivity::STAND_STILL};

struct SVillage {
    SVillage()
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        OstrelBench::PrepareRecordingScreen(graphics);
        if (!OstrelBench::MountDemoData()) {
            return;
        }
        sprites = new Ostrel::Graphics::CSprFileLocalManager(graphics);
        file = sprites->LoadSprFileNow("spr/units.spr");
        level.SetHairColors({0xFF203040u, 0xFF405060u});
        level.SetUnitSprites(file);
        level.Load(0);
        for (int index = 0; index < kVillagers; ++index) {
            Ostrel::ref_ptr<CKXUnit> unit(new CKXUnit(&level));
            unit->SetMale(index % 2 == 0);
            unit->Init(&level, nullptr, 5001 + index);
            unit->SetAge(index % 10 == 0 ? 8.0f : 30.0f);
            unit->PlaceAt(
                {100.0f + static_cast<float>(index % 10) * 90.0f, 100.0f + static_cast<float>(index / 10) * 60.0f});
            unit->SetActivity(kActivities[index % std::size(kActivities)]);
            if (index % 3 == 0) {
                unit->SetCarry(ECarryItem::CARRY_APPLE, 1.0f);
            }
            units.push_back(unit);
        }
    }
    ~SVillage()
    {
        for (Ostrel::ref_ptr<CKXUnit>& unit : units) {
            unit->Shutdown();
        }
        level.SetUnitSprites(nullptr);
    }
    SVillage(const SVillage&) = delete;
    SVillage& operator=(const SVillage&) = delete;

    static Ostrel::Geometry::CVector2 Feet(const CKXUnit& unit)
    {
        return {unit.GetPosition().x, unit.GetPosition().y + 66.0f};
    }

    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites;
    Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file;
    CKXLevel level{nullptr, nullptr};
    std::vector<Ostrel::ref_ptr<CKXUnit>> units;
};

void Report(benchmark::State& state, long long lookups, long long flushes)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["lookups/frame"] = static_cast<double>(lookups) / frames;
    state.counters["flushes/frame"] = static_cast<double>(flushes) / frames;
}

void BM_VillagersFrame(benchmark::State& state)
{
    SVillage village;
    if (village.file == nullptr) {
        state.SkipWithError("no demo data set: make it with `ninja -C build/bench demo_data_set`");
        return;
    }
    Ostrel::Graphics::CSpriteBatch batch(village.graphics, false);
    const auto frame = [&village, &batch](float time) {
        for (const Ostrel::ref_ptr<CKXUnit>& unit : village.units) {
            unit->Update(kStep, time);
            unit->PoseRender();
            const Ostrel::Geometry::CVector2 feet = SVillage::Feet(*unit);
            unit->GetRender()->Draw(batch, static_cast<int32_t>(feet.x), static_cast<int32_t>(feet.y));
        }
        batch.Flush(false);
    };
    // One frame before the timing, as the level's first.
    frame(0.0f);
    float time = kStep;
    const long long lookups = g_lookups;
    const long long flushes = OstrelBench::FlushCount();
    for (auto _ : state) {
        frame(time);
        time += kStep;
    }
    Report(state, g_lookups - lookups, OstrelBench::FlushCount() - flushes);
}
BENCHMARK(BM_VillagersFrame)->Unit(benchmark::kMicrosecond);

// The floor: the layers one frame queues, resolved once, pushed straight into the batch.
void BM_VillagersFloor(benchmark::State& state)
{
    SVillage village;
    if (village.file == nullptr) {
        state.SkipWithError("no demo data set: make it with `ninja -C build/bench demo_data_set`");
        return;
    }
    struct SQuad {
        Ostrel::Graphics::CSprite* sprite;
        KXObjects::CKXUnitRender::SLayerDraw layer;
    };
    std::vector<SQuad> quads;
    {
        Ostrel::Graphics::CSpriteBatch batch(village.graphics, false);
        std::vector<KXObjects::CKXUnitRender::SLayerDraw> trace;
        for (const Ostrel::ref_ptr<CKXUnit>& unit : village.units) {
            unit->Update(kStep, 0.0f);
            unit->PoseRender();
            const Ostrel::Geometry::CVector2 feet = SVillage::Feet(*unit);
            unit->GetRender()->SetTrace(&trace);
            unit->GetRender()->Draw(batch, static_cast<int32_t>(feet.x), static_cast<int32_t>(feet.y));
            unit->GetRender()->SetTrace(nullptr);
        }
        batch.Flush(false);
        for (const KXObjects::CKXUnitRender::SLayerDraw& layer : trace) {
            // The shadow comes from the level data's cache, which this level lacks: the villagers'
            // frame draws none either.
            if (layer.sprite == "unit_shadow") {
                continue;
            }
            if (Ostrel::Graphics::CSprite* sprite = village.file->GetSprite(layer.sprite.c_str(), false)) {
                quads.push_back({sprite, layer});
            }
        }
    }
    Ostrel::Graphics::CSpriteBatch batch(village.graphics, false);
    const long long lookups = g_lookups;
    const long long flushes = OstrelBench::FlushCount();
    for (auto _ : state) {
        for (const SQuad& quad : quads) {
            quad.sprite->SetFrameIndex(quad.layer.frame);
            batch.AddSpriteScaled(quad.sprite, Ostrel::Geometry::CVector2{quad.layer.x, quad.layer.y}, quad.layer.scale,
                                  quad.layer.scale, Ostrel::CColor(quad.layer.color), quad.layer.flags);
        }
        batch.Flush(false);
    }
    Report(state, g_lookups - lookups, OstrelBench::FlushCount() - flushes);
    state.counters["quads/frame"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_VillagersFloor)->Unit(benchmark::kMicrosecond);

} // namespace
