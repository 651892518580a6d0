#include "game/world/objects/GameObjectTarget.h"

CGameObjectTarget::CGameObjectTarget(float x, float y) noexcept
    : m_x(static_cast<int32_t>(x)), m_y(static_cast<int32_t>(y))
{
}

CGameObjectTarget::CGameObjectTarget(KXObjects::IGameObject* object, int32_t dx, int32_t dy) noexcept
    : m_object(object), m_offsetX(dx), m_offsetY(dy), m_objectId(object != nullptr ? object->GetId() : 0)
{
    if (object != nullptr) {
        const Ostrel::Geometry::CPoint location = object->GetLocation();
        m_x = location.x;
        m_y = location.y;
    }
}

Ostrel::Geometry::CPoint CGameObjectTarget::GetPoint()
{
    KXObjects::IGameObject* object = m_object.get();
    if (object == nullptr) {
        return {m_x, m_y};
    }
    const Ostrel::Geometry::CPoint approach = object->GetApproachPoint();
    if (m_offsetX == 0 && m_offsetY == 0) {
        return approach;
    }
    const Ostrel::Geometry::CPoint point = approach + Ostrel::Geometry::CPoint{m_offsetX, m_offsetY};
    m_x = point.x;
    m_y = point.y;
    m_object.reset();
    return point;
}

void CGameObjectTarget::SetPoint(int32_t x, int32_t y) noexcept
{
    m_object.reset();
    m_objectId = 0;
    m_x = x;
    m_y = y;
}
