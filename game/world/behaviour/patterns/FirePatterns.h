#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXPatterns {

// One bucket run against a burning building: fill a bucket at the building's water place, run to
// the fire, pour. The villager listens to the building while the run lasts; when the last bucket
// puts the fire out the building tells every listener, and each drops its water and stops.
class FireDownPtr : public CBasePattern {
public:
    static constexpr float kFillSeconds = 0.5f;

    explicit FireDownPtr(KXObjects::IGameObject* burning);
    ~FireDownPtr() override;

    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    void Start() override;
    // Stops listening and walks at the normal speed again.
    void Stop() override;

    KXObjects::IGameObject* GetBurningObject() const noexcept { return m_burning.get(); }

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_burning;
};

// Whether the object's fire burns; an object that never burned has no fire and does not.
bool IsObjectBurning(const KXObjects::IGameObject* object) noexcept;
// The water place a bucket for this building is filled at: the crops' water for the mill and the
// food storage, the river for any other.
int32_t FireWaterPlaceOf(int32_t buildingId) noexcept;

// The registry's factory of 77, 79 and 81: a run against the id's building while it burns; else
// none, and the id is kept from the decision maker for five minutes. A missing building is also
// named once in the log (RequirePatternObject).
CBasePattern* CreateFireDownPattern(CKXLevel* level, int32_t objectId);
CBasePattern* CreateFireDownScienceHousePattern(CKXLevel* level);
CBasePattern* CreateFireDownFoodStoragePattern(CKXLevel* level);
CBasePattern* CreateFireDownMillPattern(CKXLevel* level);

} // namespace KXPatterns
