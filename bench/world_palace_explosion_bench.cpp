// One frame of the palace's explosion on the demo data set's level map: the explosion updated
// and drawn as the level does it (the map's "PalaceExplosion" sub-scene animated at its time, its
// layer's particle objects advanced and the layer drawn), with 20 stained-glass pieces lying,
// each updated and drawn. Against the floor: the same layer's particles advanced and the layer
// drawn directly, and the pieces' sprite pushed into one batch at the same places. Allocations
// are counted per frame.
//
// The explosion's time is put back to the same point of its scene at each frame, so that the
// frame stays the same for the whole run.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_palace_explosion_bench
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SprFile.h"
#include "game/world/buildings/KXPalace.h"
#include "game/world/buildings/VitrazhOnMap.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"

namespace {

constexpr const char* kLevelMap = "place/LevelMap.place";
constexpr int kPieces = 20;
constexpr float kStep = 1.0f / 60.0f;
// Half-way through the explosion's scene.
constexpr float kSceneTime = 2.0f;

struct SExplosion {
    SExplosion()
        : world({"spr/objects.spr"}, {kLevelMap}, {"particles/water_circles.pfx", "particles/game_effects.pfx"},
                OstrelBench::CDemoWorld::EScenes::Generated)
    {
        if (!world.Ready()) {
            return;
        }
        // The pieces stay for the whole run.
        CDef::Get(KXDef::VITRAZH_PIECE_DISAPPEAR_TIME).floatValue = 1.0e9f;
        OstrelBench::CLoadedLevel* level = world.level.get();
        map = world.data->GetPlaceFileManager()->GetPlaceFile(kLevelMap);
        level->SetLevelMap(map);
        level->SetObjectSprites(world.data->GetSprFile("spr/objects.spr"));
        level->SetRunning(true);
        level->SetCameraPosition(1850.0f - 512.0f, 1360.0f - 400.0f);
        explosion = new KXObjects::CKXPalaceExplosion();
        explosion->Init(level, nullptr, PALACE_EXPLOSION);
        explosion->Start();
        if (!explosion->CanPlay()) {
            return;
        }
        layer = map->FindLayer(KXObjects::CKXPalaceExplosion::kSceneName);
        level->SetEventFlag(ELevelEvent::PALACE_EXPLOSION, 1);
        // The first update starts it, the second shows it.
        explosion->Update(kStep, 0.0f);
        explosion->Update(kStep, kStep);
        for (int index = 0; index < kPieces; ++index) {
            Ostrel::ref_ptr<KXObjects::CVitrazhPiece> piece(new KXObjects::CVitrazhPiece());
            piece->Init(level, nullptr, 7001 + index);
            piece->Start();
            piece->SetPosition(1500.0f + static_cast<float>(index % 5) * 110.0f,
                               1300.0f + static_cast<float>(index / 5) * 90.0f);
            pieces.push_back(piece);
        }
    }
    ~SExplosion()
    {
        for (const auto& piece : pieces) {
            piece->Shutdown();
        }
        if (explosion != nullptr) {
            explosion->Shutdown();
        }
        if (world.level != nullptr) {
            world.level->SetLevelMap(nullptr);
        }
    }
    SExplosion(const SExplosion&) = delete;
    SExplosion& operator=(const SExplosion&) = delete;

    bool Ready() const
    {
        return world.Ready() && explosion != nullptr && explosion->IsActive() && layer != nullptr &&
               pieces.size() == kPieces && pieces.front()->GetSprite() != nullptr;
    }

    OstrelBench::CDemoWorld world;
    Ostrel::Graphics::PlaceFile::CPlaceFile* map = nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = nullptr;
    Ostrel::ref_ptr<KXObjects::CKXPalaceExplosion> explosion;
    std::vector<Ostrel::ref_ptr<KXObjects::CVitrazhPiece>> pieces;
    float time = 0.0f;
};

void Report(benchmark::State& state, long long allocations)
{
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_PalaceExplosionFrame(benchmark::State& state)
{
    SExplosion scene;
    if (!scene.Ready()) {
        state.SkipWithError(scene.world.error.empty() ? "the explosion does not play" : scene.world.error.c_str());
        return;
    }
    const auto frame = [&scene] {
        scene.time += kStep;
        scene.explosion->SetExplosionTime(kSceneTime);
        scene.explosion->Update(kStep, scene.time);
        scene.explosion->Draw();
        for (const auto& piece : scene.pieces) {
            piece->Update(kStep, scene.time);
            piece->Draw();
        }
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations);
    if (!scene.explosion->IsActive()) {
        state.SkipWithError("the explosion ended during the run");
    }
}
BENCHMARK(BM_PalaceExplosionFrame)->Unit(benchmark::kMicrosecond);

// The floor: the layer's particles advanced and the layer drawn at the camera's offset, and the
// pieces' sprite pushed into one batch and flushed once a frame.
void BM_PalaceExplosionFloor(benchmark::State& state)
{
    SExplosion scene;
    if (!scene.Ready()) {
        state.SkipWithError(scene.world.error.empty() ? "the explosion does not play" : scene.world.error.c_str());
        return;
    }
    Ostrel::Graphics::CSprite* sprite = scene.pieces.front()->GetSprite();
    Ostrel::Graphics::CGraphics& graphics = scene.world.app.graphics;
    const float dx = -static_cast<float>(scene.world.level->GetCameraX());
    const float dy = static_cast<float>(CKXLevel::kTopBarHeight - scene.world.level->GetCameraY());
    const auto frame = [&] {
        scene.layer->UpdateParticles(false, kStep);
        scene.layer->Draw(dx, dy, 1.0f);
        Ostrel::Graphics::CSpriteBatch batch(graphics, false);
        for (const auto& piece : scene.pieces) {
            const Ostrel::Geometry::CVector2 where = piece->GetPosition();
            Ostrel::Graphics::CSpriteDrawItem& item = batch.ReserveItem();
            item = sprite->GetDefaultItem();
            item.sprite = sprite;
            item.x = where.x + dx;
            item.y = where.y + dy;
            item.centred = 1;
            item.flags |= Ostrel::Graphics::SpriteBlendAlpha;
            batch.CommitItem();
        }
        batch.Flush(false);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations);
}
BENCHMARK(BM_PalaceExplosionFloor)->Unit(benchmark::kMicrosecond);

} // namespace
