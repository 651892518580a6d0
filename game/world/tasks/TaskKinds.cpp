/*
 * Carries out the goals a level sets the player: watching an object, putting up a building, buying
 * an item, dousing a fire, waiting for a level event, earning money or tech points, and selling,
 * collecting or cooking food. Progress comes in two ways: IsComplete polls the level or a held
 * object, and OnEvent counts telegrams into fields of the task. Several of the const IsComplete
 * methods also change state, such as a done flag or a timer, so polling is part of how a task
 * advances. Food lines write their needs into the shared food table, and the panels read those
 * same lines. Serialize writes the base class's record first and then the kind's own chunk, and
 * reading follows the same order.
 */
#include "game/world/tasks/TaskKinds.h"

#include <algorithm>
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
#include "game/world/level/KXData.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskScreens.h"
#include "engine/controls/BaseControl.h"
#include "game/world/level/SoundID.h"

namespace KXTasks {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// The qualified call runs the base comparison without virtual dispatch. A plain IsSameAs call
// would land in the kind's override, which calls this helper again, and so recurse without end.
// Null means another class, so callers test the pointer before they compare their own fields.
template <typename T>
const T* SameClass(const CTaskBase& self, const CTaskBase& other)
{
    return self.CTaskBase::IsSameAs(other) ? dynamic_cast<const T*>(&other) : nullptr;
}

// A pointer can still be held here while the object's count is no longer positive; such an object
// is treated like a null one.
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

// The centre is read once and handed over as a point, so the target carries the position of this
// moment and not a link to the object.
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
    // This throws instead of leaving out the record, so a task that stores an object reference
    // must have its level set before Serialize runs, for writing as well as for reading.
    if (level == nullptr) {
        Ostrel::ThrowException("CTaskBase: a task's object reference needs the level");
    }
    return level->SerializeObjectPtr(archive, object);
}

// The locale text of the key; empty when the key has none.
std::string FindLocaleText(const std::string& key)
{
    // A missing locale manager also gives the empty text, so the caller's fallback covers both
    // cases.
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
    // With a null level or the id 0 the watcher holds no object. Update then has nothing to ask,
    // and completion can come only from m_done or the finishing state.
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

// The watched object takes part in judging the goal: each update hands it a reference to this task
// and the frame time. The reference is made from the bare pointer, so the task must itself be held
// by a ref_ptr, or the count would fall to zero when the temporary goes.
void CTaskObjectWatcher::Update(float dt)
{
    CTaskBase::Update(dt);
    if (IsAliveObject(m_object.get())) {
        m_object->CheckTaskDone(Ostrel::ref_ptr<CTaskObjectWatcher>(this), dt);
    }
}

bool CTaskObjectWatcher::IsComplete() const
{
    // The finishing state counts as complete even when m_done is unset, so a task that is already
    // being struck through does not turn incomplete again.
    return m_done || GetState() == STATE_FINISHING;
}

bool CTaskObjectWatcher::ShowTarget(bool probe)
{
    // Unlike the build and fire goals, a hidden or vanished object means there is no target at
    // all, for a probe as well as for a real request.
    if (!IsAliveObject(m_object.get()) || !m_object->IsVisible()) {
        return false;
    }
    if (!probe) {
        ScrollToObject(GetLevel(), *m_object);
    }
    return true;
}

// The object draws the row while it is alive; the base class's text panel is the fallback once it
// is gone.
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
    // The references are compared, not the objects' contents, so two watchers that hold no object
    // count as the same goal.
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
    // With the id 0 the task stays in the new state, while the other single goals here start
    // active whatever they are given.
    if (objectId != 0) {
        if (pLevel != nullptr) {
            m_building = pLevel->GetObjectByID(objectId);
        }
        InitState(STATE_ACTIVE);
    }
}

// The reference is kept as a plain game object, and the cast is made at each use. A dead object or
// one of another kind therefore reads as no building, and callers need just one null test.
KXObjects::CKXBuilding* CKXBuildTask::GetBuilding() const noexcept
{
    return IsAliveObject(m_building.get()) ? dynamic_cast<KXObjects::CKXBuilding*>(m_building.get()) : nullptr;
}

// A building with no build volume counts as built whatever its construction state. A missing or
// hidden building gives false, so a build goal whose building is gone does not complete by this
// test.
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

// The answer is true even when no building is left; a missing or hidden one merely keeps the
// camera where it is.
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
    // A text set on the task wins over the generated one. Without a building the text is returned
    // even if it is empty, because there is no name to put into the sentence.
    if (!GetText().empty() || building == nullptr) {
        return GetText();
    }
    // For a building named BARN the key is LEVEL_BARN. Its locale text replaces the "%s" of
    // TASK_BUILD; if there is none, the row shows LEVEL_BARN itself rather than a gap.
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
        // The chunk has been read to its end by now, so dropping the reference leaves the archive
        // in place for the records that follow. The load goes on, and the task remains without a
        // building.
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
        // A plain integer payload is taken as the item number itself, so both payload forms meet
        // in the comparison below. A payload of neither form ends the method without touching
        // m_bought.
        item = payload->GetInt();
    } else {
        return;
    }
    if (item == m_item) {
        m_bought = true;
    }
}

// Polling this has effects although the method is const. After the purchase it starts the timer if
// that is not running, and a poll that gets past the timer test unlocks a locked item. The answer
// follows m_bought and does not wait for the timer.
bool CKXBuyTask::IsComplete() const
{
    if (m_bought) {
        if (!m_timer.running) {
            m_timer.Restart(kBoughtSeconds);
        } else if (m_timer.expired) {
            return true;
        }
    }
    // Neither the level nor its shop is certain to be there, and a negative item number means no
    // item, so each is tested before the shop is asked.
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
    // IsComplete merely starts the timer; without this call it would never advance towards expiry.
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
    // The answer depends on the shop item naming an object, not on that object being alive. If it
    // is gone the result is still true, but the camera stays.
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
    // The shop item's name is itself a locale key and is looked up before it goes into the
    // sentence. With no such item the name is empty, so the "%s" simply disappears from the text.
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
        // The item is stored by its name in the item table, not by its number, so reordering the
        // table does not change what a saved task waits for.
        archive.SerializeEnumByName(m_item, names);
        m_timer.Serialize(archive);
        ChunkIO::SerializeByte(archive, m_bought);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kBuyChunk);
    // Version 0 holds the item as a bare number, later versions by name. An unknown name is logged
    // and not fatal; the timer and the bought flag follow in both layouts and must be read either
    // way.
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
    // A burning object that no longer exists counts as put out, the opposite of the build goal,
    // where a missing object keeps the task open. A task created without an object is therefore
    // complete at its first poll.
    if (!IsAliveObject(m_object.get())) {
        return true;
    }
    const KXObjects::CObjectFire* fire = m_object->GetFire();
    // An object without a fire is as good as one whose fire has burnt down to zero.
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
        // This chunk has the same id as the one the base class has just written, so position alone
        // tells the two apart. The base record must stay first when writing and when reading.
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
    // The result is latched: once the event flag has been seen set, clearing it in the level no
    // longer reopens the task.
    if (m_done) {
        return true;
    }
    // Event 0 means there is nothing to wait for, and the task completes at its first poll, even
    // without a level. For a real event a missing level counts as not yet happened.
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
    // Versions below kTriggerChunkVersion store the event as a number, the current one stores it
    // by name. The done byte comes next in both layouts, so an unknown event name does not upset
    // the rest of the chunk.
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

namespace {

// Callers do their sums in 64 bits and narrow them here, so a counter sticks at its limit instead
// of wrapping: 2147483647 plus 1 stays 2147483647.
int32_t Saturate(int64_t value) noexcept
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A float as an int32, truncated; NaN gives 0 and what lies outside the range its limit.
int32_t CheckedToInt(double value) noexcept
{
    // NaN is the one value that does not equal itself. It has to be sorted out first, because it
    // would fail both range tests below and reach the cast.
    if (!(value == value)) {
        return 0;
    }
    // The range is tested before the cast because converting a double that does not fit an int32
    // is undefined behaviour in C++. Both limits can be held exactly in a double, so the
    // comparisons are exact.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

bool IsFoodInTable(int32_t food) noexcept
{
    return food >= 0 && static_cast<size_t>(food) < GetFoodTables().foodItems.size();
}

// The pointer leads into the shared food table, so whatever is written through it is seen by
// everyone who uses that table. A food outside the table gives null.
CFoodItemInfo* FoodRecord(int32_t food) noexcept
{
    return IsFoodInTable(food) ? &GetFoodTables().foodItems[static_cast<size_t>(food)] : nullptr;
}

// The record of the food in the table already looked up: the needs of every line are summed each
// frame, and the table's look-up is a call of its own.
CFoodItemInfo* FoodRecordIn(std::vector<CFoodItemInfo>& records, int32_t food) noexcept
{
    return food >= 0 && static_cast<size_t>(food) < records.size() ? &records[static_cast<size_t>(food)] : nullptr;
}

// A food outside the table is worth 0, so it adds nothing to earnings or rewards.
int32_t FoodPrice(int32_t food) noexcept
{
    const CFoodItemInfo* record = FoodRecord(food);
    return record != nullptr ? record->price : 0;
}

// Both section markers are excluded: if they stood at 100 and 103, only foods 101 and 102 would be
// cooked products.
bool IsCookedProduct(int32_t food) noexcept
{
    return food > EFoodItem::RECEIPT_SECTION_BEGIN && food < EFoodItem::RECEIPT_SECTION_END;
}

const char* FoodName(int32_t food)
{
    const char* name = GetFoodItemTable().FindName(food);
    return name != nullptr ? name : "?";
}

// The {food, count} of a food telegram; false, logged, for a payload of another kind or a food
// outside the food table, which the telegram's receivers would otherwise index with.
bool ReadFoodTelegram(const KXObjects::CTelegram& telegram, EFoodItem::CFoodPair& pair)
{
    const auto* payload = telegram.GetUserDataAs<EFoodItem::CFoodPair>();
    if (payload == nullptr) {
        Ostrel::LogError("WARNING: food telegram %d without its {food, count} payload is ignored", telegram.GetId());
        return false;
    }
    // The pair is filled before its food is checked, so it can hold an unusable food when the
    // result is false. Callers may use it only after true.
    pair = payload->Get();
    if (!IsFoodInTable(pair.food)) {
        Ostrel::LogError("WARNING: food telegram %d names food %d outside the food table; ignored", telegram.GetId(),
                         pair.food);
        return false;
    }
    return true;
}

void AddTaskCount(CFoodItemInfo& record, int64_t amount) noexcept
{
    record.taskCount = Saturate(static_cast<int64_t>(record.taskCount) + amount);
}

} // namespace

// Puts the number in place of the first "%i" or "%d" and leaves every other percent sign alone.
// "Earn %i coins" with 500 becomes "Earn 500 coins"; in "100% of %d" the first sign is passed over
// because a space follows it. The text never serves as a printf format, so a faulty translation
// cannot make the program read arguments that are not there.
std::string FormatTaskNumber(const std::string& text, int32_t value)
{
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
        // The length test comes first so that a percent sign at the very end of the text is not
        // taken for a placeholder.
        if (at + 1 < text.size() && (text[at + 1] == 'i' || text[at + 1] == 'd')) {
            return text.substr(0, at) + std::to_string(value) + text.substr(at + 2);
        }
    }
    return text;
}

// --- CMarketTask

CMarketTask::CMarketTask(CKXLevel* pLevel) : CTaskBase(pLevel, 1)
{
    InitState(STATE_ACTIVE);
}

void CMarketTask::OnEvent(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr || telegram->GetId() != KXObjects::ETelegramID::MARKET_SALE) {
        return;
    }
    EFoodItem::CFoodPair sale;
    if (!ReadFoodTelegram(*telegram, sale)) {
        return;
    }
    // A negative goal means that this kind of goal is not set. Surplus is cut off: with 10 left to
    // sell, a sale of 12 gives -2, which is stored as 0 and ends the task.
    if (m_sellGoal >= 0) {
        m_sellLeft = Saturate(static_cast<int64_t>(m_sellLeft) - sale.count);
        if (m_sellLeft <= 0) {
            m_sellLeft = 0;
            m_done = true;
        }
    }
    // Reaching either goal completes the task, and one sale can count towards both. With 100 left
    // to earn, 3 foods at a price of 40 bring 120, and the remaining -20 is stored as 0.
    if (m_earnGoal >= 0) {
        // Earnings in 64 bits: a huge count times a price must not wrap into a gain.
        const int64_t earned = static_cast<int64_t>(sale.count) * FoodPrice(sale.food);
        m_earnLeft = Saturate(static_cast<int64_t>(m_earnLeft) - earned);
        if (m_earnLeft <= 0) {
            m_earnLeft = 0;
            m_done = true;
        }
    }
}

// The first poll after the goal is reached starts the timer, but the answer is true at once.
// Nothing here clears m_done, so the task does not reopen.
bool CMarketTask::IsComplete() const
{
    if (!m_done) {
        return false;
    }
    if (!m_timer.running) {
        m_timer.Restart(kDoneSeconds);
    }
    return true;
}

void CMarketTask::Update(float dt)
{
    m_timer.Update(dt);
    CTaskBase::Update(dt);
}

std::string CMarketTask::GetPanelText() const
{
    // The earning text goes first, so a task with both goals shows only that one. Once the task is
    // done the row shows the full goal again, because the amount left would read 0.
    if (m_earnLeft >= 0) {
        return FormatTaskNumber(LocaleText("DLG_TASK_MARKET_EARN"), m_done ? m_earnGoal : m_earnLeft);
    }
    if (m_sellGoal >= 0) {
        return FormatTaskNumber(LocaleText("DLG_TASK_MARKET_SELL"), m_done ? m_sellGoal : m_sellLeft);
    }
    return std::string();
}

void CMarketTask::DrawPanel(const CTaskDrawFrame& frame)
{
    DrawStaticBox(frame, GetPanelText());
}

bool CMarketTask::IsSameAs(const CTaskBase& other) const
{
    const CMarketTask* task = SameClass<CMarketTask>(*this, other);
    return task != nullptr && task->m_earnGoal == m_earnGoal;
}

void CMarketTask::Serialize(Ostrel::CArchive& archive)
{
    CTaskBase::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kMarketChunk);
        m_timer.Serialize(archive);
        archive.SerializeInt(m_sellGoal);
        archive.SerializeInt(m_earnGoal);
        ChunkIO::SerializeByte(archive, m_done);
        // The layout puts the earning remainder before the selling one, although the goals above
        // go the other way round. The reading branch has to keep exactly this order.
        archive.SerializeInt(m_earnLeft);
        archive.SerializeInt(m_sellLeft);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk =
        ChunkIO::ReadPlain(archive, kMarketChunk, "Wrong Chunk ID. Expected '%i', Receive: '%i'");
    m_timer.Serialize(archive);
    m_sellGoal = archive.ReadInt32();
    m_earnGoal = archive.ReadInt32();
    ChunkIO::SerializeByte(archive, m_done);
    m_earnLeft = archive.ReadInt32();
    m_sellLeft = archive.ReadInt32();
    chunk.Check(archive);
}

// --- CTaskEarnMoney, CTaskEarnTechPoints

CTaskEarnMoney::CTaskEarnMoney(CKXLevel* pLevel, int32_t type, int32_t goal)
    : CTaskBase(pLevel, 1), m_type(type), m_goal(goal)
{
    InitState(STATE_ACTIVE);
}

bool CTaskEarnMoney::IsComplete() const
{
    if (m_done) {
        return true;
    }
    // The money is cut to a whole number before the test, so 99.9 does not meet a goal of 100. The
    // result is latched, and spending the money afterwards does not undo it.
    if (GetLevel() != nullptr && CheckedToInt(GetLevel()->GetDisplayedMoney()) >= m_goal) {
        m_done = true;
    }
    return m_done;
}

std::string CTaskEarnMoney::GetPanelText() const
{
    return FormatTaskNumber(LocaleText(GetTextKey()), m_goal);
}

void CTaskEarnMoney::DrawPanel(const CTaskDrawFrame& frame)
{
    DrawStaticBox(frame, GetPanelText());
}

bool CTaskEarnMoney::IsSameAs(const CTaskBase& other) const
{
    // The class test keeps a tech point goal apart from a money goal with the same number,
    // although one class derives from the other.
    const CTaskEarnMoney* task = SameClass<CTaskEarnMoney>(*this, other);
    return task != nullptr && task->m_goal == m_goal;
}

void CTaskEarnMoney::Serialize(Ostrel::CArchive& archive)
{
    CTaskBase::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kEarnChunk);
        archive.SerializeInt(m_goal);
        ChunkIO::SerializeByte(archive, m_done);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kEarnChunk);
    m_goal = archive.ReadInt32();
    bool done = m_done;
    ChunkIO::SerializeByte(archive, done);
    m_done = done;
    chunk.Check(archive);
}

CTaskEarnTechPoints::CTaskEarnTechPoints(CKXLevel* pLevel, int32_t goal) : CTaskEarnMoney(pLevel, 1, goal) {}

bool CTaskEarnTechPoints::IsComplete() const
{
    if (IsDone()) {
        return true;
    }
    // The comparison is made in float, which holds whole numbers exactly up to 16777216; larger
    // goals may be rounded.
    if (GetLevel() != nullptr && GetLevel()->GetTechpoints() >= static_cast<float>(GetGoal())) {
        Latch();
    }
    return IsDone();
}

// --- CSubTaskFoodItem

CSubTaskFoodItem::CSubTaskFoodItem(CKXLevel* pLevel, int32_t food, int32_t count)
    : CTaskBase(pLevel, 0), m_food(food), m_count(count)
{
}

// Progress has two sources. With m_countEvents set it is the number of foods reported by
// telegrams; otherwise it is what now lies in the food and market storages together, which can
// fall again when goods are used. Without a level the stock counts as 0.
int32_t CSubTaskFoodItem::GetProgress() const noexcept
{
    if (m_countEvents) {
        return m_eventCount;
    }
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return 0;
    }
    return Saturate(static_cast<int64_t>(level->GetFoodStorage().CountOf(m_food)) +
                    level->GetMarketStorage().CountOf(m_food));
}

bool CSubTaskFoodItem::IsComplete() const
{
    // Nothing is latched here, so a line that counts stock becomes incomplete again when the stock
    // drops below its count.
    return GetProgress() >= m_count;
}

void CSubTaskFoodItem::OnEvent(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr || telegram->GetId() != KXObjects::ETelegramID::FOOD_COUNTED) {
        return;
    }
    EFoodItem::CFoodPair obtained;
    if (ReadFoodTelegram(*telegram, obtained) && obtained.food == m_food) {
        // Events are added up whether or not m_countEvents is set; the flag merely decides whether
        // GetProgress uses the sum.
        m_eventCount = Saturate(static_cast<int64_t>(m_eventCount) + obtained.count);
    }
}

// Takes the goods out of the level, first from the food storage and then from the market. If 10
// are due and the first Add returns -4, the market is asked to give up those 4. What is missing
// even then is logged and the task still finishes.
void CSubTaskFoodItem::OnFinished()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    const int32_t shortfall = level->GetFoodStorage().Add(m_food, -m_count);
    if (shortfall >= 0) {
        return;
    }
    const int32_t remain = level->GetMarketStorage().Add(m_food, shortfall);
    if (remain != 0) {
        Ostrel::LogError("Pick Food:%s from market %i remain", FoodName(m_food), remain);
    }
}

// Works in two steps: it adds what the line asks for, and the ingredients for that, to the shared
// food table, then appends a receipt to the needs. The table's counts build up over all lines that
// call this.
void CSubTaskFoodItem::AddFoodNeeds(std::vector<STaskNeed>& needs)
{
    std::vector<CFoodItemInfo>& records = GetFoodTables().foodItems;
    CFoodItemInfo* record = FoodRecordIn(records, m_food);
    if (record == nullptr) {
        return;
    }
    const bool cooked = IsCookedProduct(m_food);
    int64_t need = m_count;
    // A raw food to be collected asks for its whole count; other lines ask just for what is
    // missing. With a count of 10 and a progress of 4, the first adds 10 and the second 6. A
    // progress of 12 would give -2, which is raised to 0.
    if (!m_collect || cooked) {
        need -= GetProgress();
    }
    need = std::max<int64_t>(need, 0);
    AddTaskCount(*record, need);
    if (m_collect) {
        record->taskFlag = 1;
    }
    // The receipt is kept between calls, so it is made or looked up once and not at each pass.
    if (m_receipt == nullptr || m_receipt->GetRefCount() <= 0) {
        if (!cooked) {
            // A raw food has no receipt of its own, so one is made up with the id -1 and the food
            // itself as its single ingredient. The code below recognises it by that id.
            m_receipt = new EFoodItem::CReceipt(
                -1, Ostrel::CString(), Ostrel::CString(),
                {EFoodItem::CFoodPair{m_food, Saturate(static_cast<int64_t>(m_count) - GetProgress())}}, 0);
        } else {
            m_receipt = ::GetReceipt(m_food);
        }
    }
    if (m_receipt == nullptr) {
        // A product the game has no receipt for asks for itself alone.
        if (!m_missingReceiptLogged) {
            // The flag limits the message to one per line object, since this method runs again and
            // again. The product's own need has already been added above.
            m_missingReceiptLogged = true;
            Ostrel::LogError("WARNING: food task line %d asks for %s, which has no receipt; its ingredients are not "
                             "reserved",
                             GetSerialId(), FoodName(m_food));
        }
        return;
    }
    // A made-up receipt lists the food itself, so adding its ingredients would count that food
    // twice. For a real one, a need of 3 with 2 of an ingredient per product adds 6 of it.
    if (m_receipt->id != -1 && need > 0) {
        for (const EFoodItem::CFoodPair& ingredient : m_receipt->ingredients) {
            if (CFoodItemInfo* part = FoodRecordIn(records, ingredient.food)) {
                AddTaskCount(*part, need * ingredient.count);
            }
        }
    }
    // The count tested here is the table's total, not this line's share, so a line that needs
    // nothing more is still listed while other lines ask for the same food.
    if (record->taskCount > 0) {
        // A made-up receipt already carries the amount in its ingredient and is therefore listed
        // once, while a real receipt is listed m_count times.
        needs.push_back(STaskNeed{m_receipt, m_receipt->id == -1 ? 1 : m_count});
    }
}

bool CSubTaskFoodItem::IsSameAs(const CTaskBase& other) const
{
    const CSubTaskFoodItem* item = SameClass<CSubTaskFoodItem>(*this, other);
    return item != nullptr && item->m_food == m_food && item->m_count == m_count;
}

void CSubTaskFoodItem::Serialize(Ostrel::CArchive& archive)
{
    CTaskBase::Serialize(archive);
    const std::span<const Ostrel::SEnumName> names = GetFoodItemTable().GetEntries();
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kItemChunk, kItemChunkVersion));
        // The food and its count sit in a chunk of their own inside the item chunk, so there are
        // two EndChunk calls, the inner one first.
        ChunkIO::BeginPlain(archive, kFoodRecordChunk);
        archive.SerializeEnumByName(m_food, names);
        archive.SerializeInt(m_count);
        archive.EndChunk();
        ChunkIO::SerializeByte(archive, m_collect);
        archive.SerializeInt(m_eventCount);
        ChunkIO::SerializeByte(archive, m_countEvents);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kItemChunk);
    // Version 0 has no inner chunk: the food number and the count lie directly in the item chunk.
    // The fields after them are the same in all versions.
    if (chunk.GetVersion() == 0) {
        m_food = archive.ReadInt32();
        m_count = archive.ReadInt32();
    } else {
        const Ostrel::CFileChunk food = ChunkIO::ReadPlain(archive, kFoodRecordChunk);
        if (!archive.SerializeEnumByName(m_food, names)) {
            Ostrel::LogError("Serialize: food task line %d names a food the game lacks; it keeps food %d",
                             GetSerialId(), m_food);
        }
        m_count = archive.ReadInt32();
        food.Check(archive);
    }
    ChunkIO::SerializeByte(archive, m_collect);
    m_eventCount = archive.ReadInt32();
    ChunkIO::SerializeByte(archive, m_countEvents);
    chunk.Check(archive);
    // A kept receipt belongs to the food the line had before loading. Dropping it lets
    // AddFoodNeeds fetch one that fits the loaded food.
    m_receipt = nullptr;
    // Every use of the line indexes the food table with its food.
    if (m_food < 0 || m_food >= EFoodItem::COUNT) {
        Ostrel::ThrowException("Serialize: food task line %d holds food %d, outside the food table", GetSerialId(),
                               m_food);
    }
}

// --- CSellFoodTask

CSellFoodTask::CSellFoodTask(CKXLevel* pLevel, int32_t food, int32_t count)
    : CSubTaskFoodItem(pLevel, food, count), m_total(count), m_left(count)
{
    // A plain food line stays in the new state as part of a list, but a sale is a goal of its own
    // and starts active.
    InitState(STATE_ACTIVE);
}

void CSellFoodTask::OnEvent(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr ||
        (telegram->GetId() != KXObjects::ETelegramID::MARKET_SALE && telegram->GetId() != kOtherSaleTelegram)) {
        return;
    }
    EFoodItem::CFoodPair sale;
    if (!ReadFoodTelegram(*telegram, sale) || sale.food != m_food) {
        return;
    }
    // The remainder may go below zero here when more is sold than was asked for; the completion
    // test and DrawPanel both allow for that.
    m_left = Saturate(static_cast<int64_t>(m_left) - sale.count);
    // A completed grape sale also raises a level event flag, which a CTaskOnTrigger set to that
    // event picks up at its next poll.
    if (m_food == EFoodItem::FOOD_GRAPE && m_left <= 0 && GetLevel() != nullptr) {
        GetLevel()->SetEventFlag(ELevelEvent::_10_BERRYS_SELLED, 1);
    }
}

bool CSellFoodTask::IsComplete() const
{
    // The done flag keeps the task complete once the remainder has reached zero, whatever happens
    // to m_left later.
    if (m_left <= 0) {
        m_done = true;
    }
    return m_done;
}

int32_t CSellFoodTask::GetReward() const
{
    // The reward is worked out from the food's current price at each call, so a change of price in
    // the table changes it. The product is formed in 64 bits and cut to the int32 range.
    return Saturate(static_cast<int64_t>(FoodPrice(m_food)) * m_total);
}

void CSellFoodTask::DrawPanel(const CTaskDrawFrame& frame)
{
    // Keeps the display within the goal: with 10 asked for and 12 sold, m_left is -2 and becomes
    // 0, so the row reads 10/10. The value is stored back, so drawing changes the task. The inner
    // max keeps the upper limit from falling below 0, since std::clamp requires ordered limits.
    m_left = std::clamp(m_left, 0, std::max(m_count, 0));
    const int32_t sold = m_count - m_left;
    CKXLevel* level = GetLevel();
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> manager = level != nullptr ? level->GetTaskManager() : nullptr;
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel = manager != nullptr ? manager->GetSellPanel() : nullptr;
    auto* sell = dynamic_cast<ITaskSellPanel*>(panel.get());
    if (sell == nullptr || frame.context == nullptr) {
        return;
    }
    // The panel comes from the task manager and is not owned by this task, so its contents are set
    // anew right before each draw.
    sell->SetFoodItem(LocaleText(GetTextKey()), m_food, std::to_string(sold) + "/" + std::to_string(m_count));
    panel->Draw(*frame.context);
}

bool CSellFoodTask::IsSameAs(const CTaskBase& other) const
{
    return CTaskBase::IsSameAs(other);
}

void CSellFoodTask::Serialize(Ostrel::CArchive& archive)
{
    CSubTaskFoodItem::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSellChunk);
        archive.SerializeInt(m_total);
        archive.SerializeInt(m_left);
        ChunkIO::SerializeByte(archive, m_done);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSellChunk);
    m_total = archive.ReadInt32();
    m_left = archive.ReadInt32();
    bool done = m_done;
    ChunkIO::SerializeByte(archive, done);
    m_done = done;
    chunk.Check(archive);
}

// --- The food collection, cooking and contract tasks

TaskCollectFoodBase::TaskCollectFoodBase(CKXLevel* pLevel) : CTaskList(pLevel)
{
    InitKindFlag(1);
    InitState(STATE_ACTIVE);
}

void TaskCollectFoodBase::AddItem(const Ostrel::ref_ptr<CSubTaskFoodItem>& item)
{
    if (item == nullptr) {
        return;
    }
    // GetKind is virtual, so the class of the finished object decides whether the line is marked
    // for collecting. Calling this from a base constructor would see the base's kind instead.
    const int32_t kind = GetKind();
    if (kind == 2 || kind == 3 || kind == 5) {
        item->SetCollect(true);
    }
    // A line with the same food and count as one already in the list is not added again. The list
    // then keeps the earlier line, and flags set on the new one have no effect on it.
    AddUnique(item);
}

bool TaskCollectFoodBase::IsSameAs(const CTaskBase& other) const
{
    return CTaskList::IsSameAs(other) && dynamic_cast<const TaskCollectFoodBase*>(&other) != nullptr;
}

// Children that are not food lines are left out, so an index in the result need not match the
// child's index in the list.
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

// The value of all lines times the factor, rounded up to a multiple of 5. Three foods at a price
// of 14 make 42; with a factor of 1, a fifth of that is 8.4, rounded up to 9, which pays 45.
int32_t TaskCollectFoodBase::ComputeReward(float factor) const
{
    double sum = 0.0;
    for (const Ostrel::ref_ptr<CSubTaskFoodItem>& item : GetItems()) {
        sum += static_cast<double>(item->GetCount()) * FoodPrice(item->GetFood());
    }
    // A huge factor or a NaN must not reach an unchecked conversion.
    return CheckedToInt(std::ceil(sum * static_cast<double>(factor) * 0.2) * 5.0);
}

// Shared by the plain food lists and the contracts, which differ only in the time bar they ask
// for. Without the manager's contract panel or a drawing context nothing is drawn.
void TaskCollectFoodBase::FillContractPanel(const CTaskDrawFrame& frame, float timeFraction, bool showTime)
{
    CKXLevel* level = GetLevel();
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> manager = level != nullptr ? level->GetTaskManager() : nullptr;
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel =
        manager != nullptr ? manager->GetContractPanel() : nullptr;
    auto* contract = dynamic_cast<ITaskContractPanel*>(panel.get());
    if (contract == nullptr || frame.context == nullptr) {
        return;
    }
    contract->SetShowProgress(!frame.IsInDialog());
    const CSubTaskFoodItem* lines[2] = {};
    int32_t found = 0;
    for (const Ostrel::ref_ptr<CTaskBase>& child : GetChildren()) {
        // The panel has room for two lines. Further lines still belong to the task but are not
        // shown.
        if (found == 2) {
            break;
        }
        if (const auto* line = dynamic_cast<const CSubTaskFoodItem*>(child.get())) {
            lines[found++] = line;
        }
    }
    // A slot for which no line is found keeps the food -1 with zero counts, and goes to the panel
    // like that.
    int32_t food[2] = {-1, -1};
    int32_t shown[2] = {0, 0};
    int32_t count[2] = {0, 0};
    bool cooked = false;
    for (int32_t i = 0; i < found; ++i) {
        food[i] = lines[i]->GetFood();
        count[i] = lines[i]->GetCount();
        // Surplus is not shown: with a count of 5 and a progress of 8 the panel gets 5. The inner
        // max keeps the limits in order if a count is negative.
        shown[i] = std::clamp(lines[i]->GetProgress(), 0, std::max(count[i], 0));
        // One cooked product among the lines shown is enough for the whole row to get the cooking
        // caption.
        cooked = cooked || IsCookedProduct(food[i]);
    }
    // A task without lines leaves the panel empty rather than read a line it lacks.
    contract->SetCaption(found == 0 ? std::string()
                                    : LocaleText(cooked ? "DLG_TASK_CTRL_STATIC_COOK" : "DLG_TASK_CTRL_STATIC_PICK"));
    contract->SetItems(food[0], shown[0], count[0], food[1], shown[1], count[1]);
    contract->SetTimeBar(timeFraction, showTime);
    panel->Draw(*frame.context);
}

void TaskCollectFoodBase::DrawPanel(const CTaskDrawFrame& frame)
{
    FillContractPanel(frame, 0.0f, false);
}

bool TaskCollectFood::IsSameAs(const CTaskBase& other) const
{
    return TaskCollectFoodBase::IsSameAs(other) && dynamic_cast<const TaskCollectFood*>(&other) != nullptr;
}

void TaskCollectFood::AddItem(const Ostrel::ref_ptr<CSubTaskFoodItem>& item)
{
    if (item != nullptr) {
        // The flag is set here whatever GetKind returns, while the base method sets it just for
        // certain kinds.
        item->SetCollect(true);
    }
    TaskCollectFoodBase::AddItem(item);
}

bool TaskCookFood::IsSameAs(const CTaskBase& other) const
{
    return TaskCollectFoodBase::IsSameAs(other) && dynamic_cast<const TaskCookFood*>(&other) != nullptr;
}

void TaskCookFood::AddItem(const Ostrel::ref_ptr<CSubTaskFoodItem>& item)
{
    // The base call has to come first because it may set the collect flag, which is then cleared.
    // Counting events makes the line follow what the telegrams report, so food already in store
    // does not count as cooked.
    TaskCollectFoodBase::AddItem(item);
    if (item != nullptr) {
        item->SetCollect(false);
        item->SetCountEvents(true);
    }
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

bool FoodContractTask::IsComplete() const
{
    // The minimum time keeps a contract whose goods are already in stock from completing the
    // moment it becomes active. A contract still in the new state is never complete, however full
    // the stores are.
    return GetState() != STATE_NEW && GetActiveTime() >= kMinimumSeconds && CTaskList::IsComplete();
}

void FoodContractTask::Update(float dt)
{
    CTaskBase::Update(dt);
    // A limit of 0 or below means no limit. The negated comparison also catches NaN, for which a
    // plain "<= 0" test would be false.
    if (GetState() != STATE_ACTIVE || !(m_time > 0.0f) || !(GetActiveTime() > m_time)) {
        return;
    }
    // A bank without the sound stays silent (the level logs it once) rather than fail the frame.
    if (CKXLevel* level = GetLevel();
        level != nullptr && level->GetData() != nullptr && level->CanPlaySound(KXData::JING_TASK_CONTRACT_FAILED)) {
        level->GetData()->PlaySound(KXData::JING_TASK_CONTRACT_FAILED);
    }
    // Entering this state runs OnFinished, so an expired contract goes through the same method as
    // a fulfilled one. The test there decides whether it pays.
    SetState(STATE_REMOVED);
}

void FoodContractTask::OnFinished()
{
    // This separates fulfilled from expired contracts. It must come before the list's finishing
    // step: a food line's OnFinished takes goods from the stores, after which a line that counts
    // stock could read as incomplete.
    if (!IsComplete()) {
        return;
    }
    CTaskList::OnFinished();
    if (GetReward() > 0 && GetLevel() != nullptr) {
        GetLevel()->AddMoney(GetReward(), true);
    }
}

// The share of the time that is left: with a limit of 60 seconds and 45 of them gone it is 0.25.
// It is 0 after the limit has passed and also for a contract without one.
float FoodContractTask::GetTimeFraction() const noexcept
{
    if (!(m_time > 0.0f)) {
        return 0.0f;
    }
    const float fraction = std::max(m_time - GetActiveTime(), 0.0f) / m_time;
    // An endless limit gives NaN here.
    return fraction >= 0.0f ? std::min(fraction, 1.0f) : 0.0f;
}

void FoodContractTask::DrawPanel(const CTaskDrawFrame& frame)
{
    // The bar appears only for a contract with a limit, and not in the task complete dialog.
    FillContractPanel(frame, GetTimeFraction(), m_time > 0.0f && !frame.IsInDialog());
}

bool FoodContractTask::IsSameAs(const CTaskBase& other) const
{
    if (!TaskCollectFoodBase::IsSameAs(other)) {
        return false;
    }
    // The cast relies on the comparison above having matched the run-time class, so it must stay
    // behind it. The time limit takes no part in the comparison.
    const auto& contract = static_cast<const FoodContractTask&>(other);
    return contract.m_bonus == m_bonus && contract.m_penalty == m_penalty;
}

void FoodContractTask::Serialize(Ostrel::CArchive& archive)
{
    CTaskList::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kContractChunk);
        archive.SerializeInt(m_bonus);
        archive.SerializeInt(m_penalty);
        ChunkIO::SerializeByte(archive, m_timed);
        ChunkIO::SerializeFloat(archive, m_time);
        ChunkIO::SerializeFloat(archive, m_letterTime);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kContractChunk);
    m_bonus = archive.ReadInt32();
    m_penalty = archive.ReadInt32();
    ChunkIO::SerializeByte(archive, m_timed);
    ChunkIO::SerializeFloat(archive, m_time);
    ChunkIO::SerializeFloat(archive, m_letterTime);
    chunk.Check(archive);
}

// A negative time makes an untimed contract: m_timed becomes false, and as m_time is not above 0,
// Update does not let it expire.
CPickFoodTask::CPickFoodTask(CKXLevel* pLevel, int32_t bonus, int32_t penalty, float time)
    : FoodContractTask(pLevel, bonus, penalty, time >= 0.0f, time, -1.0f)
{
}

void CPickFoodTask::Serialize(Ostrel::CArchive& archive)
{
    FoodContractTask::Serialize(archive);
    if (archive.IsWriting()) {
        // The chunk has no contents but must still be written and read: a reader that passed it
        // over would meet it where it expects the next record.
        ChunkIO::BeginPlain(archive, kPickChunk);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kPickChunk);
    chunk.Check(archive);
}

} // namespace KXTasks
