/*
 * Ties particle effects to game objects in two ways. One kind holds an effect id and a target,
 * looks the effect up in the level's glint manager, and marks itself for removal when the manager
 * can't supply it. The other wraps a particle object of the layout, passing its own visibility on
 * in the update and the camera offset in the draw. Both take square bounds from the emitter's
 * radius unless usable bounds exist already.
 */
#include "game/world/objects/GlintObject.h"

#include <algorithm>

#include "engine/foundation/Exception.h"
#include "engine/particles/GlintEmitter.h"
#include "engine/place/PlaceGlint.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"

namespace KXObjects {

namespace {

// One side of 5 or more is enough: 0 x 5 counts as set, while 4 x 4 is replaced.
bool BoundsAlreadySet(const SObjectRect& bounds)
{
    return bounds.right - bounds.left >= CKXGlintObject::kKeptBoundsSize ||
           bounds.bottom - bounds.top >= CKXGlintObject::kKeptBoundsSize;
}

} // namespace

// Point (100, 60) with half size 25 gives left 75, top 35, right 125, bottom 85.
SObjectRect SquareAround(float x, float y, float halfSize) noexcept
{
    return ToIntRect({x - halfSize, y - halfSize, x + halfSize, y + halfSize});
}

CKXGlintObject::CKXGlintObject(CKXLevel* level, const CGameObjectTarget& target, uint32_t effect)
    : IGameObject(level), m_target(target), m_effect(effect)
{
    SetVisible(true);
}

Ostrel::Geometry::CVector2 CKXGlintObject::GetPosition() const
{
    const Ostrel::Geometry::CPoint point = m_target.GetPoint();
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

// The effect is checked before the bounds, so an object with preset bounds is still removed when
// its effect is missing. When bounds are kept, the half size stays 0.
void CKXGlintObject::Start()
{
    CKXLevel* level = GetLevel();
    const CKXGameGlintManager::CEffect* effect = level != nullptr ? level->GetGlintManager().FindEffect(m_effect) : nullptr;
    if (effect == nullptr || effect->emitter == nullptr) {
        SetPendingRemoval(true);
        return;
    }
    if (BoundsAlreadySet(GetBounds())) {
        return;
    }
    const GlintParticles::IGlintParticleEmitter* runtime = effect->emitter->GetEmitter();
    // A radius of 10, or no runtime emitter, gives 25; a radius of 40 gives 40 and so bounds 80
    // wide.
    m_halfSize = std::max(runtime != nullptr ? runtime->GetBoundingRadius() : 0.0f, kMinimumHalfSize);
    const Ostrel::Geometry::CPoint point = m_target.GetPoint();
    SetBounds(SquareAround(static_cast<float>(point.x), static_cast<float>(point.y), m_halfSize));
}

void CKXGlintObject::Draw()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || m_effect == 0) {
        return;
    }
    // A false result marks the object for removal; effect id 0 returns earlier and leaves it
    // unmarked.
    if (!level->GetGlintManager().StartEffectAt(m_effect, true, 0.0f, 0.0f)) {
        SetPendingRemoval(true);
    }
}

void CKXGlintObject::UpdateSortKey()
{
    // A target at y 300 with offset -20 sorts at 280.
    SetSortKey(GetPosition().y + m_sortOffset);
}


CKXPlaceGlintObject::CKXPlaceGlintObject()
{
    SetVisible(true);
}

void CKXPlaceGlintObject::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    // Runs first so that the test below sees any bounds the base initialisation has set.
    CGamePlaceObject::Init(level, placeObject, id);
    if (placeObject == nullptr) {
        return;
    }
    // Must precede the static_cast, which does no check of its own.
    if (placeObject->GetObject()->GetKind() != PlaceSDK::PlaceObjectGlint) {
        Ostrel::ThrowException("Incompatible region type in '%s', GlintObject requested",
                               placeObject->GetObject()->m_name.c_str());
    }
    m_glint = static_cast<Ostrel::Graphics::PlaceFile::CPlaceGlintObject*>(placeObject);
    const Ostrel::Graphics::PlaceFile::CGGlintEmitter* emitter = m_glint->GetEmitter();
    // Set before the bounds test, so the half size is valid even when existing bounds are kept.
    m_halfSize = std::max(emitter != nullptr ? emitter->GetRadius() : 0.0f, CKXGlintObject::kMinimumHalfSize);
    if (BoundsAlreadySet(GetBounds())) {
        return;
    }
    const PlaceSDK::CPlaceRect& rect = placeObject->GetObject()->GetRect();
    SetBounds(SquareAround(rect.m_x, rect.m_y, m_halfSize));
}

Ostrel::Geometry::CVector2 CKXPlaceGlintObject::GetPosition() const
{
    const Ostrel::Geometry::CPoint location = GetLocation();
    return {static_cast<float>(location.x), static_cast<float>(location.y)};
}

void CKXPlaceGlintObject::Update(float dt, float time)
{
    // Without a layout object the pointer stays null, and both this step and the draw are skipped.
    if (m_glint != nullptr) {
        m_glint->GetObject()->m_hidden = !IsVisible();
    }
    CGamePlaceObject::Update(dt, time);
}

void CKXPlaceGlintObject::Draw()
{
    CKXLevel* level = GetLevel();
    if (m_glint == nullptr || level == nullptr) {
        return;
    }
    // Where the placed objects draw their views.
    m_glint->Draw(static_cast<float>(-level->GetCameraX()),
                  CKXGameGlintManager::kScreenRowOffset - static_cast<float>(level->GetCameraY()), true, 1.0f);
}

} // namespace KXObjects

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXObjects::CKXPlaceGlintObject>()
{
    using T = KXObjects::CKXPlaceGlintObject;
    CTypeInfo** type = InitClass<T>("KXObjects::CKXPlaceGlintObject");
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

void KXObjects::RegisterPlaceGlintObjectClass()
{
    Ostrel::Reflection::RegisterClass<KXObjects::CKXPlaceGlintObject>();
}
