/*
 * Holds a script back until time has passed or an event, a shop item, a mark or the level's tasks
 * let it go on, and changes the marks, events and once-only flags that scripts use. In the waiting
 * commands Start zeroes the elapsed time and Update adds to it, returning true while the wait
 * lasts. Marks are script variables: SetMarkCmd sets and clears them, WaitCmd only looks at them,
 * and PauseCmd removes the one that ends it.
 */
#include "game/world/script/ScriptWaits.h"

#include <strings.h>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/XmlNode.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/ScriptConditions.h"
#include "game/world/script/ScriptFlow.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"

namespace KXXMLScript {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

std::string AttributeText(const Ostrel::CXMLNode& element, const char* attribute)
{
    return element.GetAttributes().GetValue(attribute).c_str();
}

// A task that the manager still lists counts as gone once it is in this state.
bool IsLive(const KXTasks::CTaskBase& task)
{
    return task.GetState() != KXTasks::CTaskBase::STATE_REMOVED;
}

// The command chunk, then one chunk holding the elapsed time.
void SerializeElapsed(CBaseCmd& command, Ostrel::CArchive& archive, int32_t chunkId, float& elapsed)
{
    // The qualified name avoids the virtual call: the overriding Serialize methods call this
    // function, so a virtual call would recurse without end.
    command.CBaseCmd::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, chunkId);
        ChunkIO::SerializeFloat(archive, elapsed);
        archive.EndChunk();
        return;
    }
    try {
        const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, chunkId);
        // Read into a local, so a failure halfway leaves the caller's value alone. SkipToEnd then
        // passes over whatever else the chunk holds.
        float read = 0.0f;
        ChunkIO::SerializeFloat(archive, read);
        ChunkIO::SkipToEnd(archive, chunk);
        elapsed = read;
    } catch (const Ostrel::CException&) {
        // A command that could not be read whole is put back to its initial state before the error
        // travels on.
        command.Reset();
        command.SetElapsed(0.0f);
        throw;
    }
}

// A level event by name: the enumeration's own message for any other name.
int32_t ReadEventName(const Ostrel::CXMLNode& element, const char* attribute)
{
    return GetLevelEventTable().ValueOf(element.GetAttributes().GetValue(attribute).c_str());
}

} // namespace

// No level or no task manager gives 0, so WaitTasksCmd is not held up by tasks then.
int32_t CountLiveTasks(const CKXLevel* level)
{
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> manager = level != nullptr ? level->GetTaskManager() : nullptr;
    int32_t count = 0;
    for (int32_t i = 0; manager != nullptr && i < manager->GetTaskCount(); ++i) {
        const Ostrel::ref_ptr<KXTasks::CTaskBase> task = manager->GetTask(i);
        count += task != nullptr && IsLive(*task) ? 1 : 0;
    }
    return count;
}

bool HasLiveTask(const CKXLevel* level, const std::string& name)
{
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> manager = level != nullptr ? level->GetTaskManager() : nullptr;
    for (int32_t i = 0; manager != nullptr && i < manager->GetTaskCount(); ++i) {
        const Ostrel::ref_ptr<KXTasks::CTaskBase> task = manager->GetTask(i);
        // Names are compared exactly, with case.
        if (task != nullptr && IsLive(*task) && task->GetName() == name) {
            return true;
        }
    }
    return false;
}

// --- WaitCmd

WaitCmd::WaitCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    SetWaitForApply(false);
    if (element == nullptr) {
        return;
    }
    m_time = ReadTimeAttribute(*element, "time", -1.0f);
    if (element->GetAttributes().FindIndex("trigger") >= 0) {
        m_trigger = ReadEventName(*element, "trigger");
    }
    if (element->GetAttributes().FindIndex("buy") >= 0) {
        m_buy = ReadShopItemAttribute(*element, "buy");
    }
    m_mark = AttributeText(*element, "mark");
}

void WaitCmd::WriteDescription(Ostrel::CArchive& archive)
{
    // Covers the attributes that define the wait; the elapsed time is progress and goes through
    // Serialize instead.
    CBaseCmd::WriteDescription(archive);
    archive.SerializeInt(m_trigger);
    ChunkIO::SerializeFloat(archive, m_time);
    archive.SerializeInt(m_buy);
    archive.WriteText(m_mark.c_str());
}

// The first condition given decides alone, in the order time, "buy", "trigger", "mark". With a
// time of 5 and a trigger, the command waits 5 seconds and never looks at the event. With no
// condition at all it ends at the first update.
bool WaitCmd::IsApplied() const
{
    if (m_time > 0.0f) {
        return m_elapsed >= m_time;
    }
    const CKXLevel* level = GetLevel();
    if (m_buy != 0) {
        return level != nullptr && level->IsShopItemAvailable(m_buy);
    }
    if (m_trigger != 0) {
        return level != nullptr && level->GetEventFlag(m_trigger) != 0;
    }
    if (!m_mark.empty()) {
        const Ostrel::ref_ptr<KXObjects::CUserData> mark =
            GetScript() != nullptr ? GetScript()->FindVariable(m_mark) : nullptr;
        return mark != nullptr && mark->IsLive();
    }
    return true;
}

void WaitCmd::Start()
{
    m_elapsed = 0.0f;
}

bool WaitCmd::Update(float dt)
{
    // The step is added before the check, so a time of 2 with steps of 0.5 ends in the fourth
    // update.
    m_elapsed += dt;
    return !IsApplied();
}

void WaitCmd::Serialize(Ostrel::CArchive& archive)
{
    SerializeElapsed(*this, archive, kElapsedChunk, m_elapsed);
}

// --- PauseCmd

PauseCmd::PauseCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    SetWaitForApply(false);
    if (element == nullptr) {
        return;
    }
    m_time = ReadTimeAttribute(*element, "time", -1.0f);
    m_untilMark = AttributeText(*element, "until_mark");
}

// Despite being const, this has an effect: it removes the mark that ends the pause, so a second
// call may answer false. The time is tested first, so a pause that runs out leaves the mark in
// place. "until_mark" can only shorten a time: without "time" the limit is -1 and the pause is
// over at once.
bool PauseCmd::IsApplied() const
{
    if (m_elapsed >= m_time) {
        return true;
    }
    CXMLScript* script = GetScript();
    if (!m_untilMark.empty() && script != nullptr && script->HasVariable(m_untilMark)) {
        script->SetVariable(m_untilMark, nullptr);
        return true;
    }
    return false;
}

void PauseCmd::Start()
{
    m_elapsed = 0.0f;
}

bool PauseCmd::Update(float dt)
{
    m_elapsed += dt;
    return !IsApplied();
}

void PauseCmd::Serialize(Ostrel::CArchive& archive)
{
    SerializeElapsed(*this, archive, WaitCmd::kElapsedChunk, m_elapsed);
}

// --- WaitTasksCmd

WaitTasksCmd::WaitTasksCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_time = ReadTimeAttribute(*element, "time", -1.0f);
    m_taskName = AttributeText(*element, "task_id");
    // "all" in any case becomes the empty name, the same as no "task_id", and makes IsApplied
    // count all live tasks.
    if (strcasecmp(m_taskName.c_str(), "all") == 0) {
        m_taskName.clear();
    }
    m_except = SplitScriptList(AttributeText(*element, "except_list"));
}

bool WaitTasksCmd::IsApplied() const
{
    const CKXLevel* level = GetLevel();
    if (!m_taskName.empty()) {
        if (HasLiveTask(level, m_taskName)) {
            return false;
        }
    } else {
        int32_t count = CountLiveTasks(level);
        for (const std::string& name : m_except) {
            // Each listed name with a live task takes 1 off: with 3 live tasks and one of them
            // excepted, 2 remain and the wait goes on.
            count -= HasLiveTask(level, name) ? 1 : 0;
        }
        if (count > 0) {
            // Restarting the clock makes "time" a quiet period after the last task. A wait for a
            // named task does not restart it here, so time spent while that task lived counts too.
            m_elapsed = 0.0f;
            return false;
        }
    }
    const IScriptDesktop* desktop = GetScript() != nullptr ? GetScript()->GetDesktop() : nullptr;
    if (desktop != nullptr &&
        (desktop->HasMenuState(SHOW_HINT_DLG) || desktop->HasMenuState(SHOW_PERSON_TALK_DLG))) {
        // An open hint or talk dialog restarts the clock in both modes, so "time" runs only after
        // it has closed.
        m_elapsed = 0.0f;
        return false;
    }
    return m_elapsed >= m_time;
}

void WaitTasksCmd::Start()
{
    m_elapsed = 0.0f;
}

bool WaitTasksCmd::Update(float dt)
{
    m_elapsed += dt;
    return GetWaitForApply() && !IsApplied();
}

void WaitTasksCmd::Serialize(Ostrel::CArchive& archive)
{
    float elapsed = m_elapsed;
    SerializeElapsed(*this, archive, kElapsedChunk, elapsed);
    // Reached only when the whole read succeeded, since SerializeElapsed throws otherwise.
    m_elapsed = elapsed;
}

// --- SetMarkCmd

SetMarkCmd::SetMarkCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element != nullptr) {
        m_set = AttributeText(*element, "set");
        m_reset = AttributeText(*element, "reset");
    }
}

void SetMarkCmd::Start()
{
    CXMLScript* script = GetScript();
    if (script == nullptr) {
        return;
    }
    if (!m_set.empty()) {
        script->SetVariable(m_set, Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
    }
    // Done after "set", so a name given in both ends up removed.
    if (!m_reset.empty()) {
        script->SetVariable(m_reset, nullptr);
    }
}

// --- TriggerCmd

TriggerCmd::TriggerCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    // "on" hides "set", and "off" hides "reset"; the second name of each pair is read only when
    // the first is absent.
    if (attributes.FindIndex("on") >= 0) {
        m_raise = ReadEventName(*element, "on");
    } else if (attributes.FindIndex("set") >= 0) {
        m_raise = ReadEventName(*element, "set");
    }
    if (attributes.FindIndex("off") >= 0) {
        m_clear = ReadEventName(*element, "off");
    } else if (attributes.FindIndex("reset") >= 0) {
        m_clear = ReadEventName(*element, "reset");
    }
}

void TriggerCmd::Start()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    if (m_raise != 0) {
        level->SetEventFlag(m_raise, 1);
    }
    // Cleared after raising, so an event named in both ends at 0.
    if (m_clear != 0) {
        level->SetEventFlag(m_clear, 0);
    }
}

// --- ResetUniCmd

ResetUniCmd::ResetUniCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    // The key read is the target's; the command itself is not once-only.
    m_onceId = GetOnlyOnceId();
    ClearOnlyOnceId();
    if (element == nullptr) {
        return;
    }
    // Only the key of an enclosing block is accepted. A key of 0 skips the loop and ends in the
    // error as well.
    for (const CBaseCmd* block = parent; m_onceId != 0 && block != nullptr; block = block->GetParent()) {
        if (block->GetOnlyOnceId() == m_onceId) {
            return;
        }
    }
    ThrowScriptError(element->GetLine(), "only_once_id not found in his parents!");
}

void ResetUniCmd::WriteDescription(Ostrel::CArchive& archive)
{
    CBaseCmd::WriteDescription(archive);
    // The base class no longer holds the key, as the constructor cleared it there, so it is
    // written separately.
    int32_t key = static_cast<int32_t>(m_onceId);
    archive.SerializeInt(key);
}

void ResetUniCmd::Start()
{
    if (GetScript() != nullptr) {
        GetScript()->SetOnceFlag(m_onceId, false);
    }
}

} // namespace KXXMLScript
