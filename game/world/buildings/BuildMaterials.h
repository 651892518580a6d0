#pragma once

#include <cstdint>

#include "game/world/objects/GamePlaceObject.h"

namespace KXObjects {

// The pile of building materials beside a building site: shown while its building is under
// construction, and a villager dropped on it is handed on to the building. It belongs to the
// building its name gives: "CHURCH_MATER" to "CHURCH".
class CKXBuildMaterials : public CGamePlaceObject {
public:
    CKXBuildMaterials();

    void Draw() override;
    // The owner's id from the pile's name without "_MATER".
    void Start() override;
    // Forwards to the owner; taken in any case.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;

    int32_t GetOwnerId() const noexcept { return m_ownerId; }

private:
    int32_t m_ownerId = 0;
};

} // namespace KXObjects
