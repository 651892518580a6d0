/*
 * Watches one target object and latches m_triggered, raising a level event, once the target's
 * position passes the trigger's hit test. Start reads the target and the event from the placed
 * object's text properties; a target that cannot be found yet is kept as an id, which Update
 * resolves later. The constructor leaves the trigger inactive and CheckTaskDone arms it, so the
 * test in Update waits for a task to ask. The latch is saved and is also the answer the task gets.
 */
#include "game/world/objects/AreaTrigger.h"

#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/QuadTree.h"
#include "game/world/tasks/TaskKinds.h"

namespace KXObjects {

namespace {

bool IsAlive(const IGameObject* object) noexcept
{
    // An object whose count is zero is treated like a missing one.
    return object != nullptr && object->GetRefCount() > 0;
}

const PlaceSDK::CCustomPropertyValue* FindText(Ostrel::Graphics::PlaceFile::CPlaceObject* object, const char* name)
{
    // A missing object, a missing property and one that is not text all give null, so callers need
    // a single test.
    if (object == nullptr) {
        return nullptr;
    }
    const PlaceSDK::CCustomPropertyValue* value = object->GetCustomPropertyValues().FindProperty(name);
    if (value == nullptr || value->definition == nullptr || value->definition->type != PlaceSDK::PropertyString) {
        return nullptr;
    }
    return value;
}

} // namespace

CKXAreaTrigger::CKXAreaTrigger()
{
    SetVisible(false);
    SetActive(false);
    SetHoverAble(false);
}

CKXAreaTrigger::~CKXAreaTrigger() = default;

void CKXAreaTrigger::Start()
{
    CGamePlaceObject::Start();
    Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject = GetPlaceObject();
    if (const PlaceSDK::CCustomPropertyValue* target = FindText(placeObject, "target_id")) {
        const int32_t id = Ostrel::EnumName(GetLevelObjectIdNameMap(), target->stringValue.c_str());
        m_target = GetLevel() != nullptr ? GetLevel()->GetObjectByID(id) : nullptr;
        // Either the target is held and the id is 0, or the target is null and the id stays
        // pending: id 57 without an object yet leaves m_targetId at 57.
        m_targetId = IsAlive(m_target.get()) ? 0 : id;
        if (!IsAlive(m_target.get())) {
            m_target = nullptr;
        }
    }
    if (const PlaceSDK::CCustomPropertyValue* trigger = FindText(placeObject, "trigger")) {
        m_event = GetLevelEventTable().ValueOf(trigger->stringValue.c_str());
    }
}

void CKXAreaTrigger::ResolvePendingTarget()
{
    // Zero means nothing is pending. Without a level the id is kept for a later update.
    if (m_targetId == 0 || GetLevel() == nullptr) {
        return;
    }
    const int32_t id = m_targetId;
    // Cleared before the look-up, so a miss is logged once and not repeated at every update.
    m_targetId = 0;
    const Ostrel::ref_ptr<IGameObject> target = GetLevel()->GetObjectByID(id);
    if (IsAlive(target.get())) {
        m_target = target;
        return;
    }
    const char* name = GetLevelObjectIdNameMap().GetName(id);
    Ostrel::LogError("Object %s not found: the trigger %d never fires", name != nullptr ? name : "?", GetId());
}

void CKXAreaTrigger::Update(float dt, float time)
{
    ResolvePendingTarget();
    CKXLevel* level = GetLevel();
    if (IsActive() && !m_triggered && IsAlive(m_target.get()) && level != nullptr &&
        level->GetSpatialIndex() != nullptr) {
        const SObjectRect& bounds = GetBounds();
        std::vector<IGameObject*> found;
        // The index only narrows the candidates to the bounding rectangle; the hit test below
        // decides, on coordinates cut to whole numbers (12.9 becomes 12).
        level->GetSpatialIndex()->CollectInRect({bounds.left, bounds.top, bounds.right, bounds.bottom}, found);
        for (IGameObject* object : found) {
            if (object != m_target.get()) {
                continue;
            }
            const Ostrel::Geometry::CVector2 position = object->GetPosition();
            if (HitTest(static_cast<int32_t>(position.x), static_cast<int32_t>(position.y))) {
                // Latched even when no event is configured, so a watching task can still finish.
                m_triggered = true;
                if (m_event != 0) {
                    level->SetEventFlag(m_event, 1);
                }
                break;
            }
        }
        // Let go only after the test, so a target being removed can still fire the trigger in this
        // update.
        if (m_target->IsPendingRemoval()) {
            m_target = nullptr;
        }
    }
    CGamePlaceObject::Update(dt, time);
}

bool CKXAreaTrigger::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return false;
}

void CKXAreaTrigger::CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float /*dt*/)
{
    // The first check arms the trigger, even with a null task; one that has fired is not armed
    // again.
    if (!m_triggered && !IsActive()) {
        SetActive(true);
    }
    if (task != nullptr) {
        task->SetDone(m_triggered);
    }
}

void CKXAreaTrigger::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    const KXCommands::ChunkIO::CScoped chunk(archive, kSaveChunkId);
    KXCommands::ChunkIO::SerializeByte(archive, m_triggered);
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        Ostrel::ThrowException("Serialize: the area trigger %d has no level", GetId());
    }
    // A saved reference only fills a gap: a live target found by Start wins. Taking the saved one
    // also cancels the pending look-up.
    const Ostrel::ref_ptr<IGameObject> loaded = level->SerializeObjectPtr(archive, m_target);
    if (archive.IsReading() && !IsAlive(m_target.get()) && IsAlive(loaded.get())) {
        m_target = loaded;
        m_targetId = 0;
    }
}

void CKXAreaTrigger::OnShutdown()
{
    m_target = nullptr;
    CGamePlaceObject::OnShutdown();
}

void RegisterAreaTriggerClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXAreaTrigger>("KXObjects::CKXAreaTrigger");
    RegisterBase<CKXAreaTrigger, IGameObject>();
    AddDefaultConstructor<CKXAreaTrigger>();
}

} // namespace KXObjects
