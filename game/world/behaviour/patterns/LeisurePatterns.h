#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXObjects {
class CKXBench;
class IGameObject;
} // namespace KXObjects

namespace KXPatterns {

// Strolls slowly past the thinking place and a few random points, gaining fun and rest all along.
class WanderPtr : public CBasePattern {
public:
    // The seconds a speed change of these patterns lasts unless another replaces it.
    static constexpr float kSpeedSeconds = 60.0f;

    WanderPtr();

    void Start() override;
    bool Update(float dt, float t) override;
    // Back to normal speed at once.
    void Stop() override;
};

// A sick villager goes to the thinking place and then rests on a bench or on the ground.
class SickPtr : public CBasePattern {
public:
    SickPtr();

    void Start() override;
};

// Startled, hops and runs to the toilet with empty hands.
class RunToToilet : public CBasePattern {
public:
    RunToToilet();

    void Start() override;
    // The run ends with the pattern, also when it is cancelled.
    void Stop() override;
};

// Walks to the well and drinks.
class DrinkWaterPtr : public CBasePattern {
public:
    DrinkWaterPtr();

    void Start() override;
};

// Sits on one bench for a while; a sick one in poor health shows it.
class PtrBenchSit : public CBasePattern {
public:
    explicit PtrBenchSit(KXObjects::CKXBench* bench);
    ~PtrBenchSit() override;

    void Start() override;

    KXObjects::CKXBench* GetBench() const noexcept { return m_bench.get(); }

private:
    Ostrel::ref_ptr<KXObjects::CKXBench> m_bench;
};

// Goes to the ambulance to be healed; a healthy villager only says so.
class HealingMedicalPomost : public CBasePattern {
public:
    // Above this health a villager that is not sick has nothing to heal.
    static constexpr float kHealthyAbove = 0.95f;
    // How long the ambulance may take before the villager gives up waiting.
    static constexpr float kHealingTimeOut = 240.0f;

    HealingMedicalPomost();

    void Start() override;
    // Stopped inside the ambulance, the villager can be pointed at again; the ambulance always lets
    // it go.
    void Stop() override;

protected:
    // A villager's pattern is read back before the villager's own record (its sickness and health
    // among it), so the fresh villager looks healthy: a saved list that was past the healthy
    // steps, or in the treatment, is the treatment's.
    void OnListStateRead(int32_t storedIndex) override;

private:
    void AddSteps(bool healthy);

    bool m_healthy = false;
    size_t m_healthyStepCount = 0;
};

// A child walks to its mother or father and looks at it for a moment.
class ChildSeekParents : public CBasePattern {
public:
    ChildSeekParents();

    void Start() override;
};

// Walks to an object and looks at it, gaining fun from the arrival at its rate and tiring slowly.
class CuriousingAbout : public CBasePattern {
public:
    // The rest a watcher loses per second however dull the sight.
    static constexpr float kTiredPerSecond = 1.0f / 180.0f;

    // Variant 1 looks about; variant 0 bends down twice.
    CuriousingAbout(KXObjects::IGameObject* object, int32_t variant, float funRate);
    ~CuriousingAbout() override;

    void Start() override;
    bool Update(float dt, float t) override;

    float GetFunRate() const noexcept { return m_funRate; }
    int32_t GetVariant() const noexcept { return m_variant; }
    KXObjects::IGameObject* GetObject() const noexcept { return m_object.get(); }

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
    Ostrel::CString m_savedText;
    float m_funRate;
    int32_t m_variant;
};

// The registry's factories of these patterns.
CBasePattern* CreateWanderPattern(CKXLevel* level);
CBasePattern* CreateSickPattern(CKXLevel* level);
CBasePattern* CreateRunToToiletPattern(CKXLevel* level);
CBasePattern* CreateChildSeekParentsPattern(CKXLevel* level);
CBasePattern* CreateMedicalHealingPattern(CKXLevel* level);
// None while the well is littered.
CBasePattern* CreateDrinkWaterPattern(CKXLevel* level);
// The nearest bench that holds itself for the registry's current unit; without one a customer
// gets nothing and anyone else lies down. A missing bench is no fault here (benches are bought):
// when lying down fails too, its own row names what it misses.
CBasePattern* CreateBenchPattern(CKXLevel* level);
// A customer's bench: the bench choice (or lying down) under this id; without either, a stroll
// with the bench wish while the third bench is not in use, else nothing.
CBasePattern* CreateCustomerBenchPattern(CKXLevel* level);
// The bench of the registry's current id, whatever its state; a missing bench, or an object of
// another class under its id, is named once in the log.
CBasePattern* CreateBenchByIdPattern(CKXLevel* level);
// The statue, flower bed or fountain of the registry's current id; a hidden or missing statue
// blocks the id for two minutes. A missing object is named once in the log.
CBasePattern* CreateWatchStatuePattern(CKXLevel* level);
CBasePattern* CreateWatchFountainPattern(CKXLevel* level);

// The watching pattern a flower vase hands the unit that uses it: none unless the vase lives and
// shows. Its id is 0, so a saved game does not bring it back.
CBasePattern* CreateVaseWatchPattern(KXObjects::IGameObject* vase);

// The level object a watching pattern id looks at; -1 for any other id.
int32_t WatchedObjectOf(int32_t patternId) noexcept;

} // namespace KXPatterns
