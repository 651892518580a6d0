#pragma once

#include <cstdint>
#include <span>

#include "engine/reflection/StartupRegistration.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/decor/GrassObjectManager.h"
#include "game/world/trash/GrassObject.h"

namespace KXObjects {

// A mushroom lying on the map: single (kind 1) or double (kind 2); a villager picking it carries
// that many.
class CKXMushroom : public CKXGrassObj {
public:
    static constexpr int32_t kSaveChunkId = 0xFA0A;
    static constexpr int32_t kHitRadiusSquared = 1600;
    static constexpr int32_t kSize = 80;
    static constexpr const char* kSpriteName = "mushroom";

    CKXMushroom();

    void Start() override;
    void Draw() override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    float GetLifeTime() const override;

    int32_t GetMushroomKind() const noexcept { return m_mushroomKind; }
    void SetMushroomKind(int32_t kind) noexcept { m_mushroomKind = kind; }

private:
    int32_t m_mushroomKind = 1;
};

// The level's mushroom spawner: while the level script allows mushrooms, one grows now and then
// at a walkable point of the set "Mushrooms", twice as fast while none waits on the map. Its
// auto-finder lists those still to be picked.
class CKXMushroomManager : public CBaseGrassObjectManager {
public:
    static constexpr const char* kPositionSet = "Mushrooms";

    CKXMushroomManager();

    // Also makes the auto-finder.
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    void Start() override;
    void Update(float dt, float time) override;
    void SpawnAt(int32_t x, int32_t y) override;
};

void RegisterMushroomClass();
void RegisterMushroomManagerClass();

// The map object kinds by name: area triggers, draggable objects, the fishing rods and their
// manager, the ground items with their spawner, and the mushrooms with theirs (bases first).
std::span<const Ostrel::Reflection::SStartupRegistration> GetMapObjectKindRegistrations();

} // namespace KXObjects
