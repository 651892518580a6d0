// One level update of 200 units, each running a 10-step pattern (zero-duration steps alternating
// with 0.3 s pauses) while it walks a 20-point route, against the same chaining, vehicle steps and
// trail samples done by plain loops over arrays (the floor). A pattern that has ended is replaced
// outside the timing, already started, so the timed updates show what a running unit costs.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/foundation/Log.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/LinearVehicle.h"

namespace {

constexpr int kUnits = 200;
constexpr int kSteps = 10;
constexpr int kRoutePoints = 20;
constexpr float kStep = 0.1f;
constexpr float kPause = 0.3f;
constexpr float kRadius = 150.0f;
constexpr float kTopSpeed = 50.0f;

Ostrel::Geometry::CVector2 RoutePoint(int unit, int point)
{
    const float angle = static_cast<float>(point) * 6.2831853f / kRoutePoints;
    const float centreX = 200.0f + static_cast<float>(unit % 20) * 130.0f;
    const float centreY = 200.0f + static_cast<float>(unit / 20) * 180.0f;
    return {centreX + kRadius * std::cos(angle), centreY + kRadius * std::sin(angle)};
}

float StepDuration(int step)
{
    return step % 2 == 0 ? 0.0f : kPause;
}

class CStepsPattern final : public KXPatterns::CBasePattern {
public:
    CStepsPattern() : CBasePattern(0) {}
    void Start() override
    {
        for (int step = 0; step < kSteps; ++step) {
            AddCommand(new KXCommands::CBaseComand(StepDuration(step)));
        }
    }
};

void GiveStartedPattern(KXObjects::CKXBaseUnit& unit)
{
    auto* pattern = new CStepsPattern();
    unit.SetCommand(pattern);
    pattern->Update(0.0f, 0.0f);
}

void BM_UnitsUpdate(benchmark::State& state)
{
    // The patterns' texts are not what is measured: no locale, and no warnings about it.
    if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
        log->SetLevel(-1);
    }
    std::vector<Ostrel::ref_ptr<KXObjects::CKXBaseUnit>> units;
    for (int index = 0; index < kUnits; ++index) {
        Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit(new KXObjects::CKXBaseUnit());
        unit->Init(nullptr, nullptr, 5001 + index);
        unit->SetVisible(true);
        unit->PlaceAt(RoutePoint(index, 0));
        CLinearPath& path = unit->GetVehicle()->path;
        for (int point = 0; point < kRoutePoints; ++point) {
            path.points.push_back(RoutePoint(index, point));
        }
        path.loop = true;
        GiveStartedPattern(*unit);
        units.push_back(unit);
    }
    // One update before the timing: each unit's facing samples take their ring then.
    for (const auto& unit : units) {
        unit->Update(kStep, 0.0f);
    }
    long long allocations = 0;
    float time = kStep;
    for (auto _ : state) {
        const long long before = OstrelBench::AllocationCount();
        for (const auto& unit : units) {
            unit->Update(kStep, time);
        }
        allocations += OstrelBench::AllocationCount() - before;
        time += kStep;
        if (units.front()->IsIdle()) {
            state.PauseTiming();
            for (const auto& unit : units) {
                if (unit->IsIdle()) {
                    GiveStartedPattern(*unit);
                }
            }
            state.ResumeTiming();
        }
    }
    for (const auto& unit : units) {
        unit->Shutdown();
    }
    state.counters["allocs/update"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["ns/unit"] = benchmark::Counter(static_cast<double>(state.iterations()) * kUnits,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnitsUpdate)->Unit(benchmark::kMicrosecond);

// The floor: the same work on plain arrays.
struct SPlainUnit {
    std::array<float, kSteps> durations{};
    int step = 0;
    bool started = false;
    float remaining = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float headingX = 0.0f;
    float headingY = 1.0f;
    float speed = 0.0f;
    float timeToPoint = std::numeric_limits<float>::max();
    int point = 0;
    std::array<Ostrel::Geometry::CVector2, kRoutePoints> route{};
    std::array<std::array<float, 3>, 25> trail{};
    int trailHead = 0;
    int trailCount = 0;
};

void StepPlainVehicle(SPlainUnit& unit, float dt)
{
    for (;;) {
        const Ostrel::Geometry::CVector2 target = unit.route[static_cast<size_t>(unit.point)];
        float dx = target.x - unit.x;
        float dy = target.y - unit.y;
        if (dx * dx + dy * dy <= 4.0f) {
            unit.point = (unit.point + 1) % kRoutePoints;
            continue;
        }
        float step = dt;
        if (dt > unit.timeToPoint) {
            step = unit.timeToPoint;
            unit.timeToPoint = std::numeric_limits<float>::max();
        }
        const float length = std::sqrt(dx * dx + dy * dy);
        dx /= length;
        dy /= length;
        unit.headingX = dx;
        unit.headingY = dy;
        unit.x += dx * step * unit.speed;
        unit.y += dy * step * unit.speed;
        unit.speed = std::min(std::max(unit.speed + 100.0f * step, 0.4f * kTopSpeed), kTopSpeed);
        const float restX = target.x - unit.x;
        const float restY = target.y - unit.y;
        const float rest = restX * restX + restY * restY;
        if (rest >= 10000.0f) {
            unit.timeToPoint = std::numeric_limits<float>::max();
        } else if (rest < 4.0f) {
            unit.point = (unit.point + 1) % kRoutePoints;
            unit.timeToPoint = std::numeric_limits<float>::max();
        } else {
            unit.timeToPoint = std::sqrt(rest) / unit.speed;
        }
        dt -= step;
        if (!(static_cast<double>(dt) >= 0.0005)) {
            return;
        }
    }
}

void StepPlainUnit(SPlainUnit& unit, float dt)
{
    while (true) {
        if (!unit.started) {
            unit.remaining = unit.durations[static_cast<size_t>(unit.step)];
            unit.started = true;
        }
        if (unit.remaining > 0.0f) {
            unit.remaining -= dt;
            break;
        }
        unit.started = false;
        unit.step = (unit.step + 1) % kSteps;
    }
    StepPlainVehicle(unit, dt);
    auto& front = unit.trail[static_cast<size_t>(unit.trailHead)];
    if (unit.trailCount > 0 && front[1] == unit.headingX && front[2] == unit.headingY) {
        front[0] += dt;
    } else {
        unit.trailHead = (unit.trailHead + 24) % 25;
        unit.trail[static_cast<size_t>(unit.trailHead)] = {dt, unit.headingX, unit.headingY};
        unit.trailCount = std::min(unit.trailCount + 1, 25);
    }
}

void BM_PlainLoopsFloor(benchmark::State& state)
{
    std::vector<SPlainUnit> units(kUnits);
    for (int index = 0; index < kUnits; ++index) {
        SPlainUnit& unit = units[static_cast<size_t>(index)];
        for (int step = 0; step < kSteps; ++step) {
            unit.durations[static_cast<size_t>(step)] = StepDuration(step);
        }
        for (int point = 0; point < kRoutePoints; ++point) {
            unit.route[static_cast<size_t>(point)] = RoutePoint(index, point);
        }
        unit.x = unit.route[0].x;
        unit.y = unit.route[0].y;
    }
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        for (SPlainUnit& unit : units) {
            StepPlainUnit(unit, kStep);
        }
        benchmark::ClobberMemory();
    }
    state.counters["allocs/update"] =
        static_cast<double>(OstrelBench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["ns/unit"] = benchmark::Counter(static_cast<double>(state.iterations()) * kUnits,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoopsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
