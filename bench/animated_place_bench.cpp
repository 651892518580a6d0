// A scene update of 500 animated sprite wrappers with 10 animated parameters each, written into
// their place objects through the reflected property setters, against writing the same values
// into the place objects directly: the price of value boxing and reflection per parameter. Both
// report heap allocations per frame.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/CountingAllocator.h"
#include "engine/place/animated/AnimatedPlaceObjects.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/Controller.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/sdk/spr/SpriteLib.h"

namespace AnimatedPlaceBench {

using Ostrel::ref_ptr;
using Ostrel::Geometry::CVector2;
using Ostrel::Geometry::CVector3;
using Ostrel::Geometry::CVector4;

constexpr int kWrappers = 500;
// Must equal the number of drive calls per wrapper and of parameters written per object in the
// direct loop: it only divides the time for ns/param and creates nothing itself.
constexpr int kParams = 10;

// Seeds repeat every seven objects: seed 9 at time 1.5 gives 2 + 1.5 = 3.5. Both benchmarks take
// their values from here, so they write from equal inputs.
float Ramp(int seed, double time)
{
    return static_cast<float>(seed % 7) + static_cast<float>(time);
}

template <typename T>
T RampValue(int seed, double time)
{
    const float f = Ramp(seed, time);
    if constexpr (std::is_same_v<T, float>) {
        return f;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Time moves in halves, so the remainder is 0, 0.5, 1 or 1.5 and only 1.5 gives true: 3.5
        // is true, 4.5 is false.
        return std::fmod(f, 2.0f) > 1.0f;
    } else if constexpr (std::is_same_v<T, CVector2>) {
        return {f, f + 1};
    } else if constexpr (std::is_same_v<T, CVector3>) {
        return {f, f + 1, f + 2};
    } else {
        return CVector4{f, f + 1, f + 2, f + 3};
    }
}

// Never constant, so that every parameter is evaluated and written on every frame.
template <typename T>
class CRampCtrl : public Ostrel::Scene::CController {
public:
    explicit CRampCtrl(int seed) : m_seed(seed) {}

    void Evaluate(double time, Ostrel::Reflection::CValue& value) override
    {
        // Boxes a fresh value on each call, which is part of the cost the reflected benchmark
        // measures.
        value = Ostrel::Reflection::MakeValue<T>(RampValue<T>(m_seed, time));
    }
    void SetValueAtTime(double /*time*/, const Ostrel::Reflection::CValue& /*value*/, int32_t /*flags*/) override {}
    Ostrel::Scene::SParamType GetValueType() const override
    {
        return {Ostrel::Reflection::CReflection::GetTypeInfo(typeid(T)), true};
    }
    // Reports two keys although none is stored and InsertKey refuses new ones; the value comes
    // from seed and time alone.
    int32_t GetNumKeys() const override { return 2; }
    int32_t InsertKey(Ostrel::Scene::IKey* /*key*/) override { return -1; }
    void SortKeys() override {}

private:
    int m_seed;
};

class CFramedSprite : public PlaceSDK::CPlaceSpriteObject {
public:
    using PlaceSDK::CPlaceSpriteObject::CPlaceSpriteObject;
    // A fixed count that needs no sprite picture. The direct loop repeats this 10 as a literal in
    // its frame formula, so the two must change together.
    int32_t GetFrameCount() const override { return 10; }
};

void RegisterOnce()
{
    // The initialiser of a local static runs once per program, so the benchmark function may be
    // entered repeatedly without registering the types again.
    static const bool registered = [] {
        Ostrel::Reflection::RegisterValueTypes();
        Ostrel::Scene::RegisterSceneTypes();
        Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
        return true;
    }();
    static_cast<void>(registered);
}

// Member order matters: the document is given pointers to the factory and the sprite library, so
// both are built before it, and the objects, which point to the document, are destroyed first.
struct SLayout {
    PlaceSDK::CPlaceFileFactory factory;
    SprSDK::CSprSpriteLib sprites;
    PlaceSDK::CPlaceDoc doc{&factory, &sprites, nullptr};
    std::vector<std::unique_ptr<CFramedSprite>> objects;

    SLayout()
    {
        for (int index = 0; index < kWrappers; ++index) {
            objects.push_back(std::make_unique<CFramedSprite>(&doc));
        }
    }
};

// Steps 0, 0.5 and so on up to 99, then back to 0, which makes 199 different times. Halves are
// exact in binary, so the sum lands on 99 without drift, and the ramps stay at or below 6 + 99 =
// 105.
double NextTime(double time)
{
    return time >= 99.0 ? 0.0 : time + 0.5;
}

void BM_ReflectedWrapperUpdate(benchmark::State& state)
{
    RegisterOnce();
    // Declared before the scene, so the place objects are still alive when the scene's references
    // go.
    SLayout layout;
    const ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene);
    const ref_ptr<Ostrel::Scene::CSubScene> subScene(new Ostrel::Scene::CSubScene);
    scene->AddSubScene(subScene.get());
    for (int index = 0; index < kWrappers; ++index) {
        layout.objects[static_cast<size_t>(index)]->CreateAnimatable();
        const ref_ptr<Ostrel::Scene::CAnimatable> wrapper = layout.objects[static_cast<size_t>(index)]->GetTarget();
        // Finds the parameter's index by property name and puts the controller there. The
        // temporary ref_ptr at each call keeps the new controller alive only until the statement
        // ends; after that it depends on the wrapper's own reference.
        const auto drive = [&wrapper, index](const char* property, Ostrel::Scene::CAnimatable* controller) {
            wrapper->SetParamControllerAt(controller, wrapper->FindParamByPropertyName(property));
        };
        drive("Angle", ref_ptr(new CRampCtrl<float>(index)).get());
        drive("Position", ref_ptr(new CRampCtrl<CVector2>(index)).get());
        drive("Position3D", ref_ptr(new CRampCtrl<CVector3>(index)).get());
        drive("Zoom", ref_ptr(new CRampCtrl<CVector2>(index)).get());
        drive("Size", ref_ptr(new CRampCtrl<CVector2>(index)).get());
        drive("Color", ref_ptr(new CRampCtrl<CVector4>(index)).get());
        drive("Skew", ref_ptr(new CRampCtrl<CVector2>(index)).get());
        drive("Hide", ref_ptr(new CRampCtrl<bool>(index)).get());
        drive("Frame", ref_ptr(new CRampCtrl<float>(index)).get());
        drive("Opacity", ref_ptr(new CRampCtrl<float>(index)).get());
        subScene->AddChild(wrapper.get());
    }
    double time = 0.0;
    // Read after the setup, so that building wrappers and controllers does not count towards the
    // frames.
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        scene->SetTime(time, -1);
        time = NextTime(time);
    }
    state.counters["allocs/frame"] = static_cast<double>(OstrelBench::AllocationCount() - before)
        / static_cast<double>(state.iterations());
    // An inverted rate is elapsed seconds per parameter: 100 frames are 500,000 parameters, and if
    // they take 0.05 s the value is 1e-7, printed as 100n.
    state.counters["ns/param"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWrappers * kParams,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    scene->ReleaseSubAnims();
}
BENCHMARK(BM_ReflectedWrapperUpdate)->Unit(benchmark::kMicrosecond);

// The floor: the same values converted and written into the place objects by plain code.
void BM_DirectObjectWrites(benchmark::State& state)
{
    SLayout layout;
    double time = 0.0;
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        for (int index = 0; index < kWrappers; ++index) {
            CFramedSprite& object = *layout.objects[static_cast<size_t>(index)];
            PlaceSDK::CPlaceRect& rect = object.GetRect();
            // Degrees to radians: 90 becomes about 1.5708. The skews below are converted the same
            // way.
            rect.m_angle = RampValue<float>(index, time) * 0.01745329f;
            const CVector2 position = RampValue<CVector2>(index, time);
            rect.m_x = position.x;
            rect.m_y = position.y;
            rect.m_z = 0;
            const CVector3 position3 = RampValue<CVector3>(index, time);
            // Overwrites the position just written, on purpose: Position and Position3D are
            // separate parameters in the reflected run, so both writes belong to the ten.
            rect.m_x = position3.x;
            rect.m_y = position3.y;
            rect.m_z = position3.z;
            const CVector2 zoom = RampValue<CVector2>(index, time);
            // The ramp is read as a percentage, so 50 becomes a scale of 0.5.
            rect.m_scaleX = zoom.x * 0.01f;
            rect.m_scaleY = zoom.y * 0.01f;
            rect.m_scaleZ = 0;
            const CVector2 size = RampValue<CVector2>(index, time);
            rect.m_Width = size.x;
            rect.m_Height = size.y;
            rect.m_depth = 0;
            const CVector4 color = RampValue<CVector4>(index, time);
            object.m_color = Ostrel::Graphics::PlaceFile::PackColorFloats(
                {color.x * 0.01f, color.y * 0.01f, color.z * 0.01f, color.w * 0.01f});
            const CVector2 skew = RampValue<CVector2>(index, time);
            rect.m_skewX = skew.x * 0.01745329f;
            rect.m_skewY = skew.y * 0.01745329f;
            object.m_hidden = RampValue<bool>(index, time);
            // Maps a percentage to one of ten frames: 57 gives floor(5.7) = 5. The ramp can pass
            // 100, and 105 gives 10, hence the clamping setter.
            object.SetFrameClamped(static_cast<int32_t>(std::floor(10.0f * 0.01f * RampValue<float>(index, time))), 10);
            // Rounds a percentage to a byte: 20 gives 51. The cap matters above 100, since 105
            // would give 268, whose ninth bit the shift by 24 would drop, leaving 12.
            const float alpha = std::min(std::floor(RampValue<float>(index, time) * 0.01f * 255.0f + 0.5f), 255.0f);
            // Has to follow the colour write, which sets the whole word; this replaces the top
            // byte and keeps the lower 24 bits.
            object.m_color = (object.m_color & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
        }
        // Makes the compiler treat the objects' memory as read here, so it cannot drop writes that
        // the next frame overwrites.
        benchmark::ClobberMemory();
        time = NextTime(time);
    }
    state.counters["allocs/frame"] = static_cast<double>(OstrelBench::AllocationCount() - before)
        / static_cast<double>(state.iterations());
    state.counters["ns/param"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWrappers * kParams,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectObjectWrites)->Unit(benchmark::kMicrosecond);

} // namespace AnimatedPlaceBench
