// One level frame of 50 pairs of villagers walking to meet each other (each side's meeting step
// asks for a new path whenever its partner has moved on 40 pixels), against one frame of 100
// villagers walking fixed routes with one path request per leg (the floor). A pair that has met,
// or a walker at the end of its leg, is sent off again at once, so every frame walks. Reported:
// the path requests per second of level time and per frame; the time is the level's update.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/behaviour/patterns/SocialPatterns.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/KXUnit.h"

namespace {

constexpr float kStep = 0.05f;
constexpr int kPairs = 50;
constexpr int kWalkers = 100;
constexpr int kWarmUpFrames = 20;

struct SVillage {
    SVillage()
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        level.Load(0);
        probe = new KXObjects::IGameObject();
    }
    ~SVillage()
    {
        for (Ostrel::ref_ptr<CKXUnit>& unit : units) {
            unit->Shutdown();
        }
    }
    SVillage(const SVillage&) = delete;
    SVillage& operator=(const SVillage&) = delete;

    Ostrel::ref_ptr<CKXUnit> Villager(float x, float y)
    {
        Ostrel::ref_ptr<CKXUnit> unit(new CKXUnit(&level));
        unit->Init(&level, nullptr, 5001 + static_cast<int32_t>(units.size()));
        unit->SetAge(30.0f);
        unit->PlaceAt({x, y});
        level.AddObject(unit);
        units.push_back(unit);
        return unit;
    }
    // The id the next path request would get: the number of requests so far, give or take a
    // constant.
    int32_t NextRequestId()
    {
        const int32_t id = level.FindPathAsync(probe, 0, 0.0f, 0.0f);
        level.GetPathRequests()->CancelRequestsOf(probe.get());
        return id;
    }
    void Frame()
    {
        time += kStep;
        level.Update(kStep, time);
    }

    CKXLevel level{nullptr, nullptr};
    std::vector<Ostrel::ref_ptr<CKXUnit>> units;
    Ostrel::ref_ptr<KXObjects::IGameObject> probe;
    float time = 0.0f;
};

void Report(benchmark::State& state, int32_t requests)
{
    const double frames = static_cast<double>(state.iterations());
    state.counters["requests/frame"] = static_cast<double>(requests) / frames;
    state.counters["requests/level-s"] = static_cast<double>(requests) / (frames * kStep);
}

void BM_MeetingPairsFrame(benchmark::State& state)
{
    SVillage village;
    struct SPair {
        Ostrel::ref_ptr<CKXUnit> a;
        Ostrel::ref_ptr<CKXUnit> b;
        float x;
        float y;
    };
    std::vector<SPair> pairs;
    for (int index = 0; index < kPairs; ++index) {
        const float x = 150.0f + static_cast<float>(index % 10) * 280.0f;
        const float y = 150.0f + static_cast<float>(index / 10) * 360.0f;
        pairs.push_back({village.Villager(x, y), village.Villager(x + 240.0f, y + 180.0f), x, y});
    }
    // Apart again, each walking towards the other.
    const auto sendOff = [](SPair& pair) {
        pair.a->PlaceAt({pair.x, pair.y});
        pair.b->PlaceAt({pair.x + 240.0f, pair.y + 180.0f});
        pair.a->SetCommand(new KXPatterns::MeetWithPtr(pair.b.get()));
        pair.b->SetCommand(new KXPatterns::MeetWithPtr(pair.a.get()));
    };
    const auto frame = [&] {
        for (SPair& pair : pairs) {
            if (pair.a->GetCommand() == nullptr || pair.b->GetCommand() == nullptr) {
                sendOff(pair);
            }
        }
        village.Frame();
    };
    for (int warm = 0; warm < kWarmUpFrames; ++warm) {
        frame();
    }
    const int32_t first = village.NextRequestId();
    for (auto _ : state) {
        frame();
    }
    Report(state, village.NextRequestId() - first - 1);
}
BENCHMARK(BM_MeetingPairsFrame)->Unit(benchmark::kMicrosecond);

// The floor: 100 villagers walking between two fixed points, one request for each leg.
void BM_FixedRouteWalkersFrame(benchmark::State& state)
{
    SVillage village;
    struct SWalker {
        Ostrel::ref_ptr<CKXUnit> unit;
        float x;
        float y;
        bool out;
    };
    std::vector<SWalker> walkers;
    for (int index = 0; index < kWalkers; ++index) {
        const float x = 150.0f + static_cast<float>(index % 10) * 280.0f;
        const float y = 150.0f + static_cast<float>(index / 10) * 180.0f;
        walkers.push_back({village.Villager(x, y), x, y, false});
    }
    const auto frame = [&] {
        for (SWalker& walker : walkers) {
            if (walker.unit->GetCommand() == nullptr) {
                walker.out = !walker.out;
                const float x = walker.out ? walker.x + 240.0f : walker.x;
                const float y = walker.out ? walker.y + 120.0f : walker.y;
                walker.unit->SetCommand(new KXPatterns::CMovePattern(0.0f, CGameObjectTarget(x, y), 0));
            }
        }
        village.Frame();
    };
    for (int warm = 0; warm < kWarmUpFrames; ++warm) {
        frame();
    }
    const int32_t first = village.NextRequestId();
    for (auto _ : state) {
        frame();
    }
    Report(state, village.NextRequestId() - first - 1);
}
BENCHMARK(BM_FixedRouteWalkersFrame)->Unit(benchmark::kMicrosecond);

} // namespace
