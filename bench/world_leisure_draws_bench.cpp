// The decision maker's leisure draws for 100 villagers in one level update: each villager draws
// from one of the idle, bored, sick, child and customer lists, and the real factory of the drawn
// id makes its pattern (the well's litter test, the bench choice with its three reservations, the
// statue tests, the machines), which is then released. Against the look-ups alone of the same
// objects by id for the same draws (the floor). Reported in microseconds per update.
// Run: build/bench/bench/bench_world_leisure_draws_bench
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/LeisurePatterns.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/script/ScriptRandom.h"
#include "game/world/units/KXAI.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace {

constexpr int kVillagers = 100;
constexpr std::array<int32_t, 5> kCategories = {CKXAI::CATEGORY_IDLE, CKXAI::CATEGORY_BORED, CKXAI::CATEGORY_SICK,
                                                CKXAI::CATEGORY_CHILD, CKXAI::CATEGORY_CUSTOMER};

// The level objects the factory of a pattern id tests before it makes its pattern.
std::vector<int32_t> ObjectsTestedBy(int32_t id)
{
    switch (id) {
    case EPatternID::PATTERN_DRINK_WATER:
        return {WELL_TRASH};
    case EPatternID::PATTERN_BENCH:
    case EPatternID::PATTERN_BENCH_ANY:
        return {BENCH_1, BENCH_2, BENCH_3};
    case EPatternID::PATTERN_CUSTOMER_BENCH:
        return {BENCH_1, BENCH_2, BENCH_3, BENCH_3};
    case EPatternID::PATTERN_PLAY_ON_GAME_MACHINE:
        return {GAME_MACHINE};
    case EPatternID::PATTERN_DRINK_COFFEE:
    case EPatternID::PATTERN_CUSTOMER_COFFEE:
        return {COFFE_MACHINE};
    case EPatternID::PATTERN_CUSTOMER_REDRESS:
        return {CLOAKROOM};
    default: {
        const int32_t watched = KXPatterns::WatchedObjectOf(id);
        return watched >= 0 ? std::vector<int32_t>{watched} : std::vector<int32_t>{};
    }
    }
}

struct SLeisureWorld {
    SLeisureWorld()
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        RegisterAllPatterns();
        CPatternRegistry::Instance().SetLevel(&level);
        CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = 12.0f;
        CDef::Get(KXDef::FUN_STATUE_WATCH_PER_SEC).floatValue = 0.03f;
        Ostrel::GetRandomGenerator().Seed(77);
        int32_t x = 100;
        for (const int32_t id : {WELL_TRASH, GAME_MACHINE, COFFE_MACHINE, CLOAKROOM, FOUNTAIN, SQUARE_FLOWERS,
                                 STATUE_VENERA_LEFT, STATUE_VENERA_RIGHT, STATUE_EAGLE_LEFT, STATUE_EAGLE_RIGHT,
                                 STATUE_CAT, GROUND_REST_PLACE, THINK_PLACE}) {
            Ostrel::ref_ptr<KXObjects::CGamePlaceObject> object(new KXObjects::CGamePlaceObject());
            object->Init(&level, nullptr, id);
            object->SetLocation({x, 400});
            x += 60;
            level.AddObject(object);
            objects.push_back(object);
        }
        // The well is clean; the cat statue is hidden, so that its test blocks the id.
        level.FindObjectByID(WELL_TRASH)->SetVisible(false);
        level.FindObjectByID(STATUE_CAT)->SetVisible(false);
        for (const int32_t id : {BENCH_1, BENCH_2, BENCH_3}) {
            Ostrel::ref_ptr<KXObjects::CKXBench> bench(new KXObjects::CKXBench());
            bench->Init(&level, nullptr, id);
            bench->SetLocation({x, 600});
            bench->SetVisible(true);
            x += 200;
            level.AddObject(bench);
            objects.push_back(bench);
        }
        for (int index = 0; index < kVillagers; ++index) {
            Ostrel::ref_ptr<CKXUnit> villager(new CKXUnit(&level));
            villager->Init(&level, nullptr, 5001 + index);
            villager->SetAge(index % 10 == 3 ? 8.0f : 25.0f);
            villager->PlaceAt({100.0f + 25.0f * static_cast<float>(index), 900.0f});
            level.AddObject(villager);
            villagers.push_back(villager);
        }
    }
    ~SLeisureWorld()
    {
        for (const auto& villager : villagers) {
            villager->Shutdown();
        }
        for (const auto& object : objects) {
            object->Shutdown();
        }
        CPatternRegistry::Instance().Clear();
    }

    CKXLevel level{nullptr, nullptr};
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
};

void BM_LeisureDrawsPerUpdate(benchmark::State& state)
{
    SLeisureWorld world;
    CKXAI& decisions = *world.level.GetDecisionMaker();
    long long made = 0;
    for (auto _ : state) {
        // A level update later the hidden statue's block has run out again.
        world.level.GetTimers().StopTimer(EPatternID::PATTERN_WATCH_CAT);
        for (int index = 0; index < kVillagers; ++index) {
            const int32_t category = kCategories[static_cast<size_t>(index) % kCategories.size()];
            if (KXPatterns::CBasePattern* pattern =
                    decisions.PickPatternFromCategory(category, world.villagers[static_cast<size_t>(index)].get())) {
                ++made;
                pattern->Release();
            }
        }
    }
    state.counters["patterns/update"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LeisureDrawsPerUpdate)->Unit(benchmark::kMicrosecond);

// The floor: for each villager the objects its draw's factory tests, looked up by id alone. The
// draws are made beforehand from the same lists and weights, a set of rounds taken in turn.
void BM_ObjectLookUpsFloor(benchmark::State& state)
{
    SLeisureWorld world;
    const CKXAI& decisions = *world.level.GetDecisionMaker();
    constexpr size_t kRounds = 64;
    std::vector<std::vector<std::vector<int32_t>>> rounds(kRounds);
    for (std::vector<std::vector<int32_t>>& lookUps : rounds) {
        for (int index = 0; index < kVillagers; ++index) {
            const CKXAI::SCandidates& list =
                decisions.GetCandidates(kCategories[static_cast<size_t>(index) % kCategories.size()]);
            const int32_t drawn =
                KXXMLScript::PickWeightedRandomIndex(list.weights, Ostrel::GetRandomGenerator().Next());
            lookUps.push_back(drawn >= 0 ? ObjectsTestedBy(list.patterns[static_cast<size_t>(drawn)])
                                         : std::vector<int32_t>{});
        }
    }
    size_t round = 0;
    for (auto _ : state) {
        const std::vector<std::vector<int32_t>>& lookUps = rounds[round++ % kRounds];
        for (const std::vector<int32_t>& ids : lookUps) {
            for (const int32_t id : ids) {
                benchmark::DoNotOptimize(world.level.GetObjectByID(id));
            }
        }
    }
}
BENCHMARK(BM_ObjectLookUpsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
