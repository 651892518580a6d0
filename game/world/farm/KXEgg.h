#pragma once

#include <cstdint>

#include "game/world/decor/GrassObjectManager.h"
#include "game/world/trash/GrassObject.h"

namespace KXObjects {

// An egg a chicken laid: it fades in, lies for its lifetime and fades out, unless a villager takes
// it first; a drag over it renews its time.
class CKXEgg : public CKXGrassObj {
public:
    static constexpr int32_t kSaveChunkId = 0xAA56;
    static constexpr int32_t kHitRadius = 55;
    static constexpr int32_t kSize = 110;
    static constexpr const char* kSpriteName = "egg";

    CKXEgg();

    void Start() override;
    // Message 36 is a villager reaching the egg.
    bool HandleTelegram(CTelegram* telegram) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    float GetLifeTime() const override;
    // The first villager takes the egg; a later one is sent away with empty hands.
    void OnTaken(const Ostrel::ref_ptr<IGameObject>& villager);

    int32_t GetHitRadius() const noexcept { return kHitRadius; }
};

// The level's egg keeper: the nesting areas chickens are put in and lay in, the eggs on the map in
// its finder, and the cap on their number. It spawns nothing by itself.
class CKXEggManager : public CBaseGrassObjectManager {
public:
    static constexpr int32_t kSaveChunkId = 0x8903;
    static constexpr const char* kPositionSet = "ChickenNesting";

    CKXEggManager();

    // Also makes the finder of the eggs.
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    void Start() override;
    void Update(float dt, float time) override;
    void Serialize(Ostrel::CArchive& archive) override;

    // An egg on the nearest walkable cell of the point, unless the cap is reached. The egg made,
    // else null.
    Ostrel::ref_ptr<CKXEgg> AddEgg(int32_t x, int32_t y);
    // The nesting set holds at least one area.
    bool HasNestingAreas() const noexcept;
    size_t GetEggCount() const noexcept;
};

// The level's egg manager when it has one of that class.
CKXEggManager* FindEggManager(const CKXLevel* level);

void RegisterEggClass();
void RegisterEggManagerClass();

} // namespace KXObjects
