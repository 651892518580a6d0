// Controller evaluation: 10,000 float key controllers per frame through the virtual Evaluate into
// a boxed value, against the direct range rule on the same keys; and the key look-up over 1,000
// sorted keys against std::upper_bound. Reports heap allocations per evaluation.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/DirectEvaluation.h"
#include "engine/scene/Keys.h"
#include "engine/scene/StdController.h"
#include "bench/CountingAllocator.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Reflection::CValue;
using Ostrel::Scene::CStdController;
using Ostrel::Scene::CTimeRange;
using Ostrel::Scene::ILinFloatKey;
using Ostrel::Scene::IKey;
namespace Direct = Ostrel::Scene::Direct;

// A linear float key controller in the shape the key tables give it: keys sorted by time, the
// linear key interpolation, and its whole value computed by the shared range rule.
class CBenchLinearCtrl final : public CStdController, public Ostrel::Scene::ISupportGetORTControllerValue {
public:
    explicit CBenchLinearCtrl(int seed)
    {
        for (int i = 0; i < 4; ++i) {
            auto key = std::make_unique<ILinFloatKey>();
            key->time = 2.5 * i;
            key->value = static_cast<float>((seed * 7 + i * 13) % 50);
            m_keys.push_back(std::move(key));
        }
        SetOutOfRangeType(Ostrel::Scene::ORT_CYCLE, Ostrel::Scene::ORT_AFTER);
    }

    int GetNumKeys() const override { return static_cast<int>(m_keys.size()); }
    IKey* GetKey(int index) const override { return m_keys[static_cast<size_t>(index)].get(); }
    CTimeRange GetKeyRange(int32_t /*flags*/) const override
    {
        return {m_keys.front()->time, m_keys.back()->time};
    }
    int32_t InsertKey(IKey* /*key*/) override { return -1; }
    void SortKeys() override {}
    void Interpolate(double time, CValue& value) override { value = Ostrel::Reflection::MakeValue(InterpolateKeys(time)); }
    void GetORTValue(double time, CValue& value) override { value = Ostrel::Reflection::MakeValue(GetValue(time)); }

    float GetValue(double time) const
    {
        return Direct::EvaluateRange(*this, time, [this](double x) { return InterpolateKeys(x); });
    }

    // The two nearest keys, found by time as the key tables find them.
    float InterpolateKeys(double time) const
    {
        const auto table = Table();
        double earlierTime = 0.0;
        double laterTime = 0.0;
        const bool hasEarlier = Direct::GetNearKeyTime(table, time, Direct::NEAR_AT_OR_BEFORE, earlierTime);
        const bool hasLater = Direct::GetNearKeyTime(table, time, Direct::NEAR_AT_OR_AFTER, laterTime);
        if (!hasLater) {
            return 0.0f;
        }
        const float laterValue = m_keys[static_cast<size_t>(Direct::FindKeyAtTime(table, laterTime))]->value;
        if (!hasEarlier) {
            return laterValue;
        }
        const float earlierValue = m_keys[static_cast<size_t>(Direct::FindKeyAtTime(table, earlierTime))]->value;
        const double span = earlierTime - laterTime;
        const double u = std::abs(span) >= 0.0001 ? (time - laterTime) / span : 0.0;
        return static_cast<float>(laterValue + (earlierValue - laterValue) * u);
    }

private:
    struct STable {
        const std::vector<std::unique_ptr<ILinFloatKey>>* keys;
        int GetNumKeys() const { return static_cast<int>(keys->size()); }
        const ILinFloatKey* GetKey(int index) const { return (*keys)[static_cast<size_t>(index)].get(); }
    };
    STable Table() const { return STable{&m_keys}; }

    std::vector<std::unique_ptr<ILinFloatKey>> m_keys;
};

constexpr int kControllers = 10000;

std::vector<ref_ptr<CBenchLinearCtrl>>& Controllers()
{
    static std::vector<ref_ptr<CBenchLinearCtrl>> controllers = [] {
        Ostrel::Reflection::RegisterValueTypes();
        std::vector<ref_ptr<CBenchLinearCtrl>> made;
        for (int i = 0; i < kControllers; ++i) {
            made.emplace_back(new CBenchLinearCtrl(i));
        }
        return made;
    }();
    return controllers;
}

void ReportAllocations(benchmark::State& state, long long before, long long evaluations)
{
    state.counters["allocs/eval"] =
        static_cast<double>(OstrelBench::AllocationCount() - before) / static_cast<double>(evaluations);
}

void BM_EvaluateIntoValue(benchmark::State& state)
{
    auto& controllers = Controllers();
    double time = 0.0;
    long long evaluations = 0;
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& controller : controllers) {
            CValue value;
            controller->Evaluate(time, value);
            sum += value.Get<float>();
        }
        benchmark::DoNotOptimize(sum);
        evaluations += kControllers;
        time += 0.0167;
    }
    ReportAllocations(state, before, evaluations);
    state.SetItemsProcessed(evaluations);
}
BENCHMARK(BM_EvaluateIntoValue)->Unit(benchmark::kMicrosecond);

void BM_EvaluateRangeDirect(benchmark::State& state)
{
    auto& controllers = Controllers();
    double time = 0.0;
    long long evaluations = 0;
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& controller : controllers) {
            sum += controller->GetValue(time);
        }
        benchmark::DoNotOptimize(sum);
        evaluations += kControllers;
        time += 0.0167;
    }
    ReportAllocations(state, before, evaluations);
    state.SetItemsProcessed(evaluations);
}
BENCHMARK(BM_EvaluateRangeDirect)->Unit(benchmark::kMicrosecond);

// 1,000 keys one second apart; the times probed walk across the whole table.
struct SKeyTable {
    std::vector<std::unique_ptr<ILinFloatKey>> keys;
    std::vector<double> times;
    int GetNumKeys() const { return static_cast<int>(keys.size()); }
    const ILinFloatKey* GetKey(int index) const { return keys[static_cast<size_t>(index)].get(); }
};

const SKeyTable& SortedTable()
{
    static const SKeyTable table = [] {
        SKeyTable made;
        for (int i = 0; i < 1000; ++i) {
            auto key = std::make_unique<ILinFloatKey>();
            key->time = i;
            made.times.push_back(key->time);
            made.keys.push_back(std::move(key));
        }
        return made;
    }();
    return table;
}

void BM_NearKeyLinearScan(benchmark::State& state)
{
    const SKeyTable& table = SortedTable();
    double time = 0.25;
    for (auto _ : state) {
        double found = 0.0;
        benchmark::DoNotOptimize(Direct::GetNearKeyTime(table, time, Direct::NEAR_AT_OR_BEFORE, found));
        benchmark::DoNotOptimize(Direct::FindKeyAtTime(table, found));
        time = time >= 999.0 ? 0.25 : time + 7.5;
    }
}
BENCHMARK(BM_NearKeyLinearScan);

void BM_NearKeyUpperBound(benchmark::State& state)
{
    const SKeyTable& table = SortedTable();
    double time = 0.25;
    for (auto _ : state) {
        const auto after = std::upper_bound(table.times.begin(), table.times.end(), time);
        const auto index = after == table.times.begin() ? 0 : (after - table.times.begin()) - 1;
        benchmark::DoNotOptimize(index);
        time = time >= 999.0 ? 0.25 : time + 7.5;
    }
}
BENCHMARK(BM_NearKeyUpperBound);

} // namespace
