#include "game/world/objects/GlintObject.h"

#include <algorithm>

#include "engine/particles/GlintEmitter.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"

namespace KXObjects {

namespace {

bool BoundsAlreadySet(const SObjectRect& bounds)
{
    return bounds.right - bounds.left >= CKXGlintObject::kKeptBoundsSize ||
           bounds.bottom - bounds.top >= CKXGlintObject::kKeptBoundsSize;
}

} // namespace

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
    if (!level->GetGlintManager().StartEffectAt(m_effect, true, 0.0f, 0.0f)) {
        SetPendingRemoval(true);
    }
}

void CKXGlintObject::UpdateSortKey()
{
    SetSortKey(GetPosition().y + m_sortOffset);
}

} // namespace KXObjects
