#pragma once

#include <cstdint>

#include "game/world/buildings/KXBuilding.h"

namespace KXObjects {

// Where villagers are sent for the eggs: built like every building, then a villager dropped on it
// hunts the eggs the chickens laid. Its ambience is heard while it stands.
class CKXHenHouse : public CKXBuilding {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr float kSoundRadius = 800.0f;

    CKXHenHouse();

    void Update(float dt, float time) override;
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnBuilt() override {}
};

// Where villagers make wool, or threads while the weaver stands. It carries one upgrade.
class CKXSheepFold : public CKXBuilding {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr float kSoundRadius = 800.0f;

    CKXSheepFold();

    void Update(float dt, float time) override;
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

namespace FarmBuildings {

// The building's ambient record follows whether the building is active.
void TieSoundToActive(CGamePlaceObject& building);
// The food item's icon as the object's balloon, when the food tables have one.
void ShowFoodBalloon(IGameObject& object, int32_t foodItem);
// The empty chunk closing a building's record; reading compares its id.
void SerializeEmptyChunk(Ostrel::CArchive& archive, int32_t id);

} // namespace FarmBuildings

void RegisterHenHouseClass();
void RegisterSheepFoldClass();

} // namespace KXObjects
