/*
 * Turns the goal commands of a level script into tasks for the player. The constructors read the
 * attributes and refuse bad combinations while the script loads; Start then looks up the level
 * object or shop item afresh, since the level may have changed in between, and hands a new task to
 * SetTask. A Start that finds its target gone or its goal already met returns without a task. The
 * research and fire commands also change the level itself, whether or not they give a task.
 */
#include "game/world/script/ScriptTasks.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/TaskKinds.h"

namespace KXXMLScript {

namespace {

using TaskRef = Ostrel::ref_ptr<KXTasks::CTaskBase>;

// Treats an object whose reference count is 0 like a null pointer, so callers need one test for
// both.
bool IsLiveObject(const Ostrel::ref_ptr<KXObjects::IGameObject>& object)
{
    return object != nullptr && object->GetRefCount() > 0;
}

// The object a goal command names, or null with a warning: a goal on a missing object would never
// be met and would hold the script for good.
Ostrel::ref_ptr<KXObjects::IGameObject> FindGoalObject(const CBaseCmd& command, int32_t id)
{
    // A command without a level takes the same path as a missing object: a warning and null.
    Ostrel::ref_ptr<KXObjects::IGameObject> object =
        command.GetLevel() != nullptr ? command.GetLevel()->GetObjectByID(id) : nullptr;
    if (!IsLiveObject(object)) {
        Ostrel::LogMessage("WARNING: script command '%s' (line %i): level object %i not found, no task given",
                           FindCommandName(command.GetType()), command.GetLine(), id);
        return nullptr;
    }
    return object;
}

// The fire of a live object; null when there is none to set.
KXObjects::CObjectFire* FindFire(const Ostrel::ref_ptr<KXObjects::IGameObject>& object)
{
    return IsLiveObject(object) ? object->GetFire() : nullptr;
}

// Call it after SetTask, because it works on the task the command holds and does nothing without
// one. An empty command text leaves the task's own text in place.
void CopyTextIntoKeptTask(const CBaseCmd& command)
{
    const TaskRef& task = command.GetTask();
    if (task != nullptr && task->GetRefCount() > 0 && !command.GetText().IsEmpty()) {
        task->SetText(command.GetText().c_str());
    }
}

void RefuseTaskIdWithoutTask(const Ostrel::CXMLNode& element, const CBaseCmd& command, bool createTask)
{
    // An id has nothing to name when no task will be made, so the script is refused rather than
    // the id silently ignored. The flag must have been read before this call.
    if (!createTask && !command.GetTaskId().IsEmpty()) {
        ThrowScriptError(element.GetLine(), "task_ID not needed here! because \"create_task\"=false");
    }
}

} // namespace

std::string FormatWithName(const std::string& text, const std::string& name)
{
    // With "Put out %s!" and "Barn", the marker is found at 8, so the result is "Put out " +
    // "Barn" + "!". A "%s" inside the name is not replaced in turn, and a text without the marker
    // comes back unchanged.
    const size_t at = text.find("%s");
    if (at == std::string::npos) {
        return text;
    }
    return text.substr(0, at) + name + text.substr(at + 2);
}

// --- build_task

BuildTaskCmd::BuildTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : BaseTaskCmd(element, parent)
{
    if (element != nullptr) {
        m_object = ReadLevelPlaceAttribute(*element, "object");
    }
}

void BuildTaskCmd::Start()
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = FindGoalObject(*this, m_object);
    if (object == nullptr) {
        return;
    }
    const auto* building = dynamic_cast<const KXObjects::CKXBuilding*>(object.get());
    // A hidden object needs building whatever its kind. A visible one does so only if it is an
    // unfinished building; when the cast gives null, being visible is enough to count as built and
    // no task is given.
    const bool needsBuilding = !object->IsVisible() || (building != nullptr && !building->IsComplete());
    if (!needsBuilding) {
        return;
    }
    SetTask(TaskRef(new KXTasks::CKXBuildTask(GetLevel(), m_object)));
    CopyTextIntoKeptTask(*this);
}

// --- buy_task

BuyTaskCmd::BuyTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : BaseTaskCmd(element, parent)
{
    if (element != nullptr) {
        m_item = ReadShopItemAttribute(*element, "item");
    }
}

void BuyTaskCmd::Start()
{
    CKXShop* shop = GetLevel() != nullptr ? GetLevel()->GetShop() : nullptr;
    // The test for a negative item comes before GetItem, so an unset or unknown number is never
    // used for the lookup.
    CShopBaseItem* item = shop != nullptr && m_item >= 0 ? shop->GetItem(m_item) : nullptr;
    if (item == nullptr || item->bought) {
        return;
    }
    // A pending item becomes a new one, and the shop shows it while the task is open.
    CShopBaseItem::Unlock(*item);
    item->enabled = true;
    SetTask(TaskRef(new KXTasks::CKXBuyTask(GetLevel(), m_item)));
    CopyTextIntoKeptTask(*this);
}

// --- market_task

MarketTaskCmd::MarketTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : BaseTaskCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_sellCount = OptionalInt(*element, "sell_count", -1);
    m_earnMoney = OptionalInt(*element, "earn_money", -1);
    // Equal answers mean that both values are positive or neither is. 5 foods with no money gives
    // true and false and passes; 5 foods with 100 money gives true twice and is refused, and so is
    // a lone 0, which gives false twice.
    if ((m_sellCount > 0) == (m_earnMoney > 0)) {
        ThrowScriptError(element->GetLine(), "market_task define Error! only \"sell_count\" or \"earn_money\" ");
    }
}

void MarketTaskCmd::Start()
{
    auto* task = new KXTasks::CMarketTask(GetLevel());
    // Takes ownership at once, while the plain pointer keeps the concrete type needed for the two
    // counter setters. The counters are filled in before the command receives the task.
    const TaskRef held(task);
    if (m_sellCount > 0) {
        task->SetSellCounters(m_sellCount);
    } else if (m_earnMoney > 0) {
        task->SetMoneyCounters(m_earnMoney);
    }
    SetTask(held);
}

// --- sell_task

SellCmd::SellCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_item = ReadFoodItemAttribute(*element, "item");
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    // There is no default here, unlike the optional counts of "market_task": the index is used
    // just as GetIndex returns it.
    m_count = attributes[static_cast<size_t>(attributes.GetIndex("count"))].GetIntValue();
}

void SellCmd::Start()
{
    SetTask(TaskRef(new KXTasks::CSellFoodTask(GetLevel(), m_item, m_count)));
}

// --- object_task

ObjectTaskCmd::ObjectTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element != nullptr) {
        m_object = ReadLevelPlaceAttribute(*element, "object");
    }
}

void ObjectTaskCmd::Start()
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = FindGoalObject(*this, m_object);
    if (object == nullptr) {
        return;
    }
    const TaskRef task(new KXTasks::CTaskObjectWatcher(GetLevel(), object));
    // Sets the text even when it is empty, unlike CopyTextIntoKeptTask.
    task->SetText(GetText().c_str());
    SetTask(task);
}

// --- task_on_trigger

TaskOnTriggerCmd::TaskOnTriggerCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element != nullptr) {
        m_trigger = ReadTriggerAttribute(*element, "trigger");
    }
}

void TaskOnTriggerCmd::Start()
{
    const TaskRef task(new KXTasks::CTaskOnTrigger(GetLevel(), m_trigger));
    task->SetText(GetText().c_str());
    SetTask(task);
}

// --- research

ResearchTask::ResearchTask(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_createTask = OptionalBool(*element, "create_task", false);
    // Must be read before the place check below, which goes from this item to its shop record and
    // from there to the level object.
    m_item = ReadShopItemAttribute(*element, "item");
    RefuseTaskIdWithoutTask(*element, *this, m_createTask);
    // A script read without a level (a data check) has no objects to look at.
    if (GetLevel() != nullptr && !IsLiveObject(FindResearchPlace())) {
        ThrowScriptError(element->GetLine(), "Object Error!");
    }
}

int32_t ResearchTask::GetPlaceId() const
{
    CKXShop* shop = GetLevel() != nullptr ? GetLevel()->GetShop() : nullptr;
    const CShopBaseItem* item = shop != nullptr && m_item >= 0 ? shop->GetItem(m_item) : nullptr;
    return item != nullptr ? item->objectId : 0;
}

Ostrel::ref_ptr<KXObjects::IGameObject> ResearchTask::FindResearchPlace() const
{
    // An item without a shop record is looked up under id 0. Callers pass the result through
    // IsLiveObject, which turns down a miss.
    return GetLevel() != nullptr ? GetLevel()->GetObjectByID(GetPlaceId()) : nullptr;
}

void ResearchTask::Start()
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = FindResearchPlace();
    if (!IsLiveObject(object)) {
        // The load found it: the place has gone since, and with it the research.
        Ostrel::LogMessage("WARNING: script command '%s' (line %i): the research place of shop item %i is gone",
                           FindCommandName(GetType()), GetLine(), m_item);
        return;
    }
    // A place already at stage 1 keeps what it shows; other objects have no stage and are shown.
    auto* building = dynamic_cast<KXObjects::CKXBuilding*>(object.get());
    // Compares with exactly 1, so a building at stage 0 and one at stage 2 both end up at stage 1.
    if (building == nullptr || building->GetStageValue() != 1) {
        object->SetVisible(true);
        object->SetActive(true);
        if (building != nullptr) {
            building->SetStageViewShown(true);
            building->SetStageValue(1);
        }
    }
    // Stands outside the block above, so a place that was already at stage 1 still gives its task.
    if (m_createTask) {
        // The watcher gets the place's id here, whereas "object_task" hands it the object itself.
        const TaskRef task(new KXTasks::CTaskObjectWatcher(GetLevel(), GetPlaceId()));
        task->SetText(GetText().c_str());
        SetTask(task);
    }
}

// --- fire

FireUpObjectCmd::FireUpObjectCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_object = ReadLevelPlaceAttribute(*element, "object");
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    const int index = attributes.FindIndex("value");
    // A missing or empty "value" keeps the member's default of 1.0.
    if (index >= 0 && !attributes[static_cast<size_t>(index)].value.IsEmpty()) {
        m_value = attributes[static_cast<size_t>(index)].GetFloatValue();
    }
    m_createTask = OptionalBool(*element, "create_task", false);
    RefuseTaskIdWithoutTask(*element, *this, m_createTask);
    // A script read without a level (a data check) has no objects to look at.
    if (GetLevel() != nullptr && FindFire(GetLevel()->GetObjectByID(m_object)) == nullptr) {
        ThrowScriptError(element->GetLine(), "FireManager has not been found in Object");
    }
}

bool FireUpObjectCmd::CanStart()
{
    const IScriptDesktop* desktop = GetScript() != nullptr ? GetScript()->GetDesktop() : nullptr;
    // Without a script or a desktop the answer is no, so the fire waits for a desktop that can
    // show a dialog.
    return desktop != nullptr && desktop->CanShowScriptDialog();
}

void FireUpObjectCmd::Start()
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object =
        GetLevel() != nullptr ? GetLevel()->GetObjectByID(m_object) : nullptr;
    KXObjects::CObjectFire* fire = FindFire(object);
    if (fire == nullptr) {
        // The load found it: the object has gone since, and nothing is left to burn.
        Ostrel::LogMessage("WARNING: script command '%s' (line %i): level object %i has no fire to set",
                           FindCommandName(GetType()), GetLine(), m_object);
        return;
    }
    // Comes before the task, so the object already burns at the new intensity when the task to put
    // it out is made.
    fire->SetIntensity(m_value);
    if (!m_createTask) {
        return;
    }
    const TaskRef task(new KXTasks::CFireDownTask(GetLevel(), object));
    if (!GetText().IsEmpty()) {
        task->SetText(GetText().c_str());
    } else {
        // Without a text of its own the command takes the locale's line and puts the object's name
        // into it, so the player can still tell which object burns.
        const Ostrel::CString format = CKXLocaleManager::GetInstance().GetString("TASK_FIRE_DOWN");
        task->SetText(FormatWithName(format.c_str(), object->GetName().c_str()));
    }
    SetTask(task);
}

} // namespace KXXMLScript
