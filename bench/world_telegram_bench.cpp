// One delivery pass of the level's telegram dispatcher over 10,000 queued telegrams of which 100
// are due (one in every hundred positions), against a plain walk over a vector of {due time,
// receiver, id} records that compares due times and compacts what stays. Both hand each due
// telegram to its receiver through one virtual call and keep the posting order. The queue is
// rebuilt outside the timing before every pass.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"

namespace {

constexpr int kQueued = 10000;
constexpr int kDueEvery = 100;
constexpr float kNotDueDelay = 1000.0f;

class CCountingObject final : public KXObjects::IGameObject {
public:
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        received += telegram->GetId();
        return true;
    }
    int64_t received = 0;
};

void BM_Dispatcher_PassOver10000With100Due(benchmark::State& state)
{
    CKXLevel level(nullptr, nullptr);
    const Ostrel::ref_ptr<CCountingObject> receiver(new CCountingObject);
    std::unique_ptr<KXObjects::CTelegramDispatcher> dispatcher;
    for (auto _ : state) {
        state.PauseTiming();
        // The last pass's leftovers go with their dispatcher (a flush, outside the timing).
        dispatcher = std::make_unique<KXObjects::CTelegramDispatcher>(&level);
        for (int index = 0; index < kQueued; ++index) {
            const float delay = index % kDueEvery == 0 ? 0.0f : kNotDueDelay;
            KXObjects::DispatchTelegram(*dispatcher, nullptr, receiver.get(), index, nullptr, delay);
        }
        state.ResumeTiming();
        dispatcher->Update(0.0f, 0.1f);
        benchmark::DoNotOptimize(dispatcher->GetQueuedCount());
    }
    dispatcher.reset();
    benchmark::DoNotOptimize(receiver->received);
    state.SetItemsProcessed(state.iterations() * kQueued);
}

// The contender: the least a pass can do with the same records.
class IPlainReceiver {
public:
    virtual ~IPlainReceiver() = default;
    virtual bool Handle(int32_t id) = 0;
};

class CPlainCounter final : public IPlainReceiver {
public:
    bool Handle(int32_t id) override
    {
        received += id;
        return true;
    }
    int64_t received = 0;
};

struct SPlainTelegram {
    float due;
    IPlainReceiver* receiver;
    int32_t id;
};

void BM_PlainWalk_PassOver10000With100Due(benchmark::State& state)
{
    CPlainCounter receiver;
    std::vector<SPlainTelegram> queue;
    queue.reserve(kQueued);
    for (auto _ : state) {
        state.PauseTiming();
        queue.clear();
        for (int index = 0; index < kQueued; ++index) {
            const float due = index % kDueEvery == 0 ? 0.0f : kNotDueDelay;
            queue.push_back({due, &receiver, index});
        }
        state.ResumeTiming();
        const float now = 0.0f;
        size_t kept = 0;
        for (size_t index = 0; index < queue.size(); ++index) {
            if (queue[index].due <= now) {
                queue[index].receiver->Handle(queue[index].id);
            } else {
                queue[kept++] = queue[index];
            }
        }
        queue.resize(kept);
        benchmark::DoNotOptimize(queue.size());
    }
    benchmark::DoNotOptimize(receiver.received);
    state.SetItemsProcessed(state.iterations() * kQueued);
}

BENCHMARK(BM_Dispatcher_PassOver10000With100Due);
BENCHMARK(BM_PlainWalk_PassOver10000With100Due);

} // namespace
