#pragma once

#include <cstdint>

#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptExpression.h"

namespace KXXMLScript {

// The base of the commands that give the player a goal with an introduction: its children (a talk,
// usually) run first, and the task made at the start reaches the task list only when they are
// done - at once when the command does not wait for it. Then the command runs until the task has
// been completed and removed, unless it does not wait for it.
class BaseTaskCmd : public CCommandSequence {
public:
    static constexpr int32_t kTaskCmdChunk = 0x479B;

    BaseTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool Update(float dt) override;
    // The task goes to the task list here only when the command does not wait for it.
    void AddTask() override;
    // Only lets the children run again before the next announcement.
    void Reset() override;
    // The sequence's record, then chunk 0x479B with whether the children still run.
    void Serialize(Ostrel::CArchive& archive) override;

    bool AreChildrenRunning() const noexcept { return m_childrenRunning; }

private:
    bool m_childrenRunning = true;
};

// The four numeric parameters "earn", "set", "add" and "mul" that the value commands share; "set"
// together with "add" or "mul" is refused while the script is read.
class GetSetParamCmd : public BaseTaskCmd {
public:
    GetSetParamCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

protected:
    CScriptExpression m_earn;
    CScriptExpression m_set;
    CScriptExpression m_add;
    CScriptExpression m_mul;
    bool m_hasEarn = false;
    bool m_hasSet = false;
    bool m_hasAdd = false;
    bool m_hasMul = false;
};

// "letter": a parallel block that lends its text to the tasks its direct children create.
class CmdLetter : public CCommandBlock {
public:
    CmdLetter(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void OnTaskCreated(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task) override;
};

} // namespace KXXMLScript
