#pragma once

#include <cstdint>

#include "game/world/trash/GrassObject.h"

namespace KXObjects {

// A bag of trash on the ground: it never fades, shows the trash skill over itself and is cleaned
// by a villager dropped on it.
class CKXTrashObj : public CKXGrassObj {
public:
    static constexpr int32_t kHitRadiusSquared = 900;
    static constexpr int32_t kSize = 60;

    explicit CKXTrashObj(Ostrel::Graphics::CSprite* sprite = nullptr);

    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    float GetLifeTime() const override { return 0.0f; }
};

// Drops trash next to whoever asks for it with telegram 88. It keeps no list of what it dropped,
// and its trash is not made again from a save.
class CKXTrashManager : public IGameObject {
public:
    static constexpr int32_t kSaveChunkId = 0x53BA;
    // How far from the sender, on each axis, the trash may land.
    static constexpr float kDropSpread = 40.0f;

    // CException out of the sprite file when "spr/objects.spr" has no "trash".
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    void Update(float /*dt*/, float /*time*/) override {}
    bool HandleTelegram(CTelegram* telegram) override;
    void UpdateSortKey() override { SetSortKey(0.0f); }
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override {}

    // One trash item at the nearest walkable point to (x, y), added to the level.
    Ostrel::ref_ptr<CKXTrashObj> SpawnTrash(int32_t x, int32_t y);
    // A started trash item, not yet placed or added.
    Ostrel::ref_ptr<CKXTrashObj> CreateTrash();
    // Trash near the object's location, when walkable ground lies near it.
    void DropNear(const IGameObject& sender);

    Ostrel::Graphics::CSprite* GetTrashSprite() const noexcept { return m_trashSprite; }

private:
    Ostrel::Graphics::CSprite* m_trashSprite = nullptr;
};

void RegisterTrashManagerClass();

} // namespace KXObjects
