// One frame of 100 worms and 50 moles on the demo level's map: the level's first load step gives
// the map's walk grid, its path requests and its position sets ("WormsAppear", "MolePlaces"), and
// the moles play the sub-scenes of "place/mole.place". Each pest is updated and drawn as the level
// does it (each mole evaluating its sub-scene; the mole manager's IsNearMole over the list for
// every mole). Against the floor: the same sprites and sub-scene views, found once, at the same
// places and frames, pushed into one batch and flushed once a frame.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_pests_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SprFile.h"
#include "game/world/farm/KXPests.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/PositionSets.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/LinearVehicle.h"

namespace {

constexpr int kWorms = 100;
constexpr int kMoles = 50;
constexpr float kStep = 1.0f / 60.0f;
constexpr double kFrameMicroseconds = 1.0e6 / 60.0;

// The food storage the worms make for: the demo map's building's door, without the building (the
// bench loads no map objects). The eaten food goes nowhere.
class CBenchStorage final : public KXObjects::IGameObject {
public:
    Ostrel::Geometry::CPoint GetApproachPoint(const IGameObject* /*villager*/) const override { return {1530, 990}; }
    bool HandleTelegram(KXObjects::CTelegram* /*telegram*/) override { return true; }
};

struct SPests {
    SPests()
        : world({"spr/animals.spr", "spr/units.spr", "spr/objects.spr", "spr/game_shop.spr", "spr/product_icons.spr",
                 "spr/game_menus.spr", "spr/game_panels.spr", "spr/terra.spr", "spr/mini_map.spr", "spr/receipts.spr",
                 "spr/int_collect.spr", "spr/interier.spr"},
                {"place/LevelMap.place", "place/KXPosHelper.place", "place/mole.place", "place/mini_map.place"},
                {"particles/game_effects.pfx", "particles/int_collect.pfx", "particles/task_strike.pfx",
                 "particles/mole.pfx", "particles/worm_hit.pfx"})
    {
        if (!world.Ready()) {
            return;
        }
        Ostrel::GetRandomGenerator().Seed(110);
        GetPositionSetRandom().Seed(110);
        OstrelBench::CLoadedLevel* level = world.level.get();
        try {
            level->Load(0);
        } catch (const Ostrel::CException& exception) {
            error = std::string("the level's first load step failed: ") + exception.What();
            return;
        }
        level->SetRunning(true);
        storage = new CBenchStorage();
        storage->Init(level, nullptr, FOOD_STORAGE);
        level->AddObject(storage);
        moles = new KXObjects::CKXMoleManager();
        moles->Init(level, nullptr, MOLE_MANAGER);
        level->AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(moles.get()));
        moles->Start();
        worms = new KXObjects::CKXWormManager();
        worms->Init(level, nullptr, WORM_MANAGER);
        level->AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(worms.get()));
        worms->Start();
        moles->AddMoles(kMoles);
        // A call brings at most 64: two halves.
        worms->WormsAppear(kWorms / 2, 1.0f, 0);
        worms->WormsAppear(kWorms - kWorms / 2, 1.0f, 0);
        for (int frame = 0; frame < 60; ++frame) {
            Update();
        }
    }
    ~SPests()
    {
        if (moles != nullptr) {
            for (const auto& mole : moles->GetMoles()) {
                mole->Shutdown();
            }
            moles->Shutdown();
        }
        if (worms != nullptr) {
            for (const auto& worm : worms->GetWorms()) {
                worm->Shutdown();
            }
            worms->Shutdown();
        }
        if (storage != nullptr) {
            storage->Shutdown();
        }
        if (world.level != nullptr) {
            world.level->Unload();
        }
    }
    SPests(const SPests&) = delete;
    SPests& operator=(const SPests&) = delete;

    bool Ready() const
    {
        return world.Ready() && error.empty() && moles != nullptr && moles->GetMoles().size() == kMoles &&
               worms->GetWorms().size() == kWorms;
    }
    std::string Error() const
    {
        if (!world.error.empty()) {
            return world.error;
        }
        if (!error.empty()) {
            return error;
        }
        return "the pests did not come: " + std::to_string(moles != nullptr ? moles->GetMoles().size() : 0) +
               " moles, " + std::to_string(worms != nullptr ? worms->GetWorms().size() : 0) + " worms";
    }

    // The paths found and the telegrams are delivered once a frame, as the level does.
    void Update()
    {
        m_time += kStep;
        world.level->GetPathRequests()->DeliverResults();
        for (const auto& worm : worms->GetWorms()) {
            worm->Update(kStep, m_time);
        }
        for (const auto& mole : moles->GetMoles()) {
            mole->Update(kStep, m_time);
            near += moles->IsNearMole(mole->GetX(), mole->GetY()) ? 1 : 0;
        }
        moles->Update(kStep, m_time);
        worms->Update(kStep, m_time);
        world.level->GetTelegramDispatcher().Update(m_time, kStep);
    }
    void Draw()
    {
        for (const auto& worm : worms->GetWorms()) {
            worm->Draw();
        }
        for (const auto& mole : moles->GetMoles()) {
            mole->Draw();
        }
    }

    OstrelBench::CDemoWorld world;
    std::string error;
    Ostrel::ref_ptr<KXObjects::IGameObject> storage;
    Ostrel::ref_ptr<KXObjects::CKXMoleManager> moles;
    Ostrel::ref_ptr<KXObjects::CKXWormManager> worms;
    long long near = 0;

private:
    float m_time = 0.0f;
};

void Report(benchmark::State& state, long long allocations)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
}

void BM_PestsFrame(benchmark::State& state)
{
    SPests pests;
    if (!pests.Ready()) {
        state.SkipWithError(pests.Error().c_str());
        return;
    }
    const auto frame = [&pests] {
        pests.Update();
        pests.Draw();
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations);
    int up = 0;
    for (const auto& mole : pests.moles->GetMoles()) {
        up += mole->GetSubScene() >= 0 ? 1 : 0;
    }
    state.counters["moles_shown"] = up;
    int walking = 0;
    for (const auto& worm : pests.worms->GetWorms()) {
        walking += worm->GetVehicle()->path.points.empty() ? 0 : 1;
    }
    state.counters["worms_on_route"] = walking;
}
BENCHMARK(BM_PestsFrame)->Unit(benchmark::kMicrosecond);

// The floor: each worm's shadow and body at its place and frame, each shown mole's sub-scene view
// at its place, found once and pushed into one batch, flushed once a frame.
void BM_PestsFloor(benchmark::State& state)
{
    SPests pests;
    if (!pests.Ready()) {
        state.SkipWithError(pests.Error().c_str());
        return;
    }
    OstrelBench::CLoadedLevel* level = pests.world.level.get();
    Ostrel::Graphics::CSprite* shadow = level->GetUnitSprites()->GetSprite("unit_shadow", false);
    Ostrel::Graphics::CSprite* body = pests.world.data->GetSprFile("spr/animals.spr")->GetSprite("worm_0", true);
    std::vector<Ostrel::Geometry::CVector2> wormAt;
    for (const auto& worm : pests.worms->GetWorms()) {
        wormAt.push_back(worm->GetPosition());
    }
    struct SMoleView {
        Ostrel::Graphics::PlaceFile::CPlaceObject* view;
        float x;
        float y;
    };
    std::vector<SMoleView> moleViews;
    for (const auto& mole : pests.moles->GetMoles()) {
        const KXObjects::SMoleLayout* layout = mole->GetLayout();
        if (mole->GetSubScene() < 0 || layout == nullptr || layout->file == nullptr) {
            continue;
        }
        PlaceSDK::CPlaceObject* object =
            layout->file->GetLayerAt(0)->m_layer->GetObjects()[static_cast<size_t>(mole->GetSubScene())];
        if (Ostrel::Graphics::PlaceFile::CPlaceObject* view = Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object)) {
            moleViews.push_back({view, static_cast<float>(mole->GetX()) - std::floor(object->GetRect().m_x + 0.5f),
                                 static_cast<float>(mole->GetY()) - std::floor(object->GetRect().m_y + 0.5f)});
        }
    }
    Ostrel::Graphics::CGraphics& graphics = pests.world.app.graphics;
    int frameNumber = 0;
    const auto frame = [&] {
        ++frameNumber;
        Ostrel::Graphics::CSpriteBatch batch(graphics, false);
        for (size_t index = 0; index < wormAt.size(); ++index) {
            const Ostrel::Geometry::CPoint screen{static_cast<int32_t>(wormAt[index].x) + frameNumber % 5,
                                                 static_cast<int32_t>(wormAt[index].y) + CKXLevel::kTopBarHeight};
            if (shadow != nullptr) {
                batch.AddSpriteAt(shadow, screen, Ostrel::CColor(0xFFFFFFFFu));
            }
            body->SetFrameIndex(static_cast<int>((index + static_cast<size_t>(frameNumber)) % 40));
            batch.AddSpriteAtWithFlags(body, screen, Ostrel::CColor(0xFFFFFFFFu), 0u);
        }
        for (const SMoleView& mole : moleViews) {
            mole.view->DrawToBatch(batch, mole.x, mole.y + static_cast<float>(CKXLevel::kTopBarHeight), true, 1.0f);
        }
        batch.Flush(false);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations);
    state.counters["moles_shown"] = static_cast<double>(moleViews.size());
}
BENCHMARK(BM_PestsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
