/*
 * Implements the common part of a task, the list that is itself a task, and the saving of
 * references to tasks. A task's state decides which of its clocks runs, and entering the removed
 * state calls OnFinished. A list passes completion, events, food needs and comparison on to its
 * children, so lists can be nested. SerializeTaskRef writes a task in full at the first reference
 * and by id and class name afterwards, and builds it again by class name on loading. It relies on
 * two tables shared by all tasks, which ClearSerializedTasks must empty between one save or load
 * and the next.
 */
#include "game/world/tasks/TaskBase.h"

#include <algorithm>
#include <map>
#include <set>
#include <typeinfo>

#include "engine/controls/BaseControl.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/tasks/KXTaskManager.h"

namespace KXTasks {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// The tasks met in the current save or load by serial id, so that each is written in full once
// however many holders refer to it; the ids still being read, so that a record that refers to its
// own task (a damaged save) cannot build a list that holds itself.
std::map<int32_t, Ostrel::ref_ptr<CTaskBase>>& SerializedTasks()
{
    // Each entry holds a counted reference, so tasks met in a save or load stay alive until the
    // table is cleared. An entry left from an earlier save would make the next one write that task
    // without its record.
    static std::map<int32_t, Ostrel::ref_ptr<CTaskBase>> table;
    return table;
}

std::set<int32_t>& TasksBeingRead()
{
    // Several ids can be in here at once, as a list being read reads its children within its own
    // record.
    static std::set<int32_t> ids;
    return ids;
}

constexpr float kStrikeSeconds = 2.0f;
// This is a share of kStrikeSeconds, not a time: 1.05 times 2.0 gives 2.1 seconds, the manager's
// kFinishSeconds.
constexpr float kStrikeEffectEnd = 1.05f;
constexpr int32_t kStrikeX = 5;
constexpr int32_t kStrikeY = 17;
constexpr const char* kStrikeEffectFile = "particles/task_strike.pfx";
constexpr const char* kStrikeEmitter = "task_strike";

// A task whose count has fallen to zero is treated like a null pointer: it is saved as absent and
// its target is not released.
bool IsLive(const CTaskBase* task) noexcept
{
    return task != nullptr && task->GetRefCount() > 0;
}

// A new task of the registered class, or null for a name that names no task class.
Ostrel::ref_ptr<CTaskBase> CreateTaskByName(const std::string& className, CKXLevel* level)
{
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    const Ostrel::Reflection::CTypeInfo* type = registry != nullptr ? registry->FindType(className) : nullptr;
    const Ostrel::Reflection::CTypeInfo* base = Ostrel::Reflection::CReflection::GetTypeInfo(typeid(CTaskBase));
    // The name comes from the archive and may belong to a registered class that is no task, so the
    // base is tested before anything is created.
    if (type == nullptr || !type->IsDerivedFrom(base)) {
        return nullptr;
    }
    Ostrel::Reflection::ArgumentList arguments;
    // The level is passed as the only constructor argument, so a task class must be registered
    // with a constructor that accepts it to be loadable.
    arguments.push_back(
        Ostrel::Reflection::MakePointerValue(level, Ostrel::Reflection::CReflection::GetTypeInfo(typeid(CKXLevel))));
    try {
        return Ostrel::ref_ptr<CTaskBase>(type->CreateObject<CTaskBase>(arguments));
    } catch (const Ostrel::Reflection::CObjectCreationException&) {
        // A failed creation reads like an unknown name, so the caller can skip this one record and
        // go on.
        return nullptr;
    }
}

} // namespace

// Puts the name in place of the first %s only and leaves other percent signs alone. In "Feed %s
// now" the mark is at 5, so the result is the first 5 characters, the name, and the text from 7
// on.
std::string FormatTaskText(const std::string& text, const std::string& name)
{
    const size_t at = text.find("%s");
    if (at == std::string::npos) {
        return text;
    }
    return text.substr(0, at) + name + text.substr(at + 2);
}

// --- CTaskBase

CTaskBase::CTaskBase(CKXLevel* pLevel, uint8_t kindFlag) noexcept
    : m_level(pLevel), m_serialId(s_nextSerialId++), m_kindFlag(kindFlag)
{
}

void CTaskBase::Update(float dt)
{
    // Each clock runs in its own state only; a new or removed task counts nothing.
    if (m_state == STATE_ACTIVE) {
        m_activeTime += dt;
    } else if (m_state == STATE_FINISHING) {
        m_finishTime += dt;
    }
}

// At this level two tasks of one class have the same goal. A class whose tasks differ in their
// data has to compare that as well, or AddUnique takes the second for the first.
bool CTaskBase::IsSameAs(const CTaskBase& other) const
{
    // The entries of the two run-time classes; an unregistered class has one as well once asked.
    return Ostrel::Reflection::CReflection::GetTypeInfo(typeid(*this))
        == Ostrel::Reflection::CReflection::GetTypeInfo(typeid(other));
}

void CTaskBase::SetState(int32_t state)
{
    // Setting the same state again must neither restart the finishing time nor run OnFinished
    // twice.
    if (state == m_state) {
        return;
    }
    // The state is stored before OnFinished runs, so OnFinished sees the task as removed and can
    // still change the state.
    m_state = state;
    if (state == STATE_FINISHING) {
        m_finishTime = 0.0f;
    } else if (state == STATE_REMOVED) {
        OnFinished();
    }
}

void CTaskBase::DrawPanel(const CTaskDrawFrame& frame)
{
    DrawStaticBox(frame, m_text);
}

void CTaskBase::DrawStaticBox(const CTaskDrawFrame& frame, const std::string& text) const
{
    if (m_level == nullptr || frame.context == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> manager = m_level->GetTaskManager();
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel =
        manager != nullptr ? manager->GetStaticBoxPanel() : nullptr;
    if (panel == nullptr) {
        return;
    }
    // The manager's one panel serves every task that draws this way, so the text is set
    // immediately before each drawing.
    panel->SetText(Ostrel::CString(text.c_str()));
    panel->Draw(*frame.context);
}

void CTaskBase::DrawStrike(Ostrel::Controls::CDrawContext& context) const
{
    const float progress = m_finishTime / kStrikeSeconds;
    // The line grows with the finishing time: half of kStrikeWidth at 1.0 second, the full width
    // from 2.0 on, where min stops it.
    const int32_t width = static_cast<int32_t>(std::min(progress, 1.0f) * kStrikeWidth);
    // The black bar covers rows 17 to 19; the white line drawn after it lies on row 18 and leaves
    // a black edge above and below.
    context.FillRect(kStrikeX, kStrikeY, width, 3, 0xFF000000u);
    context.Flush();
    context.FillRect(kStrikeX, kStrikeY + 1, width, 1, 0xFFFFFFFFu);
    context.Flush();
    // Progress is not capped here, so the effect follows the growing end of the line and runs
    // slightly beyond the full width until 1.05.
    if (progress < kStrikeEffectEnd && m_level != nullptr) {
        m_level->GetGlintManager().PlayEffect(kStrikeEffectFile, kStrikeEmitter, false,
                                              static_cast<float>(context.originX) + progress * kStrikeWidth,
                                              static_cast<float>(context.originY + kStrikeY + 1));
    }
}

void CTaskBase::Serialize(Ostrel::CArchive& archive)
{
    // The flags go through bool copies in both directions. The finishing time is not part of the
    // record.
    bool reserved = m_reserved != 0;
    bool kindFlag = m_kindFlag != 0;
    bool handOver = m_handOver != 0;
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kCommonChunk, kCommonChunkVersion));
        archive.SerializeInt(m_serialId);
        archive.WriteText(m_name.c_str());
        ChunkIO::SerializeByte(archive, reserved);
        archive.WriteText(m_text.c_str());
        archive.WriteText(m_description.c_str());
        archive.SerializeInt(m_state);
        ChunkIO::SerializeFloat(archive, m_activeTime);
        ChunkIO::SerializeByte(archive, kindFlag);
        ChunkIO::SerializeByte(archive, handOver);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadChunkIn(archive, kCommonChunk, INT64_MAX);
    // A higher version may have another layout, so nothing after the header is read.
    if (chunk.GetVersion() > kCommonChunkVersion) {
        Ostrel::ThrowException("CTaskBase: unknown record version %d", chunk.GetVersion());
    }
    const int32_t serialId = archive.ReadInt32();
    Ostrel::CString name;
    Ostrel::CString text;
    Ostrel::CString description;
    archive.ReadString(name);
    ChunkIO::SerializeByte(archive, reserved);
    archive.ReadString(text);
    archive.ReadString(description);
    const int32_t state = archive.ReadInt32();
    float activeTime = 0.0f;
    ChunkIO::SerializeFloat(archive, activeTime);
    // Version 0 has one more integer at this place; it is read and dropped so that the flags after
    // it line up.
    if (chunk.GetVersion() == 0) {
        archive.ReadInt32();
    }
    ChunkIO::SerializeByte(archive, kindFlag);
    ChunkIO::SerializeByte(archive, handOver);
    chunk.Check(archive);
    // The members are set only after this test, so a record refused here leaves the task's own
    // values as they were.
    if (state < STATE_NEW || state > STATE_REMOVED) {
        Ostrel::ThrowException("CTaskBase: state %d outside 0..3", state);
    }
    // The stored id replaces the number the constructor took from the counter.
    m_serialId = serialId;
    m_name = name.c_str();
    m_text = text.c_str();
    m_description = description.c_str();
    // The state is set directly and not through SetState, so loading a removed task does not run
    // OnFinished again.
    m_state = state;
    m_activeTime = activeTime;
    m_kindFlag = kindFlag ? 1 : 0;
    m_handOver = handOver ? 1 : 0;
}

std::string CTaskBase::GetClassName(const CTaskBase& task)
{
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    const Ostrel::Reflection::CTypeInfo* type = registry != nullptr ? registry->FindTypeInfo(typeid(task)) : nullptr;
    // A class without a registered name gives an empty string; SerializeTaskRef writes that as it
    // is and reads such a reference back as none.
    if (type == nullptr || type->name.empty()) {
        return std::string();
    }
    return type->GetFullName();
}

void CTaskBase::ClearSerializedTasks()
{
    SerializedTasks().clear();
    TasksBeingRead().clear();
}

// The chunk holds a presence byte, then the id and class name, then the task's record if this is
// the first reference. With task 7 in two lists, the first reference carries the record and the
// second only 7 and the name; on loading both get the same object.
void CTaskBase::SerializeTaskRef(Ostrel::CArchive& archive, Ostrel::ref_ptr<CTaskBase>& task, CKXLevel* level)
{
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kTaskRefChunk);
        bool present = IsLive(task.get());
        ChunkIO::SerializeByte(archive, present);
        if (present) {
            int32_t id = task->GetSerialId();
            archive.SerializeInt(id);
            archive.WriteText(GetClassName(*task).c_str());
            // The task enters the table before its record is written, so a reference back to it
            // from inside that record writes only id and name and the recursion ends.
            if (SerializedTasks().emplace(id, task).second) {
                task->Serialize(archive);
            }
        }
        archive.EndChunk();
        return;
    }

    // Cleared first, so that each early return below leaves the caller with null.
    task = nullptr;
    const Ostrel::CFileChunk chunk = ChunkIO::ReadChunkIn(archive, kTaskRefChunk, INT64_MAX);
    bool present = false;
    ChunkIO::SerializeByte(archive, present);
    if (!present) {
        ChunkIO::SkipToEnd(archive, chunk);
        return;
    }
    const int32_t id = archive.ReadInt32();
    Ostrel::CString className;
    archive.ReadString(className);
    // A negative rest means the id and name were read past the chunk's end, so neither may be
    // used.
    if (ChunkIO::BytesLeftIn(archive, chunk) < 0) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
    if (const auto known = SerializedTasks().find(id); known != SerializedTasks().end()) {
        // The table already holds a task whose record is still being read, so this test must come
        // before the object is shared.
        if (TasksBeingRead().count(id) != 0) {
            Ostrel::LogError("Serialize: task %d refers to itself while it is read; the reference is dropped", id);
        } else if (GetClassName(*known->second) == className.c_str()) {
            // The class name must agree as well as the id, so a wrong id cannot hand out a task of
            // another class.
            task = known->second;
        } else {
            Ostrel::LogError("Serialize: task %d is a '%s', the reference names a '%s'; it reads as none", id,
                             GetClassName(*known->second).c_str(), className.c_str());
        }
        // Whatever the outcome, reading goes on at the end of this chunk, so the next reference
        // starts at its own header.
        ChunkIO::SkipToEnd(archive, chunk);
        return;
    }
    if (className.IsEmpty()) {
        ChunkIO::SkipToEnd(archive, chunk);
        return;
    }
    Ostrel::ref_ptr<CTaskBase> created = CreateTaskByName(className.c_str(), level);
    if (created == nullptr) {
        Ostrel::LogError("Serialize: '%s' is no task class; task %d reads as none", className.c_str(), id);
        ChunkIO::SkipToEnd(archive, chunk);
        return;
    }
    // The level must be set before the record is read, because a list passes its own level on to
    // the children it creates.
    created->SetLevel(level);
    // Entered before reading, so that a reference inside the record finds the id and is recognised
    // as one to the task itself.
    SerializedTasks()[id] = created;
    TasksBeingRead().insert(id);
    try {
        created->Serialize(archive);
        TasksBeingRead().erase(id);
        task = created;
    } catch (const Ostrel::CException& exception) {
        // The half-read task leaves both tables, so no later reference can share it. The exception
        // ends here: this reference stays null and the load continues after the chunk.
        TasksBeingRead().erase(id);
        SerializedTasks().erase(id);
        Ostrel::LogError("Serialize: the record of task %d ('%s') not read: %s", id, className.c_str(),
                         exception.What());
    }
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- CTaskList

CTaskList::~CTaskList()
{
    // Removing through RemoveAt releases the targets of live children, which dropping the vector
    // alone would not do.
    while (!m_children.empty()) {
        RemoveAt(GetCount() - 1);
    }
}

bool CTaskList::IsComplete() const
{
    // An empty list counts as complete.
    return std::all_of(m_children.begin(), m_children.end(),
                       [](const Ostrel::ref_ptr<CTaskBase>& child) { return child->IsComplete(); });
}

void CTaskList::OnFinished()
{
    // The size is read at each step and the child is held, because OnFinished may change the list.
    // The child's own state is not touched.
    for (size_t i = 0; i < m_children.size(); ++i) {
        const Ostrel::ref_ptr<CTaskBase> child = m_children[i];
        child->OnFinished();
    }
}

void CTaskList::OnEvent(KXObjects::CTelegram* telegram)
{
    // Children appended while the telegram is handed round hear it too, as the size is read again
    // at each step.
    for (size_t i = 0; i < m_children.size(); ++i) {
        const Ostrel::ref_ptr<CTaskBase> child = m_children[i];
        child->OnEvent(telegram);
    }
}

void CTaskList::AddFoodNeeds(std::vector<STaskNeed>& needs)
{
    if (GetState() == STATE_NEW) {
        return;
    }
    // Reporting needs changes no list, so the children are not held for the call.
    for (const Ostrel::ref_ptr<CTaskBase>& child : m_children) {
        child->AddFoodNeeds(needs);
    }
}

bool CTaskList::IsSameAs(const CTaskBase& other) const
{
    // The classes are compared first; only when they are equal is the cast to a list below valid.
    if (!CTaskBase::IsSameAs(other)) {
        return false;
    }
    const auto& list = static_cast<const CTaskList&>(other);
    if (list.m_children.size() != m_children.size()) {
        return false;
    }
    // Children are compared by position, so the same goals in another order make a different list.
    // Two empty lists of one class are the same.
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (!m_children[i]->IsSameAs(*list.m_children[i])) {
            return false;
        }
    }
    return true;
}

Ostrel::ref_ptr<CTaskBase> CTaskList::AddUnique(const Ostrel::ref_ptr<CTaskBase>& task)
{
    if (task == nullptr) {
        return nullptr;
    }
    // The first child with the same goal is returned in place of the new task, which is then not
    // stored.
    for (const Ostrel::ref_ptr<CTaskBase>& child : m_children) {
        if (child->IsSameAs(*task)) {
            return child;
        }
    }
    m_children.push_back(task);
    return task;
}

void CTaskList::RemoveAt(int32_t index)
{
    if (index < 0 || index >= GetCount()) {
        return;
    }
    // This reference keeps the child alive through ReleaseTarget and until it has left the vector.
    const Ostrel::ref_ptr<CTaskBase> child = m_children[static_cast<size_t>(index)];
    if (IsLive(child.get())) {
        child->ReleaseTarget();
    }
    m_children.erase(m_children.begin() + index);
}

Ostrel::ref_ptr<CTaskBase> CTaskList::GetTask(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_children[static_cast<size_t>(index)] : nullptr;
}

Ostrel::ref_ptr<CTaskBase> CTaskList::FindTaskByName(const char* name) const
{
    for (const Ostrel::ref_ptr<CTaskBase>& child : m_children) {
        // A null name finds the first unnamed task. It has its own case because a std::string must
        // not be compared with a null pointer.
        if (name == nullptr ? child->GetName().empty() : child->GetName() == name) {
            return child;
        }
    }
    return nullptr;
}

void CTaskList::Serialize(Ostrel::CArchive& archive)
{
    // The common record comes first in both directions, followed by the list's own chunk.
    CTaskBase::Serialize(archive);
    SerializeList(archive);
}

void CTaskList::SerializeList(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kListChunk);
        // The count includes children that are no longer live; these are written as absent.
        int32_t count = GetCount();
        archive.SerializeInt(count);
        for (Ostrel::ref_ptr<CTaskBase>& child : m_children) {
            SerializeTaskRef(archive, child, GetLevel());
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kListChunk);
    // The old children go before the first new one is read, with their targets released.
    while (!m_children.empty()) {
        RemoveAt(GetCount() - 1);
    }
    // Each reference is at least its 12-byte header and the presence byte.
    const int32_t count = ChunkIO::ReadCount(archive, chunk, 13);
    for (int32_t i = 0; i < count; ++i) {
        Ostrel::ref_ptr<CTaskBase> child;
        SerializeTaskRef(archive, child, GetLevel());
        // References that read as none are left out, so a stored count of 5 with one dropped
        // reference gives a list of 4 without a gap.
        if (IsLive(child.get())) {
            m_children.push_back(child);
        }
    }
    chunk.Check(archive);
}

} // namespace KXTasks
