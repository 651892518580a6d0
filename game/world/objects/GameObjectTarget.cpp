/*
 * Resolves a target to a living object or a map point. GetPoint asks Get first, and Get tries the
 * level's lookup before giving up, so the stored point is used only when both the link and the
 * lookup yield nothing.
 */
#include "game/world/objects/GameObjectTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/world/level/KXLevel.h"

namespace {

// The nearest whole pixel (halves go up); a value that is no number counts as 0, one beyond the
// int range as its end.
int32_t NearestPixel(float value) noexcept
{
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    // Not-a-number is the one value that differs from itself, and the clamp below would not catch
    // it.
    if (!(rounded == rounded)) {
        return 0;
    }
    // A double holds both int limits exactly, so the cast cannot overflow: 2.5 gives 3, -2.5 gives
    // -2.
    return static_cast<int32_t>(std::clamp(rounded, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

} // namespace

CGameObjectTarget::CGameObjectTarget(float x, float y) noexcept : m_x(NearestPixel(x)), m_y(NearestPixel(y)) {}

CGameObjectTarget::CGameObjectTarget(KXObjects::IGameObject* object, int32_t dx, int32_t dy) noexcept
    : m_object(object), m_offsetX(dx), m_offsetY(dy)
{
}

Ostrel::ref_ptr<KXObjects::IGameObject> CGameObjectTarget::Get()
{
    if (KXObjects::IGameObject* object = m_object.get()) {
        return object;
    }
    m_object.reset();
    if (m_level == nullptr || m_objectId <= 0) {
        return nullptr;
    }
    Ostrel::ref_ptr<KXObjects::IGameObject> found = m_level->GetObjectByID(m_objectId);
    m_object = found.get();
    return found;
}

Ostrel::Geometry::CPoint CGameObjectTarget::GetPoint(const KXObjects::IGameObject* villager)
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = Get();
    if (object == nullptr) {
        return {m_x, m_y};
    }
    const Ostrel::Geometry::CPoint approach = object->GetApproachPoint(villager);
    if (m_offsetX == 0 && m_offsetY == 0) {
        return approach;
    }
    m_x = approach.x + m_offsetX;
    m_y = approach.y + m_offsetY;
    // The id stays, so a target with a lookup links its object again on the next call; SetPoint
    // clears it.
    m_object.reset();
    return {m_x, m_y};
}

void CGameObjectTarget::SetPoint(int32_t x, int32_t y) noexcept
{
    m_object.reset();
    m_objectId = 0;
    m_x = x;
    m_y = y;
}
