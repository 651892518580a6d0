// The Bezier controller's parameter search against a Newton solve with bisection fallback of the
// same cubic to the same tolerance, the whole Bezier evaluation inside a segment, and one frame of
// 1,000 animated float parameters (Bezier, noise and controller lists mixed) through Evaluate,
// reported as a share of a 16.7 ms frame.

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/BezierController.h"
#include "engine/scene/controllers/FloatControllerList.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/NoiseController.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Reflection::CValue;
using Ostrel::Scene::CBezierFloatCtrl;
using Ostrel::Scene::CController;
using Ostrel::Scene::CFloatControllerList;
using Ostrel::Scene::CLinearFloatCtrl;
using Ostrel::Scene::CNoiseFloatControl;
using Ostrel::Scene::IBezFloatKey;

constexpr double kFrameSeconds = 0.0167;
// The stepping search's stop: the float32 1e-6.
constexpr double kTolerance = static_cast<double>(1e-6f);

void EnsureRegistered()
{
    Ostrel::Scene::EnsureSceneReadingTypes();
}

// Weights that bend the time curve, as edited keys have them.
constexpr double kOutWeight = 0.2;
constexpr double kInEnd = 1.0 - 0.45;

std::vector<double> Probes()
{
    std::vector<double> probes;
    for (int i = 0; i < 1024; ++i) {
        probes.push_back((i + 0.5) / 1024.0);
    }
    return probes;
}

// Newton's method on x(s) - u, falling back to bisection of the bracket [0, 1] whenever a step
// would leave it; stops when the step is at most the tolerance.
double NewtonBisection(double a, double b, double u)
{
    if (std::abs(u) < kTolerance) {
        return 0.0;
    }
    if (std::abs(u - 1.0) < kTolerance) {
        return 1.0;
    }
    double low = 0.0;
    double high = 1.0;
    double s = u;
    for (int iteration = 0; iteration < 64; ++iteration) {
        const double h = 1.0 - s;
        const double f = 3.0 * h * h * s * a + 3.0 * h * s * s * b + s * s * s - u;
        if (f < 0.0) {
            low = s;
        } else {
            high = s;
        }
        const double slope = 3.0 * a * h * h + 6.0 * (b - a) * h * s + 3.0 * (1.0 - b) * s * s;
        double next = slope != 0.0 ? s - f / slope : low;
        if (!(next > low && next < high)) {
            next = 0.5 * (low + high);
        }
        const double step = next - s;
        s = next;
        if (std::abs(step) <= kTolerance) {
            break;
        }
    }
    return s;
}

void BM_BezierSteppingSearch(benchmark::State& state)
{
    const std::vector<double> probes = Probes();
    size_t probe = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CBezierFloatCtrl::SolveCurveParameter(kOutWeight, kInEnd, probes[probe]));
        probe = (probe + 1) & 1023;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_NewtonWithBisection(benchmark::State& state)
{
    const std::vector<double> probes = Probes();
    for (const double u : probes) {
        if (std::abs(NewtonBisection(kOutWeight, kInEnd, u) - CBezierFloatCtrl::SolveCurveParameter(kOutWeight, kInEnd, u))
            > 1e-5) {
            state.SkipWithError("the two solvers disagree");
            return;
        }
    }
    size_t probe = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NewtonBisection(kOutWeight, kInEnd, probes[probe]));
        probe = (probe + 1) & 1023;
    }
    state.SetItemsProcessed(state.iterations());
}

ref_ptr<CBezierFloatCtrl> MakeBezier(int seed)
{
    ref_ptr<CBezierFloatCtrl> bezier(new CBezierFloatCtrl(nullptr));
    bezier->DeleteKeys(0);
    for (int key = 0; key < 4; ++key) {
        auto* added = static_cast<IBezFloatKey*>(bezier->AddKey(key * 2.0, 0));
        added->value = static_cast<float>((seed * 13 + key * 37) % 50);
        added->outLength = kOutWeight;
        added->inLength = 0.45f;
        added->outTangent = 0.02f * static_cast<float>(key % 3);
    }
    bezier->SetOutOfRangeType(Ostrel::Scene::ORT_CYCLE, Ostrel::Scene::ORT_AFTER);
    return bezier;
}

void BM_BezierEvaluateInSegment(benchmark::State& state)
{
    EnsureRegistered();
    const ref_ptr<CBezierFloatCtrl> bezier = MakeBezier(1);
    const std::vector<double> probes = Probes();
    size_t probe = 0;
    for (auto _ : state) {
        CValue value;
        bezier->Evaluate(1.0 + 4.0 * probes[probe], value);
        benchmark::DoNotOptimize(value);
        probe = (probe + 1) & 1023;
    }
    state.SetItemsProcessed(state.iterations());
}

// 1,000 parameters: four in ten Bezier, three in ten noise, three in ten lists of a Bezier, a
// linear and a noise item.
std::vector<ref_ptr<CController>> MakeFrameControllers()
{
    EnsureRegistered();
    std::vector<ref_ptr<CController>> controllers;
    for (int i = 0; i < 1000; ++i) {
        switch (i % 10) {
        case 0:
        case 3:
        case 6:
        case 8:
            controllers.emplace_back(MakeBezier(i));
            break;
        case 1:
        case 4:
        case 7:
            controllers.emplace_back(new CNoiseFloatControl(nullptr));
            break;
        default: {
            ref_ptr<CFloatControllerList> list(new CFloatControllerList(nullptr));
            const ref_ptr<CBezierFloatCtrl> bezier = MakeBezier(i);
            list->SetParamControllerAt(bezier.get(), 0);
            auto* linear = static_cast<CLinearFloatCtrl*>(list->GetParamController(1).get());
            linear->SetKeyValue(8.0, Ostrel::Reflection::MakeValue(3.0f), 0);
            const ref_ptr<CNoiseFloatControl> noise(new CNoiseFloatControl(nullptr));
            list->SetParamControllerAt(noise.get(), 2);
            controllers.emplace_back(list);
            break;
        }
        }
    }
    return controllers;
}

void BM_FrameOf1000Parameters(benchmark::State& state)
{
    const std::vector<ref_ptr<CController>> controllers = MakeFrameControllers();
    double time = 0.0;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const ref_ptr<CController>& controller : controllers) {
            CValue value;
            controller->Evaluate(time, value);
            sum += value.Get<float>();
        }
        benchmark::DoNotOptimize(sum);
        time += 1.0 / 60.0;
    }
    // Seconds per frame over the frame's length, in percent.
    state.counters["frame_pct"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds / 100.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(controllers.size()));
    for (const ref_ptr<CController>& controller : controllers) {
        controller->ReleaseSubAnims();
    }
}

BENCHMARK(BM_BezierSteppingSearch);
BENCHMARK(BM_NewtonWithBisection);
BENCHMARK(BM_BezierEvaluateInSegment);
BENCHMARK(BM_FrameOf1000Parameters)->Unit(benchmark::kMicrosecond);

} // namespace
