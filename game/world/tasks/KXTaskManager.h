#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

class CKXLevel;

namespace Ostrel {
class CArchive;
}

namespace KXObjects {

// One goal of the level script's task list.
// Stand-in: the tasks complete this with their goal checks, drawing and save records.
class CTaskBase : public Ostrel::CReferenced, public Ostrel::CRefCounter<CTaskBase> {
public:
    // 0 new, 1 active, 2 finishing, 3 removed after finishing.
    enum EState : int32_t { STATE_NEW = 0, STATE_ACTIVE = 1, STATE_FINISHING = 2, STATE_REMOVED = 3 };

    static constexpr int32_t kCommonChunk = 0xFECC;
    static constexpr int32_t kCommonChunkVersion = 1;
    // The serial number the first task of the program takes.
    static constexpr int32_t kFirstSerialId = 256;

    CTaskBase() noexcept : m_serialId(s_nextSerialId++) {}
    // The kind flag is what each goal's constructor gives; kept with the task and read by nothing.
    CTaskBase(CKXLevel* level, int32_t kindFlag) noexcept
        : m_level(level), m_serialId(s_nextSerialId++), m_kindFlag(kindFlag)
    {
    }
    ~CTaskBase() override = default;

    // The program-wide counter every new task takes its serial number from.
    static int32_t GetNextSerialId() noexcept { return s_nextSerialId; }
    static void SetNextSerialId(int32_t id) noexcept { s_nextSerialId = id; }
    int32_t GetSerialId() const noexcept { return m_serialId; }

    CKXLevel* GetLevel() const noexcept { return m_level; }
    void SetLevel(CKXLevel* level) noexcept { m_level = level; }
    int32_t GetKindFlag() const noexcept { return m_kindFlag; }

    // The goal is reached. The watcher and the goal kinds answer their own; until then a flag that
    // the watched object (or a test) sets.
    virtual bool IsComplete() const { return m_complete; }
    void SetComplete(bool complete) noexcept { m_complete = complete; }
    // Time spent active (state 1) and finishing (state 2).
    virtual void Update(float dt);
    // After the finishing display, before the task leaves the list.
    virtual void OnFinished() {}
    // Drops what the task holds of the map when the list lets it go.
    virtual void ReleaseTarget() {}
    // The same goal: the same class (and, in the kinds, the same fields). The list keeps one task
    // per goal.
    virtual bool IsSameAs(const CTaskBase& other) const;
    // An object tells the task's list entry a new value for its text.
    virtual void NotifyTaskList(int32_t value) { m_notifiedValue = value; }
    int32_t GetNotifiedValue() const noexcept { return m_notifiedValue; }
    // The common chunk 0xFECC (version 1): serial id, id text, a reserved byte, the two texts,
    // state, active time, kind flag and the flag byte. Reading checks the id and takes versions 0
    // (with four more bytes after the active time) and 1.
    virtual void Serialize(Ostrel::CArchive& archive);

    int32_t GetState() const noexcept { return m_state; }
    void SetState(int32_t state) noexcept { m_state = state; }
    float GetActiveTime() const noexcept { return m_activeTime; }
    // Seconds the task has spent finishing (state 2).
    float GetFinishTime() const noexcept { return m_finishTime; }
    void SetFinishTime(float seconds) noexcept { m_finishTime = seconds; }
    // The line the task shows, and a second text (a food task's own heading).
    const std::string& GetText() const noexcept { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& GetSecondText() const noexcept { return m_secondText; }
    void SetSecondText(std::string text) { m_secondText = std::move(text); }
    // The name a script command's "task_id" gives the task.
    const std::string& GetIdText() const noexcept { return m_idText; }
    void SetIdText(std::string idText) { m_idText = std::move(idText); }
    // The flag byte a script command clears before it hands the task over.
    uint8_t GetFlag() const noexcept { return m_flag; }
    void SetFlag(uint8_t flag) noexcept { m_flag = flag; }

private:
    static inline int32_t s_nextSerialId = kFirstSerialId;

    CKXLevel* m_level = nullptr;
    int32_t m_serialId;
    int32_t m_kindFlag = 0;
    bool m_complete = false;
    int32_t m_notifiedValue = 0;
    int32_t m_state = STATE_ACTIVE;
    float m_activeTime = 0.0f;
    float m_finishTime = 0.0f;
    uint8_t m_flag = 1;
    std::string m_text;
    std::string m_secondText;
    std::string m_idText;
};

// The level's task list, a registered object under the id LEVEL_TASK_MANAGER.
// Stand-in: the tasks complete this with the task panels, telegrams to the tasks and the list's
// save record.
class CKXTaskManager : public IGameObject {
public:
    // Seconds a completed task shows as finishing before it leaves the list.
    static constexpr float kFinishSeconds = 2.1f;

    CKXTaskManager() = default;

    int32_t GetTaskCount() const noexcept { return static_cast<int32_t>(m_tasks.size()); }
    // The task at the index; null outside the list.
    Ostrel::ref_ptr<CTaskBase> GetTask(int32_t index) const
    {
        return index >= 0 && index < GetTaskCount() ? m_tasks[static_cast<size_t>(index)] : nullptr;
    }
    // The first task named so; null for none.
    Ostrel::ref_ptr<CTaskBase> FindTaskById(const std::string& idText) const;
    // Takes the task into the list, with the new-task sound, and gives it back; when an open task
    // of the same goal is listed, that one comes back instead and nothing else happens.
    virtual Ostrel::ref_ptr<CTaskBase> AddTask(const Ostrel::ref_ptr<CTaskBase>& task);
    // Starts finishing the task at the index (0 .. count - 1): the completion jingle unless it
    // plays already, then state 2 with its finishing time from 0. A task already finishing keeps
    // its time.
    void CompleteTask(int32_t index);
    // Completes tasks whose goal is reached (not while the level's input is locked), and lets
    // tasks go that have been finishing for more than kFinishSeconds or that ended themselves
    // (state 3).
    void RemoveFinishedTasks();
    // Every task's timers, then the completion step.
    void Update(float dt, float time) override;
    // Lets every task go.
    void OnShutdown() override;

private:
    void RemoveAt(size_t index);

    std::vector<Ostrel::ref_ptr<CTaskBase>> m_tasks;
};

// A task reference inside a save record: chunk 0x33B3 with a presence byte.
// Stand-in: the tasks complete this with the task's serial id, class name and own record, kept in
// a table for one save or load; until then a reference is written as absent and reads back as
// null.
void SerializeTaskRef(Ostrel::CArchive& archive, Ostrel::ref_ptr<CTaskBase>& task);

} // namespace KXObjects
