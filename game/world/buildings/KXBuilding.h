#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/KeyFramer.h"
#include "game/world/objects/GamePlaceObject.h"

class CKXUnit;

namespace KXBaloon {
class CSpriteBaloon;
}

namespace KXObjects {

class CBuildingUpgradesManager;

// A building on the level map: hidden until its construction begins, built by villagers' work
// steps against its build volume, shown in construction stages chosen from the progress, and
// usable once built. It may carry upgrades, which are buildings of their own.
class CKXBuilding : public CGamePlaceObject {
public:
    enum EConstructionState : int32_t { STATE_NOT_BUILT = 0, STATE_BUILDING = 1, STATE_BUILT = 2 };
    static constexpr int32_t kSaveChunkId = 0xAA33;
    static constexpr int32_t kTelegramBuilt = 9;
    static constexpr int32_t kProgressBarId = 1001;
    static constexpr float kHighlightOn = 0.8f;
    static constexpr float kHighlightRiseSeconds = 1.5f;
    static constexpr float kHighlightFallSeconds = 0.5f;
    static constexpr float kHalfBuiltDelay = 1.0f;

    CKXBuilding();
    ~CKXBuilding() override;

    // --- The object's operations ---------------------------------------------------------------
    // The placed object's bounds, widened by the upgrades' rectangle.
    void UpdateBounds() override;
    // The placed object's init, then the stage views (prefix + "BUILD", "BUILD_0".."BUILD_9"),
    // "BuildVolume", "BuildProgress", the progress balloon and the materials pile's id.
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    // Active, visible, and built or without build volume.
    bool IsActive() const override;
    // Activation begins a construction that never started; an upgrade object passes the state on
    // to its upgrade record.
    void SetActive(bool active) override;
    void Draw() override;
    // Its icon shows while it is visible and built, or has nothing to build.
    void AddToMiniMap(CMiniMapPainter& painter) override;
    void Update(float dt, float time) override;
    // Messages 9 (done), 10 (half built), 15 (begin) and 57 (new game).
    bool HandleTelegram(CTelegram* telegram) override;
    void OnBuy() override;
    void MarkPathBlocks(void* walkGrid) override;
    bool OnMouseOver(bool dragging) override;
    void OnMouseLeave() override;
    bool HitTest(int32_t x, int32_t y) const override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;
    int32_t GetHoverId() const override;

    // One villager's work step.
    virtual void AddBuildWork(const CKXUnit* unit);
    virtual void ReservedHook() {}
    // Construction has completed (message 9).
    virtual void OnBuilt() {}

    // --- Construction -------------------------------------------------------------------------
    // Unless under construction: begun, visible, at the progress clamped to 0..1, the materials
    // pile shown. Nothing left to build (no volume, or full progress) completes it at once.
    void BeginConstruction(float progress);
    void CompleteConstruction();
    // The stage curve's value at the progress, else (stage count - 1) x progress.
    int32_t GetCurrentStage() const;
    // The view state of the current stage: the stage states are the last ones, "BUILD" first.
    void UpdateStageView();
    // Stage count and a new step curve k / (n - 1) -> k; a count below 1 is taken as 1.
    void SetStageCount(int32_t count);
    // The curve decides the stage; the count becomes its last key's stage plus one.
    void SetStageCurve(Ostrel::ref_ptr<Ostrel::KeyFramer::CStepCurve<int32_t, float>> curve);
    Ostrel::KeyFramer::CStepCurve<int32_t, float>* GetStageCurve() const noexcept { return m_stageCurve.get(); }
    // A new upgrade manager made from the layout group, with the fixed ids in order.
    void CreateUpgradesManager(std::span<const int32_t> ids);
    CBuildingUpgradesManager* GetUpgrades() const noexcept { return m_upgrades.get(); }

    int32_t GetBuildVolume() const noexcept { return m_buildVolume; }
    void SetBuildVolume(int32_t volume) noexcept { m_buildVolume = volume; }
    bool IsConstructionBegun() const noexcept { return m_constructionBegun; }
    int32_t GetConstructionState() const noexcept { return m_constructionState; }
    void SetConstructionState(int32_t state) noexcept { m_constructionState = state; }
    int32_t GetStageCount() const noexcept { return m_stageCount; }
    float GetStageThreshold() const noexcept { return m_stageThreshold; }
    void SetStageThreshold(float threshold) noexcept { m_stageThreshold = threshold; }
    float GetProgress() const noexcept { return m_progress; }
    void SetProgress(float progress) noexcept;
    int32_t GetMaterialsId() const noexcept { return m_materialsId; }
    void SetMaterialsId(int32_t id) noexcept { m_materialsId = id; }
    const Ostrel::CString& GetLayoutPrefix() const noexcept { return m_layoutPrefix; }
    void SetLayoutPrefix(const Ostrel::CString& prefix) { m_layoutPrefix = prefix; }
    KXBaloon::CSpriteBaloon* GetProgressBalloon() const noexcept;
    float GetHighlight() const noexcept { return m_highlight; }
    bool IsHighlightInverted() const noexcept { return m_highlightInverted; }
    void SetHighlightInverted(bool inverted) noexcept { m_highlightInverted = inverted; }
    // The stage the place shows (1 once a research has put it on the map) and whether its stage
    // view is on; a place at stage 1 is not shown again.
    int32_t GetStageValue() const noexcept { return m_stageValue; }
    void SetStageValue(int32_t value) noexcept { m_stageValue = value; }
    bool IsStageViewShown() const noexcept { return m_stageViewShown; }
    void SetStageViewShown(bool shown) noexcept { m_stageViewShown = shown; }
    // Built (state 2) or without build volume.
    bool IsComplete() const noexcept { return m_constructionState == STATE_BUILT || m_buildVolume == 0; }
    // Begun, visible and below full progress: villagers build it.
    bool IsUnderConstruction() const noexcept { return m_constructionBegun && IsVisible() && m_progress < 1.0f; }

private:
    void ShowMaterials(bool visible) const;
    // The player has left the camera alone and no dialog holds the screen.
    bool IsPlayerIdle() const;
    void UpdateProgressBar();
    void UpdateHighlight();

    float m_progress = 0.0f;
    int32_t m_buildVolume = 0;
    bool m_constructionBegun = false;
    int32_t m_constructionState = STATE_NOT_BUILT;
    int32_t m_stageCount = 4;
    float m_stageThreshold = 0.25f;
    Ostrel::CString m_layoutPrefix;
    Ostrel::ref_ptr<Ostrel::KeyFramer::CStepCurve<int32_t, float>> m_stageCurve;
    Ostrel::ref_ptr<KXBaloon::CSpriteBaloon> m_progressBalloon;
    std::unique_ptr<CBuildingUpgradesManager> m_upgrades;
    int32_t m_materialsId = 0;
    float m_highlight = 0.0f;
    float m_highlightTarget = 0.0f;
    float m_highlightTime = 0.0f;
    bool m_highlightInverted = false;
    int32_t m_stageValue = 0;
    bool m_stageViewShown = false;
};

// The trash object of that level id stands active and still holds trash to be cleaned.
bool HoldsTrash(const CKXLevel* level, int32_t trashId);

// The registration rows of the building, the materials pile and the building kinds.
std::span<const Ostrel::Reflection::SStartupRegistration> GetBuildingTypeRegistrations();

} // namespace KXObjects
