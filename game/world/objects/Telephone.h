#pragma once

#include <cstdint>

#include "game/world/objects/GamePlaceObject.h"

namespace KXObjects {

// The telephone on the map, where the player orders the advertising campaigns: a villager dropped
// on it opens the telephone dialog, and buying it unlocks the shop's call entry. It has no state
// of its own beyond the placed object's.
class CKXTelephone : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;

    // Hover-able from the start; the layout's "bHoverAble" may still change that at Init.
    CKXTelephone();

    // Shows itself with the purchase burst, then unlocks the shop's call entry.
    void OnBuy() override;
    // Opens the telephone dialog unless the desktop holds the input. The villager is taken either
    // way: true.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The placed object's record, then the telephone's own empty chunk.
    void Serialize(Ostrel::CArchive& archive) override;
};

void RegisterTelephoneClass();

} // namespace KXObjects
