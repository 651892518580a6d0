#pragma once

#include <cstdint>
#include <span>

#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/GamePlaceObject.h"

class CKXUnit;

namespace KXObjects {

// A building on the level map: whether it shows, how far its construction has come and what it is
// built from, as the build orders, the build patterns and the level script read it.
// Stand-in: the buildings complete this with construction stages and views read from the layout,
// the half-built and completion effects, upgrades and the save record.
class CKXBuilding : public CGamePlaceObject {
public:
    enum EConstructionState : int32_t { STATE_NOT_BUILT = 0, STATE_BUILDING = 1, STATE_BUILT = 2 };
    static constexpr int32_t kTelegramBuilt = 9;

    // Active while visible, and built or without construction stages.
    bool IsActive() const override;
    // Its icon shows while it is visible and built, or has nothing to build.
    void AddToMiniMap(CMiniMapPainter& painter) override;

    // Unless construction has begun: visible, progress clamped to 0..1, under construction; a
    // building without stages completes at once.
    void BeginConstruction(float progress);

    // One builder's work step: the unit's builder work factor over the build volume (all that is
    // left without a volume). Under construction, reaching 1.0 completes the building.
    void AddBuildWork(const CKXUnit* unit);
    // Begun if it was not, built, and told so by telegram 9 to itself.
    void CompleteConstruction();
    // Telegram 9: built at full progress; a building with stages passes it on to the level's
    // telegram listener for its builders.
    bool HandleTelegram(CTelegram* telegram) override;

    int32_t GetBuildVolume() const noexcept { return m_buildVolume; }
    void SetBuildVolume(int32_t volume) noexcept { m_buildVolume = volume; }
    bool IsConstructionBegun() const noexcept { return m_constructionBegun; }
    int32_t GetConstructionState() const noexcept { return m_constructionState; }
    void SetConstructionState(int32_t state) noexcept { m_constructionState = state; }
    int32_t GetStageCount() const noexcept { return m_stageCount; }
    void SetStageCount(int32_t count) noexcept { m_stageCount = count; }
    float GetProgress() const noexcept { return m_progress; }
    void SetProgress(float progress) noexcept;
    int32_t GetMaterialsId() const noexcept { return m_materialsId; }
    void SetMaterialsId(int32_t id) noexcept { m_materialsId = id; }
    // The stage the place shows (1 once a research has put it on the map) and whether its stage
    // view is on; a place at stage 1 is not shown again.
    int32_t GetStageValue() const noexcept { return m_stageValue; }
    void SetStageValue(int32_t value) noexcept { m_stageValue = value; }
    bool IsStageViewShown() const noexcept { return m_stageViewShown; }
    void SetStageViewShown(bool shown) noexcept { m_stageViewShown = shown; }
    // Built (state 2) or nothing to build in stages.
    bool IsComplete() const noexcept { return m_constructionState == STATE_BUILT || m_stageCount == 0; }

private:
    bool m_constructionBegun = false;
    int32_t m_constructionState = STATE_NOT_BUILT;
    int32_t m_stageCount = 0;
    float m_progress = 0.0f;
    int32_t m_materialsId = 0;
    int32_t m_stageValue = 0;
    int32_t m_buildVolume = 0;
    bool m_stageViewShown = false;
};

// The registration row of "KXObjects::CKXBuilding" (bases CGamePlaceObject and IGameObject).
Ostrel::Reflection::SStartupRegistration GetBuildingTypeRegistration();

} // namespace KXObjects
