#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"
#include "game/world/tasks/TaskBase.h"

namespace Ostrel::Controls {
class CBaseControl;
}

namespace KXTasks {
class ITaskListView;
}

namespace KXObjects {

// The level's list of open tasks, the level object LEVEL_TASK_MANAGER. As a game object the level
// updates, tells and saves it; as a task list it holds the tasks. It owns the panels through which
// the tasks draw themselves.
//
// The object is counted through its game-object face alone: nothing holds it as a task.
class CKXTaskManager : public IGameObject, public KXTasks::CTaskList {
public:
    void AddRef() noexcept { IGameObject::AddRef(); }
    void ReleaseRef() noexcept { IGameObject::ReleaseRef(); }
    void AddWeakRef() noexcept { IGameObject::AddWeakRef(); }
    void ReleaseWeakRef() noexcept { IGameObject::ReleaseWeakRef(); }
    int32_t GetRefCount() const noexcept { return IGameObject::GetRefCount(); }
    int32_t GetWeakCount() const noexcept { return IGameObject::GetWeakCount(); }
    using IGameObject::GetKind;
    using IGameObject::GetLevel;
    using IGameObject::GetName;
    using IGameObject::IsAvailable;
    using IGameObject::SetName;

    // Seconds a completed task shows as finishing before it leaves the list.
    static constexpr float kFinishSeconds = 2.1f;
    static constexpr int32_t kManagerChunk = 0xFEC5;
    static constexpr const char* kPanelFile = "place/GameMenus.place";
    static constexpr const char* kStaticBoxLayer = "TaskStaticBoxPanel";
    static constexpr const char* kContractLayer = "TaskContractPanel";
    static constexpr const char* kSellLayer = "TaskSellPanel";
    // The task list control of the game desktop's top dialog.
    static constexpr int32_t kTaskListId = 3013;

    CKXTaskManager();
    ~CKXTaskManager() override;

    // Draws nothing: the task list control draws the tasks.
    void Draw() override {}
    // Every task's Update, then the completion step.
    void Update(float dt, float time) override;
    // Every task hears the telegram; handled.
    bool HandleTelegram(CTelegram* telegram) override;
    // The list gets the level and the three panels are built from the layout.
    void Start() override;
    // The game object's record, then chunk 0xFEC5: the list, then the task serial counter.
    void Serialize(Ostrel::CArchive& archive) override;
    // Lets every task go, then destroys the panels.
    void OnShutdown() override;

    int32_t GetTaskCount() const noexcept { return GetCount(); }
    // Every task's food needs, whatever the manager's own list state (it stays new).
    void AddFoodNeeds(std::vector<KXTasks::STaskNeed>& needs) override;
    // Takes the task unless an open one has the same goal; a new task is announced with the
    // new-task sound and to the task list control. The task kept comes back.
    virtual Ostrel::ref_ptr<KXTasks::CTaskBase> AddTask(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task);
    // Starts finishing the task at the index: the completion jingle unless it plays already, then
    // state 2 from a finishing time of 0. A task already finishing keeps its time. An index
    // outside the list throws.
    void CompleteTask(int32_t index);
    // Completes the tasks whose goal is reached (not while the desktop blocks the input) and lets
    // go those that have finished for more than kFinishSeconds or ended themselves.
    void RemoveFinishedTasks();

    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetStaticBoxPanel() const;
    // For tests and the screens: the panel the plain tasks draw in.
    void SetStaticBoxPanel(Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel);
    // The food selling task's panel and the food tasks' contract panel.
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetSellPanel() const { return m_sellPanel; }
    void SetSellPanel(Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel) { m_sellPanel = std::move(panel); }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetContractPanel() const { return m_contractPanel; }
    void SetContractPanel(Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel) { m_contractPanel = std::move(panel); }

private:
    // True while the game desktop blocks the input: a reached goal waits then.
    bool IsInputBlocked() const;
    // The task list control of the level's desktop, when it lives.
    KXTasks::ITaskListView* FindTaskListView() const;

    // The layer's panel with its level set; null, logged, when the layout lacks the layer.
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> BuildPanel(const char* layerName);
    void DestroyPanels();

    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_staticBoxPanel;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_sellPanel;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_contractPanel;
};

} // namespace KXObjects
