#include "game/world/decor/LostObjectsMgr.h"

#include <algorithm>

#include "engine/foundation/Archive.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/tasks/TaskKinds.h"

namespace KXObjects {

namespace {

constexpr int32_t kLostObjectsChunk = 0xC22A;

} // namespace

void CLostObjectsMgr::PlaceObjects(const std::string& layerName, int32_t count)
{
    m_layerName = layerName;
    m_requested = std::max(count, 0);
    // Nothing is placed yet, so nothing is left to find.
    m_remaining = 0;
}

void CLostObjectsMgr::CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float /*dt*/)
{
    if (task != nullptr && m_remaining <= 0) {
        task->SetDone(true);
    }
}

void CLostObjectsMgr::DescribeTask(Ostrel::ref_ptr<KXTasks::CTaskBase> task, const KXTasks::CTaskDrawFrame& frame)
{
    if (task == nullptr || task->GetRefCount() <= 0) {
        return;
    }
    // Stand-in: the food goals' contract panel completes this with the picture and the count.
    task->SetText(std::string(CKXLocaleManager::GetInstance().GetString("TASK_FIND_LOST_OBJECTS").c_str()) + " " +
                  std::to_string(m_remaining));
    task->KXTasks::CTaskBase::DrawPanel(frame);
}

void CLostObjectsMgr::Serialize(Ostrel::CArchive& archive)
{
    namespace ChunkIO = KXCommands::ChunkIO;
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kLostObjectsChunk);
        archive.SerializeInt(m_item);
        archive.WriteText(m_layerName.c_str());
        archive.SerializeInt(m_requested);
        archive.SerializeInt(m_remaining);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kLostObjectsChunk);
    archive.SerializeInt(m_item);
    Ostrel::CString layer;
    archive.ReadString(layer);
    m_layerName = layer.c_str();
    archive.SerializeInt(m_requested);
    archive.SerializeInt(m_remaining);
    m_requested = std::max(m_requested, 0);
    m_remaining = std::clamp(m_remaining, 0, m_requested);
    ChunkIO::SkipToEnd(archive, chunk);
}

void RegisterLostObjectsMgrClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CLostObjectsMgr>("KXObjects::CLostObjectsMgr");
    RegisterBase<CLostObjectsMgr, IGameObject>();
    AddDefaultConstructor<CLostObjectsMgr>();
}

} // namespace KXObjects
