#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/RefCounted.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptExpression.h"

class CHintText;

namespace KXXMLScript {

class IScriptDesktop;

// The game desktop the command's script talks to; null without one.
IScriptDesktop* GetScriptDesktop(const CBaseCmd& command);
// The desktop allows a script dialog; false without a desktop.
bool CanShowDialog(const CBaseCmd& command);
// The cheat keys' debug switch: while it is on the script shows no dialogs.
bool IsScriptDebugMode();
// The level's task manager drops its finished tasks (nothing without a level).
void RemoveFinishedTasks(const CBaseCmd& command);
// "talk" and "hint" wait while a talk or a hint is shown; otherwise "show_force" lets them start
// whenever, else the desktop must allow a script dialog.
bool CanStartTalk(const CBaseCmd& command, bool showForce);
// The text with every "%money%" replaced by the value cut to an integer, without its sign.
std::string ReplaceMoney(const std::string& text, float money);

// "menu_block": a sequence that keeps its menu state on top of the desktop's stack while its
// children run, so that the player's input and other script dialogs wait.
class MenuBlockCmd : public CCommandSequence {
public:
    MenuBlockCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool CanStart() override;
    void Start() override;
    bool Update(float dt) override;
    void Cleanup() override;

    int32_t GetMenuState() const noexcept { return m_state; }

protected:
    MenuBlockCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent, int32_t state);

private:
    int32_t m_state;
};

// "control_lock": a menu block that also locks the level's controls while it runs.
class ControlLock : public MenuBlockCmd {
public:
    ControlLock(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool Update(float dt) override;
    void Cleanup() override;
};

// "talk_block": a menu block in four phases: the talk-block mode for "in_out"'s first seconds,
// the children, the mode for its second seconds, done.
class TalkBlock : public MenuBlockCmd {
public:
    static constexpr int32_t kTalkBlockChunk = 0x355C;
    enum EPhase : int32_t { PHASE_NONE = 0, PHASE_FADE_IN = 1, PHASE_CHILDREN = 2, PHASE_FADE_OUT = 3, PHASE_DONE = 4 };

    TalkBlock(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;
    bool Update(float dt) override;
    void Reset() override;
    // The sequence's record, then chunk 0x355C {elapsed, phase}; a started block read back puts its
    // state on the stack again.
    void Serialize(Ostrel::CArchive& archive) override;

    int32_t GetPhase() const noexcept { return m_phase; }
    float GetFadeIn() const noexcept { return m_fadeIn; }
    float GetFadeOut() const noexcept { return m_fadeOut; }

private:
    // Pushes and applies the talk-block state after dropping finished tasks.
    void EnterMode();

    float m_fadeIn = 0.0f;
    float m_fadeOut = 0.0f;
    float m_phaseElapsed = 0.0f;
    int32_t m_phase = PHASE_NONE;
};

// "talk": a person speaks in the talk dialog; the children run while the dialog is open, and the
// command ends once both are over.
class CmdTalk : public CCommandSequence {
public:
    CmdTalk(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool CanStart() override;
    void Start() override;
    bool Update(float dt) override;
    // The talk dialog is closed.
    bool IsApplied() const override;

    int32_t GetPerson() const noexcept { return m_person; }
    bool IsShowForce() const noexcept { return m_showForce; }

private:
    int32_t m_person = 0;
    bool m_showForce = false;
    CScriptExpression m_money;
};

// "hint": a hint text shown until the player closes it, another hint replaces it or, with
// "until_trigger", its event is raised; the children run meanwhile.
class HintCmd : public CCommandSequence {
public:
    static constexpr int32_t kHintChunk = 0xFDA3;

    HintCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    ~HintCmd() override;

    bool CanStart() override;
    void Start() override;
    bool Update(float dt) override;
    bool IsApplied() const override;
    void OnFinish() override;
    void Reset() override;
    // The sequence's record, then chunk 0xFDA3 {closed}; a started hint read back shows again.
    void Serialize(Ostrel::CArchive& archive) override;

    const Ostrel::ref_ptr<CHintText>& GetHintText() const noexcept { return m_text; }
    int32_t GetUntilTrigger() const noexcept { return m_untilTrigger; }
    bool IsClosed() const noexcept { return m_closed; }

private:
    Ostrel::ref_ptr<CHintText> m_text;
    int32_t m_untilTrigger = 0;
    bool m_showForce = false;
    mutable bool m_closed = false;
};

// "menu_state": changes the desktop's menu-state stack ("set", "reset", "reset_until") and may
// wait until a state is shown ("wait_until").
class SetMenuStateCmd : public CBaseCmd {
public:
    SetMenuStateCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool CanStart() override;
    void Start() override;
    bool Update(float dt) override;

private:
    int32_t m_set = 0;
    int32_t m_reset = 0;
    int32_t m_resetUntil = 0;
    int32_t m_waitUntil = 0;
};

// "hint_twist": the blinking hint effect on a placed object, on or off.
class HintTwist : public CBaseCmd {
public:
    static constexpr int32_t kHintTwistChunk = 0x33C;
    static constexpr float kDefaultSeconds = 300.0f;

    // Throws the script error "Object - Has'nt Hint Twist!" for an object of the level that is not
    // a placed object, and a bare script error when "state" is missing or no bool.
    HintTwist(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;
    // The command chunk, then chunk 0x33C {object id, timeout}; a record of another object throws
    // "hint_twist object not valid".
    void Serialize(Ostrel::CArchive& archive) override;

    float GetTimeout() const noexcept { return m_timeout; }

private:
    bool m_on = false;
    int32_t m_object = 0;
    float m_timeout = -1.0f;
};

} // namespace KXXMLScript
