/*
 * Keeps a command's task off the task list until its child commands have played, then keeps the
 * command running until that task is applied. Update drives the children and hands the task over
 * when they end, while AddTask is the early path for commands that do not wait. m_childrenRunning
 * tells the two phases apart and is saved, so a loaded script resumes in the right one.
 */
#include "game/world/script/ScriptTaskBase.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/tasks/KXTaskManager.h"

namespace KXXMLScript {

namespace ChunkIO = KXCommands::ChunkIO;

// --- BaseTaskCmd

BaseTaskCmd::BaseTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandSequence(element, parent)
{
    if (element != nullptr) {
        ReadCommands(*element);
    }
}

bool BaseTaskCmd::Update(float dt)
{
    if (m_childrenRunning) {
        m_childrenRunning = CCommandSequence::Update(dt);
        if (m_childrenRunning) {
            return true;
        }
        if (GetTask() != nullptr && GetTask()->GetRefCount() > 0) {
            // Names the base version because the override above does nothing for a command that
            // waits; through it the task would never reach the list.
            CBaseCmd::AddTask();
        }
    }
    return GetWaitForApply() && !IsApplied();
}

void BaseTaskCmd::AddTask()
{
    if (!GetWaitForApply()) {
        CBaseCmd::AddTask();
    }
}

void BaseTaskCmd::Reset()
{
    CCommandSequence::Reset();
    m_childrenRunning = true;
}

void BaseTaskCmd::Serialize(Ostrel::CArchive& archive)
{
    // The sequence's record comes first in both directions, as reading must follow the order of
    // writing.
    CCommandSequence::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kTaskCmdChunk);
        ChunkIO::SerializeByte(archive, m_childrenRunning);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kTaskCmdChunk);
    ChunkIO::SerializeByte(archive, m_childrenRunning);
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- GetSetParamCmd

GetSetParamCmd::GetSetParamCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : BaseTaskCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_hasEarn = m_earn.Read(*element, "earn", GetScript());
    m_hasSet = m_set.Read(*element, "set", GetScript());
    m_hasAdd = m_add.Read(*element, "add", GetScript());
    m_hasMul = m_mul.Read(*element, "mul", GetScript());
    // "add" with "mul" passes, as does "earn" with any other; each derived command decides what
    // then counts.
    if (m_hasSet && (m_hasAdd || m_hasMul)) {
        ThrowScriptError(element->GetLine(), "Simulatancy use of 'set' and 'add' params are not allowed !!");
    }
}

// --- CmdLetter

CmdLetter::CmdLetter(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandBlock(element, parent)
{
    if (element != nullptr) {
        ReadCommands(*element);
    }
}

void CmdLetter::OnTaskCreated(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task)
{
    if (task != nullptr && !GetText().IsEmpty()) {
        task->SetText(GetText().c_str());
    }
}

} // namespace KXXMLScript
