// Applying a scene time: CScene::SetTime over 1,000 animatables with 4 float parameters each, all
// driven by non-constant controllers and written through the reflected property setters, against
// the floor of writing the same 4,000 floats through plain member setters. Both report heap
// allocations per frame.

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/Controller.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistration.h"
#include "bench/CountingAllocator.h"

namespace {
} // namespace

// Counting every allocation of the program; the pairs below match each other, whatever the
// compiler sees inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic pop

namespace SceneBench {

using Ostrel::ref_ptr;

// Two keys, interpolated linearly: never constant, so every parameter is evaluated and written.
class CRampCtrl : public Ostrel::Scene::CController {
public:
    CRampCtrl(float from, float to) : m_from(from), m_to(to) {}

    void Evaluate(double time, Ostrel::Reflection::CValue& value) override
    {
        value = Ostrel::Reflection::MakeValue(Ramp(m_from, m_to, time));
    }
    void SetValueAtTime(double /*time*/, const Ostrel::Reflection::CValue& /*value*/, int32_t /*flags*/) override {}
    Ostrel::Scene::SParamType GetValueType() const override
    {
        return {Ostrel::Reflection::CReflection::GetTypeInfo(typeid(float)), true};
    }
    int32_t GetNumKeys() const override { return 2; }
    int32_t InsertKey(Ostrel::Scene::IKey* /*key*/) override { return -1; }
    void SortKeys() override {}

    static float Ramp(float from, float to, double time)
    {
        return static_cast<float>(from + (to - from) * (time / 100.0));
    }

private:
    float m_from;
    float m_to;
};

class CSprite : public Ostrel::Scene::CAnimatable {
public:
    void Init()
    {
        SetTarget(Ostrel::Reflection::MakeValue(this));
        BuildParams();
    }

    float GetX() const { return x; }
    void SetX(float value) { x = value; }
    float GetY() const { return y; }
    void SetY(float value) { y = value; }
    float GetAlpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }
    float GetAngle() const { return angle; }
    void SetAngle(float value) { angle = value; }

    float x = 0.0f;
    float y = 0.0f;
    float alpha = 0.0f;
    float angle = 0.0f;
};

} // namespace SceneBench

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<SceneBench::CSprite>()
{
    using T = SceneBench::CSprite;
    CTypeInfo** type = InitClass<T>("SceneBench::CSprite");
    RegisterBase<T, Scene::CAnimatable>();
    AddProperty<T>("X", &T::GetX, &T::SetX);
    AddProperty<T>("Y", &T::GetY, &T::SetY);
    AddProperty<T>("Alpha", &T::GetAlpha, &T::SetAlpha);
    AddProperty<T>("Angle", &T::GetAngle, &T::SetAngle);
    return type;
}

} // namespace Ostrel::Reflection

namespace SceneBench {

constexpr int kAnimatables = 1000;
constexpr int kParams = 4;

void RegisterOnce()
{
    static const bool registered = [] {
        static const Ostrel::Reflection::SStartupRegistration bench[] = {
            {"SceneBench::CSprite", &Ostrel::Reflection::RegisterClassRoutine<CSprite>},
        };
        Ostrel::Reflection::RegisterValueTypes();
        Ostrel::Scene::RegisterSceneTypes();
        Ostrel::Reflection::RunStartupRegistrations(bench);
        return true;
    }();
    static_cast<void>(registered);
}

double NextTime(double time)
{
    return time >= 99.0 ? 0.0 : time + 0.5;
}

void BM_SceneSetTime(benchmark::State& state)
{
    RegisterOnce();
    const ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene);
    const ref_ptr<Ostrel::Scene::CSubScene> subScene(new Ostrel::Scene::CSubScene);
    scene->AddSubScene(subScene.get());
    for (int index = 0; index < kAnimatables; ++index) {
        const ref_ptr<CSprite> sprite(new CSprite);
        sprite->Init();
        for (int param = 0; param < kParams; ++param) {
            const ref_ptr<CRampCtrl> ramp(new CRampCtrl(static_cast<float>(param), static_cast<float>(index)));
            sprite->SetParamControllerAt(ramp.get(), param);
        }
        subScene->AddChild(sprite.get());
    }
    double time = 0.0;
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        scene->SetTime(time, -1);
        time = NextTime(time);
    }
    state.counters["allocs/frame"] = static_cast<double>(OstrelBench::AllocationCount() - before)
        / static_cast<double>(state.iterations());
    scene->ReleaseSubAnims();
}
BENCHMARK(BM_SceneSetTime)->Unit(benchmark::kMicrosecond);

// The floor: the same values computed and written through plain member setters.
void BM_PlainSetters(benchmark::State& state)
{
    std::vector<CSprite> sprites(kAnimatables);
    using Setter = void (CSprite::*)(float);
    const Setter setters[kParams] = {&CSprite::SetX, &CSprite::SetY, &CSprite::SetAlpha, &CSprite::SetAngle};
    double time = 0.0;
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        for (int index = 0; index < kAnimatables; ++index) {
            CSprite& sprite = sprites[static_cast<size_t>(index)];
            for (int param = 0; param < kParams; ++param) {
                (sprite.*setters[param])(CRampCtrl::Ramp(static_cast<float>(param), static_cast<float>(index), time));
            }
        }
        benchmark::DoNotOptimize(sprites.data());
        benchmark::ClobberMemory();
        time = NextTime(time);
    }
    state.counters["allocs/frame"] = static_cast<double>(OstrelBench::AllocationCount() - before)
        / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainSetters)->Unit(benchmark::kMicrosecond);

} // namespace SceneBench
