#pragma once

// Game objects that put particle effects into the level's world, where they take part in the
// object list, the depth order and removal like any other object.

#include <cstdint>

#include "game/world/objects/GameObject.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/ObjectShape.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceGlintObject;
}

namespace KXObjects {

// A short-lived object showing one effect of the level's effect manager at a target; it goes once
// the manager no longer has its effect. The level makes it (CKXLevel::CreateGlintObject).
class CKXGlintObject final : public IGameObject {
public:
    // The half side of the bounds is at least this.
    static constexpr float kMinimumHalfSize = 25.0f;
    // Bounds this wide or high are kept as they are.
    static constexpr int32_t kKeptBoundsSize = 5;

    CKXGlintObject(CKXLevel* level, const CGameObjectTarget& target, uint32_t effect);

    // The target's point.
    Ostrel::Geometry::CVector2 GetPosition() const override;
    // Draws the effect under the level's camera; gone from the manager, the object goes.
    void Draw() override;
    // The manager advances its effects itself.
    void Update(float /*dt*/, float /*time*/) override {}
    // Goes at once without its effect; else square bounds around the target, half the side the
    // effect's size (at least kMinimumHalfSize), unless the bounds were set already.
    void Start() override;
    void UpdateSortKey() override;

    uint32_t GetEffect() const noexcept { return m_effect; }
    float GetHalfSize() const noexcept { return m_halfSize; }
    void SetSortOffset(float offset) noexcept { m_sortOffset = offset; }

private:
    // GetPosition is const; the target finds its object again when it must.
    mutable CGameObjectTarget m_target;
    uint32_t m_effect;
    float m_sortOffset = 0.0f;
    float m_halfSize = 0.0f;
};

// A placed object bound to a particle object of the level's layout; it shows the layout's effect
// while it is visible.
class CKXPlaceGlintObject final : public CGamePlaceObject {
public:
    CKXPlaceGlintObject();

    // The placed object's initialisation, then the particle object: another kind of layout object
    // throws CException "Incompatible region type in '%s', GlintObject requested".
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    // A save refers to such objects as invalid references: the layout makes them again.
    bool IsAvailable() const override { return false; }
    Ostrel::Geometry::CVector2 GetPosition() const override;
    // The particle object under the level's camera.
    void Draw() override;
    // The particle object is hidden exactly while the object is.
    void Update(float dt, float time) override;

    Ostrel::Graphics::PlaceFile::CPlaceGlintObject* GetGlintPlaceObject() const noexcept { return m_glint; }
    float GetHalfSize() const noexcept { return m_halfSize; }

private:
    Ostrel::Graphics::PlaceFile::CPlaceGlintObject* m_glint = nullptr;
    float m_halfSize = 0.0f;
};

// The registration of CKXPlaceGlintObject, by its name with IGameObject as its base.
void RegisterPlaceGlintObjectClass();

// Square integer bounds of the half size around the point.
SObjectRect SquareAround(float x, float y, float halfSize) noexcept;

} // namespace KXObjects
