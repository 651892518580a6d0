#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/level/FoodItems.h"

namespace KXTasks {
// One entry of the level's task-needs list: a receipt a task asks for and how many of it. The
// level keeps the list, the tasks fill it, so it stands here, below both.
struct STaskNeed {
    Ostrel::ref_ptr<EFoodItem::CReceipt> receipt;
    int32_t count = 0;
};
} // namespace KXTasks
