#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

namespace KXObjects {

// One task of the level script's task list.
// Stand-in: the tasks complete this with their goals, states, texts and save records.
class CTaskBase : public Ostrel::CReferenced, public Ostrel::CRefCounter<CTaskBase> {
public:
    // Read by the task that watches an object's goal.
    bool IsComplete() const noexcept { return m_complete; }
    void SetComplete(bool complete) noexcept { m_complete = complete; }
    // An object tells the task's list entry a new value for its text.
    virtual void NotifyTaskList(int32_t value) { m_notifiedValue = value; }
    int32_t GetNotifiedValue() const noexcept { return m_notifiedValue; }

private:
    bool m_complete = false;
    int32_t m_notifiedValue = 0;
};

// The level's task list, a registered object under the id LEVEL_TASK_MANAGER.
// Stand-in: the tasks complete this with loading, completing and drawing the tasks.
class CKXTaskManager : public IGameObject {
public:
    CKXTaskManager() = default;

    int32_t GetTaskCount() const noexcept { return static_cast<int32_t>(m_tasks.size()); }
    // The task at the index; null outside the list.
    Ostrel::ref_ptr<CTaskBase> GetTask(int32_t index) const
    {
        return index >= 0 && index < GetTaskCount() ? m_tasks[static_cast<size_t>(index)] : nullptr;
    }

private:
    std::vector<Ostrel::ref_ptr<CTaskBase>> m_tasks;
};

} // namespace KXObjects
