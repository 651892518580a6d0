#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

namespace Ostrel {
class CArchive;
}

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

    // 1 active, 2 finishing, 3 removed after finishing.
    enum EState : int32_t { STATE_ACTIVE = 1, STATE_FINISHING = 2, STATE_REMOVED = 3 };
    int32_t GetState() const noexcept { return m_state; }
    void SetState(int32_t state) noexcept { m_state = state; }
    // The text a script command gives the task, and the name its "task_id" gives it.
    const std::string& GetText() const noexcept { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& GetIdText() const noexcept { return m_idText; }
    void SetIdText(std::string idText) { m_idText = std::move(idText); }
    // The flag byte a script command clears before it hands the task over.
    uint8_t GetFlag() const noexcept { return m_flag; }
    void SetFlag(uint8_t flag) noexcept { m_flag = flag; }
    // Seconds the task has spent finishing (state 2).
    float GetFinishTime() const noexcept { return m_finishTime; }
    void SetFinishTime(float seconds) noexcept { m_finishTime = seconds; }

private:
    bool m_complete = false;
    int32_t m_notifiedValue = 0;
    int32_t m_state = STATE_ACTIVE;
    float m_finishTime = 0.0f;
    uint8_t m_flag = 1;
    std::string m_text;
    std::string m_idText;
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
    // Takes the task into the list and gives back the task the caller keeps.
    // Stand-in: the tasks complete this by giving back an equal open task instead of a second one.
    virtual Ostrel::ref_ptr<CTaskBase> AddTask(const Ostrel::ref_ptr<CTaskBase>& task)
    {
        if (task != nullptr) {
            m_tasks.push_back(task);
        }
        return task;
    }

    // Starts finishing the task at the index (0 .. count - 1): the completion jingle unless it
    // plays already, then state 2 with its finishing time from 0. A task already finishing keeps
    // its time.
    void CompleteTask(int32_t index);

private:
    std::vector<Ostrel::ref_ptr<CTaskBase>> m_tasks;
};

// A task reference inside a save record: chunk 0x33B3 with a presence byte.
// Stand-in: the tasks complete this with the task's serial id, class name and own record; until
// then a reference is written as absent and reads back as null.
void SerializeTaskRef(Ostrel::CArchive& archive, Ostrel::ref_ptr<CTaskBase>& task);

} // namespace KXObjects
