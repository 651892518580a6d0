#include "game/world/tasks/KXTaskManager.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"

namespace KXObjects {

namespace {
constexpr int32_t kTaskRefChunk = 0x33B3;
}

void CKXTaskManager::CompleteTask(int32_t index)
{
    Ostrel::ref_ptr<CTaskBase> task = GetTask(index);
    if (task == nullptr) {
        Ostrel::ThrowException("CKXTaskManager::CompleteTask: task index %d outside 0..%d", index,
                               GetTaskCount() - 1);
    }
    KXData::CKXData* data = GetLevel() != nullptr ? GetLevel()->GetData() : nullptr;
    if (data != nullptr && !data->IsSoundPlaying(KXData::JING_TASK_COMPLETE)) {
        data->PlaySound(KXData::JING_TASK_COMPLETE);
    }
    if (task->GetState() != CTaskBase::STATE_FINISHING) {
        task->SetState(CTaskBase::STATE_FINISHING);
        task->SetFinishTime(0.0f);
    }
}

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
