#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "game/world/objects/GameObject.h"

// Where a command, the camera or an effect points: a game object (weakly, so that the target does
// not keep it alive), with an optional fixed offset from its approach point, or a fixed map point.
class CGameObjectTarget {
public:
    CGameObjectTarget() = default;
    // A map point without object; the coordinates are truncated toward zero.
    CGameObjectTarget(float x, float y) noexcept;
    // The object's approach point, moved by (dx, dy) when either is non-zero.
    CGameObjectTarget(KXObjects::IGameObject* object, int32_t dx, int32_t dy) noexcept;

    // With a live object and no offset its approach point; with a live object and an offset the
    // approach point plus the offset, which becomes the stored point while the link is dropped;
    // otherwise the stored point.
    Ostrel::Geometry::CPoint GetPoint();

    // Anchors the target at a fixed point: the object and its id are dropped.
    void SetPoint(int32_t x, int32_t y) noexcept;

    KXObjects::IGameObject* GetObject() const noexcept { return m_object.get(); }
    int32_t GetObjectId() const noexcept { return m_objectId; }

private:
    Ostrel::weak_ref_ptr<KXObjects::IGameObject> m_object;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    int32_t m_objectId = 0;
};
