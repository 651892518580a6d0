/*
 * Runs behaviour as a tree of commands and saves that tree in mid-run. A list takes its children
 * through Start, Update until it returns false, and Stop, while an if-command picks one of two
 * lists at its start and forwards to it. The owner pattern is handed down the tree, and unit and
 * level are reached through it. Commands are not created from the archive: a load expects the tree
 * to be built already, picks the child by its stored index, starts it and then lays the stored
 * state over it. Objects a command uses are written ahead of its state.
 */
#include "game/world/behaviour/Command.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/ObjectReference.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXCommands {

namespace {

constexpr int32_t kObjectsChunkId = 44859;
constexpr int32_t kSubCommandChunkId = 13136;
constexpr int32_t kSubCommandStateChunkId = 8786;
// The smallest stored object reference: a chunk header, an empty name's length and the id.
constexpr int64_t kMinimumObjectRecord = Ostrel::CFileChunk::HEADER_SIZE + 1;

} // namespace

// --- CBaseComand ---------------------------------------------------------------------------------

CBaseComand::CBaseComand(float duration) : m_result(new KXObjects::CUserData()), m_duration(duration) {}

CBaseComand::~CBaseComand() = default;

void CBaseComand::CollectUsedObjects(std::vector<int32_t>& /*ids*/) {}

void CBaseComand::Serialize(Ostrel::CArchive& archive)
{
    SerializeBase(archive);
}

bool CBaseComand::OnTelegram(KXObjects::CTelegram* /*telegram*/)
{
    return false;
}

// Only the countdown is set here. The running flag belongs to whoever drives the command, which
// sets it after Start and clears it after Stop.
void CBaseComand::Start()
{
    m_remaining = m_duration;
}

bool CBaseComand::Update(float dt, float /*t*/)
{
    if (m_remaining > 0.0f) {
        m_remaining -= dt;
        return true;
    }
    return false;
}

void CBaseComand::Stop()
{
    m_running = false;
}

// The command must have been created with new, and nothing may touch it after this call.
void CBaseComand::Release()
{
    delete this;
}

Ostrel::ref_ptr<KXObjects::CKXBaseUnit> CBaseComand::GetUnit() const
{
    return m_owner != nullptr ? m_owner->GetPatternUnit() : nullptr;
}

CKXLevel* CBaseComand::GetLevel() const
{
    return m_owner != nullptr ? m_owner->GetPatternLevel() : nullptr;
}

void CBaseComand::SendUnitTelegram(KXObjects::IGameObject* receiver, int32_t id,
                                   Ostrel::ref_ptr<KXObjects::CUserData> payload, float delay) const
{
    // The local reference holds the unit for the length of the call. Without a level the telegram
    // is dropped silently, together with its payload.
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (CKXLevel* level = GetLevel()) {
        level->PostTelegram(unit.get(), receiver, id, std::move(payload), delay);
    }
}

void CBaseComand::SerializeBase(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kChunkId);
        ChunkIO::SerializeByte(archive, m_running);
        ChunkIO::SerializeFloat(archive, m_duration);
        ChunkIO::SerializeFloat(archive, m_remaining);
        // The archive works on a signed integer, so the trigger bits pass through an int32_t and
        // are cast back to unsigned when read.
        int32_t triggers = static_cast<int32_t>(m_triggers);
        archive.SerializeInt(triggers);
        // An empty or dead result box is stored as a single false byte; on loading, the command
        // then keeps the box it already has.
        bool hasResult = m_result != nullptr && m_result->IsLive();
        ChunkIO::SerializeByte(archive, hasResult);
        if (hasResult) {
            m_result->Serialize(archive);
        }
        archive.EndChunk();
        return;
    }
    // Read whole before anything is applied: a record that fails leaves the command as it was.
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kChunkId);
    bool running = false;
    float duration = 0.0f;
    float remaining = 0.0f;
    ChunkIO::SerializeByte(archive, running);
    ChunkIO::SerializeFloat(archive, duration);
    ChunkIO::SerializeFloat(archive, remaining);
    const auto triggers = static_cast<uint32_t>(archive.ReadInt32());
    bool hasResult = false;
    ChunkIO::SerializeByte(archive, hasResult);
    Ostrel::ref_ptr<KXObjects::CUserData> result;
    if (hasResult) {
        // Reading goes into a new box, so a failure halfway does not alter the one the command
        // still holds.
        result = new KXObjects::CUserData();
        result->Serialize(archive);
    }
    // The check stands before the assignments so that an exception from it also leaves every
    // member untouched.
    chunk.Check(archive);
    m_running = running;
    m_duration = duration;
    m_remaining = remaining;
    // The stored bits are applied: a unit saved inside a building must come back hidden, and the
    // door pattern only shows it again while its bit says so.
    m_triggers = triggers;
    if (result != nullptr) {
        m_result = std::move(result);
    }
}

// --- CCommandList --------------------------------------------------------------------------------

CCommandList::CCommandList(KXPatterns::CBasePattern* owner) : CBaseComand(0.0f)
{
    CBaseComand::SetOwner(owner);
}

CCommandList::~CCommandList() = default;

void CCommandList::AddCommand(CBaseComand* command)
{
    if (command == nullptr) {
        return;
    }
    // The owner is set before the child joins; if the child is itself a list or an if-command, its
    // SetOwner passes the owner further down.
    command->SetOwner(GetOwner());
    m_children.emplace_back(command);
}

void CCommandList::AddPattern(KXPatterns::CBasePattern* pattern)
{
    if (pattern == nullptr) {
        return;
    }
    AddCommand(new ExecutePattern(pattern));
}

void CCommandList::SetOwner(KXPatterns::CBasePattern* owner) noexcept
{
    CBaseComand::SetOwner(owner);
    for (const CCommandPtr& child : m_children) {
        child->SetOwner(owner);
    }
}

bool CCommandList::IsAtEnd() const noexcept
{
    // With three children the indexes 0 to 2 are inside, while -1 and 3 count as the end. An empty
    // list is at its end even with index 0.
    return m_current < 0 || m_current >= static_cast<int32_t>(m_children.size());
}

CBaseComand* CCommandList::GetCurrentChild() const noexcept
{
    return IsAtEnd() ? nullptr : m_children[static_cast<size_t>(m_current)].get();
}

void CCommandList::CollectUsedObjects(std::vector<int32_t>& ids)
{
    for (const CCommandPtr& child : m_children) {
        child->CollectUsedObjects(ids);
    }
}

bool CCommandList::OnTelegram(KXObjects::CTelegram* telegram)
{
    // Only the current child is offered the telegram; children before and after it do not see it.
    CBaseComand* child = GetCurrentChild();
    return child != nullptr && child->OnTelegram(telegram);
}

void CCommandList::Start()
{
    if (m_children.empty()) {
        return;
    }
    m_current = 0;
    // A list run inside another command is started by its parent and then updated at once: its
    // first child must be started too, or that child would run without its Start.
    CBaseComand* first = m_children.front().get();
    if (!first->IsRunning()) {
        first->Start();
        first->SetRunning(true);
    }
}

bool CCommandList::Update(float dt, float t)
{
    if (!IsRunning()) {
        SetRunning(true);
        StartRun();
        // Tested after StartRun, not before, because an override may fill the list there.
        if (m_children.empty()) {
            m_finished = true;
            return false;
        }
        m_current = 0;
        CBaseComand* first = m_children.front().get();
        // The plain StartRun has already started this child, and so has a parent that called Start
        // on the list beforehand. The flag keeps it from being started twice, yet still covers an
        // override that builds children without starting one.
        if (!first->IsRunning()) {
            first->Start();
            first->SetRunning(true);
        }
        // The first update only starts things; the first child gets its first Update on the next
        // call.
        return true;
    }
    CBaseComand* child = GetCurrentChild();
    if (child == nullptr) {
        m_finished = true;
        return false;
    }
    // For children with durations 0, 0 and 1 and a tick of 0.1, one pass ends the first, starts
    // and ends the second, starts the third and takes it to 0.9, then returns true. Each child
    // reached in the pass receives the full dt.
    while (!child->Update(dt, t)) {
        child->Stop();
        child->SetRunning(false);
        // The index is read again after the child's Update, so a child can steer the list: by
        // setting it to -1 and finishing, it makes the list go on with child 0. The stop above
        // still reaches the right command, as it goes through the local pointer.
        ++m_current;
        if (IsAtEnd()) {
            m_finished = true;
            return false;
        }
        child = m_children[static_cast<size_t>(m_current)].get();
        child->Start();
        child->SetRunning(true);
    }
    return true;
}

void CCommandList::StopList()
{
    SetRunning(false);
    if (m_children.empty()) {
        return;
    }
    // The running child gets its Stop before it is destroyed, since clearing the vector releases
    // the children without regard to their running flags. A second call finds no children and does
    // nothing more.
    if (CBaseComand* child = GetCurrentChild(); child != nullptr && child->IsRunning()) {
        child->Stop();
        child->SetRunning(false);
    }
    m_children.clear();
}

void CCommandList::Stop()
{
    StopList();
}

void CCommandList::Release()
{
    // Stop is virtual and must be called while the object is still whole; from the base destructor
    // an override in a derived list would no longer be reached.
    Stop();
    delete this;
}

void CCommandList::Serialize(Ostrel::CArchive& archive)
{
    SerializeList(archive);
}

void CCommandList::SerializeList(Ostrel::CArchive& archive)
{
    SerializeBase(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kChunkId);
        ChunkIO::SerializeByte(archive, m_finished);
        archive.SerializeInt(m_current);
        ChunkIO::BeginPlain(archive, kChildChunkId);
        CBaseComand* child = GetCurrentChild();
        // Just the current child carries state worth storing: those before it are done, and those
        // after it will be started afresh when their turn comes.
        bool childRunning = child != nullptr && child->IsRunning();
        ChunkIO::SerializeByte(archive, childRunning);
        if (childRunning) {
            SerializeCommandObjects(archive, child);
            child->Serialize(archive);
        }
        archive.EndChunk();
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kChunkId);
    ChunkIO::SerializeByte(archive, m_finished);
    const int32_t storedIndex = archive.ReadInt32();
    // The stored index is passed on rather than assigned at once, because the children may be
    // rebuilt first and that can move m_current.
    ReadCurrentChild(archive, storedIndex);
    chunk.Check(archive);
}

void CCommandList::ClearChildren()
{
    // Unlike StopList this leaves the list's own running flag alone, so a list emptied in the
    // middle of a run can be refilled and carry on.
    if (CBaseComand* child = GetCurrentChild(); child != nullptr && child->IsRunning()) {
        child->Stop();
        child->SetRunning(false);
    }
    m_children.clear();
}

void CCommandList::ReadCurrentChild(Ostrel::CArchive& archive, int32_t storedIndex)
{
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kChildChunkId);
    OnListStateRead(storedIndex);
    // The chunk header is read outside this block on purpose: without it there is no known end to
    // skip to, so that error must reach the caller. Errors inside cost no more than the child's
    // state.
    try {
        // The fresh start may have begun another child than the stored one.
        if (CBaseComand* fresh = GetCurrentChild(); fresh != nullptr && fresh->IsRunning() && storedIndex != m_current) {
            // For example, a rebuild that started child 0 while the stored index is 3 must stop
            // child 0 here, because the list would never come back to it to do so.
            fresh->Stop();
            fresh->SetRunning(false);
        }
        m_current = storedIndex;
        bool childRunning = false;
        ChunkIO::SerializeByte(archive, childRunning);
        if (childRunning) {
            // No command is needed for reading: the presence byte and the objects come from the
            // archive.
            SerializeCommandObjects(archive, nullptr);
            if (CBaseComand* child = GetCurrentChild()) {
                // Start comes before Serialize so that whatever is not stored gets set up; the
                // reverse order would reset the restored remaining time to the full duration.
                child->Start();
                child->SetRunning(true);
                child->Serialize(archive);
            }
        }
    } catch (const Ostrel::CException&) {
        // The child keeps its freshly started state.
    }
    // Always at the chunk's end, also when an invalid index left the child's state unread.
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- BoolConditionBaseCmd ------------------------------------------------------------------------

void BoolConditionBaseCmd::Start()
{
    CBaseComand::Start();
    // Comparing with the flag inverts the answer when negated: true with negate set gives false,
    // and false gives true.
    const bool answer = Evaluate() != m_negate;
    SetResult(new KXObjects::CUserData(answer));
}

// --- CIfCommand ----------------------------------------------------------------------------------

CIfCommand::CIfCommand(CBaseComand* condition, CCommandList* thenList, CCommandList* elseList)
    : CBaseComand(0.0f), m_condition(condition), m_then(thenList), m_else(elseList)
{
}

void CIfCommand::SetOwner(KXPatterns::CBasePattern* owner) noexcept
{
    CBaseComand::SetOwner(owner);
    // The casts give the three pointers one common type for the loop; a missing else-list is
    // skipped by the null test.
    for (CBaseComand* part : {m_condition.get(), static_cast<CBaseComand*>(m_then.get()),
                              static_cast<CBaseComand*>(m_else.get())}) {
        if (part != nullptr) {
            part->SetOwner(owner);
        }
    }
}

void CIfCommand::CollectUsedObjects(std::vector<int32_t>& ids)
{
    for (CBaseComand* part : {m_condition.get(), static_cast<CBaseComand*>(m_then.get()),
                              static_cast<CBaseComand*>(m_else.get())}) {
        if (part != nullptr) {
            part->CollectUsedObjects(ids);
        }
    }
}

bool CIfCommand::OnTelegram(KXObjects::CTelegram* telegram)
{
    CCommandList* chosen = GetChosenList();
    return chosen != nullptr && chosen->OnTelegram(telegram);
}

void CIfCommand::Start()
{
    CBaseComand::Start();
    SetOwner(GetOwner());
    // Cleared first, so a missing condition or one without a result leads to the else-list.
    m_branch = false;
    if (m_condition != nullptr) {
        m_condition->Start();
        // The condition gets one Start and one Update with zero time, then its result is read. It
        // must therefore have its answer by then; one that needs several ticks would be read too
        // early.
        m_condition->Update(0.0f, 0.0f);
        const Ostrel::ref_ptr<KXObjects::CUserData>& result = m_condition->GetResult();
        m_branch = result != nullptr && result->GetBool();
    }
    if (CCommandList* chosen = GetChosenList()) {
        // The list is started but not marked as running. Its own first Update does that, and calls
        // Start again without restarting the first child.
        chosen->Start();
    }
}

bool CIfCommand::Update(float dt, float t)
{
    CCommandList* chosen = GetChosenList();
    // Without a list for the chosen branch the command ends on its first update.
    return chosen != nullptr && chosen->Update(dt, t);
}

void CIfCommand::Stop()
{
    CBaseComand::Stop();
    if (CCommandList* chosen = GetChosenList()) {
        chosen->Stop();
    }
}

void CIfCommand::Serialize(Ostrel::CArchive& archive)
{
    SerializeBase(archive);
    ChunkIO::CScoped chunk(archive, kChunkId);
    // On loading, the stored branch replaces the one the fresh start worked out, so the same list
    // goes on even if the condition would answer differently now.
    ChunkIO::SerializeByte(archive, m_branch);
    // All three parts use the same chunk id, so only their order tells them apart; it has to be
    // the same for writing and reading. The if-command does not mark its condition as running, and
    // the stored branch is what preserves the answer.
    SerializeSubCommand(archive, m_condition.get());
    SerializeSubCommand(archive, m_then.get());
    SerializeSubCommand(archive, m_else.get());
    if (archive.IsReading()) {
        chunk.Check();
    }
}

// --- Comparisons ---------------------------------------------------------------------------------

namespace {

// Codes 0 to 5: ==, !=, >, <, >=, <=; any other code compares false.
template <typename T>
bool CompareBySign(T a, T b, int32_t code) noexcept
{
    switch (code) {
    case 0:
        return a == b;
    case 1:
        return a != b;
    case 2:
        return a > b;
    case 3:
        return a < b;
    case 4:
        return a >= b;
    case 5:
        return a <= b;
    default:
        return false;
    }
}

} // namespace

bool CompareIntBySign(int32_t a, int32_t b, int32_t code) noexcept
{
    return CompareBySign(a, b, code);
}

bool CompareFloatBySign(float a, float b, int32_t code) noexcept
{
    // IEEE comparisons already give false for every ordering with a NaN and true for !=.
    return CompareBySign(a, b, code);
}

// --- Shared chunks -------------------------------------------------------------------------------

void SerializeCommandObjects(Ostrel::CArchive& archive, CBaseComand* command)
{
    // The level comes from the registry and not from the command, which may be null here.
    CKXLevel* level = CPatternRegistry::Instance().GetLevel();
    ChunkIO::CScoped chunk(archive, kObjectsChunkId);
    if (archive.IsWriting()) {
        bool present = command != nullptr;
        ChunkIO::SerializeByte(archive, present);
        if (!present) {
            return;
        }
        std::vector<int32_t> ids;
        command->CollectUsedObjects(ids);
        // Ids 7, 3, 7 become 7, 3 with a count of 2. The duplicates go before the count is
        // written, as the reader takes exactly that many objects.
        std::vector<int32_t> distinct;
        for (const int32_t id : ids) {
            if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) {
                distinct.push_back(id);
            }
        }
        int32_t count = static_cast<int32_t>(distinct.size());
        archive.SerializeInt(count);
        for (const int32_t id : distinct) {
            SerializeObjectPtr(archive, level, id);
        }
        return;
    }
    try {
        bool present = false;
        ChunkIO::SerializeByte(archive, present);
        if (present) {
            // The smallest possible record size bounds the count, so a damaged number is refused
            // before the loop begins.
            const int32_t count = ChunkIO::ReadCount(archive, chunk, kMinimumObjectRecord);
            for (int32_t index = 0; index < count; ++index) {
                SerializeObjectPtr(archive, level, 0);
            }
        }
    } catch (const Ostrel::CException&) {
        // The objects are only brought back; what could not be read is passed over.
    }
    ChunkIO::SkipToEnd(archive, chunk);
}

void SerializeSubCommand(Ostrel::CArchive& archive, CBaseComand* command)
{
    ChunkIO::CScoped chunk(archive, kSubCommandChunkId);
    bool present = command != nullptr;
    ChunkIO::SerializeByte(archive, present);
    // When reading, this flag comes from the archive and not from the pointer. A part stored as
    // absent leaves an existing command untouched.
    if (!present) {
        if (archive.IsReading()) {
            ChunkIO::SkipToEnd(archive, chunk);
        }
        return;
    }
    SerializeCommandObjects(archive, command);
    ChunkIO::CScoped state(archive, kSubCommandStateChunkId);
    if (archive.IsWriting()) {
        bool running = command->IsRunning();
        ChunkIO::SerializeByte(archive, running);
        if (running) {
            command->Serialize(archive);
        }
        return;
    }
    try {
        bool running = false;
        ChunkIO::SerializeByte(archive, running);
        if (running) {
            // Tested only when there is state to read, since a part that was idle when saved needs
            // no command. The exception ends in the handler below, so the record is passed over
            // and loading goes on.
            if (command == nullptr) {
                Ostrel::ThrowException("Serialize Error: running sub-command missing");
            }
            command->Serialize(archive);
        }
    } catch (const Ostrel::CException&) {
        // The sub-command keeps the state its owner's start gave it.
    }
    // The inner chunk is closed before the outer one, and the last seek decides where the next
    // part is read, whatever was left unread in between.
    ChunkIO::SkipToEnd(archive, state);
    ChunkIO::SkipToEnd(archive, chunk);
}

} // namespace KXCommands
