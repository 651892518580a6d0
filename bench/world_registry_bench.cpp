// The level's registry with 5,000 objects: finding objects by id (fixed ids from the direct table,
// the others through the id index) against a std::unordered_map from id to counted object, and a
// broadcast (every object's HandleTelegram through the level's dispatcher, over a snapshot of the
// registry) against a plain loop of virtual calls over a vector. Each look-up pass asks every
// registered id once, in a shuffled order.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"

namespace {

constexpr int kObjects = 5000;

class CCountingObject final : public KXObjects::IGameObject {
public:
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        received += telegram->GetId();
        return true;
    }
    int64_t received = 0;
};

// The level's id mix: the managers' fixed ids, a few villagers, the rest handed out from 7002.
std::vector<int32_t> MakeIds()
{
    std::vector<int32_t> ids;
    for (int32_t id = 1; id < 253 && ids.size() < 200; ++id) {
        ids.push_back(id);
    }
    for (int32_t id = 5001; id < 5101; ++id) {
        ids.push_back(id);
    }
    for (int32_t id = 7002; ids.size() < kObjects; ++id) {
        ids.push_back(id);
    }
    return ids;
}

struct SWorld {
    SWorld()
    {
        const std::vector<int32_t> ids = MakeIds();
        for (const int32_t id : ids) {
            const Ostrel::ref_ptr<CCountingObject> object(new CCountingObject);
            object->SetId(id);
            level.AddObject(object);
            map.emplace(id, object);
            plain.push_back(object);
        }
        lookups = ids;
        std::shuffle(lookups.begin(), lookups.end(), std::mt19937(7));
    }
    ~SWorld()
    {
        // Out of the registry before the level's unload telegram, which the benchmark does not time.
        for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : plain) {
            level.UnregisterObject(object.get());
        }
    }

    CKXLevel level{nullptr, nullptr};
    std::unordered_map<int32_t, Ostrel::ref_ptr<KXObjects::IGameObject>> map;
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> plain;
    std::vector<int32_t> lookups;
};

void BM_Registry_GetObjectByID(benchmark::State& state)
{
    SWorld world;
    for (auto _ : state) {
        for (const int32_t id : world.lookups) {
            Ostrel::ref_ptr<KXObjects::IGameObject> object = world.level.GetObjectByID(id);
            benchmark::DoNotOptimize(object.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_UnorderedMap_Find(benchmark::State& state)
{
    SWorld world;
    for (auto _ : state) {
        for (const int32_t id : world.lookups) {
            const auto found = world.map.find(id);
            Ostrel::ref_ptr<KXObjects::IGameObject> object = found != world.map.end() ? found->second : nullptr;
            benchmark::DoNotOptimize(object.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_Registry_Broadcast(benchmark::State& state)
{
    SWorld world;
    for (auto _ : state) {
        world.level.PostTelegram(nullptr, nullptr, 3, nullptr, -1.0f);
    }
    benchmark::DoNotOptimize(static_cast<CCountingObject*>(world.plain.front().get())->received);
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_PlainLoop_VirtualCalls(benchmark::State& state)
{
    SWorld world;
    const Ostrel::ref_ptr<KXObjects::CTelegram> telegram(new KXObjects::CTelegram(nullptr, nullptr, 3, nullptr, -1.0f));
    for (auto _ : state) {
        for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : world.plain) {
            object->HandleTelegram(telegram.get());
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(static_cast<CCountingObject*>(world.plain.front().get())->received);
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(BM_Registry_GetObjectByID);
BENCHMARK(BM_UnorderedMap_Find);
BENCHMARK(BM_Registry_Broadcast);
BENCHMARK(BM_PlainLoop_VirtualCalls);

} // namespace
