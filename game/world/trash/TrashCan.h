#pragma once

#include <cstdint>

#include "game/world/objects/DragableObj.h"

namespace KXObjects {

// Where villagers empty what they cleared away. The player may carry it elsewhere; a villager
// dropped on it takes its load there.
class CKXTrashCan : public CKXDragableObj {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;

    CKXTrashCan();

    void Start() override {}
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The draggable record, then an empty chunk of its own.
    void Serialize(Ostrel::CArchive& archive) override;
};

void RegisterTrashCanClass();

} // namespace KXObjects
