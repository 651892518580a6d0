// One frame of 50 chickens and 30 eggs on the demo data set's "spr/animals.spr", the unit shadow and
// the egg of "spr/objects.spr":
// each updated and drawn as the level does it (the chickens look their sprite and the shadow up by
// name on every draw). Against the floor: the same sprites, found once, at the same places and
// frames, pushed into one batch and flushed once a frame. Allocations and sprite look-ups by name
// are counted per frame.
//
// The chickens keep to standing, walking and pecking (their egg timer is put far off), and the
// eggs stay once faded in, so that the frame stays the same for the whole run.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_farm_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SprFile.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"

namespace {

long long g_lookups = 0;

} // namespace

extern "C" Ostrel::Graphics::CSprite* __real__ZN6Ostrel8Graphics7SprFile8CSprFile9GetSpriteEPKcb(
    Ostrel::Graphics::SprFile::CSprFile* file, const char* name, bool required);
extern "C" Ostrel::Graphics::CSprite* __wrap__ZN6Ostrel8Graphics7SprFile8CSprFile9GetSpriteEPKcb(
    Ostrel::Graphics::SprFile::CSprFile* file, const char* name, bool required)
{
    ++g_lookups;
    return __real__ZN6Ostrel8Graphics7SprFile8CSprFile9GetSpriteEPKcb(file, name, required);
}

namespace {

constexpr int kChickens = 50;
constexpr int kEggs = 30;
constexpr float kStep = 1.0f / 60.0f;

struct SFarm {
    SFarm() : world({"spr/animals.spr", "spr/units.spr", "spr/objects.spr"}, {"place/KXPosHelper.place"}, {})
    {
        if (!world.Ready()) {
            return;
        }
        Ostrel::GetRandomGenerator().Seed(109);
        CDef::Get(KXDef::CHICKEN_EGG_APPEAR_INTERVAL).vectorX = 1.0e9f;
        CDef::Get(KXDef::CHICKEN_EGG_APPEAR_INTERVAL).vectorY = 1.0e9f;
        CDef::Get(KXDef::CHICKEN_EGGS_MAX).intValue = kEggs;
        CDef::Get(KXDef::EGG_DISAPPEAR_TIME).floatValue = 0.0f;
        OstrelBench::CLoadedLevel* level = world.level.get();
        level->SetUnitSprites(world.data->GetSprFile("spr/units.spr"));
        level->SetObjectSprites(world.data->GetSprFile("spr/objects.spr"));
        level->SetRunning(true);
        // Open ground with the level's path requests, so that the walks get their paths as on the map.
        level->InitWalkGrid();
        level->GetPathRequests()->CopyGrid(CBitMask2D(CBitMask2D::kGridColumns, CBitMask2D::kGridRows));
        manager = new KXObjects::CKXEggManager();
        manager->Init(level, nullptr, EGGS_MANAGER);
        manager->Start();
        level->AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(manager.get()));
        for (int index = 0; index < kChickens; ++index) {
            Ostrel::ref_ptr<KXObjects::CKXChick> chick(new KXObjects::CKXChick());
            chick->Init(level, nullptr, 7001 + index);
            chick->Start();
            chick->PlaceAt({80.0f + static_cast<float>(index % 10) * 90.0f, 160.0f + static_cast<float>(index / 10) * 110.0f});
            level->AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(chick.get()));
            chickens.push_back(chick);
        }
        for (int index = 0; index < kEggs; ++index) {
            if (Ostrel::ref_ptr<KXObjects::CKXEgg> egg =
                    manager->AddEgg(120 + (index % 10) * 90, 200 + (index / 10) * 150)) {
                eggs.push_back(egg);
            }
        }
        // Past the eggs' fade-in.
        for (int frame = 0; frame < 120; ++frame) {
            Update();
        }
    }
    ~SFarm()
    {
        for (const auto& chick : chickens) {
            chick->Shutdown();
        }
        for (const auto& egg : eggs) {
            egg->Shutdown();
        }
        if (manager != nullptr) {
            manager->Shutdown();
        }
    }
    SFarm(const SFarm&) = delete;
    SFarm& operator=(const SFarm&) = delete;

    bool Ready() const
    {
        return world.Ready() && chickens.size() == kChickens && eggs.size() == kEggs && eggs.front()->GetSprite() != nullptr;
    }

    // The paths found and the telegrams the animals send are delivered once a frame, as the level
    // does. Without the path answers a walk that waited a minute for its path would ask its chicken
    // on every frame after to cancel it, which a chicken does not, and those requests would pile up.
    void Update()
    {
        m_time += kStep;
        world.level->GetPathRequests()->DeliverResults();
        for (const auto& chick : chickens) {
            chick->Update(kStep, m_time);
        }
        for (const auto& egg : eggs) {
            egg->Update(kStep, m_time);
        }
        world.level->GetTelegramDispatcher().Update(m_time, kStep);
    }
    void Draw()
    {
        for (const auto& chick : chickens) {
            chick->Draw();
        }
        for (const auto& egg : eggs) {
            egg->Draw();
        }
    }

    OstrelBench::CDemoWorld world;
    Ostrel::ref_ptr<KXObjects::CKXEggManager> manager;
    std::vector<Ostrel::ref_ptr<KXObjects::CKXChick>> chickens;
    std::vector<Ostrel::ref_ptr<KXObjects::CKXEgg>> eggs;

private:
    float m_time = 0.0f;
};

void Report(benchmark::State& state, long long allocations, long long lookups)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["lookups/frame"] = static_cast<double>(lookups) / frames;
}

void BM_ChickensEggsFrame(benchmark::State& state)
{
    SFarm farm;
    if (!farm.Ready()) {
        state.SkipWithError(farm.world.error.empty() ? "the farm was not made" : farm.world.error.c_str());
        return;
    }
    long long updateAllocations = 0;
    const auto frame = [&farm, &updateAllocations] {
        const long long before = OstrelBench::AllocationCount();
        farm.Update();
        updateAllocations += OstrelBench::AllocationCount() - before;
        farm.Draw();
    };
    frame();
    updateAllocations = 0;
    const long long allocations = OstrelBench::AllocationCount();
    const long long lookups = g_lookups;
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, g_lookups - lookups);
    state.counters["update_allocs/frame"] = static_cast<double>(updateAllocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChickensEggsFrame)->Unit(benchmark::kMicrosecond);

// The floor: each chicken's shadow and body and each egg at a place and frame that change every
// frame as the game's would, the sprites found once, pushed into one batch, flushed once a frame.
void BM_ChickensEggsFloor(benchmark::State& state)
{
    SFarm farm;
    if (!farm.Ready()) {
        state.SkipWithError(farm.world.error.empty() ? "the farm was not made" : farm.world.error.c_str());
        return;
    }
    Ostrel::Graphics::SprFile::CSprFile* animals = farm.world.data->GetSprFile(KXObjects::CKXChick::kSpriteFile);
    Ostrel::Graphics::CSprite* shadow = farm.world.level->GetUnitSprites()->GetSprite("unit_shadow", false);
    Ostrel::Graphics::CSprite* bodies[2] = {animals->GetSprite("chick_walk", true), animals->GetSprite("chickW_walk", true)};
    Ostrel::Graphics::CSprite* egg = farm.eggs.front()->GetSprite();
    Ostrel::Graphics::CGraphics& graphics = farm.world.app.graphics;
    int frameNumber = 0;
    const auto frame = [&] {
        ++frameNumber;
        Ostrel::Graphics::CSpriteBatch batch(graphics, false);
        for (int index = 0; index < kChickens; ++index) {
            const float x = 80.0f + static_cast<float>(index % 10) * 90.0f + static_cast<float>(frameNumber % 7);
            const float y = 160.0f + static_cast<float>(index / 10) * 110.0f + 66.0f;
            if (shadow != nullptr) {
                Ostrel::Graphics::CSpriteDrawItem& item = batch.ReserveItem();
                item = shadow->GetDefaultItem();
                item.sprite = shadow;
                item.x = x - 4.0f;
                item.y = y - 5.0f;
                item.flags |= Ostrel::Graphics::SpriteSnap;
                batch.CommitItem();
            }
            Ostrel::Graphics::CSprite* body = bodies[index & 1];
            Ostrel::Graphics::CSpriteDrawItem& item = batch.ReserveItem();
            item = body->GetDefaultItem();
            item.sprite = body;
            item.animation = (index + frameNumber) % 36;
            item.x = x;
            item.y = y - 15.0f;
            item.flags |= Ostrel::Graphics::SpriteSnap | ((index & 2) != 0 ? Ostrel::Graphics::SpriteMirrorX : 0u);
            batch.CommitItem();
        }
        for (int index = 0; index < kEggs; ++index) {
            Ostrel::Graphics::CSpriteDrawItem& item = batch.ReserveItem();
            item = egg->GetDefaultItem();
            item.sprite = egg;
            item.x = static_cast<float>(120 + (index % 10) * 90);
            item.y = static_cast<float>(200 + (index / 10) * 150 + 66);
            item.centred = 1;
            item.flags |= Ostrel::Graphics::SpriteBlendAlpha;
            batch.CommitItem();
        }
        batch.Flush(false);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long lookups = g_lookups;
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, g_lookups - lookups);
}
BENCHMARK(BM_ChickensEggsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
