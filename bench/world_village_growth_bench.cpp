// A level's update as the village grows: 20, 200 and 1,000 villagers on a level without a map or
// buildings, each walking to a random point and on to the next when it arrives (the decision
// maker, the units' list, every unit's update, the path requests within their budget, the script),
// stepped at 60 Hz. "per_villager" is the frame's cost divided by the villagers: it stays flat while
// no part of the frame grows faster than the village; "busy" counts the villagers not idle at the
// end, "on_route" those walking a route they were given.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/WorldBenchSupport.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/LinearVehicle.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A pattern of one walk to a point.
class CWalkPattern final : public KXPatterns::CBasePattern {
public:
    CWalkPattern(float x, float y) : CBasePattern(0), m_x(x), m_y(y) {}
    void Start() override { AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(m_x, m_y), false)); }

private:
    float m_x;
    float m_y;
};

// Sends an idle villager walking to another point of the map, as a chosen pattern would.
void WalkSomewhere(CKXUnit& villager, std::mt19937& random)
{
    const float x = static_cast<float>(100 + random() % 2800);
    const float y = static_cast<float>(100 + random() % 1800);
    villager.SetCommand(new CWalkPattern(x, y));
}

void BM_VillageUpdate(benchmark::State& state)
{
    if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
        log->SetLevel(-1);
    }
    OstrelBench::RegisterWorldTypes();
    Ostrel::GetRandomGenerator().Seed(5);
    const int count = static_cast<int>(state.range(0));
    {
        OstrelBench::CLoadedLevel level(nullptr, nullptr);
        level.Load(0);
        // Open ground everywhere.
        level.GetPathRequests()->CopyGrid(CBitMask2D(CBitMask2D::kGridColumns, CBitMask2D::kGridRows));
        std::mt19937 random(9u);
        std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
        for (int index = 0; index < count; ++index) {
            Ostrel::ref_ptr<CKXUnit> villager(new CKXUnit(&level));
            villager->Init(&level, nullptr, 5001 + index);
            villager->SetAge(20.0f);
            villager->SetVisible(true);
            villager->PlaceAt({100.0f + static_cast<float>(index % 40) * 70.0f,
                               100.0f + static_cast<float>(index / 40) * 70.0f});
            level.AddObject(villager);
            villagers.push_back(villager);
        }
        level.SetRunning(true);
        float now = 0.0f;
        const auto frame = [&] {
            for (const auto& villager : villagers) {
                if (villager->IsIdle()) {
                    WalkSomewhere(*villager, random);
                }
            }
            level.Update(kStep, now);
            now += kStep;
        };
        // Two seconds first: the first paths arrive and the walks are under way.
        for (int warm = 0; warm < 120; ++warm) {
            frame();
        }
        for (auto _ : state) {
            frame();
        }
        int busy = 0;
        int onRoute = 0;
        for (const auto& villager : villagers) {
            busy += villager->IsIdle() ? 0 : 1;
            onRoute += villager->GetVehicle()->path.points.empty() ? 0 : 1;
        }
        state.counters["on_route"] = onRoute;
        state.counters["queued"] = static_cast<double>(level.GetPathRequests()->GetQueuedIds().size());
        state.counters["villagers"] = count;
        state.counters["busy"] = busy;
        state.counters["per_villager"] = benchmark::Counter(
            count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        for (const auto& villager : villagers) {
            villager->Shutdown();
        }
    }
}
BENCHMARK(BM_VillageUpdate)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
