#include "game/world/tasks/KXTaskManager.h"

#include <typeinfo>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"

namespace KXObjects {

namespace {
constexpr int32_t kTaskRefChunk = 0x33B3;

// A sound the screen's bank lacks stays silent (the level logs it once) instead of failing the
// frame that adds or completes a task.
void PlayTaskSound(const IGameObject& object, KXData::ESoundID id, bool unlessPlaying)
{
    CKXLevel* level = object.GetLevel();
    if (level == nullptr || level->GetData() == nullptr || !level->CanPlaySound(id)) {
        return;
    }
    if (!unlessPlaying || !level->GetData()->IsSoundPlaying(id)) {
        level->GetData()->PlaySound(id);
    }
}
} // namespace

// --- CTaskBase

void CTaskBase::Update(float dt)
{
    if (m_state == STATE_ACTIVE) {
        m_activeTime += dt;
    } else if (m_state == STATE_FINISHING) {
        m_finishTime += dt;
    }
}

bool CTaskBase::IsSameAs(const CTaskBase& other) const
{
    return typeid(*this) == typeid(other);
}

void CTaskBase::Serialize(Ostrel::CArchive& archive)
{
    namespace ChunkIO = KXCommands::ChunkIO;
    Ostrel::CString idText(m_idText.c_str());
    Ostrel::CString text(m_text.c_str());
    Ostrel::CString secondText(m_secondText.c_str());
    bool reserved = false;
    bool kindFlag = m_kindFlag != 0;
    bool flag = m_flag != 0;
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kCommonChunk, kCommonChunkVersion));
        archive.SerializeInt(m_serialId);
        archive.WriteString(idText);
        ChunkIO::SerializeByte(archive, reserved);
        archive.WriteString(text);
        archive.WriteString(secondText);
        archive.SerializeInt(m_state);
        ChunkIO::SerializeFloat(archive, m_activeTime);
        ChunkIO::SerializeByte(archive, kindFlag);
        ChunkIO::SerializeByte(archive, flag);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kCommonChunk);
    if (chunk.GetVersion() > kCommonChunkVersion) {
        Ostrel::ThrowException("CTaskBase: unknown record version %d", chunk.GetVersion());
    }
    m_serialId = archive.ReadInt32();
    archive.ReadString(idText);
    ChunkIO::SerializeByte(archive, reserved);
    archive.ReadString(text);
    archive.ReadString(secondText);
    m_state = archive.ReadInt32();
    ChunkIO::SerializeFloat(archive, m_activeTime);
    if (chunk.GetVersion() == 0) {
        archive.ReadInt32();
    }
    ChunkIO::SerializeByte(archive, kindFlag);
    ChunkIO::SerializeByte(archive, flag);
    ChunkIO::SkipToEnd(archive, chunk);
    m_idText = idText.c_str();
    m_text = text.c_str();
    m_secondText = secondText.c_str();
    m_kindFlag = kindFlag ? 1 : 0;
    m_flag = flag ? 1 : 0;
}

// --- CKXTaskManager

Ostrel::ref_ptr<CTaskBase> CKXTaskManager::FindTaskById(const std::string& idText) const
{
    for (const Ostrel::ref_ptr<CTaskBase>& task : m_tasks) {
        if (task->GetIdText() == idText) {
            return task;
        }
    }
    return nullptr;
}

Ostrel::ref_ptr<CTaskBase> CKXTaskManager::AddTask(const Ostrel::ref_ptr<CTaskBase>& task)
{
    if (task == nullptr) {
        return nullptr;
    }
    for (const Ostrel::ref_ptr<CTaskBase>& listed : m_tasks) {
        if (listed->IsSameAs(*task)) {
            return listed;
        }
    }
    m_tasks.push_back(task);
    PlayTaskSound(*this, KXData::NEW_TASK, false);
    // Stand-in: the task list control completes this by showing the new task's row.
    return task;
}

void CKXTaskManager::CompleteTask(int32_t index)
{
    Ostrel::ref_ptr<CTaskBase> task = GetTask(index);
    if (task == nullptr) {
        Ostrel::ThrowException("CKXTaskManager::CompleteTask: task index %d outside 0..%d", index,
                               GetTaskCount() - 1);
    }
    PlayTaskSound(*this, KXData::JING_TASK_COMPLETE, true);
    if (task->GetState() != CTaskBase::STATE_FINISHING) {
        task->SetState(CTaskBase::STATE_FINISHING);
        task->SetFinishTime(0.0f);
    }
}

void CKXTaskManager::RemoveFinishedTasks()
{
    // The count is read again after every step: OnFinished may change the list.
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        const Ostrel::ref_ptr<CTaskBase> task = m_tasks[i];
        const bool finishing = task->GetState() == CTaskBase::STATE_FINISHING;
        const bool removed = task->GetState() == CTaskBase::STATE_REMOVED;
        if (!finishing && !removed && !task->IsComplete()) {
            continue;
        }
        // A reached goal waits while the input is locked and completes on a later frame.
        const bool locked = GetLevel() != nullptr && GetLevel()->IsInputLocked();
        if (!finishing && !removed && !locked) {
            CompleteTask(static_cast<int32_t>(i));
        }
        bool remove = false;
        if (task->GetFinishTime() > kFinishSeconds) {
            if (task->GetState() == CTaskBase::STATE_REMOVED) {
                remove = true;
            } else {
                task->SetState(CTaskBase::STATE_REMOVED);
                task->OnFinished();
                remove = task->GetState() == CTaskBase::STATE_REMOVED;
            }
        } else if (task->GetState() == CTaskBase::STATE_REMOVED) {
            remove = true;
        }
        if (remove) {
            RemoveAt(i);
            --i;
        }
    }
}

void CKXTaskManager::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        const Ostrel::ref_ptr<CTaskBase> task = m_tasks[i];
        task->Update(dt);
    }
    RemoveFinishedTasks();
}

void CKXTaskManager::OnShutdown()
{
    while (!m_tasks.empty()) {
        RemoveAt(m_tasks.size() - 1);
    }
}

void CKXTaskManager::RemoveAt(size_t index)
{
    const Ostrel::ref_ptr<CTaskBase> task = m_tasks[index];
    m_tasks.erase(m_tasks.begin() + static_cast<std::ptrdiff_t>(index));
    if (task->GetRefCount() > 0) {
        task->ReleaseTarget();
    }
}

// --- Task references

void SerializeTaskRef(Ostrel::CArchive& archive, Ostrel::ref_ptr<CTaskBase>& task)
{
    namespace ChunkIO = KXCommands::ChunkIO;
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kTaskRefChunk);
        bool present = false;
        ChunkIO::SerializeByte(archive, present);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kTaskRefChunk);
    task = nullptr;
    ChunkIO::SkipToEnd(archive, chunk);
}

} // namespace KXObjects
