#pragma once

#include <cstdint>
#include <string>

#include "game/world/objects/GameObject.h"

namespace KXObjects {

// The lost objects of one search: the script's "find_task" makes one, places its objects on a
// layout layer and watches it until the player has found them all.
// Stand-in: the search subsystem completes this with the lost objects themselves (placed from the
// layer's positions, drawn, picked up by the player) and their count; until then it records what
// it was asked to place, places nothing and reports its search done.
class CLostObjectsMgr : public IGameObject {
public:
    // The kind of the lost objects (EFoodItem).
    void SetItem(int32_t item) noexcept { m_item = item; }
    int32_t GetItem() const noexcept { return m_item; }
    // `count` lost objects at the positions of the layout layer of that name.
    void PlaceObjects(const std::string& layerName, int32_t count);

    const std::string& GetLayerName() const noexcept { return m_layerName; }
    int32_t GetRequested() const noexcept { return m_requested; }
    // The objects still to be found: none as long as nothing places them.
    int32_t GetRemaining() const noexcept { return m_remaining; }

    // Done once nothing is left to find.
    void CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float dt) override;
    // "TASK_FIND_LOST_OBJECTS" with the count still to find.
    void DescribeTask(Ostrel::ref_ptr<KXTasks::CTaskBase> task, const KXTasks::CTaskDrawFrame& frame) override;
    // The object record, then chunk 0xC22A: item, layer name, requested and remaining counts.
    void Serialize(Ostrel::CArchive& archive) override;

private:
    int32_t m_item = -1;
    std::string m_layerName;
    int32_t m_requested = 0;
    int32_t m_remaining = 0;
};

void RegisterLostObjectsMgrClass();

} // namespace KXObjects
