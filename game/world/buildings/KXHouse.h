#pragma once

#include <cstdint>

#include "game/world/buildings/KXBuilding.h"

namespace KXObjects {

// A dwelling house: it counts toward the village's population limit once it stands, and while
// it is under construction a villager sent to it gets the house's build pattern.
class CKXBaseHouse : public CKXBuilding {
public:
    static constexpr int32_t kSaveChunkId = 0xAA22;

    // Hidden, hoverable, with the volume of the first house until the kind sets its own.
    CKXBaseHouse();

    void Update(float dt, float time) override;
    // The build pattern of house 1, 2 or 3 while under construction; taken in any case.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The building's record, then an empty chunk 0xAA22.
    void Serialize(Ostrel::CArchive& archive) override;
};

// The three houses of the map: each sets its own build volume and its decoration upgrade, and
// shows no hover once it stands.
class CKXHouse : public CKXBaseHouse {
public:
    static constexpr int32_t kSaveChunkId = 0xACC0;

    void Draw() override;
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    // The base house's record, then an empty chunk 0xACC0.
    void Serialize(Ostrel::CArchive& archive) override;
};

} // namespace KXObjects
