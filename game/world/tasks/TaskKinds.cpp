#include "game/world/tasks/TaskKinds.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/foundation/Archive.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXLevel.h"

namespace KXTasks {

namespace {

template <typename T>
const T* SameClass(const CTaskBase& self, const CTaskBase& other)
{
    return self.CTaskBase::IsSameAs(other) ? static_cast<const T*>(&other) : nullptr;
}

bool IsAliveObject(const Ostrel::ref_ptr<KXObjects::IGameObject>& object)
{
    return object != nullptr && object->GetRefCount() > 0;
}

} // namespace

// --- CTaskObjectWatcher

CTaskObjectWatcher::CTaskObjectWatcher(CKXLevel* level, int32_t objectId) : CTaskBase(level, 1)
{
    if (level != nullptr && objectId != 0) {
        m_object = level->GetObjectByID(objectId);
    }
    SetComplete(false);
    SetState(STATE_ACTIVE);
}

CTaskObjectWatcher::CTaskObjectWatcher(CKXLevel* level, Ostrel::ref_ptr<KXObjects::IGameObject> object)
    : CTaskBase(level, 1), m_object(std::move(object))
{
    SetComplete(false);
    SetState(STATE_ACTIVE);
}

void CTaskObjectWatcher::Update(float dt)
{
    CTaskBase::Update(dt);
    if (IsAliveObject(m_object)) {
        // The object's check takes whole seconds; the frame's step is only a fraction of one.
        m_object->CheckTaskDone(Ostrel::ref_ptr<CTaskBase>(this), 0);
    }
}

bool CTaskObjectWatcher::IsComplete() const
{
    return CTaskBase::IsComplete() || GetState() == STATE_FINISHING;
}

bool CTaskObjectWatcher::ShowTarget(bool probe)
{
    if (!IsAliveObject(m_object) || !m_object->IsVisible()) {
        return false;
    }
    if (!probe && GetLevel() != nullptr) {
        int32_t x = 0;
        int32_t y = 0;
        m_object->GetCenterXY(x, y);
        GetLevel()->ScrollMapTo(x, y, 1);
    }
    return true;
}

bool CTaskObjectWatcher::IsSameAs(const CTaskBase& other) const
{
    const CTaskObjectWatcher* watcher = SameClass<CTaskObjectWatcher>(*this, other);
    return watcher != nullptr && watcher->m_object == m_object;
}

void CTaskObjectWatcher::Serialize(Ostrel::CArchive& archive)
{
    namespace ChunkIO = KXCommands::ChunkIO;
    CTaskBase::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kWatcherChunk);
        if (GetLevel() != nullptr) {
            GetLevel()->SerializeObjectPtr(archive, m_object);
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kWatcherChunk);
    m_object = GetLevel() != nullptr ? GetLevel()->SerializeObjectPtr(archive, nullptr) : nullptr;
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- The goal records

CKXBuildTask::CKXBuildTask(CKXLevel* level, int32_t objectId) : CTaskBase(level, 0), m_objectId(objectId) {}

bool CKXBuildTask::IsSameAs(const CTaskBase& other) const
{
    const CKXBuildTask* task = SameClass<CKXBuildTask>(*this, other);
    return task != nullptr && task->m_objectId == m_objectId;
}

CKXBuyTask::CKXBuyTask(CKXLevel* level, int32_t item) : CTaskBase(level, 0), m_item(item) {}

bool CKXBuyTask::IsSameAs(const CTaskBase& other) const
{
    const CKXBuyTask* task = SameClass<CKXBuyTask>(*this, other);
    return task != nullptr && task->m_item == m_item;
}

CMarketTask::CMarketTask(CKXLevel* level) : CTaskBase(level, 0) {}

bool CMarketTask::IsSameAs(const CTaskBase& other) const
{
    const CMarketTask* task = SameClass<CMarketTask>(*this, other);
    return task != nullptr && task->m_earnGoal == m_earnGoal;
}

CTaskEarnMoney::CTaskEarnMoney(CKXLevel* level, int32_t type, int32_t goal)
    : CTaskBase(level, 0), m_type(type), m_goal(goal)
{
    SetState(STATE_ACTIVE);
}

bool CTaskEarnMoney::IsSameAs(const CTaskBase& other) const
{
    const CTaskEarnMoney* task = SameClass<CTaskEarnMoney>(*this, other);
    return task != nullptr && task->m_goal == m_goal;
}

CTaskEarnTechPoints::CTaskEarnTechPoints(CKXLevel* level, int32_t goal) : CTaskEarnMoney(level, 1, goal) {}

CTaskOnTrigger::CTaskOnTrigger(CKXLevel* level, int32_t eventId) : CTaskBase(level, 1), m_eventId(eventId)
{
    SetState(STATE_ACTIVE);
}

bool CTaskOnTrigger::IsSameAs(const CTaskBase& other) const
{
    const CTaskOnTrigger* task = SameClass<CTaskOnTrigger>(*this, other);
    return task != nullptr && task->m_eventId == m_eventId;
}

CFireDownTask::CFireDownTask(CKXLevel* level, Ostrel::ref_ptr<KXObjects::IGameObject> object)
    : CTaskBase(level, 0), m_object(std::move(object))
{
}

bool CFireDownTask::IsSameAs(const CTaskBase& other) const
{
    const CFireDownTask* task = SameClass<CFireDownTask>(*this, other);
    return task != nullptr && task->m_object == m_object;
}

// --- Food tasks

CSubTaskFoodItem::CSubTaskFoodItem(CKXLevel* level, int32_t food, int32_t count)
    : CTaskBase(level, 0), m_food(food), m_count(count)
{
    SetState(STATE_NEW);
}

bool CSubTaskFoodItem::IsSameAs(const CTaskBase& other) const
{
    const CSubTaskFoodItem* item = SameClass<CSubTaskFoodItem>(*this, other);
    return item != nullptr && item->m_food == m_food && item->m_count == m_count;
}

CSellFoodTask::CSellFoodTask(CKXLevel* level, int32_t food, int32_t count) : CSubTaskFoodItem(level, food, count)
{
    SetState(STATE_ACTIVE);
}

bool CSellFoodTask::IsSameAs(const CTaskBase& other) const
{
    return CTaskBase::IsSameAs(other);
}

TaskCollectFoodBase::TaskCollectFoodBase(CKXLevel* level) : CTaskBase(level, 1)
{
    SetState(STATE_ACTIVE);
}

void TaskCollectFoodBase::AddItem(const Ostrel::ref_ptr<CSubTaskFoodItem>& item)
{
    if (item != nullptr) {
        m_items.push_back(item);
    }
}

int32_t TaskCollectFoodBase::GetFoodValue(float factor) const
{
    const std::vector<CFoodItemInfo>& foods = GetFoodTables().foodItems;
    double worth = 0.0;
    for (const Ostrel::ref_ptr<CSubTaskFoodItem>& item : m_items) {
        const int32_t food = item->GetFood();
        if (food >= 0 && static_cast<size_t>(food) < foods.size()) {
            worth += static_cast<double>(item->GetCount()) * foods[static_cast<size_t>(food)].price;
        }
    }
    const double value = 5.0 * std::ceil(0.2 * static_cast<double>(factor) * worth);
    // A huge factor or a NaN must not reach an unchecked conversion.
    if (!(value == value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

bool TaskCollectFoodBase::IsSameAs(const CTaskBase& other) const
{
    const TaskCollectFoodBase* list = SameClass<TaskCollectFoodBase>(*this, other);
    if (list == nullptr || list->m_items.size() != m_items.size()) {
        return false;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i]->IsSameAs(*list->m_items[i])) {
            return false;
        }
    }
    return true;
}

FoodContractTask::FoodContractTask(CKXLevel* level, int32_t bonus, int32_t penalty, bool timed, float time,
                                   float letterTime)
    : TaskCollectFoodBase(level), m_bonus(bonus), m_penalty(penalty), m_timed(timed), m_time(time),
      m_letterTime(letterTime)
{
}

bool FoodContractTask::IsSameAs(const CTaskBase& other) const
{
    if (!TaskCollectFoodBase::IsSameAs(other)) {
        return false;
    }
    const auto& contract = static_cast<const FoodContractTask&>(other);
    return contract.m_bonus == m_bonus && contract.m_penalty == m_penalty;
}

CPickFoodTask::CPickFoodTask(CKXLevel* level, int32_t bonus, int32_t penalty, float time)
    : FoodContractTask(level, bonus, penalty, time >= 0.0f, time, 0.0f)
{
}

} // namespace KXTasks
