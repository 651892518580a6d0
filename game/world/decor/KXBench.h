#pragma once

#include <cstdint>

#include "game/world/objects/GameObject.h"

namespace KXObjects {

class CKXBaseUnit;

// A bench with one seat. A unit that means to sit holds it for a while so that no other takes it
// on the way; the seated unit renews the hold while it rests.
// Stand-in: the decorations complete this with its seat points, looks, save record and class row;
// until then it seats the unit at its location and knows the units by id, so that it holds none.
class CKXBench : public IGameObject {
public:
    static constexpr float kHoldSeconds = 30.0f;

    // True when the bench is free (no hold, or the holder gone) or already held by the unit; the
    // unit then holds it for another 30 s.
    bool Reserve(const CKXBaseUnit* unit);
    // Stands up a unit already seated and seats this one, which also takes the hold.
    bool SitDown(CKXBaseUnit* unit);
    // The seated unit stands up on a free walkable point near the bench; any other unit is left alone.
    void ReleaseUnit(CKXBaseUnit* unit);
    // Counts the hold down.
    void Update(float dt, float time) override;

    int32_t GetSeatedId() const noexcept { return m_seatedId; }
    int32_t GetHolderId() const noexcept { return m_holderId; }

private:
    int32_t m_seatedId = 0;
    int32_t m_holderId = 0;
    float m_holdLeft = 0.0f;
};

} // namespace KXObjects
