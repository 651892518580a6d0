#pragma once

#include <cstdint>

#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXPatterns {

// One cleaning step on a littered place: the villager walks there, works, takes one step off the
// dirt, carries the litter away and throws it out. A villager still holding a load from other work
// only throws that away in this run; a place already clean blocks the id and drops the pattern.
class CleanObjectTrashBase : public CBasePattern {
public:
    // How long a clean place keeps the decision maker from drawing the id again.
    static constexpr float kCleanBlockSeconds = 3000.0f;

    explicit CleanObjectTrashBase(int32_t objectId);

    void Start() override;

    int32_t GetObjectId() const noexcept { return m_objectId; }
    int32_t GetWorkPose() const noexcept { return m_workPose; }
    int32_t GetCarriedItem() const noexcept { return m_carriedItem; }
    bool GetStandingPose() const noexcept { return m_standingPose; }
    // The action key is kept: the text names the villager, which is known only once it starts.
    void SetKey(const char* key)
    {
        m_key = key;
        SetName(key);
    }
    void SetSettings(int32_t workPose, int32_t carriedItem, bool standingPose) noexcept
    {
        m_workPose = workPose;
        m_carriedItem = carriedItem;
        m_standingPose = standingPose;
    }

private:
    const char* m_key = "";
    int32_t m_objectId;
    int32_t m_workPose = 0;
    int32_t m_carriedItem;
    bool m_standingPose = true;
};

// Empties the villager's hands: into the trash can once the recycling bin is bought (or when the
// shop has none), else onto the dump. Children carry slowly while this runs.
class ThrowTrashToDump : public CBasePattern {
public:
    static constexpr int32_t kChildSpeedSlot = 5;
    static constexpr float kChildSpeed = 0.8f;
    static constexpr float kSpeedSeconds = 60.0f;

    ThrowTrashToDump();

    void Start() override;
    // A child walks at its own pace again.
    void Stop() override;
};

// The common cleaning factory: a pattern only for a live, active, visible object with dirt left.
// A missing object is named once in the log under `patternId`; one that is there but clean,
// inactive or hidden declines quietly.
CBasePattern* CreateCleanObjectTrashPattern(CKXLevel* level, int32_t patternId, int32_t objectId);

// The registry's factories of the seven cleaning ids (the science house's also raises its hint
// once) and of the trip to the dump, which is always made.
CBasePattern* CreateCleanChurchTrashPattern(CKXLevel* level);
CBasePattern* CreateCleanPalaceTrashPattern(CKXLevel* level);
CBasePattern* CreateCleanWellTrashPattern(CKXLevel* level);
CBasePattern* CreateCleanScienceHouseTrashPattern(CKXLevel* level);
CBasePattern* CreateCleanFountainTrashPattern(CKXLevel* level);
CBasePattern* CreateCleanCaveTrashPattern(CKXLevel* level);
CBasePattern* CreateCleanReliefTrashPattern(CKXLevel* level);
CBasePattern* CreateThrowTrashToDumpPattern(CKXLevel* level);

} // namespace KXPatterns
