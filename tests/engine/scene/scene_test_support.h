#pragma once

// Fixtures of the scene tests: a float key controller registered as the default controller for
// float, a lamp whose reflected properties become its parameters, and a probe that records the
// messages it receives.

#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/Controller.h"

namespace SceneTests {

using Ostrel::ref_ptr;

// The interface that names the value type, as the float controllers' interface does.
class ITestFloatController {
public:
    virtual ~ITestFloatController() = default;
};

// Keys of (time, value), interpolated linearly and held beyond the ends. A controller with at
// most one key is constant (the animatable rule).
class CTestFloatCtrl : public Ostrel::Scene::CController, public ITestFloatController {
public:
    CTestFloatCtrl() { ++s_alive; }
    explicit CTestFloatCtrl(Ostrel::Scene::IAnimatableTarget* /*target*/) : CTestFloatCtrl() {}
    ~CTestFloatCtrl() override { --s_alive; }

    void Evaluate(double time, Ostrel::Reflection::CValue& value) override;
    void SetValueAtTime(double time, const Ostrel::Reflection::CValue& value, int32_t flags) override;
    Ostrel::Scene::SParamType GetValueType() const override;
    int32_t InsertKey(Ostrel::Scene::IKey* /*key*/) override { return -1; }
    void SortKeys() override {}
    int32_t GetNumKeys() const override { return static_cast<int32_t>(keys.size()); }
    double GetKeyTime(int32_t index) const override { return keys.at(static_cast<size_t>(index)).first; }
    void OffsetKeyValues(const Ostrel::Reflection::CValue& delta, bool selectedOnly) override;
    void RoundKeyValues(bool /*selectedOnly*/) override { ++roundCalls; }

    std::vector<std::pair<double, float>> keys;
    // Leaves every evaluation empty, as a controller outside its range may.
    bool writesNothing = false;
    int evaluations = 0;
    int roundCalls = 0;

    static inline int s_alive = 0;
};

// A lamp animating itself: "Brightness" and "Tint" are its parameters.
class CTestLamp : public Ostrel::Scene::CAnimatable {
public:
    CTestLamp();
    ~CTestLamp() override { --s_alive; }

    float GetBrightness() const { return brightness; }
    void SetBrightness(float value)
    {
        brightness = value;
        ++brightnessWrites;
    }
    float GetTint() const { return tint; }
    void SetTint(float value) { tint = value; }

    float brightness = 0.5f;
    float tint = 0.0f;
    int brightnessWrites = 0;

    static inline int s_alive = 0;
};

// A lamp with one more property: the base's parameters come first.
class CTestSpotLamp : public CTestLamp {
public:
    CTestSpotLamp();

    Ostrel::Geometry::CPoint GetAim() const { return aim; }
    void SetAim(Ostrel::Geometry::CPoint value) { aim = value; }

    Ostrel::Geometry::CPoint aim{};
};

// One received message: who got it, from whom, which.
struct SReceived {
    std::string receiver;
    const Ostrel::Scene::CReferenceTarget* source;
    int32_t message;
};

// Answers a fixed value to every message and records it in a shared log.
class CProbe : public Ostrel::Scene::CAnimatable {
public:
    CProbe(std::string probeName, std::vector<SReceived>* receivedLog, int32_t probeAnswer = 1)
        : name(std::move(probeName)), log(receivedLog), answer(probeAnswer)
    {
        ++s_alive;
    }
    ~CProbe() override { --s_alive; }

    int32_t NotifyRefChanged(Ostrel::Scene::CReferenceTarget* source, int32_t message) override
    {
        if (log != nullptr) {
            log->push_back({name, source, message});
        }
        return answer;
    }
    void ReleaseSubAnims() override
    {
        ++releases;
        CAnimatable::ReleaseSubAnims();
    }
    void Update(double time) override
    {
        updates.push_back(time);
        CAnimatable::Update(time);
    }

    std::string name;
    std::vector<SReceived>* log;
    int32_t answer;
    int releases = 0;
    std::vector<double> updates;

    static inline int s_alive = 0;
};

// Registers the value types, the scene types and the fixtures above, once per test program.
void EnsureSceneTypesRegistered();

template <typename T, typename... Arguments>
ref_ptr<T> Make(Arguments&&... arguments)
{
    return ref_ptr<T>(new T(std::forward<Arguments>(arguments)...));
}

} // namespace SceneTests
