#pragma once

#include <cstdint>

#include "engine/reflection/Geometry.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/GamePlaceObject.h"

class CKXUnit;

namespace KXObjects {

// The first-aid station: one patient at a time pays for the medicine, lies at the rest point
// while the effect plays and its health climbs, and is discharged cured once the healing time is
// over. Hidden until bought.
class CKXAmbulance : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr float kSoundRadius = 800.0f;
    static constexpr const char* kEffectFile = "particles/medical_1.pfx";
    static constexpr const char* kRestPoint = "unit_rest_pos";
    static constexpr const char* kGlintPoint = "glint_pos";

    CKXAmbulance();
    ~CKXAmbulance() override;

    void Draw() override;
    // The money signs that are no longer waiting.
    void DrawOverlay() override;
    // The money signs, the patient's place and health, the end of the treatment.
    void Update(float dt, float time) override;
    // 17 from a villager that arrived begins its treatment; 16 from the patient ends it.
    bool HandleTelegram(CTelegram* telegram) override;
    void OnBuy() override;
    // The rest point, the money signs, the balloon and the station's sound.
    void Start() override;
    bool OnMouseOver(bool hover) override;
    // Busy, healthy, short of money or admitted; always taken.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    // Lets the patient go without discharging it.
    void OnShutdown() override;

    // Null while absent (unset or gone).
    Ostrel::ref_ptr<CKXUnit> GetPatient() const;
    void BeginTreatment(Ostrel::ref_ptr<CKXUnit> unit);
    void EndTreatment();

    Ostrel::Geometry::CVector2 GetRestPos() const noexcept { return m_restPos; }
    float GetStartHealth() const noexcept { return m_startHealth; }
    float GetTreatTime() const noexcept { return m_treatTime; }
    int32_t GetEffectHandle() const noexcept { return m_effectHandle; }
    const CKXTrafficShowMoney& GetMoneyShow() const noexcept { return m_moneyShow; }

private:
    CKXUnit* PresentPatient() const noexcept;
    // The station's sound, when there is one, on or off.
    void EnableSound(bool enabled);

    Ostrel::ref_ptr<CKXUnit> m_patient;
    Ostrel::Geometry::CVector2 m_restPos{0.0f, 0.0f};
    float m_startHealth = 0.0f;
    float m_treatTime = 0.0f;
    int32_t m_effectHandle = 0;
    CKXTrafficShowMoney m_moneyShow;
};

} // namespace KXObjects
