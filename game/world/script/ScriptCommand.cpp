#include "game/world/script/ScriptCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <list>
#include <strings.h>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Locale.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlNode.h"
#include "engine/graphics/BBCode.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/objects/GameObject.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"

namespace KXXMLScript {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// "true", "1", "on", "yes" / "false", "0", "off", "no" in any case; any other text waits.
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

// A locale id gives its text when it has one; other text goes through the BBCode conversion.
Ostrel::CString LocalizedText(const Ostrel::CString& text)
{
    if (text.IsEmpty()) {
        return text;
    }
    const Ostrel::CLocaleManager* locales = CKXLocaleManager::GetInstance().GetLocaleManager();
    if (locales != nullptr && locales->HasString(text.c_str())) {
        const Ostrel::CString localized = locales->FindString(text.c_str());
        return localized.IsEmpty() ? text : localized;
    }
    return Ostrel::Graphics::ParseBBCode(text);
}

void SerializeString(Ostrel::CArchive& archive, Ostrel::CString& text)
{
    if (archive.IsWriting()) {
        archive.WriteString(text);
    } else {
        archive.ReadString(text);
    }
}

} // namespace

int32_t ScriptFloatToInt(float value) noexcept
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (value < -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

void ThrowScriptError(int line, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const Ostrel::CString message = Ostrel::FormatStringV(format, arguments);
    va_end(arguments);
    Ostrel::ThrowException("ScriptError:%i - %s", line, message.c_str());
}

// --- CBaseCmd

CBaseCmd::CBaseCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : m_parent(parent)
{
    if (parent != nullptr) {
        m_script = parent->GetScript();
        m_level = parent->GetLevel();
    }
    if (element == nullptr) {
        return;
    }
    m_line = element->GetLine();
    m_column = element->GetColumn();
    FindCommandId(element->GetName().c_str(), m_type);
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    m_waitForApply = ReadWaitForApply(attributes);
    m_txt = LocalizedText(attributes.GetValue("txt"));
    m_id = attributes.GetValue("id");
    m_taskId = attributes.GetValue("task_id");
    m_onlyOnceId = ReadOnceId(*element);
}

CBaseCmd::~CBaseCmd() = default;

void CBaseCmd::WriteDescription(Ostrel::CArchive& archive)
{
    const char* name = FindCommandName(m_type);
    archive.WriteText(name != nullptr ? name : "");
    const uint8_t wait = m_waitForApply ? 1 : 0;
    archive.Write(&wait, 1);
    archive.WriteString(m_txt);
    archive.WriteString(m_taskId);
    archive.WriteString(m_id);
    int32_t onceId = static_cast<int32_t>(m_onlyOnceId);
    archive.SerializeInt(onceId);
    const uint8_t zero = 0;
    archive.Write(&zero, 1);
}

bool CBaseCmd::IsAllowed() const
{
    return m_onlyOnceId == 0 || m_script == nullptr || !m_script->IsOnceFlagUsed(m_onlyOnceId);
}

bool CBaseCmd::IsApplied() const
{
    if (!m_waitForApply || m_task == nullptr || m_task->GetRefCount() == 0) {
        return true;
    }
    return m_task->GetState() == KXTasks::CTaskBase::STATE_REMOVED;
}

int32_t CBaseCmd::IndexOfChild(const CBaseCmd*) const
{
    return -1;
}

const std::vector<int32_t>& CBaseCmd::GetPathKey()
{
    if (!m_pathKeyBuilt) {
        m_pathKeyBuilt = true;
        for (const CBaseCmd* command = this; command->GetParent() != nullptr; command = command->GetParent()) {
            m_pathKey.push_back(command->GetParent()->IndexOfChild(command));
        }
    }
    return m_pathKey;
}

int32_t PathDistance(const std::vector<int32_t>& a, const std::vector<int32_t>* b) noexcept
{
    if (b == nullptr) {
        return -1;
    }
    const size_t shorter = std::min(a.size(), b->size());
    size_t equal = 0;
    for (size_t i = 0; i < shorter; ++i) {
        equal += a[i] == (*b)[i] ? 1 : 0;
    }
    return static_cast<int32_t>(std::max(a.size(), b->size()) - equal);
}

bool CBaseCmd::Update(float)
{
    return m_waitForApply && !IsApplied();
}

void CBaseCmd::Finish()
{
    if (m_started && !m_finished) {
        OnFinish();
        Cleanup();
        m_started = true;
        m_finished = true;
    }
    DropTask();
    m_level = nullptr;
}

void CBaseCmd::OnTaskCreated(const Ostrel::ref_ptr<KXTasks::CTaskBase>&) {}

void CBaseCmd::AddTask()
{
    if (m_task == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> manager =
        m_level != nullptr ? m_level->GetTaskManager() : nullptr;
    if (manager != nullptr) {
        const Ostrel::ref_ptr<KXTasks::CTaskBase> kept = manager->AddTask(m_task);
        if (kept != nullptr && kept != m_task && kept->GetRefCount() > 0) {
            m_task = kept;
        }
    }
    if (!m_taskId.IsEmpty()) {
        m_task->SetName(m_taskId.c_str());
    }
}

bool CBaseCmd::HandleTelegram(KXObjects::CTelegram*)
{
    return false;
}

void CBaseCmd::Reset()
{
    m_started = false;
    m_finished = false;
}

void CBaseCmd::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kCommandChunk);
        const char* name = FindCommandName(m_type);
        archive.WriteText(name != nullptr ? name : "");
    } else {
        ChunkIO::ReadPlain(archive, kCommandChunk);
        Ostrel::CString name;
        archive.ReadString(name);
        int32_t type = -1;
        if (!FindCommandId(name.c_str(), type) || type != m_type) {
            Ostrel::ThrowException("XML Command Type Wrong!");
        }
    }
    Ostrel::CString id = m_id;
    SerializeString(archive, id);
    if (archive.IsReading() && !(id == m_id)) {
        Ostrel::ThrowException("XML wrong ID");
    }
    ChunkIO::SerializeByte(archive, m_started);
    ChunkIO::SerializeByte(archive, m_finished);
    ChunkIO::SerializeFloat(archive, m_elapsed);
    KXTasks::CTaskBase::SerializeTaskRef(archive, m_task, m_level);
    if (archive.IsWriting()) {
        archive.EndChunk();
    }
}

Ostrel::ref_ptr<KXTasks::CTaskBase> CBaseCmd::SetTask(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task)
{
    OnTaskCreated(task);
    if (m_parent != nullptr) {
        m_parent->OnTaskCreated(task);
    }
    if (task == nullptr || task->IsComplete()) {
        return task;
    }
    task->SetHandOver(0);
    m_task = task;
    AddTask();
    return m_task;
}

void CBaseCmd::DropTask()
{
    m_task = nullptr;
}

void CBaseCmd::SetSubject(const Ostrel::ref_ptr<KXObjects::IGameObject>& subject)
{
    m_subject = subject;
}

void CBaseCmd::StartChild(CBaseCmd& child)
{
    child.Start();
    child.AfterStart();
    if (child.m_onlyOnceId != 0 && m_script != nullptr) {
        m_script->SetOnceFlag(child.m_onlyOnceId, true);
    }
    child.m_started = true;
}

void CBaseCmd::EndChild(CBaseCmd& child)
{
    child.OnFinish();
    child.Cleanup();
    if (!child.m_finished) {
        child.DropTask();
    }
    child.m_finished = true;
}

// --- CCommandBlock

CCommandBlock::CCommandBlock(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent) {}

CCommandBlock::~CCommandBlock()
{
    m_children.clear();
}

void CCommandBlock::WriteDescription(Ostrel::CArchive& archive)
{
    CBaseCmd::WriteDescription(archive);
    int32_t count = static_cast<int32_t>(m_children.size());
    archive.SerializeInt(count);
    for (const std::unique_ptr<CBaseCmd>& child : m_children) {
        child->WriteDescription(archive);
    }
}

bool CCommandBlock::IsApplied() const
{
    if (!CBaseCmd::IsApplied()) {
        return false;
    }
    for (const std::unique_ptr<CBaseCmd>& child : m_children) {
        if (!child->IsApplied()) {
            return false;
        }
    }
    return true;
}

int32_t CCommandBlock::IndexOfChild(const CBaseCmd* command) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == command) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void CCommandBlock::Start()
{
    for (const std::unique_ptr<CBaseCmd>& child : m_children) {
        if (child->IsStarted() || child->IsFinished() || !child->IsAllowed() || !child->CanStart()) {
            continue;
        }
        child->Start();
        if (child->GetOnlyOnceId() != 0 && GetScript() != nullptr) {
            GetScript()->SetOnceFlag(child->GetOnlyOnceId(), true);
        }
        child->SetStarted(true);
    }
}

bool CCommandBlock::Update(float dt)
{
    bool result = false;
    for (const std::unique_ptr<CBaseCmd>& owned : m_children) {
        CBaseCmd& child = *owned;
        if (child.IsFinished() && child.IsStarted()) {
            continue;
        }
        if (!child.IsFinished() && !child.IsStarted()) {
            if (!child.CanStart()) {
                result = true;
                continue;
            }
            StartChild(child);
        }
        const bool running = child.Update(dt);
        if (!running) {
            EndChild(child);
        }
        result = result || running;
    }
    return result;
}

void CCommandBlock::ReleaseChildren()
{
    for (const std::unique_ptr<CBaseCmd>& child : m_children) {
        child->Finish();
    }
    m_children.clear();
}

void CCommandBlock::Finish()
{
    ReleaseChildren();
    CBaseCmd::Finish();
}

bool CCommandBlock::HandleTelegram(KXObjects::CTelegram* telegram)
{
    bool taken = false;
    for (const std::unique_ptr<CBaseCmd>& child : m_children) {
        taken = child->HandleTelegram(telegram) || taken;
    }
    return taken;
}

void CCommandBlock::Reset()
{
    for (const std::unique_ptr<CBaseCmd>& child : m_children) {
        if (child->IsFinished()) {
            child->Reset();
        }
    }
    CBaseCmd::Reset();
}

void CCommandBlock::ReadCommands(const Ostrel::CXMLNode& element)
{
    for (const Ostrel::CXMLChild& child : element.GetChildren()) {
        AddChild(CreateScriptCommand(*child, this));
    }
}

void CCommandBlock::AddChild(std::unique_ptr<CBaseCmd> command)
{
    if (command != nullptr) {
        m_children.push_back(std::move(command));
    }
}

void CCommandBlock::Serialize(Ostrel::CArchive& archive)
{
    CBaseCmd::Serialize(archive);
    SerializeChildren(archive);
}

void CCommandBlock::SerializeChildren(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kBlockChunk);
        int32_t count = static_cast<int32_t>(m_children.size());
        archive.SerializeInt(count);
        for (const std::unique_ptr<CBaseCmd>& child : m_children) {
            ChunkIO::BeginPlain(archive, kChildChunk);
            bool started = child->IsStarted();
            ChunkIO::SerializeByte(archive, started);
            if (started) {
                child->Serialize(archive);
            }
            archive.EndChunk();
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk block = ChunkIO::ReadPlain(archive, kBlockChunk);
    // A record is at least a chunk header and its started byte.
    const int32_t count = ChunkIO::ReadCount(archive, block, Ostrel::CFileChunk::HEADER_SIZE + 1);
    // Records come in the children's order, so the first child left almost always takes the next
    // record: a list lets a taken child leave in constant time wherever it stands.
    std::list<CBaseCmd*> candidates;
    for (const std::unique_ptr<CBaseCmd>& child : m_children) {
        candidates.push_back(child.get());
    }
    for (int32_t record = 0; record < count; ++record) {
        Ostrel::CFileChunk chunk;
        if (!archive.ReadChunkHeader(chunk, 0)) {
            Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
        }
        if (chunk.GetSize() < 0 || chunk.GetEnd() > block.GetEnd()) {
            Ostrel::ThrowException("CCommandBlock Child Chunk Not Valid!");
        }
        if (chunk.GetId() == kChildChunk && !candidates.empty() && TakeRecord(archive, chunk, candidates)) {
            continue;
        }
        Ostrel::LogMessage("WARNING: script command record %i of block '%s' (line %i) not restored", record,
                           GetId().c_str(), GetLine());
        ChunkIO::SkipToEnd(archive, chunk);
    }
    ChunkIO::SkipToEnd(archive, block);
}

bool CCommandBlock::TakeRecord(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk,
                               std::list<CBaseCmd*>& candidates)
{
    Ostrel::CAbstractFile& stream = archive.GetStream();
    const int stateStart = stream.Tell();
    bool started = false;
    try {
        ChunkIO::SerializeByte(archive, started);
    } catch (const Ostrel::CException&) {
        return false;
    }
    if (!started) {
        // Nothing in the record depends on the child: the first one left takes it when it is whole.
        if (stream.Tell() != chunk.GetEnd()) {
            return false;
        }
        candidates.pop_front();
        return true;
    }
    const int commandStart = stream.Tell();
    for (auto candidate = candidates.begin(); candidate != candidates.end(); ++candidate) {
        try {
            (*candidate)->Serialize(archive);
            if (stream.Tell() != chunk.GetEnd()) {
                Ostrel::ThrowException("CCommandBlock Child Not Found!");
            }
            candidates.erase(candidate);
            return true;
        } catch (const Ostrel::CException&) {
            stream.Seek(commandStart, Ostrel::SEEK_ORIGIN_BEGIN);
        }
    }
    stream.Seek(stateStart, Ostrel::SEEK_ORIGIN_BEGIN);
    return false;
}

// --- CCommandSequence

CCommandSequence::CCommandSequence(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : CCommandBlock(element, parent)
{
}

bool CCommandSequence::Update(float dt)
{
    if (m_restart) {
        m_index = 0;
        m_restart = false;
    }
    if (IsAtEnd()) {
        return false;
    }
    for (;;) {
        if (IsFinished()) {
            return false;
        }
        CBaseCmd& child = *GetChild(static_cast<size_t>(m_index));
        bool skip = false;
        if (!child.IsStarted()) {
            if (!child.IsAllowed()) {
                skip = true;
            } else if (!child.CanStart()) {
                return true;
            } else {
                StartChild(child);
            }
        }
        if (!skip) {
            if (child.Update(dt)) {
                return true;
            }
            child.SetStarted(false);
            EndChild(child);
        }
        ++m_index;
        if (IsAtEnd()) {
            return false;
        }
    }
}

bool CCommandSequence::HandleTelegram(KXObjects::CTelegram* telegram)
{
    CBaseCmd* current = IsAtEnd() ? nullptr : GetChild(static_cast<size_t>(m_index));
    return current != nullptr && current->HandleTelegram(telegram);
}

void CCommandSequence::Reset()
{
    m_index = 0;
    CCommandBlock::Reset();
}

void CCommandSequence::Serialize(Ostrel::CArchive& archive)
{
    CBaseCmd::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSequenceChunk);
        archive.SerializeInt(m_index);
        ChunkIO::SerializeByte(archive, m_restart);
        int32_t count = static_cast<int32_t>(GetChildCount());
        archive.SerializeInt(count);
        ChunkIO::BeginPlain(archive, kCurrentChildChunk);
        CBaseCmd* current = IsAtEnd() ? nullptr : GetChild(static_cast<size_t>(m_index));
        bool started = current != nullptr && current->IsStarted();
        ChunkIO::SerializeByte(archive, started);
        if (started) {
            current->Serialize(archive);
        }
        archive.EndChunk();
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk sequence = ChunkIO::ReadPlain(archive, kSequenceChunk);
    m_index = archive.ReadInt32();
    ChunkIO::SerializeByte(archive, m_restart);
    const int32_t savedCount = archive.ReadInt32();
    const Ostrel::CFileChunk current = ChunkIO::ReadPlain(archive, kCurrentChildChunk);
    if (current.GetEnd() > sequence.GetEnd()) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
    bool started = false;
    ChunkIO::SerializeByte(archive, started);
    if (started && m_index >= 0 && m_index < savedCount && !IsAtEnd()) {
        try {
            GetChild(static_cast<size_t>(m_index))->Serialize(archive);
        } catch (const Ostrel::CException&) {
            Ostrel::LogMessage("WARNING: script command %i of sequence '%s' (line %i) not restored", m_index,
                               GetId().c_str(), GetLine());
        }
    }
    ChunkIO::SkipToEnd(archive, current);
    ChunkIO::SkipToEnd(archive, sequence);
}

} // namespace KXXMLScript
