#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXObjects {
class CKXBuilding;
class CKXScienceObj;
} // namespace KXObjects

namespace KXPatterns {

// One building cycle: fetch materials from the building's pile (unless they are in hand already),
// carry them to the site, work there and add one builder's step of progress. The builder hears
// the building's telegrams through the level's listener while the cycle runs, so that the
// completion sends it away from the finished site.
class PtrBuild : public CBasePattern {
public:
    static constexpr int32_t kChunkId = 13142;
    static constexpr int32_t kBuiltTelegram = 9;
    static constexpr float kStandSeconds = 20.0f;
    // The walk-away point lies within this many pixels of the building.
    static constexpr int32_t kWalkAwaySpread = 100;

    // A bridge is built crouching, any other building standing.
    PtrBuild(KXObjects::CKXBuilding* building, bool bridge);
    ~PtrBuild() override;

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    // The pattern record, then the empty chunk 13142.
    void Serialize(Ostrel::CArchive& archive) override;
    // Telegram 9 is always taken; from the own building it replaces this cycle by the walk away.
    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    void Start() override;
    // Materials in hand are dropped; the builder stops listening.
    void Stop() override;

    KXObjects::CKXBuilding* GetBuilding() const noexcept { return m_building.get(); }
    bool IsBridge() const noexcept { return m_bridge; }
    // The seconds of each work step, fixed at Start.
    float GetWorkSeconds() const noexcept { return m_workSeconds; }

private:
    Ostrel::ref_ptr<KXObjects::CKXBuilding> m_building;
    bool m_bridge;
    bool m_listening = false;
    float m_workSeconds = 0.0f;
};

// Study of a bought science object, paid with tech points; a study that finishes steps back and
// stands a while.
class PtrScienceWork : public CBasePattern {
public:
    explicit PtrScienceWork(KXObjects::CKXScienceObj* object);
    ~PtrScienceWork() override;

    void Start() override;

    KXObjects::CKXScienceObj* GetObject() const noexcept { return m_object.get(); }

private:
    Ostrel::ref_ptr<KXObjects::CKXScienceObj> m_object;
};

// Which level object a work id builds or studies, and the key it shows.
struct SWorkSite {
    int32_t patternId;
    int32_t objectId;
    const char* actionKey;
    bool bridge = false;
};
std::span<const SWorkSite> GetBuildSites();
std::span<const SWorkSite> GetScienceSites();

// The factories of the build ids: a cycle while the building is begun, visible and unfinished.
CBasePattern* CreateBuildPattern(CKXLevel* level);
// The factories of the research ids: a study while the object is visible and bought, not studied.
CBasePattern* CreateScienceWorkPattern(CKXLevel* level);

} // namespace KXPatterns
