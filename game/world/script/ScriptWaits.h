#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/script/ScriptCommand.h"

namespace KXXMLScript {

// "wait": until "time" seconds have passed, else until the "buy" item is bought, else until the
// level event "trigger" is raised, else until the variable "mark" exists (which stays).
class WaitCmd : public CBaseCmd {
public:
    static constexpr int32_t kElapsedChunk = 0xFDA5;

    WaitCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void WriteDescription(Ostrel::CArchive& archive) override;
    bool IsApplied() const override;
    void Start() override;
    bool Update(float dt) override;
    void Serialize(Ostrel::CArchive& archive) override;

    float GetWaitElapsed() const noexcept { return m_elapsed; }

private:
    int32_t m_trigger = 0;
    float m_time = -1.0f;
    float m_elapsed = 0.0f;
    int32_t m_buy = 0;
    std::string m_mark;
};

// "pause": "time" seconds, or until the variable "until_mark" exists, which it then removes.
class PauseCmd : public CBaseCmd {
public:
    PauseCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool IsApplied() const override;
    void Start() override;
    bool Update(float dt) override;
    void Serialize(Ostrel::CArchive& archive) override;

private:
    float m_time = -1.0f;
    float m_elapsed = 0.0f;
    std::string m_untilMark;
};

// "wait_task": until the task "task_id" (or, without one, every task but those of "except_list")
// is done and neither the hint nor the talk dialog shows, for "time" seconds in a row.
class WaitTasksCmd : public CBaseCmd {
public:
    static constexpr int32_t kElapsedChunk = 0xFDA3;

    WaitTasksCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    // Restarts the time while a task or a dialog holds it.
    bool IsApplied() const override;
    void Start() override;
    bool Update(float dt) override;
    void Serialize(Ostrel::CArchive& archive) override;

    const std::vector<std::string>& GetExceptList() const noexcept { return m_except; }

private:
    mutable float m_elapsed = 0.0f;
    float m_time = -1.0f;
    std::string m_taskName;
    std::vector<std::string> m_except;
};

// "mark": sets the variable "set" to true, then removes the variable "reset".
class SetMarkCmd : public CBaseCmd {
public:
    SetMarkCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    std::string m_set;
    std::string m_reset;
};

// "trigger": raises the level event "on" (or "set"), then clears "off" (or "reset").
class TriggerCmd : public CBaseCmd {
public:
    TriggerCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    int32_t m_raise = 0;
    int32_t m_clear = 0;
};

// "reset": frees the once-only key of an enclosing block, so that a loop may run it again.
class ResetUniCmd : public CBaseCmd {
public:
    // Throws the script error "only_once_id not found in his parents!" when no enclosing block
    // carries the key.
    ResetUniCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void WriteDescription(Ostrel::CArchive& archive) override;
    void Start() override;

private:
    uint32_t m_onceId = 0;
};

// The tasks of the level's task manager that are not removed yet: all of them, or those named.
int32_t CountLiveTasks(const CKXLevel* level);
bool HasLiveTask(const CKXLevel* level, const std::string& name);

} // namespace KXXMLScript
