#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXPatterns {

// Says why something cannot be done, then hands over to the failure scene.
class UnitSayWithFiasco : public CBasePattern {
public:
    static constexpr float kShowSeconds = 5.0f;

    explicit UnitSayWithFiasco(const Ostrel::CString& text);

    void Start() override;

    const Ostrel::CString& GetText() const noexcept { return m_text; }

private:
    Ostrel::CString m_text;
};

// The failure scene: a step down the map, a look ahead, a shake of the head and a pause.
class FiascoPtr : public CBasePattern {
public:
    static constexpr int32_t kStepDown = 50;

    FiascoPtr();

    void Start() override;
};

// Goes to a sick villager, where it can only say that there are no doctors.
class HealingPtr : public CBasePattern {
public:
    explicit HealingPtr(KXObjects::CKXBaseUnit* patient);

    void Start() override;

    KXObjects::CKXBaseUnit* GetPatient() const noexcept { return m_patient.get(); }

private:
    Ostrel::ref_ptr<KXObjects::CKXBaseUnit> m_patient;
};

// Lies down at the level's rest place until rested.
class LayOnGroundPtr : public CBasePattern {
public:
    LayOnGroundPtr();

    void Start() override;
};

// Holds a dead villager in its death pose.
class DeathPtr : public CBasePattern {
public:
    DeathPtr();

    void Start() override;
};

// A villager whose shown HEALTH is below this while sick counts as a patient.
inline constexpr float kPatientHealth = 0.8f;

// The registry's factories of these patterns. Lying down needs the level's rest place, a placed
// object: without one it gives no pattern and warns once per level.
CBasePattern* CreateDeathPattern(CKXLevel* level);
CBasePattern* CreateFiascoPattern(CKXLevel* level);
CBasePattern* CreateLayOnGroundPattern(CKXLevel* level);

} // namespace KXPatterns
