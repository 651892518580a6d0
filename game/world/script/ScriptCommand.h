#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Platform.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

namespace Ostrel {
class CArchive;
class CFileChunk;
class CXMLNode;
} // namespace Ostrel

namespace KXTasks {
class CTaskBase;
}

namespace KXObjects {
class CTelegram;
class IGameObject;
} // namespace KXObjects

class CKXLevel;

// The level script's commands: a tree built from the elements of a script file, run one step per
// frame. Leaves derive from CBaseCmd; CCommandBlock runs its children side by side and
// CCommandSequence one after another.
namespace KXXMLScript {

class CCommandBlock;
class CXMLScript;

// The one float-to-integer conversion of the script commands: NaN gives 0, values beyond the
// 32-bit range saturate, the rest are cut towards zero.
int32_t ScriptFloatToInt(float value) noexcept;

// CException "ScriptError:%i - " followed by the formatted message, %i the element's line.
[[noreturn]] void ThrowScriptError(int line, const char* format, ...) OSTREL_PRINTF_FORMAT(2, 3);

class CBaseCmd {
public:
    // Save-form chunk ids.
    static constexpr int32_t kCommandChunk = 0xFDDC;

    // `element` is null for commands made by code; with an element the common attributes are read.
    CBaseCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    virtual ~CBaseCmd();
    CBaseCmd(const CBaseCmd&) = delete;
    CBaseCmd& operator=(const CBaseCmd&) = delete;

    // The command's type name, its attributes and (for a block) its children's descriptions.
    virtual void WriteDescription(Ostrel::CArchive& archive);
    // False once the command's only_once_id is marked used in the script.
    virtual bool IsAllowed() const;
    // True unless the command waits for its task and the task has not been removed yet.
    virtual bool IsApplied() const;
    virtual int32_t IndexOfChild(const CBaseCmd* command) const;
    virtual void Start() {}
    virtual bool CanStart() { return true; }
    virtual void AfterStart() {}
    virtual void OnFinish() {}
    // True while the command still runs.
    virtual bool Update(float dt);
    virtual void Cleanup() {}
    // The teardown when the tree is released (not the done state).
    virtual void Finish();
    virtual void OnTaskCreated(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task);
    // Hands the kept task to the level's task manager.
    virtual void AddTask();
    virtual bool HandleTelegram(KXObjects::CTelegram* telegram);
    // Back to the created state (loops).
    virtual void Reset();
    // The command chunk 0xFDDC; reading checks type and id.
    virtual void Serialize(Ostrel::CArchive& archive);

    // The task link: tells this command and its parent, then keeps the task unless it is already
    // complete. Gives back the task that was passed when complete, else the kept one.
    Ostrel::ref_ptr<KXTasks::CTaskBase> SetTask(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task);
    const Ostrel::ref_ptr<KXTasks::CTaskBase>& GetTask() const noexcept { return m_task; }
    void DropTask();

    const Ostrel::ref_ptr<KXObjects::IGameObject>& GetSubject() const noexcept { return m_subject; }
    void SetSubject(const Ostrel::ref_ptr<KXObjects::IGameObject>& subject);

    int32_t GetType() const noexcept { return m_type; }
    void SetType(int32_t type) noexcept { m_type = type; }
    bool GetWaitForApply() const noexcept { return m_waitForApply; }
    void SetWaitForApply(bool wait) noexcept { m_waitForApply = wait; }
    CCommandBlock* GetParent() const noexcept { return m_parent; }
    CXMLScript* GetScript() const noexcept { return m_script; }
    CKXLevel* GetLevel() const noexcept { return m_level; }
    const Ostrel::CString& GetText() const noexcept { return m_txt; }
    const Ostrel::CString& GetTaskId() const noexcept { return m_taskId; }
    const Ostrel::CString& GetId() const noexcept { return m_id; }
    void SetId(const Ostrel::CString& id) { m_id = id; }
    uint32_t GetOnlyOnceId() const noexcept { return m_onlyOnceId; }
    bool IsStarted() const noexcept { return m_started; }
    bool IsFinished() const noexcept { return m_finished; }
    void SetStarted(bool started) noexcept { m_started = started; }
    void SetFinished(bool finished) noexcept { m_finished = finished; }
    float GetElapsed() const noexcept { return m_elapsed; }
    void SetElapsed(float elapsed) noexcept { m_elapsed = elapsed; }
    int32_t GetLine() const noexcept { return m_line; }
    int32_t GetColumn() const noexcept { return m_column; }
    // The command's place in the tree: its index in its parent, the parent's in its own parent and
    // so on up to the root. Built at the first call, once the tree stands, and kept.
    const std::vector<int32_t>& GetPathKey();

protected:
    // The root script points at itself and takes its level from the level.
    void BindScript(CXMLScript* script, CKXLevel* level) noexcept
    {
        m_script = script;
        m_level = level;
    }
    // A command whose only_once_id names another command's key, not its own.
    void ClearOnlyOnceId() noexcept { m_onlyOnceId = 0; }
    // A child's start as both block kinds make it: Start, AfterStart, its key marked used, started.
    void StartChild(CBaseCmd& child);
    // A child's end: OnFinish, Cleanup, its task dropped when it was not finished yet, finished.
    void EndChild(CBaseCmd& child);

private:
    int32_t m_type = -1;
    bool m_waitForApply = true;
    CCommandBlock* m_parent = nullptr;
    CXMLScript* m_script = nullptr;
    CKXLevel* m_level = nullptr;
    Ostrel::CString m_txt;
    Ostrel::CString m_taskId;
    bool m_started = false;
    bool m_finished = false;
    Ostrel::ref_ptr<KXTasks::CTaskBase> m_task;
    Ostrel::ref_ptr<KXObjects::IGameObject> m_subject;
    float m_elapsed = 0.0f;
    Ostrel::CString m_id;
    uint32_t m_onlyOnceId = 0;
    int32_t m_line = -1;
    int32_t m_column = -1;
    std::vector<int32_t> m_pathKey;
    bool m_pathKeyBuilt = false;
};

// How far apart two places of the tree lie: the longer key's length less the positions, counted
// from the start while both last, that hold the same index. -1 without a second key.
int32_t PathDistance(const std::vector<int32_t>& a, const std::vector<int32_t>* b) noexcept;

// The parallel block: every child runs side by side; done when none runs or waits any more.
class CCommandBlock : public CBaseCmd {
public:
    static constexpr int32_t kBlockChunk = 0xFB00;
    static constexpr int32_t kChildChunk = 0xFDA0;
    // Deeper nesting of blocks in a script file is refused while it is read.
    static constexpr int kMaxNesting = 256;

    CCommandBlock(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    ~CCommandBlock() override;

    void WriteDescription(Ostrel::CArchive& archive) override;
    bool IsApplied() const override;
    int32_t IndexOfChild(const CBaseCmd* command) const override;
    void Start() override;
    bool Update(float dt) override;
    void Finish() override;
    bool HandleTelegram(KXObjects::CTelegram* telegram) override;
    void Reset() override;
    void Serialize(Ostrel::CArchive& archive) override;

    // Builds a command for every child element, in document order, depth first.
    void ReadCommands(const Ostrel::CXMLNode& element);
    // Takes ownership of a command made by code or by the factory.
    void AddChild(std::unique_ptr<CBaseCmd> command);
    size_t GetChildCount() const noexcept { return m_children.size(); }
    CBaseCmd* GetChild(size_t index) const noexcept
    {
        return index < m_children.size() ? m_children[index].get() : nullptr;
    }

protected:
    // Finishes and deletes every child.
    void ReleaseChildren();
    // Reads chunk 0xFB00, matching each saved child record to a child of the same type and id.
    void SerializeChildren(Ostrel::CArchive& archive);

private:
    // One child record: the first candidate that reads it whole takes it and leaves the list.
    bool TakeRecord(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk, std::list<CBaseCmd*>& candidates);

    std::vector<std::unique_ptr<CBaseCmd>> m_children;
};

// The sequential block: children run one after another; a child that ends at once lets the next
// one start in the same update.
class CCommandSequence : public CCommandBlock {
public:
    static constexpr int32_t kSequenceChunk = 0xFDA9;
    static constexpr int32_t kCurrentChildChunk = 0xFDA7;

    CCommandSequence(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override {}
    bool Update(float dt) override;
    bool HandleTelegram(KXObjects::CTelegram* telegram) override;
    void Reset() override;
    void Serialize(Ostrel::CArchive& archive) override;

    bool IsAtEnd() const noexcept
    {
        return m_index < 0 || static_cast<size_t>(m_index) >= GetChildCount();
    }
    int32_t GetIndex() const noexcept { return m_index; }

private:
    int32_t m_index = -1;
    bool m_restart = true;
};

} // namespace KXXMLScript
