#pragma once

#include <cstdint>

#include "game/world/buildings/KXBuilding.h"

namespace KXObjects {

// The church: built by villagers, and once it stands and is active its bells are heard around it.
class CKXChurch : public CKXBuilding {
public:
    static constexpr float kSoundRadius = 800.0f;

    CKXChurch();

    void Start() override;
    void Update(float dt, float time) override;
    // The church's build pattern while under construction; taken in any case.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

// The pier: built in two halves, its view following a fixed step curve of the progress; before
// construction it shows its last view.
class CKXPier : public CKXBuilding {
public:
    CKXPier();

    void Draw() override;
    void Update(float dt, float time) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

// The bridge over the river: villagers walk over it in any state, so it blocks no cell; dropping
// a villager on the site raises the level event ON_UNIT_DROP_BRIDGE.
class CKXBridge : public CKXBuilding {
public:
    CKXBridge();

    void MarkPathBlocks(void* walkGrid) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void OnBuilt() override;
};

// The chest bridge: drawn only once its construction has begun, hovered only while it is built.
class CKXChestBridge : public CKXBuilding {
public:
    CKXChestBridge();

    void Draw() override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

void RegisterChurchClass();
void RegisterPierClass();
void RegisterBridgeClass();
void RegisterChestBridgeClass();

} // namespace KXObjects
