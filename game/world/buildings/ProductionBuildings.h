#pragma once

#include <cstdint>
#include <span>

#include "engine/reflection/StartupRegistration.h"
#include "game/world/buildings/KXBuilding.h"

namespace KXObjects {

// What the production buildings share: two upgrades made at the start with their build volumes,
// an optional tool tip shown in the hover balloon and an optional ambient sound that follows the
// building's activity. The buildings run no production of their own: a villager sent to one gets
// the pattern that builds it, builds the pointed-at upgrade, or works there.
class CKXProductionBuilding : public CKXBuilding {
public:
    static constexpr const char* kToolTipFile = "place/GameMenus.place";

    // The upgrade under the id, when the level holds it as a building; null (with one log line)
    // otherwise.
    CKXBuilding* FindUpgradeObject(int32_t id) const;
    // The tool-tip balloon's control, while there is one.
    bool HasToolTip() const;

protected:
    struct SUpgradeVolume {
        int32_t id;
        int32_t volume;
    };
    // The upgrades from the layout group, each given its build volume; a missing one is skipped.
    void MakeUpgrades(std::span<const SUpgradeVolume> upgrades);
    // The layer's control in a control balloon as the object's balloon; a missing layer, or one
    // whose root is no panel, logs once and leaves the building without a tool tip.
    void MakeToolTip(const char* layerName);
    // The ambient sound's enabled state follows IsActive.
    void FollowActivityWithSound();
    // The build pattern while the object is under construction, else the work pattern.
    static int32_t BuildOrWork(const CKXBuilding* object, int32_t buildPattern, int32_t workPattern);
    // The pattern by the pointed-at part: an upgrade's build pattern while it is under
    // construction, else the building's own build pattern or its work.
    int32_t PatternByHover(int32_t up0, int32_t build0, int32_t up1, int32_t build1, int32_t buildOwn,
                           int32_t work) const;
};

// The mill: flour from the wheat, with the bakery as its two upgrades; its blades and platform
// appear once it stands, and it can burn.
class CKXMill : public CKXProductionBuilding {
public:
    static constexpr int32_t kSaveChunkId = 0xFA14;
    static constexpr float kStageThreshold = 0.15f;
    static constexpr float kSoundRadius = 1200.0f;
    static constexpr const char* kToolTipLayer = "ToolTipMill";

    CKXMill();

    void Update(float dt, float time) override;
    void Start() override;
    // 81 while burning; else the bakery's build patterns, the mill's own, or flour making.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnUpgradeBought(int32_t /*upgrade*/) override {}
    // The blades and the platform become visible.
    void OnBuilt() override;

    float GetLastUpdateTime() const noexcept { return m_lastUpdateTime; }

private:
    float m_lastUpdateTime = 0.0f;
};

// The flour heap beside the mill: its frame shows how full the store is of flour.
class CKXMillFlourHeap : public CGamePlaceObject {
public:
    CKXMillFlourHeap();

    void Draw() override;
    // Takes the villager and gives it nothing to do.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;

    // The frame for the flour on a sprite of `frames` frames: 0 only without flour, the last one
    // from a full slot on; a slot size of 0 or less shows frame 0.
    static int32_t FlourFrame(int32_t flour, int32_t slotSize, int32_t frames);
    // The sum of the store's flour entries.
    int32_t CountFlour() const;
};

// The weaver: threads from the wool.
class CKXWeaver : public CKXProductionBuilding {
public:
    static constexpr float kSoundRadius = 800.0f;
    static constexpr const char* kToolTipLayer = "ToolTipWeaver";

    CKXWeaver();

    void Update(float dt, float time) override;
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

// The winery: sugar from the grapes. Its upgrades take the villagers sent to them themselves and
// pass them on through the child use.
class CKXWinery : public CKXProductionBuilding {
public:
    static constexpr int32_t kSaveChunkId = 0xBA01;
    static constexpr const char* kToolTipLayer = "ToolTipWinery";

    CKXWinery();

    void Start() override;
    // The upgrades at the mouse first.
    bool OnMouseOver(bool dragging) override;
    bool OnChildUse(Ostrel::ref_ptr<IGameObject> child, Ostrel::ref_ptr<IGameObject> villager) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnUpgradeBought(int32_t /*upgrade*/) override {}
};

// The fire pan: sunflower oil from the sunflowers.
class CKxFirepan : public CKXProductionBuilding {
public:
    static constexpr float kSoundRadius = 800.0f;
    static constexpr const char* kToolTipLayer = "ToolTipFirepan";

    CKxFirepan();

    void Update(float dt, float time) override;
    // The build volume again from its define: a layout's "BuildVolume" does not hold for it.
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnUpgradeBought(int32_t /*upgrade*/) override {}
};

// The creamery: built with its two upgrades, but nothing is made there once it stands.
class CKXCreamery : public CKXProductionBuilding {
public:
    CKXCreamery();

    void Start() override;
    // Once it stands it takes the hover and shows nothing.
    bool OnMouseOver(bool dragging) override;
    bool OnChildUse(Ostrel::ref_ptr<IGameObject> child, Ostrel::ref_ptr<IGameObject> villager) override;
    // Its build pattern while under construction, else the failure pattern.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

// The registration rows of the production buildings and the flour heap.
std::span<const Ostrel::Reflection::SStartupRegistration> GetProductionTypeRegistrations();

} // namespace KXObjects
