// The linear key controller at 2, 16 and 256 keys: Evaluate into a boxed value, the direct
// EvaluateRange, and a hand-written lerp over a sorted array found with std::upper_bound, side by
// side. Reports heap allocations per evaluation.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "bench/CountingAllocator.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Reflection::CValue;
using Ostrel::Scene::CLinearFloatCtrl;
using Ostrel::Scene::ILinFloatKey;

// Keys one second apart with varying values; the probed times sweep the table and a little beyond.
struct SFixture {
    ref_ptr<CLinearFloatCtrl> controller;
    std::vector<double> times;
    std::vector<float> values;
    std::vector<double> probes;
};

SFixture MakeFixture(int keys)
{
    Ostrel::Reflection::RegisterValueTypes();
    SFixture fixture;
    fixture.controller = new CLinearFloatCtrl(nullptr);
    fixture.controller->DeleteKeys(0);
    for (int i = 0; i < keys; ++i) {
        auto* key = static_cast<ILinFloatKey*>(fixture.controller->AddKey(i, 0));
        key->value = static_cast<float>((i * 37) % 101);
        fixture.times.push_back(key->time);
        fixture.values.push_back(key->value);
    }
    for (int i = 0; i < 1024; ++i) {
        fixture.probes.push_back((keys - 1) * (i / 1000.0));
    }
    return fixture;
}

// The plain form: the keys around the time by binary search, held at the ends.
float HandLerp(const std::vector<double>& times, const std::vector<float>& values, double time)
{
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    if (after == times.begin()) {
        return values.front();
    }
    if (after == times.end()) {
        return values.back();
    }
    const auto index = static_cast<size_t>(after - times.begin());
    const double t0 = times[index - 1];
    const double t1 = times[index];
    const double u = (time - t0) / (t1 - t0);
    return static_cast<float>(values[index - 1] + (values[index] - values[index - 1]) * u);
}

template <typename Evaluate>
void Run(benchmark::State& state, Evaluate evaluate)
{
    const SFixture fixture = MakeFixture(static_cast<int>(state.range(0)));
    long long evaluations = 0;
    const long long before = OstrelBench::AllocationCount();
    size_t probe = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(fixture, fixture.probes[probe]));
        probe = (probe + 1) & 1023;
        ++evaluations;
    }
    state.counters["allocs/eval"] =
        static_cast<double>(OstrelBench::AllocationCount() - before) / static_cast<double>(evaluations);
    state.SetItemsProcessed(evaluations);
}

void BM_LinearEvaluateIntoValue(benchmark::State& state)
{
    Run(state, [](const SFixture& fixture, double time) {
        CValue value;
        fixture.controller->Evaluate(time, value);
        return value.Get<float>();
    });
}

void BM_LinearEvaluateRangeDirect(benchmark::State& state)
{
    Run(state, [](const SFixture& fixture, double time) { return fixture.controller->EvaluateRange(time); });
}

void BM_HandLerpUpperBound(benchmark::State& state)
{
    Run(state, [](const SFixture& fixture, double time) { return HandLerp(fixture.times, fixture.values, time); });
}

BENCHMARK(BM_LinearEvaluateIntoValue)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_LinearEvaluateRangeDirect)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_HandLerpUpperBound)->Arg(2)->Arg(16)->Arg(256);

} // namespace
