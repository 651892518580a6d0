#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXObjects {
class CGradkaBase;
}

namespace KXPatterns {

// One step of work on a vegetable bed, chosen by the bed's growth state: sow, water (fetching the
// water first when the hands hold none) or harvest; the bed moves on when told the step is done.
class GradkaPtr : public CBasePattern {
public:
    static constexpr float kNoMillBlockSeconds = 30.0f;

    explicit GradkaPtr(KXObjects::CGradkaBase* bed);
    ~GradkaPtr() override;

    void Start() override;
    // Tells the bed the worker left and stops it hearing the villager.
    void Stop() override;
    // The bed's own request to stop cancels the villager's command; every such request is consumed.
    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    void CollectUsedObjects(std::vector<int32_t>& ids) override;

    KXObjects::CGradkaBase* GetBed() const noexcept { return m_bed.get(); }
    // Whether a villager holding the harvest is sent on to the storage; the mill clears it.
    bool GetFollowUpDelivery() const noexcept { return m_followUpDelivery; }
    void SetFollowUpDelivery(bool deliver) noexcept { m_followUpDelivery = deliver; }

private:
    Ostrel::ref_ptr<KXObjects::CGradkaBase> m_bed;
    bool m_followUpDelivery = true;
    bool m_listening = false;
};

// The skill whose food is `food`, -1 when no skill works on it.
int32_t SkillOfFood(int32_t food);
// The {min, max} work-time define of a bed's harvest, -1 for a crop without one.
int32_t HarvestWorkTimeDefine(int32_t food);

// The common factory: the bed of that level id, when it exists and is shown.
CBasePattern* CreateGradkaPattern(CKXLevel* level, int32_t bedId);
// The registry's factories of the four beds.
CBasePattern* CreateGradka1Pattern(CKXLevel* level);
CBasePattern* CreateGradka2Pattern(CKXLevel* level);
CBasePattern* CreateGradka3Pattern(CKXLevel* level);
CBasePattern* CreateGradka4Pattern(CKXLevel* level);

} // namespace KXPatterns
