/*
 * Turns the food elements of a script into tasks. A block reads its "food" children once, then at
 * each start creates a task, adds one line per child and hands it over with SetTask; Update only
 * reports whether the block still waits for that task. The kinds differ in the task they create:
 * "cook" replaces MakeTask, while "contract" has its own Start that goes through CreateTask, which
 * "pick" replaces.
 */
#include "game/world/script/ScriptFoodTasks.h"

#include <strings.h>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Random.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/level/GameDefines.h"
#include "game/world/script/CommandTable.h"
#include "game/world/tasks/TaskKinds.h"

namespace KXXMLScript {

namespace {

using FoodTaskRef = Ostrel::ref_ptr<KXTasks::TaskCollectFoodBase>;

// Missing and empty attributes both give the fallback. The index is tested first because casting a
// negative one to size_t would point far outside the list.
int32_t OptionalInt(const Ostrel::CXMLAttrList& attributes, const char* name, int32_t fallback)
{
    const int index = attributes.FindIndex(name);
    if (index < 0 || attributes[static_cast<size_t>(index)].value.IsEmpty()) {
        return fallback;
    }
    return attributes[static_cast<size_t>(index)].GetIntValue();
}

float OptionalFloat(const Ostrel::CXMLAttrList& attributes, const char* name, float fallback)
{
    const int index = attributes.FindIndex(name);
    if (index < 0 || attributes[static_cast<size_t>(index)].value.IsEmpty()) {
        return fallback;
    }
    return attributes[static_cast<size_t>(index)].GetFloatValue();
}

// Unlike the two helpers above, only a missing attribute gives the fallback here; one that is
// present goes to the parser even when empty.
float OptionalTime(const Ostrel::CXMLAttrList& attributes, const char* name, float fallback)
{
    const int index = attributes.FindIndex(name);
    if (index < 0) {
        return fallback;
    }
    return ParseTimeToSeconds(attributes[static_cast<size_t>(index)].value.c_str());
}

// Waiting is the default: only these four words turn it off, in any letter case. "FALSE" gives
// false, while a missing attribute or any other word gives true.
bool ReadWaitForApply(const Ostrel::CXMLAttrList& attributes)
{
    const Ostrel::CString text = attributes.GetValue("wait_for_apply");
    for (const char* word : {"false", "0", "off", "no"}) {
        if (strcasecmp(text.c_str(), word) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// --- food

CollectFoodSubCmd::CollectFoodSubCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_item = ReadFoodItemAttribute(*element, "item");
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    int first = 0;
    int second = 0;
    int single = 0;
    // The pair is tried first; a single number goes to m_count and leaves both ends at -1. Text
    // that is neither is a script error.
    if (attributes.TryGetIntPair("count", first, second)) {
        // A negative end would draw counts below zero.
        if (first < 0 || second < 0) {
            ThrowScriptError(element->GetLine(), "%s count - Error", attributes.GetValue("item").c_str());
        }
        m_min = first;
        m_max = second;
    } else if (attributes.TryGetInt("count", single)) {
        m_count = single;
    } else {
        ThrowScriptError(element->GetLine(), "%s count - Error", attributes.GetValue("item").c_str());
    }
    // The ends may come in either order: 8 and 3 become 3 and 8. GetCount relies on this, as its
    // span would wrap around otherwise.
    if (m_max < m_min) {
        std::swap(m_min, m_max);
    }
}

// With ends 3 and 8 the span is 5, the remainder is 0 to 4, and the result is 3 to 7. Equal ends
// return earlier, which also avoids a remainder by zero. Each call draws again, so two calls may
// disagree.
int32_t CollectFoodSubCmd::GetCount() const
{
    if (m_count > 0) {
        return m_count;
    }
    if (m_min == m_max) {
        return m_min;
    }
    const uint32_t span = static_cast<uint32_t>(m_max) - static_cast<uint32_t>(m_min);
    return m_min + static_cast<int32_t>(Ostrel::GetRandomGenerator().Next() % span);
}

// --- collect

CmdCollect::CmdCollect(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandBlock(element, parent)
{
    if (element == nullptr) {
        return;
    }
    ReadCommands(*element);
    // Found here rather than when the block starts, where it would stop the game.
    for (size_t i = 0; i < GetChildCount(); ++i) {
        // A wrong child is reported with its own line. AddFoods repeats the test, since it needs
        // the cast result anyway and must not use a null one.
        if (dynamic_cast<const CollectFoodSubCmd*>(GetChild(i)) == nullptr) {
            ThrowScriptError(GetChild(i)->GetLine(), "XMLScript: Contract SubTask Add Error.");
        }
    }
}

FoodTaskRef CmdCollect::MakeTask()
{
    return FoodTaskRef(new KXTasks::TaskCollectFood(GetLevel()));
}

void CmdCollect::AddFoods(KXTasks::TaskCollectFoodBase& task) const
{
    for (size_t i = 0; i < GetChildCount(); ++i) {
        const auto* food = dynamic_cast<const CollectFoodSubCmd*>(GetChild(i));
        if (food == nullptr) {
            Ostrel::ThrowException("XMLScript: Contract SubTask Add Error.");
        }
        task.AddItem(Ostrel::ref_ptr<KXTasks::CSubTaskFoodItem>(
            new KXTasks::CSubTaskFoodItem(GetLevel(), food->GetItem(), food->GetCount())));
    }
}

// The foods are added before SetTask, so the task is complete when it is handed over.
void CmdCollect::Start()
{
    const FoodTaskRef task = MakeTask();
    AddFoods(*task);
    SetTask(Ostrel::ref_ptr<KXTasks::CTaskBase>(task.get()));
}

// Keeps the block alive until its task is applied, or ends it at once when it does not wait. The
// children are never updated from here.
bool CmdCollect::Update(float)
{
    return GetWaitForApply() && !IsApplied();
}

void CmdCollect::OnTaskCreated(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task)
{
    if (task != nullptr && !GetText().IsEmpty()) {
        task->SetDescription(GetText().c_str());
    }
}

// --- cook

CookTaskCmd::CookTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CmdCollect(element, parent) {}

FoodTaskRef CookTaskCmd::MakeTask()
{
    return FoodTaskRef(new KXTasks::TaskCookFood(GetLevel()));
}

// --- contract

ContractCmd::ContractCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CmdCollect(element, parent)
{
    // With waiting off, the inherited Update returns false on its first call, so the script moves
    // on while the contract is open.
    SetWaitForApply(false);
    if (element == nullptr) {
        return;
    }
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    m_bonus = OptionalInt(attributes, "bonus", 0);
    m_penalty = OptionalInt(attributes, "penalty", 0);
    // The -1 marks a factor as not given; Start uses only factors above 0, so 0 also leaves the
    // fixed amount in place.
    m_bonusFactor = OptionalFloat(attributes, "bonus_f", -1.0f);
    m_penaltyFactor = OptionalFloat(attributes, "penalty_f", -1.0f);
    m_time = OptionalTime(attributes, "time", 0.0f);
    m_letterTime = OptionalTime(attributes, "letter_time", 60.0f);
}

// A further kind of contract has to override this and not MakeTask, which the Start below does not
// call.
FoodTaskRef ContractCmd::CreateTask()
{
    return FoodTaskRef(new KXTasks::FoodContractTask(GetLevel(), m_bonus, m_penalty, m_time >= 0.0f, m_time,
                                                     m_letterTime));
}

// The foods go in before the rewards are computed, because ComputeReward prices the task from
// them. A factor above 0 replaces the fixed bonus or penalty given to the constructor.
void ContractCmd::Start()
{
    const FoodTaskRef task = CreateTask();
    task->SetText(GetText().c_str());
    AddFoods(*task);
    if (auto* contract = dynamic_cast<KXTasks::FoodContractTask*>(task.get())) {
        if (m_bonusFactor > 0.0f) {
            contract->SetBonus(contract->ComputeReward(m_bonusFactor));
        }
        if (m_penaltyFactor > 0.0f) {
            contract->SetPenalty(contract->ComputeReward(m_penaltyFactor));
        }
    }
    SetTask(Ostrel::ref_ptr<KXTasks::CTaskBase>(task.get()));
}

// --- pick

PickCmd::PickCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : ContractCmd(element, parent)
{
    if (element != nullptr) {
        // The contract constructor has already turned waiting off, so the choice has to be made
        // again after it.
        SetWaitForApply(ReadWaitForApply(element->GetAttributes()));
    }
}

FoodTaskRef PickCmd::CreateTask()
{
    return FoodTaskRef(new KXTasks::CPickFoodTask(GetLevel(), m_bonus, m_penalty, m_time));
}

} // namespace KXXMLScript
