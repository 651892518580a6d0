#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/world/level/GameDefines.h"
#include "game/world/script/ScriptCommand.h"

namespace KXXMLScript {

class IfDefCmd;

// A time attribute ("h:m:s", "m:s" or "s") in seconds; `absent` when the attribute is missing or empty.
float ReadTimeAttribute(const Ostrel::CXMLNode& element, const char* attribute, float absent);

// "block": a sequence that waits "offset" seconds after its start before running its children.
class CmdBlock : public CCommandSequence {
public:
    static constexpr int32_t kBlockChunk = 0xFDA6;

    CmdBlock(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;
    bool Update(float dt) override;
    // A task made by a direct child takes the block's text.
    void OnTaskCreated(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task) override;
    void Serialize(Ostrel::CArchive& archive) override;

    float GetBlockElapsed() const noexcept { return m_blockElapsed; }
    float GetOffset() const noexcept { return m_offset; }

private:
    float m_blockElapsed = 0.0f;
    float m_offset = -1.0f;
};

// "together": every child side by side.
class TogetherBlockCmd : public CCommandBlock {
public:
    TogetherBlockCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
};

// "repeat": the children as a sequence, pass after pass, until "count" passes, until the variable
// "until_mark" exists, or until a break below it.
class RepeatCmd : public CCommandSequence {
public:
    static constexpr int32_t kPassesChunk = 0xC24D;

    RepeatCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;
    bool Update(float dt) override;
    void Serialize(Ostrel::CArchive& archive) override;

    int32_t GetPasses() const noexcept { return m_passes; }

private:
    int32_t m_count = -1;
    int32_t m_passes = 0;
    std::string m_untilMark;
};

// "break_cmd": ends the nearest enclosing block, repeat, scenario or event and every block on the
// way to it.
class BreakCmd : public CBaseCmd {
public:
    // Throws the script error "Nothing to Break" when no enclosing command may be left by a break.
    BreakCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    static bool IsBreakable(const CBaseCmd& block) noexcept;
    void Start() override;
};

// "rem": a comment; its children are never read.
class RemSkipBlock : public CBaseCmd {
public:
    RemSkipBlock(const Ostrel::CXMLNode* element, CCommandBlock* parent);
};

// "scenario": a sequence that starts once its "from_mark" is set and runs after "time" seconds.
class ScenarioCmd : public CCommandSequence {
public:
    static constexpr int32_t kMarkChunk = 0x33F0;
    static constexpr int32_t kTimeChunk = 0xFDA8;

    ScenarioCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool CanStart() override;
    bool Update(float dt) override;
    void Serialize(Ostrel::CArchive& archive) override;

    const std::string& GetFromMark() const noexcept { return m_fromMark; }
    void SetFromMark(std::string mark) { m_fromMark = std::move(mark); }
    float GetTime() const noexcept { return m_time; }
    bool IsTimerStopped() const noexcept { return m_timerStopped; }

private:
    std::string m_fromMark;
    float m_time = 0.0f;
    bool m_timerStopped = false;
};

// "delay": while the script is read, files a scenario of its children under the script's delayed
// commands, waiting for the delay's key; its start sets the key.
class DelayExecuteCmd : public CBaseCmd {
public:
    // Throws the script errors "Delay ID already exists" and "<delay> - Duplicate ID found!".
    DelayExecuteCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;

    const std::string& GetKey() const noexcept { return m_key; }

private:
    std::string m_key;
};

// "event": a sequence that waits until its conditions hold; the last condition given decides.
class EventBlockCmd : public CCommandSequence {
public:
    static constexpr int32_t kConditionChunk = 0xC14B;
    static constexpr int32_t kDefineChunk = 0x225C;
    static constexpr int32_t kFiredChunk = 0xC14C;

    // Throws the script error "<event> Block Error!" without any condition.
    EventBlockCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    ~EventBlockCmd() override;

    bool Update(float dt) override;
    void Reset() override;
    void Finish() override;
    void Serialize(Ostrel::CArchive& archive) override;

    bool IsFired() const noexcept { return m_fired; }
    // The conditions as they stand now.
    bool TestConditions() const;

private:
    int32_t m_onTrigger = 0;
    int32_t m_onBuy = 0;
    std::string m_onMark;
    bool m_fired = false;
    int32_t m_onBuilt = 0;
    int32_t m_onClean = 0;
    std::unique_ptr<IfDefCmd> m_define;
};

// Two define values are the same when their kinds and their values of that kind are; a NaN
// never matches.
bool SameDefineValue(const CDefValue& a, const CDefValue& b) noexcept;

} // namespace KXXMLScript
