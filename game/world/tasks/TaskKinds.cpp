#include "game/world/tasks/TaskKinds.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Locale.h"
#include "engine/foundation/Log.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"

namespace KXTasks {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

template <typename T>
const T* SameClass(const CTaskBase& self, const CTaskBase& other)
{
    return self.CTaskBase::IsSameAs(other) ? dynamic_cast<const T*>(&other) : nullptr;
}

bool IsAliveObject(const KXObjects::IGameObject* object)
{
    return object != nullptr && object->GetRefCount() > 0;
}

// The camera goes toward the centre of the object's bounds (scroll mode 1).
void ScrollToObject(CKXLevel* level, KXObjects::IGameObject& object)
{
    if (level == nullptr) {
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    object.GetCenterXY(x, y);
    level->ScrollMapTo(x, y, 1);
}

void SetCameraToObject(CKXLevel* level, KXObjects::IGameObject& object)
{
    if (level == nullptr) {
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    object.GetCenterXY(x, y);
    level->SetCameraTarget(CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)), 1);
}

// The reference record of a game object inside a task's chunk; without a level nothing is read
// or written but the record's place.
Ostrel::ref_ptr<KXObjects::IGameObject> SerializeObject(Ostrel::CArchive& archive, CKXLevel* level,
                                                      const Ostrel::ref_ptr<KXObjects::IGameObject>& object)
{
    if (level == nullptr) {
        Ostrel::ThrowException("CTaskBase: a task's object reference needs the level");
    }
    return level->SerializeObjectPtr(archive, object);
}

// The locale text of the key; empty when the key has none.
std::string FindLocaleText(const std::string& key)
{
    const Ostrel::CLocaleManager* locales = CKXLocaleManager::GetInstance().GetLocaleManager();
    return locales != nullptr ? std::string(locales->FindString(key.c_str()).c_str()) : std::string();
}

std::string LocaleText(const std::string& key)
{
    return CKXLocaleManager::GetInstance().GetString(key.c_str()).c_str();
}

} // namespace

// --- CTaskObjectWatcher

CTaskObjectWatcher::CTaskObjectWatcher(CKXLevel* pLevel, int32_t objectId) : CTaskBase(pLevel, 1)
{
    if (pLevel != nullptr && objectId != 0) {
        m_object = pLevel->GetObjectByID(objectId);
    }
    InitState(STATE_ACTIVE);
}

CTaskObjectWatcher::CTaskObjectWatcher(CKXLevel* pLevel, Ostrel::ref_ptr<KXObjects::IGameObject> object)
    : CTaskBase(pLevel, 1), m_object(std::move(object))
{
    InitState(STATE_ACTIVE);
}

void CTaskObjectWatcher::Update(float dt)
{
    CTaskBase::Update(dt);
    if (IsAliveObject(m_object.get())) {
        m_object->CheckTaskDone(Ostrel::ref_ptr<CTaskObjectWatcher>(this), dt);
    }
}

bool CTaskObjectWatcher::IsComplete() const
{
    return m_done || GetState() == STATE_FINISHING;
}

bool CTaskObjectWatcher::ShowTarget(bool probe)
{
    if (!IsAliveObject(m_object.get()) || !m_object->IsVisible()) {
        return false;
    }
    if (!probe) {
        ScrollToObject(GetLevel(), *m_object);
    }
    return true;
}

void CTaskObjectWatcher::DrawPanel(const CTaskDrawFrame& frame)
{
    if (IsAliveObject(m_object.get())) {
        m_object->DescribeTask(Ostrel::ref_ptr<CTaskBase>(this), frame);
        return;
    }
    CTaskBase::DrawPanel(frame);
}

bool CTaskObjectWatcher::IsSameAs(const CTaskBase& other) const
{
    const CTaskObjectWatcher* watcher = SameClass<CTaskObjectWatcher>(*this, other);
    return watcher != nullptr && watcher->m_object == m_object;
}

void CTaskObjectWatcher::Serialize(Ostrel::CArchive& archive)
{
    CTaskBase::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kWatcherChunk);
        SerializeObject(archive, GetLevel(), m_object);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kWatcherChunk);
    m_object = SerializeObject(archive, GetLevel(), nullptr);
    chunk.Check(archive);
}

// --- CKXBuildTask

CKXBuildTask::CKXBuildTask(CKXLevel* pLevel, int32_t objectId) : CTaskBase(pLevel, 1)
{
    if (objectId != 0) {
        if (pLevel != nullptr) {
            m_building = pLevel->GetObjectByID(objectId);
        }
        InitState(STATE_ACTIVE);
    }
}

KXObjects::CKXBuilding* CKXBuildTask::GetBuilding() const noexcept
{
    return IsAliveObject(m_building.get()) ? dynamic_cast<KXObjects::CKXBuilding*>(m_building.get()) : nullptr;
}

bool CKXBuildTask::IsComplete() const
{
    const KXObjects::CKXBuilding* building = GetBuilding();
    return building != nullptr && building->IsVisible() &&
           (building->GetConstructionState() == KXObjects::CKXBuilding::STATE_BUILT || building->GetBuildVolume() == 0);
}

void CKXBuildTask::ReleaseTarget()
{
    m_building = nullptr;
}

bool CKXBuildTask::ShowTarget(bool probe)
{
    if (!probe) {
        if (KXObjects::CKXBuilding* building = GetBuilding(); building != nullptr && building->IsVisible()) {
            SetCameraToObject(GetLevel(), *building);
        }
    }
    return true;
}

std::string CKXBuildTask::GetPanelText() const
{
    const KXObjects::CKXBuilding* building = GetBuilding();
    if (!GetText().empty() || building == nullptr) {
        return GetText();
    }
    const std::string key = std::string("LEVEL_") + building->GetName().c_str();
    std::string name = FindLocaleText(key);
    if (name.empty()) {
        name = key;
    }
    return FormatTaskText(LocaleText("TASK_BUILD"), name);
}

void CKXBuildTask::DrawPanel(const CTaskDrawFrame& frame)
{
    DrawStaticBox(frame, GetPanelText());
}

bool CKXBuildTask::IsSameAs(const CTaskBase& other) const
{
    const CKXBuildTask* task = SameClass<CKXBuildTask>(*this, other);
    return task != nullptr && task->m_building == m_building;
}

void CKXBuildTask::Serialize(Ostrel::CArchive& archive)
{
    CTaskBase::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kBuildChunk);
        SerializeObject(archive, GetLevel(), m_building);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kBuildChunk);
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = SerializeObject(archive, GetLevel(), nullptr);
    chunk.Check(archive);
    // An object of another kind under the saved id is no building to wait for.
    if (object != nullptr && dynamic_cast<KXObjects::CKXBuilding*>(object.get()) == nullptr) {
        Ostrel::LogError("Serialize: build task %d refers to '%s', which is no building", GetSerialId(),
                         object->GetName().c_str());
        m_building = nullptr;
        return;
    }
    m_building = object;
}

// --- CKXBuyTask

CKXBuyTask::CKXBuyTask(CKXLevel* pLevel, int32_t item) : CTaskBase(pLevel, 1), m_item(item)
{
    InitState(STATE_ACTIVE);
}

void CKXBuyTask::OnEvent(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr || telegram->GetId() != KXObjects::ETelegramID::SHOP_ITEM_BOUGHT) {
        return;
    }
    // The payload is whatever the sender put there: only the shop purchase's item record counts.
    const Ostrel::ref_ptr<KXObjects::CUserData> payload = telegram->GetUserData();
    int32_t item = -1;
    if (const auto* record = dynamic_cast<const KXObjects::CUserDataEx<EShopItems::EShopItems>*>(payload.get())) {
        item = static_cast<int32_t>(record->Get());
    } else if (payload != nullptr && payload->GetKind() == KXObjects::CUserData::kInt) {
        item = payload->GetInt();
    } else {
        return;
    }
    if (item == m_item) {
        m_bought = true;
    }
}

bool CKXBuyTask::IsComplete() const
{
    if (m_bought) {
        if (!m_timer.running) {
            m_timer.Restart(kBoughtSeconds);
        } else if (m_timer.expired) {
            return true;
        }
    }
    CKXShop* shop = GetLevel() != nullptr ? GetLevel()->GetShop() : nullptr;
    CShopBaseItem* item = shop != nullptr && m_item >= 0 ? shop->GetItem(m_item) : nullptr;
    // A locked item is the shop's hidden one: an open task keeps it on offer.
    if (item != nullptr && item->locked) {
        CShopBaseItem::Unlock(*item);
    }
    return m_bought;
}

void CKXBuyTask::Update(float dt)
{
    m_timer.Update(dt);
    CTaskBase::Update(dt);
}

bool CKXBuyTask::IsAvailable() const
{
    return GetLevel() != nullptr && m_item >= 0 && GetLevel()->CanBuyShopItem(m_item);
}

bool CKXBuyTask::ShowTarget(bool probe)
{
    CKXShop* shop = GetLevel() != nullptr ? GetLevel()->GetShop() : nullptr;
    const CShopBaseItem* item = shop != nullptr && m_item >= 0 ? shop->GetItem(m_item) : nullptr;
    if (item == nullptr || item->objectId == 0) {
        return false;
    }
    if (!probe) {
        const Ostrel::ref_ptr<KXObjects::IGameObject> object = GetLevel()->GetObjectByID(item->objectId);
        if (IsAliveObject(object.get())) {
            SetCameraToObject(GetLevel(), *object);
        }
    }
    return true;
}

std::string CKXBuyTask::GetPanelText() const
{
    if (!GetText().empty()) {
        return GetText();
    }
    CKXShop* shop = GetLevel() != nullptr ? GetLevel()->GetShop() : nullptr;
    const CShopBaseItem* item = shop != nullptr && m_item >= 0 ? shop->GetItem(m_item) : nullptr;
    const std::string name = item != nullptr ? LocaleText(item->name.c_str()) : std::string();
    return FormatTaskText(LocaleText(m_textKey), name);
}

void CKXBuyTask::DrawPanel(const CTaskDrawFrame& frame)
{
    DrawStaticBox(frame, GetPanelText());
}

bool CKXBuyTask::IsSameAs(const CTaskBase& other) const
{
    const CKXBuyTask* task = SameClass<CKXBuyTask>(*this, other);
    return task != nullptr && task->m_item == m_item;
}

void CKXBuyTask::Serialize(Ostrel::CArchive& archive)
{
    CTaskBase::Serialize(archive);
    const std::span<const Ostrel::SEnumName> names = GetShopItemTable().GetEntries();
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kBuyChunk, kBuyChunkVersion));
        archive.SerializeEnumByName(m_item, names);
        m_timer.Serialize(archive);
        ChunkIO::SerializeByte(archive, m_bought);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kBuyChunk);
    if (chunk.GetVersion() == 0) {
        m_item = archive.ReadInt32();
    } else if (!archive.SerializeEnumByName(m_item, names)) {
        Ostrel::LogError("Serialize: buy task %d names a shop item the game lacks; it keeps item %d", GetSerialId(),
                         m_item);
    }
    m_timer.Serialize(archive);
    ChunkIO::SerializeByte(archive, m_bought);
    chunk.Check(archive);
}

// --- CFireDownTask

CFireDownTask::CFireDownTask(CKXLevel* pLevel, Ostrel::ref_ptr<KXObjects::IGameObject> object)
    : CTaskBase(pLevel, 1), m_object(std::move(object))
{
    InitState(STATE_ACTIVE);
}

bool CFireDownTask::IsComplete() const
{
    if (!IsAliveObject(m_object.get())) {
        return true;
    }
    const KXObjects::CObjectFire* fire = m_object->GetFire();
    return fire == nullptr || fire->GetIntensity() <= 0.0f;
}

bool CFireDownTask::ShowTarget(bool probe)
{
    if (!probe && IsAliveObject(m_object.get()) && m_object->IsVisible()) {
        SetCameraToObject(GetLevel(), *m_object);
    }
    return true;
}

bool CFireDownTask::IsSameAs(const CTaskBase& other) const
{
    const CFireDownTask* task = SameClass<CFireDownTask>(*this, other);
    return task != nullptr && task->m_object == m_object;
}

void CFireDownTask::Serialize(Ostrel::CArchive& archive)
{
    CTaskBase::Serialize(archive);
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kCommonChunk, 1));
        SerializeObject(archive, GetLevel(), m_object);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kCommonChunk);
    m_object = SerializeObject(archive, GetLevel(), nullptr);
    chunk.Check(archive);
}

// --- CTaskOnTrigger

CTaskOnTrigger::CTaskOnTrigger(CKXLevel* pLevel, int32_t eventId) : CTaskBase(pLevel, 1), m_eventId(eventId)
{
    InitState(STATE_ACTIVE);
}

bool CTaskOnTrigger::IsComplete() const
{
    if (m_done) {
        return true;
    }
    if (m_eventId == 0 || (GetLevel() != nullptr && GetLevel()->GetEventFlag(m_eventId) != 0)) {
        m_done = true;
    }
    return m_done;
}

bool CTaskOnTrigger::IsSameAs(const CTaskBase& other) const
{
    const CTaskOnTrigger* task = SameClass<CTaskOnTrigger>(*this, other);
    return task != nullptr && task->m_eventId == m_eventId;
}

void CTaskOnTrigger::Serialize(Ostrel::CArchive& archive)
{
    CTaskBase::Serialize(archive);
    const std::span<const Ostrel::SEnumName> names = GetLevelEventTable().GetEntries();
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kCommonChunk, kTriggerChunkVersion));
        archive.SerializeEnumByName(m_eventId, names);
        ChunkIO::SerializeByte(archive, m_done);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kCommonChunk);
    if (chunk.GetVersion() < kTriggerChunkVersion) {
        m_eventId = archive.ReadInt32();
    } else if (!archive.SerializeEnumByName(m_eventId, names)) {
        Ostrel::LogError("Serialize: trigger task %d names a level event the game lacks; it keeps event %d",
                         GetSerialId(), m_eventId);
    }
    bool done = m_done;
    ChunkIO::SerializeByte(archive, done);
    m_done = done;
    chunk.Check(archive);
}

// --- The money, market and food goals

CMarketTask::CMarketTask(CKXLevel* pLevel) : CTaskBase(pLevel, 1)
{
    InitState(STATE_ACTIVE);
}

void CMarketTask::DrawPanel(const CTaskDrawFrame& frame)
{
    DrawStaticBox(frame, GetDescription().empty() ? GetText() : GetDescription());
}

bool CMarketTask::IsSameAs(const CTaskBase& other) const
{
    const CMarketTask* task = SameClass<CMarketTask>(*this, other);
    return task != nullptr && task->m_earnGoal == m_earnGoal;
}

CTaskEarnMoney::CTaskEarnMoney(CKXLevel* pLevel, int32_t type, int32_t goal)
    : CTaskBase(pLevel, 1), m_type(type), m_goal(goal)
{
    InitState(STATE_ACTIVE);
}

void CTaskEarnMoney::DrawPanel(const CTaskDrawFrame& frame)
{
    DrawStaticBox(frame, GetDescription().empty() ? GetText() : GetDescription());
}

bool CTaskEarnMoney::IsSameAs(const CTaskBase& other) const
{
    const CTaskEarnMoney* task = SameClass<CTaskEarnMoney>(*this, other);
    return task != nullptr && task->m_goal == m_goal;
}

CTaskEarnTechPoints::CTaskEarnTechPoints(CKXLevel* pLevel, int32_t goal) : CTaskEarnMoney(pLevel, 1, goal) {}

CSubTaskFoodItem::CSubTaskFoodItem(CKXLevel* pLevel, int32_t food, int32_t count)
    : CTaskBase(pLevel, 0), m_food(food), m_count(count)
{
}

bool CSubTaskFoodItem::IsSameAs(const CTaskBase& other) const
{
    const CSubTaskFoodItem* item = SameClass<CSubTaskFoodItem>(*this, other);
    return item != nullptr && item->m_food == m_food && item->m_count == m_count;
}

CSellFoodTask::CSellFoodTask(CKXLevel* pLevel, int32_t food, int32_t count) : CSubTaskFoodItem(pLevel, food, count)
{
    InitState(STATE_ACTIVE);
}

void CSellFoodTask::DrawPanel(const CTaskDrawFrame& frame)
{
    DrawStaticBox(frame, GetDescription().empty() ? GetText() : GetDescription());
}

bool CSellFoodTask::IsSameAs(const CTaskBase& other) const
{
    return CTaskBase::IsSameAs(other);
}

TaskCollectFoodBase::TaskCollectFoodBase(CKXLevel* pLevel) : CTaskList(pLevel)
{
    InitKindFlag(1);
    InitState(STATE_ACTIVE);
}

void TaskCollectFoodBase::DrawPanel(const CTaskDrawFrame& frame)
{
    DrawStaticBox(frame, GetDescription().empty() ? GetText() : GetDescription());
}

void TaskCollectFoodBase::AddItem(const Ostrel::ref_ptr<CSubTaskFoodItem>& item)
{
    if (item != nullptr) {
        AddUnique(item);
    }
}

std::vector<Ostrel::ref_ptr<CSubTaskFoodItem>> TaskCollectFoodBase::GetItems() const
{
    std::vector<Ostrel::ref_ptr<CSubTaskFoodItem>> items;
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (Ostrel::ref_ptr<CSubTaskFoodItem> item = GetTaskAs<CSubTaskFoodItem>(i)) {
            items.push_back(item);
        }
    }
    return items;
}

int32_t TaskCollectFoodBase::GetFoodValue(float factor) const
{
    const std::vector<CFoodItemInfo>& foods = GetFoodTables().foodItems;
    double worth = 0.0;
    for (const Ostrel::ref_ptr<CSubTaskFoodItem>& item : GetItems()) {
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

FoodContractTask::FoodContractTask(CKXLevel* pLevel) : TaskCollectFoodBase(pLevel)
{
    InitKindFlag(0);
}

FoodContractTask::FoodContractTask(CKXLevel* pLevel, int32_t bonus, int32_t penalty, bool timed, float time,
                                   float letterTime)
    : TaskCollectFoodBase(pLevel), m_bonus(bonus), m_penalty(penalty), m_timed(timed), m_time(time),
      m_letterTime(letterTime)
{
    InitKindFlag(0);
}

bool FoodContractTask::IsSameAs(const CTaskBase& other) const
{
    if (!TaskCollectFoodBase::IsSameAs(other)) {
        return false;
    }
    const auto& contract = static_cast<const FoodContractTask&>(other);
    return contract.m_bonus == m_bonus && contract.m_penalty == m_penalty;
}

CPickFoodTask::CPickFoodTask(CKXLevel* pLevel, int32_t bonus, int32_t penalty, float time)
    : FoodContractTask(pLevel, bonus, penalty, time >= 0.0f, time, 0.0f)
{
}

} // namespace KXTasks
