#pragma once

// The optional parts a game object may carry: a blink, a fire with its flames, a crop count, a
// counter of remaining work, a progress value and the approach points it handed to villagers. The
// object owns them (the blink through a counted reference), steps them in its update, saves their
// records inside its own and frees them when it shuts down.

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "engine/scene/KeyFramer.h"
#include "game/world/units/Balloons.h"

namespace Ostrel {
class CArchive;
}

class CKXLevel;

namespace Ostrel::Graphics {
class CSprite;
}

namespace KXObjects {

class IGameObject;

// What the attachments use of the balloons and of the level's balloon display; a null level or
// balloon does nothing.
namespace Balloons {
// A sprite balloon of the level (value -1, the sprite flag set, no text) with the standard frame.
Ostrel::ref_ptr<CBaseBaloon> MakeSpriteBalloon(CKXLevel* level, Ostrel::Graphics::CSprite* sprite);
void SetStandardFrame(CBaseBaloon* balloon);
void Show(CKXLevel* level, CBaseBaloon* balloon, float time);
void Hide(CKXLevel* level, CBaseBaloon* balloon);
bool IsCurrent(CKXLevel* level, const CBaseBaloon* balloon);
bool IsVisible(const CBaseBaloon* balloon);
void Reset(CBaseBaloon* balloon);
} // namespace Balloons

using CFlickerCurveBase = Ostrel::KeyFramer::CBaseOneTimeCurve<float, float>;

// A blink over an object's alpha, driven by a float curve of its own clock.
class CKXObjectFlicker : public Ostrel::CReferenced, public Ostrel::CRefCounter<CKXObjectFlicker> {
public:
    CKXObjectFlicker() = default;
    ~CKXObjectFlicker() override;
    CKXObjectFlicker(const CKXObjectFlicker&) = delete;
    CKXObjectFlicker& operator=(const CKXObjectFlicker&) = delete;

    // Makes the running curve: three fades in and out over 3.1 seconds, peaks 0.8, 0.4 and 0.5.
    virtual void BuildCurve();

    // Builds the curve and puts it at its start; a curve that is over at once (no keys) goes.
    void Start();
    // Advances the curve; it goes once its time is past its end. True while a curve remains.
    bool Update(float dt);
    // 1.0 without a curve; else the curve's value now, or 1 minus it when inverted.
    float GetValue() const;

    bool IsInverted() const noexcept { return m_inverted; }
    void SetInverted(bool inverted) noexcept { m_inverted = inverted; }
    CFlickerCurveBase* GetCurve() const noexcept { return m_curve.get(); }

protected:
    Ostrel::ref_ptr<CFlickerCurveBase> m_curve;
    bool m_inverted = false;
};

// A blink along a curve the caller made.
class CFlickerCurve final : public CKXObjectFlicker {
public:
    explicit CFlickerCurve(Ostrel::ref_ptr<CFlickerCurveBase> curve) noexcept : m_given(std::move(curve)) {}
    void BuildCurve() override { m_curve = m_given; }

private:
    Ostrel::ref_ptr<CFlickerCurveBase> m_given;
};

// The crops an object offers: the count the layout gives, within the kind's maximum.
class CKXBaseCrop {
public:
    static constexpr int32_t kSaveChunkId = 0x0CCD;

    // Record 0x0CCD with the current count; another chunk id throws CException.
    void Serialize(Ostrel::CArchive& archive);

    int32_t current = 0;
    // -1: no maximum.
    int32_t maximum = -1;
};

// What is left of a task's goal on the object; the task is done at 0.
class CObjectCounter {
public:
    static constexpr int32_t kSaveChunkId = 0x0124;

    void Serialize(Ostrel::CArchive& archive);

    float remaining = 1.0f;
    int32_t parameter = 0;
};

class CObjectProgress {
public:
    static constexpr int32_t kSaveChunkId = 0x0402;

    void Serialize(Ostrel::CArchive& archive);

    float current = 0.0f;
    // -1: none.
    float target = -1.0f;
};

// A fire on an object: its flames (effect objects of the level, shown by intensity), its alarm
// sound while it burns and its balloon.
class CObjectFire {
public:
    static constexpr int32_t kSaveChunkId = 0x5B03;
    // Sound played while the fire burns.
    static constexpr int32_t kAlarmSoundId = 131;
    // The food item whose icon the fire's balloon shows.
    static constexpr int32_t kIconFoodItem = 67;
    static constexpr int kMaxNamedFlames = 10;

    CObjectFire(IGameObject* owner, int32_t parameter);
    // Resets the balloon and lets the flames go; they stay in the level.
    ~CObjectFire();
    CObjectFire(const CObjectFire&) = delete;
    CObjectFire& operator=(const CObjectFire&) = delete;

    // Creates the flames: a place effect object per member of the owner's "FIRE" group, or, without
    // one, the level's objects "FIRE_<i>_<owner>" that the owner's layer names; then the balloon.
    void Start();
    // The alarm sound while burning, the timer, and the flames shown by intensity.
    void Update(float dt);
    // Shows the balloon over the owner while burning; false when not burning.
    bool ShowBalloon(bool force);
    void HideBalloon();
    // Extended chunk 0x5B03: intensity and timer.
    void Serialize(Ostrel::CArchive& archive);

    IGameObject* GetOwner() const noexcept { return m_owner; }
    const std::vector<Ostrel::ref_ptr<IGameObject>>& GetEffects() const noexcept { return m_effects; }
    const Ostrel::ref_ptr<CBaseBaloon>& GetBalloon() const noexcept { return m_balloon; }
    int32_t GetParameter() const noexcept { return m_parameter; }
    float GetIntensity() const noexcept { return m_intensity; }
    void SetIntensity(float intensity) noexcept { m_intensity = intensity; }
    float GetTimer() const noexcept { return m_timer; }
    void SetTimer(float timer) noexcept { m_timer = timer; }
    bool IsBurning() const noexcept { return m_intensity > 0.0f; }
    // What the level knows the fire's alarm by: a weak link to it cannot be taken for a later
    // fire's.
    const Ostrel::CReferenced* GetSoundKey() const noexcept { return m_soundKey.get(); }

private:
    void AddGroupFlames();
    void AddNamedFlames();
    // Each flame shows while the intensity is above its share.
    void ShowFlames();

    IGameObject* m_owner;
    Ostrel::ref_ptr<Ostrel::CReferenced> m_soundKey{new Ostrel::CReferenced};
    std::vector<Ostrel::ref_ptr<IGameObject>> m_effects;
    int32_t m_parameter;
    Ostrel::ref_ptr<CBaseBaloon> m_balloon;
    float m_timer = 0.0f;
    float m_intensity = 0.0f;
};

// The point each villager walks to when it uses the object, kept for a while so that a villager
// keeps its random point of the object while others get their own.
class CApproachPointCache {
public:
    static constexpr float kKeepSeconds = 10.0f;

    struct SEntry {
        int32_t villagerId;
        float age;
        Ostrel::Geometry::CPoint point;
    };

    explicit CApproachPointCache(const IGameObject* owner) noexcept : m_owner(owner) {}

    // The villager's cached point, else a new one of the owner's that is kept; a null or dead
    // villager gets the owner's location, not kept.
    Ostrel::Geometry::CPoint GetPoint(const IGameObject* villager);
    // Ages the entries; those older than kKeepSeconds go.
    void Update(float dt);
    const std::vector<SEntry>& GetEntries() const noexcept { return m_entries; }

private:
    const IGameObject* m_owner;
    std::vector<SEntry> m_entries;
};

} // namespace KXObjects
