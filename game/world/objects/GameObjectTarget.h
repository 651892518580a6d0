#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "game/world/objects/GameObject.h"

class CKXLevel;

// Where a command, the camera or an effect points: a game object (weakly, so that the target does
// not keep it alive), with an optional fixed offset from its approach point, or a fixed map point.
// A target that knows a level and an object id finds its object again by id once the link has
// died or been dropped.
class CGameObjectTarget {
public:
    CGameObjectTarget() = default;
    // A map point without object, at the nearest whole pixel.
    CGameObjectTarget(float x, float y) noexcept;
    // The object's approach point, moved by (dx, dy) when either is non-zero. The point starts at
    // (0, 0) and no level or id is stored.
    CGameObjectTarget(KXObjects::IGameObject* object, int32_t dx, int32_t dy) noexcept;

    // The linked object while it lives. A dead or empty link is dropped and, when a level and an
    // id above 0 are stored, the object under that id is linked again.
    Ostrel::ref_ptr<KXObjects::IGameObject> Get();

    // With a live object and no offset its approach point for the villager; with a live object and
    // an offset the approach point plus the offset, which becomes the stored point while the link
    // is dropped; otherwise the stored point.
    Ostrel::Geometry::CPoint GetPoint(const KXObjects::IGameObject* villager = nullptr);

    // Anchors the target at a fixed point: the object and its id are dropped.
    void SetPoint(int32_t x, int32_t y) noexcept;
    // Where the object is looked up again when its link is gone.
    void SetLookup(CKXLevel* level, int32_t objectId) noexcept
    {
        m_level = level;
        m_objectId = objectId;
    }

    // The linked object while it lives, without looking it up again.
    KXObjects::IGameObject* GetObject() const noexcept { return m_object.get(); }
    int32_t GetObjectId() const noexcept { return m_objectId; }
    CKXLevel* GetLevel() const noexcept { return m_level; }
    Ostrel::Geometry::CPoint GetStoredPoint() const noexcept { return {m_x, m_y}; }
    Ostrel::Geometry::CPoint GetOffset() const noexcept { return {m_offsetX, m_offsetY}; }

private:
    Ostrel::weak_ref_ptr<KXObjects::IGameObject> m_object;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    CKXLevel* m_level = nullptr;
    int32_t m_objectId = 0;
};
