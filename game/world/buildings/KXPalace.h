#pragma once

#include <cstdint>
#include <vector>

#include "game/world/buildings/KXBuilding.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
}

namespace KXObjects {

// The building record followed by an empty chunk 0x0123: the record of the palace, its repair, the
// church, the pier and the chest bridge.
void SerializeEmptyBuildingTail(CKXBuilding& building, Ostrel::CArchive& archive);

// The palace: it stands from the start, carries three upgrades, and sends the villagers dropped on
// it to its repair while that is under way, else to its trash.
class CKXPalace : public CKXBuilding {
public:
    static constexpr int32_t kTailChunkId = 0x0123;

    CKXPalace();

    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

// The site where the palace is repaired after its explosion: the ruin overlays of its group
// "BUILD_STATES" go one by one, the highest first, as the repair progresses.
class CKXPalaceRepair : public CKXBuilding {
public:
    static constexpr const char* kStatesGroup = "BUILD_STATES";

    CKXPalaceRepair();

    void Start() override;
    void Draw() override;
    void Update(float dt, float time) override;
    void OnBuy() override;
    void OnBuilt() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;

    // The overlays the current stage leaves: the first (count - 1 - stage).
    int32_t GetShownOverlayCount() const;
    const std::vector<Ostrel::Graphics::PlaceFile::CPlaceObject*>& GetBuildStates() const noexcept
    {
        return m_buildStates;
    }

private:
    std::vector<Ostrel::Graphics::PlaceFile::CPlaceObject*> m_buildStates;
};

// The explosion of the palace: once the level event PALACE_EXPLOSION is raised it plays the map's
// sub-scene and layer "PalaceExplosion" with the player's input locked, once for good.
class CKXPalaceExplosion : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr const char* kSceneName = "PalaceExplosion";
    static constexpr float kFinished = -1.0f;

    CKXPalaceExplosion();

    // Finds the layer and the sub-scene; without either the explosion never starts.
    void Start() override;
    void Update(float dt, float time) override;
    void Draw() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;

    float GetExplosionTime() const noexcept { return m_explosionTime; }
    void SetExplosionTime(float time) noexcept { m_explosionTime = time; }
    bool CanPlay() const noexcept { return m_layer != nullptr; }

private:
    float m_explosionTime = 0.0f;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_layer = nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceFile* m_scenes = nullptr;
};

void RegisterPalaceClass();
void RegisterPalaceRepairClass();
void RegisterPalaceExplosionClass();

} // namespace KXObjects
