#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "game/world/behaviour/Pattern.h"

namespace KXObjects {
class CGamePlaceObject;
class IGameObject;
} // namespace KXObjects

namespace KXPatterns {

// Goes into a building through its door, stays the time inside and comes out empty-handed. The
// building hides the villager while it is inside (trigger bit 0 of the pattern says so).
class DoorEnterPtr : public CBasePattern {
public:
    static constexpr uint32_t kInsideBit = 1u;

    // Without a building the pattern ends at its first update.
    DoorEnterPtr(KXObjects::IGameObject* building, float secondsInside);
    ~DoorEnterPtr() override;

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    void Start() override;
    // Leaves the building's subscription; stopped inside, the villager shows again and the
    // building forgets it.
    void Stop() override;

    KXObjects::IGameObject* GetBuilding() const noexcept { return m_building.get(); }
    float GetTimeInside() const noexcept { return m_timeInside; }
    bool IsInside() const noexcept { return (GetTriggers() & kInsideBit) != 0; }
    // Where Start sent the villager: the door point, or the building's approach point.
    const CGameObjectTarget& GetWalkTarget() const noexcept { return m_walkTarget; }

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_building;
    float m_timeInside;
    CGameObjectTarget m_walkTarget;
};

// The door point of the object's current view state (the middle of its door outline, in map
// pixels); none when the state has no door or its rectangle is empty.
std::optional<Ostrel::Geometry::CVector2> GetDoorPoint(const KXObjects::CGamePlaceObject& building);
// The whole pixel a door point is walked to: each coordinate rounded, halves upward.
Ostrel::Geometry::CPoint RoundDoorPoint(Ostrel::Geometry::CVector2 point) noexcept;

} // namespace KXPatterns
