/*
 * Registers the fixture classes with the reflection system and implements the behaviour the tests
 * rely on. EnsureSceneTypesRegistered runs the RegisterClass specialisations, which describe
 * bases, constructors and properties. The lamps' constructors then build their parameters from
 * those descriptions, so registration has to come before the first lamp. The float controller
 * evaluates and edits a plain vector of keys that is kept sorted by time.
 */
#include "scene_test_support.h"

#include <algorithm>

#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/SceneRegistration.h"

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<SceneTests::ITestFloatController>()
{
    using T = SceneTests::ITestFloatController;
    CTypeInfo** type = InitClass<T>("SceneTests::ITestFloatController");
    // Records float as the value type on the interface; the controller class gets it by naming
    // this interface as a base.
    Scene::AddValueTypeAttribute<T, float>();
    return type;
}

template <>
CTypeInfo** RegisterClass<SceneTests::CTestFloatCtrl>()
{
    using T = SceneTests::CTestFloatCtrl;
    CTypeInfo** type = InitClass<T>("SceneTests::CTestFloatCtrl");
    Scene::AddDefaultControllerAttribute<T>();
    RegisterBase<T, Scene::CController>();
    RegisterBase<T, SceneTests::ITestFloatController>();
    AddConstructor<T, Scene::IAnimatableTarget*>("pTarget");
    return type;
}

template <>
CTypeInfo** RegisterClass<SceneTests::CTestLamp>()
{
    using T = SceneTests::CTestLamp;
    CTypeInfo** type = InitClass<T>("SceneTests::CTestLamp");
    RegisterBase<T, Scene::CAnimatable>();
    // The order of registration matters: Brightness comes first and so becomes parameter 0, the
    // index the scene tests attach their controllers to.
    AddProperty<T>("Brightness", &T::GetBrightness, &T::SetBrightness);
    AddProperty<T>("Tint", &T::GetTint, &T::SetTint);
    return type;
}

template <>
CTypeInfo** RegisterClass<SceneTests::CTestSpotLamp>()
{
    using T = SceneTests::CTestSpotLamp;
    CTypeInfo** type = InitClass<T>("SceneTests::CTestSpotLamp");
    RegisterBase<T, SceneTests::CTestLamp>();
    AddProperty<T>("Aim", &T::GetAim, &T::SetAim);
    return type;
}

} // namespace Ostrel::Reflection

namespace SceneTests {

using Ostrel::Reflection::CValue;
using Ostrel::Reflection::RegisterClassRoutine;

void CTestFloatCtrl::Evaluate(double time, CValue& value)
{
    // Counted before the early return, so an evaluation that writes nothing is counted too.
    ++evaluations;
    // The caller's value is left untouched here, which is how it can tell that there was no
    // result.
    if (writesNothing || keys.empty()) {
        return;
    }
    // Starting from the first key also covers times before it, because no span in the loop will
    // match them.
    float result = keys.front().second;
    if (time >= keys.back().first) {
        result = keys.back().second;
    } else {
        for (size_t index = 1; index < keys.size(); ++index) {
            const auto& [t1, v1] = keys[index];
            const auto& [t0, v0] = keys[index - 1];
            // Each span includes its start and excludes its end. A match implies t0 < t1, so two
            // keys at the same time cannot cause a division by zero. With keys (0, 10) and (100,
            // 110), time 40 gives a share of 0.4 and the value 50.
            if (time < t1 && time >= t0) {
                const double share = (time - t0) / (t1 - t0);
                result = static_cast<float>(v0 + share * (v1 - v0));
                break;
            }
        }
    }
    value = Ostrel::Reflection::MakeValue(result);
}

void CTestFloatCtrl::SetValueAtTime(double time, const CValue& value, int32_t /*flags*/)
{
    const float number = value.Get<float>();
    for (auto& key : keys) {
        // The times are compared exactly, so a key that is off by a rounding error is not replaced
        // and a second one is added beside it.
        if (key.first == time) {
            key.second = number;
            return;
        }
    }
    keys.emplace_back(time, number);
    // Evaluate reads the keys as ascending spans, so the order is restored after each insertion.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

Ostrel::Scene::SParamType CTestFloatCtrl::GetValueType() const
{
    return {Ostrel::Reflection::CReflection::GetTypeInfo(typeid(float)), true};
}

void CTestFloatCtrl::OffsetKeyValues(const CValue& delta, bool /*selectedOnly*/)
{
    const float offset = delta.Get<float>();
    // The selection flag is ignored, so every key moves by the same amount and the shape of the
    // curve stays.
    for (auto& key : keys) {
        key.second += offset;
    }
}

CTestLamp::CTestLamp()
{
    ++s_alive;
    // The target has to be set before BuildParams, which derives the parameters from the target's
    // reflected type.
    SetTarget(Ostrel::Reflection::MakeValue<CTestLamp*>(this));
    BuildParams();
}

// The base constructor has already counted this object in s_alive, so it is not counted again.
CTestSpotLamp::CTestSpotLamp()
{
    // The lamp's constructor saw a lamp; the spot lamp's own property joins once it is one.
    SetTarget(Ostrel::Reflection::MakeValue<CTestSpotLamp*>(this));
    BuildParams();
}

void EnsureSceneTypesRegistered()
{
    // A function-local static is initialised once, even with several threads, so tests can call
    // this as often as they like.
    static const bool registered = [] {
        // Bases stand before the classes derived from them: the interface before the controller,
        // the lamp before the spot lamp.
        static const Ostrel::Reflection::SStartupRegistration fixtures[] = {
            {"SceneTests::ITestFloatController", &RegisterClassRoutine<ITestFloatController>},
            {"SceneTests::CTestFloatCtrl", &RegisterClassRoutine<CTestFloatCtrl>},
            {"SceneTests::CTestLamp", &RegisterClassRoutine<CTestLamp>},
            {"SceneTests::CTestSpotLamp", &RegisterClassRoutine<CTestSpotLamp>},
        };
        // Goes from the bottom up: value types, then scene types, then the fixtures that name
        // scene types as their bases.
        Ostrel::Reflection::RegisterValueTypes();
        Ostrel::Scene::RegisterSceneTypes();
        Ostrel::Reflection::RunStartupRegistrations(fixtures);
        return true;
    }();
    static_cast<void>(registered);
}

} // namespace SceneTests
