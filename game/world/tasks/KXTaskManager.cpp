/*
 * Runs the level's open tasks from the moment they are added until they leave the list, and owns
 * the panels they draw in. Update first advances the tasks, then RemoveFinishedTasks takes a task
 * whose goal is reached through finishing and removed, and off the list. AddTask and CompleteTask
 * play the sounds, and AddTask also tells the task list control, which it looks up afresh. Start
 * hands the level to the list and builds the panels from the layout; OnShutdown lets the tasks go
 * before it destroys the panels. A save puts the list and the serial counter into one chunk.
 */
#include "game/world/tasks/KXTaskManager.h"

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/tasks/TaskScreens.h"

namespace KXObjects {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// A sound the screen's bank lacks stays silent (the level logs it once) instead of failing the
// frame that adds or completes a task.
void PlayTaskSound(CKXLevel* level, KXData::ESoundID id, bool unlessPlaying)
{
    if (level == nullptr || level->GetData() == nullptr || !level->CanPlaySound(id)) {
        return;
    }
    // A completion jingle that still sounds is left to play on; the new-task sound is started
    // regardless.
    if (!unlessPlaying || !level->GetData()->IsSoundPlaying(id)) {
        level->GetData()->PlaySound(id);
    }
}

Ostrel::Controls::CBaseControl* DesktopOf(const CKXLevel* level)
{
    // The cast gives null for a desktop object that is no control, so callers have a single
    // pointer to test.
    return level != nullptr ? dynamic_cast<Ostrel::Controls::CBaseControl*>(level->GetDesktopObject()) : nullptr;
}

} // namespace

// Both bases start without a level. The list part keeps a level pointer of its own, which Start
// and a load copy from the game object.
CKXTaskManager::CKXTaskManager() : IGameObject(nullptr), KXTasks::CTaskList(nullptr)
{
    SetVisible(true);
    SetHoverAble(false);
}

CKXTaskManager::~CKXTaskManager() = default;

void CKXTaskManager::Start()
{
    CTaskList::SetLevel(IGameObject::GetLevel());
    // If Start runs again, the old panels are destroyed before the members take the new ones.
    DestroyPanels();
    m_staticBoxPanel = BuildPanel(kStaticBoxLayer);
    m_contractPanel = BuildPanel(kContractLayer);
    m_sellPanel = BuildPanel(kSellLayer);
}

Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> CKXTaskManager::BuildPanel(const char* layerName)
{
    CKXLevel* level = IGameObject::GetLevel();
    Ostrel::Controls::CBaseControl* desktop = DesktopOf(level);
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    // Without a desktop or level data there is nothing to build from; this returns null without a
    // log line.
    if (desktop == nullptr || data == nullptr) {
        return nullptr;
    }
    const Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> files = data->GetPlaceFileManager();
    Ostrel::Graphics::PlaceFile::CPlaceFile* file = files != nullptr ? files->GetPlaceFile(kPanelFile) : nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = file != nullptr ? file->FindLayer(layerName) : nullptr;
    // An absent file manager or place file ends here too, with the same message as an absent
    // layer.
    if (layer == nullptr) {
        Ostrel::LogError("WARNING: no layer '%s' in '%s'; the tasks drawn there show nothing", layerName, kPanelFile);
        return nullptr;
    }
    // The application's builder gives the controls their fonts and texts as every screen's get.
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel;
    Ostrel::Controls::CControlsManager* controls = desktop->GetManager();
    Ostrel::Controls::IControlsApplication* application = controls != nullptr ? controls->GetApplication() : nullptr;
    if (Ostrel::Controls::CControlsBuilder* shared =
            application != nullptr ? application->GetControlsBuilder() : nullptr) {
        panel = shared->BuildLayerWithRoot(nullptr, *layer, nullptr);
    } else {
        Ostrel::Controls::CControlsBuilder builder(controls);
        panel = builder.BuildLayerWithRoot(nullptr, *layer, nullptr);
    }
    // The cast also takes a null panel, so a failed build simply returns null. A panel that is no
    // ITaskPanel gets no level.
    if (auto* view = dynamic_cast<KXTasks::ITaskPanel*>(panel.get())) {
        view->SetPanelLevel(level);
    }
    return panel;
}

void CKXTaskManager::DestroyPanels()
{
    // The loop runs over the addresses of the members, so that each member itself is cleared and a
    // second call finds nothing left to destroy.
    for (Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>* panel : {&m_staticBoxPanel, &m_contractPanel, &m_sellPanel}) {
        if (*panel != nullptr) {
            if ((*panel)->GetRefCount() > 0) {
                (*panel)->Destroy();
            }
            *panel = nullptr;
        }
    }
}

// The CTaskList version returns at once in STATE_NEW, the state the manager's own list part stays
// in, so the children are asked here directly.
void CKXTaskManager::AddFoodNeeds(std::vector<KXTasks::STaskNeed>& needs)
{
    for (size_t i = 0; i < GetChildren().size(); ++i) {
        KXTasks::CTaskBase* task = GetChildren()[i].get();
        if (task != nullptr) {
            task->AddFoodNeeds(needs);
        }
    }
}

Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> CKXTaskManager::GetStaticBoxPanel() const
{
    return m_staticBoxPanel;
}

void CKXTaskManager::SetStaticBoxPanel(Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel)
{
    m_staticBoxPanel = std::move(panel);
}

KXTasks::ITaskListView* CKXTaskManager::FindTaskListView() const
{
    const Ostrel::Controls::CBaseControl* desktop = DesktopOf(IGameObject::GetLevel());
    if (desktop == nullptr) {
        return nullptr;
    }
    // Only the desktop's direct children are asked, each for the control with kTaskListId. A
    // dialog without it, or with a control of another kind under that id, is passed over and the
    // search goes on.
    for (const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& dialog : desktop->GetChildren()) {
        if (dialog == nullptr) {
            continue;
        }
        if (auto* view = dynamic_cast<KXTasks::ITaskListView*>(dialog->FindChildByID(kTaskListId))) {
            return view;
        }
    }
    return nullptr;
}

bool CKXTaskManager::IsInputBlocked() const
{
    CKXLevel* level = IGameObject::GetLevel();
    KXMenu::IMenuStateStack* desktop = level != nullptr ? level->GetMenuStateStack() : nullptr;
    // Without a level or a menu state stack nothing counts as blocked, so reached goals complete.
    return desktop != nullptr && desktop->IsInputBlocked();
}

Ostrel::ref_ptr<KXTasks::CTaskBase> CKXTaskManager::AddTask(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task)
{
    const Ostrel::ref_ptr<KXTasks::CTaskBase> kept = AddUnique(task);
    // A null task, or one whose goal another open task already has, ends here without sound or
    // notice to the view; the caller gets the task that is in the list.
    if (kept == nullptr || kept != task) {
        return kept;
    }
    PlayTaskSound(IGameObject::GetLevel(), KXData::NEW_TASK, false);
    if (KXTasks::ITaskListView* view = FindTaskListView()) {
        view->OnTaskAdded(task);
    }
    return task;
}

void CKXTaskManager::CompleteTask(int32_t index)
{
    const Ostrel::ref_ptr<KXTasks::CTaskBase> task = GetTask(index);
    // GetTask returns null for an index outside the list. With three tasks, index 3 throws and the
    // message names the range 0..2.
    if (task == nullptr) {
        Ostrel::ThrowException("CKXTaskManager::CompleteTask: task index %d outside 0..%d", index,
                               GetTaskCount() - 1);
    }
    // The sound is requested before the state is looked at, so completing a task that is already
    // finishing can play it again once it has ended.
    PlayTaskSound(IGameObject::GetLevel(), KXData::JING_TASK_COMPLETE, true);
    if (task->GetState() != KXTasks::CTaskBase::STATE_FINISHING) {
        task->SetState(KXTasks::CTaskBase::STATE_FINISHING);
        task->SetFinishTime(0.0f);
    }
}

void CKXTaskManager::RemoveFinishedTasks()
{
    using KXTasks::CTaskBase;
    // The count is read again after every step: OnFinished may change the list.
    for (int32_t i = 0; i < GetTaskCount(); ++i) {
        // Most tasks are open and only asked: the list keeps them alive while they answer, so
        // only a task that goes on to its end is held.
        const CTaskBase& asked = *GetChildren()[static_cast<size_t>(i)];
        const int32_t state = asked.GetState();
        // A task may have reached either state by itself or through a load, so its goal is not
        // asked for again.
        const bool ending = state == CTaskBase::STATE_FINISHING || state == CTaskBase::STATE_REMOVED;
        if (!ending && !asked.IsComplete()) {
            continue;
        }
        // This reference keeps the task alive through OnFinished and RemoveAt, after the list may
        // have dropped its own.
        const Ostrel::ref_ptr<CTaskBase> task = GetTask(i);
        // Ending tasks are kept away from CompleteTask, which would put a removed one back to
        // finishing. While the input is blocked the reached goal is just asked for again on the
        // next pass.
        if (!ending && !IsInputBlocked()) {
            CompleteTask(i);
        }
        bool remove = false;
        // With steps of 0.5 seconds a finishing task stands at 2.0 after four updates and stays;
        // the fifth brings 2.5, above 2.1, and it goes.
        if (task->GetFinishTime() > kFinishSeconds) {
            if (task->GetState() == CTaskBase::STATE_REMOVED) {
                remove = true;
            } else {
                // Entering state 3 runs OnFinished.
                task->SetState(CTaskBase::STATE_REMOVED);
                // The state is read again because OnFinished may have given the task another one;
                // it then stays in the list.
                remove = task->GetState() == CTaskBase::STATE_REMOVED;
            }
        } else if (task->GetState() == CTaskBase::STATE_REMOVED) {
            // A task that ended itself leaves at once, without waiting for the finishing time.
            remove = true;
        }
        if (remove) {
            RemoveAt(i);
            // The next task has moved to this index, so the step back keeps it from being passed
            // over.
            --i;
        }
    }
}

void CKXTaskManager::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    for (int32_t i = 0; i < GetTaskCount(); ++i) {
        // The task is held for the call, because its Update may change the list.
        const Ostrel::ref_ptr<KXTasks::CTaskBase> task = GetTask(i);
        task->Update(dt);
    }
    // Running after the updates, this sees goals reached in the same frame. A task completed here
    // starts at 0 and counts its finishing time from the next Update.
    RemoveFinishedTasks();
}

bool CKXTaskManager::HandleTelegram(CTelegram* telegram)
{
    OnEvent(telegram);
    return true;
}

void CKXTaskManager::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kManagerChunk);
        CTaskList::Serialize(archive);
        int32_t next = GetNextSerialId();
        // The counter follows the list inside the chunk, and reading keeps the same order.
        archive.SerializeInt(next);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kManagerChunk);
    CTaskList::Serialize(archive);
    // After the list: every task it created has taken a number from the counter by now.
    const int32_t next = archive.ReadInt32();
    chunk.Check(archive);
    // With a stored counter of 10 the next new task gets 10, however many numbers the tasks
    // created during the load used up.
    SetNextSerialId(next);
    // The manager's own list part is no task of the player's: it stays new and without level
    // change, whatever the record held.
    CTaskList::SetLevel(IGameObject::GetLevel());
}

void CKXTaskManager::OnShutdown()
{
    // Going through RemoveAt releases each live task's target, and taking the last one first moves
    // no other task.
    while (GetTaskCount() > 0) {
        RemoveAt(GetTaskCount() - 1);
    }
    DestroyPanels();
}

} // namespace KXObjects
