/*
 * Runs the script commands that hold the level script behind a dialog, a hint or a menu state, and
 * that work on the desktop's menu-state stack. The blocking commands follow one path: CanStart
 * asks the desktop whether the moment is right, Start pushes a state or shows something, and
 * Update drives the child commands and tells whether the command goes on. The stack is shared by
 * these commands, the dialogs and the player's input, so the menu blocks and the talk command lift
 * their own entry while their children update and put it back afterwards. Desktop and level are
 * reached through the command and may be null, which is tested before use. What must survive a
 * save is written as a chunk after the base class's record and read back in the same order.
 */
#include "game/world/script/ScriptDialogs.h"

#include <cstdio>
#include <cstdlib>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlNode.h"
#include "engine/reflection/EnumName.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/HintManager.h"
#include "game/world/level/HintTwists.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/ScriptMapCommands.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"

namespace KXXMLScript {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// The value of a name of the table, 0 when the attribute is absent or empty; any other name fails
// with the enumeration's own message.
int32_t OptionalName(const Ostrel::CXMLNode& element, const char* attribute, const Ostrel::CEnumNameMap& map)
{
    const Ostrel::CString name = element.GetAttributes().GetValue(attribute);
    // Zero doubles as "not given" for the callers, so a table name whose value is 0 cannot be told
    // from a missing attribute.
    return name.IsEmpty() ? 0 : Ostrel::EnumName(map, name.c_str());
}

constexpr int32_t kTalkStates[] = {SHOW_PERSON_TALK_DLG, SHOW_HINT_DLG, SHOW_HINT_DLG_UNMOD};

} // namespace

IScriptDesktop* GetScriptDesktop(const CBaseCmd& command)
{
    return command.GetScript() != nullptr ? command.GetScript()->GetDesktop() : nullptr;
}

bool CanShowDialog(const CBaseCmd& command)
{
    const IScriptDesktop* desktop = GetScriptDesktop(command);
    return desktop != nullptr && desktop->CanShowScriptDialog();
}

bool IsScriptDebugMode()
{
    return CDef::Get(KXDef::IS_DEBUG_MODE).intValue != 0;
}

void RemoveFinishedTasks(const CBaseCmd& command)
{
    // The counted pointer keeps the manager alive for the length of the call.
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> manager =
        command.GetLevel() != nullptr ? command.GetLevel()->GetTaskManager() : nullptr;
    if (manager != nullptr) {
        manager->RemoveFinishedTasks();
    }
}

bool CanStartTalk(const CBaseCmd& command, bool showForce)
{
    const IScriptDesktop* desktop = GetScriptDesktop(command);
    // Tested before showForce, so forcing a talk skips only the desktop's general permission: a
    // second talk or hint still waits for the one on the stack.
    if (desktop == nullptr || desktop->HasAnyMenuState(kTalkStates)) {
        return false;
    }
    return showForce || desktop->CanShowScriptDialog();
}

std::string ReplaceMoney(const std::string& text, float money)
{
    static constexpr char kKey[] = "%money%";
    if (text.empty() || text.find(kKey) == std::string::npos) {
        return text;
    }
    // Through 64 bits, so that the smallest integer has a positive value too.
    const int64_t value = std::llabs(static_cast<int64_t>(ScriptFloatToInt(money)));
    // The value is at most 2147483648 here, ten digits, so the buffer has room to spare.
    char number[24];
    std::snprintf(number, sizeof(number), "%lli", static_cast<long long>(value));
    std::string out;
    size_t at = 0;
    // Copies the text between the keys and puts the number in place of each key. For "Pay %money%
    // now" and -12.7 the key is found at 4, the number is 12, the search goes on at 4 + 7 = 11,
    // and the result is "Pay 12 now".
    for (size_t found = text.find(kKey); found != std::string::npos; found = text.find(kKey, at)) {
        out.append(text, at, found - at);
        out += number;
        // sizeof counts the terminating zero, hence the minus one. The search runs on the source
        // text, so an inserted number is never scanned again.
        at = found + sizeof(kKey) - 1;
    }
    out.append(text, at, std::string::npos);
    return out;
}

// --- menu_block

MenuBlockCmd::MenuBlockCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : MenuBlockCmd(element, parent, DUMMY_MENU_BLOCK)
{
}

MenuBlockCmd::MenuBlockCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent, int32_t state)
    : CCommandSequence(element, parent), m_state(state)
{
    // Children are read in this shared constructor, so the derived blocks read only their own
    // attributes after it.
    if (element != nullptr) {
        ReadCommands(*element);
    }
}

bool MenuBlockCmd::CanStart()
{
    return CanShowDialog(*this);
}

void MenuBlockCmd::Start()
{
    RemoveFinishedTasks(*this);
    if (IScriptDesktop* desktop = GetScriptDesktop(*this)) {
        desktop->PushAndApplyMenuState(m_state);
    }
}

bool MenuBlockCmd::Update(float dt)
{
    IScriptDesktop* desktop = GetScriptDesktop(*this);
    if (desktop != nullptr) {
        // The block's own state comes off while the children update; left on the stack, it would
        // hold back the very dialogs the children want to open.
        desktop->RemoveMenuState(m_state, true);
    }
    const bool running = CCommandSequence::Update(dt);
    RemoveFinishedTasks(*this);
    if (running && desktop != nullptr) {
        // Pushed again after the children, so it lies above whatever they added in this update. It
        // is not applied again, and when the children are over it simply stays off.
        desktop->PushMenuState(m_state);
    }
    return running;
}

void MenuBlockCmd::Cleanup()
{
    // Also runs when the last Update has already taken the state off; removing an id that is not
    // on the stack only returns -1.
    if (IScriptDesktop* desktop = GetScriptDesktop(*this)) {
        desktop->RemoveMenuState(m_state, true);
    }
}

// --- control_lock

ControlLock::ControlLock(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : MenuBlockCmd(element, parent, DUMMY_LOCK_CONTROL)
{
}

bool ControlLock::Update(float dt)
{
    // The lock is set on every update and not in Start, so a block restored from a save locks the
    // controls again at its first update without a record of its own.
    if (GetLevel() != nullptr) {
        GetLevel()->SetScriptLock(true);
    }
    const bool running = MenuBlockCmd::Update(dt);
    // Released in the same update in which the children end; Cleanup covers a block that is
    // stopped earlier.
    if (!running && GetLevel() != nullptr) {
        GetLevel()->SetScriptLock(false);
    }
    return running;
}

void ControlLock::Cleanup()
{
    MenuBlockCmd::Cleanup();
    // A block torn down while it runs must not leave the controls locked.
    if (GetLevel() != nullptr) {
        GetLevel()->SetScriptLock(false);
    }
}

// --- talk_block

TalkBlock::TalkBlock(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : MenuBlockCmd(element, parent, DUMMY_TALK_BLOCK)
{
    if (element != nullptr) {
        float in = 0.0f;
        float out = 0.0f;
        // Both times are taken or neither. Without the pair they stay 0 and the fade phases pass
        // without waiting.
        if (element->GetAttributes().TryGetFloatPair("in_out", in, out)) {
            m_fadeIn = in;
            m_fadeOut = out;
        }
    }
}

void TalkBlock::EnterMode()
{
    RemoveFinishedTasks(*this);
    if (IScriptDesktop* desktop = GetScriptDesktop(*this)) {
        desktop->PushAndApplyMenuState(GetMenuState());
    }
}

void TalkBlock::Start()
{
    m_phase = PHASE_FADE_IN;
    m_phaseElapsed = 0.0f;
    EnterMode();
}

// Steps through the phases, and the loop lets one update cross several of them. With a fade-in of
// 1.0 and dt 0.4 the first two updates wait at 0.4 and 0.8; the third reaches 1.2, enters the
// children phase and updates the children at once with the full dt. The surplus 0.2 is dropped,
// since the clock restarts at 0 in each phase.
bool TalkBlock::Update(float dt)
{
    m_phaseElapsed += dt;
    while (m_phase < PHASE_DONE) {
        switch (m_phase) {
        case PHASE_NONE:
        case PHASE_FADE_IN:
            if (m_phaseElapsed < m_fadeIn) {
                return true;
            }
            m_phase = PHASE_CHILDREN;
            // Entered a second time because other commands may have pushed states during the
            // fade-in; when the state is still on top the push changes nothing.
            EnterMode();
            m_phaseElapsed = 0.0f;
            break;
        case PHASE_CHILDREN:
            // The base update returns false with the state already taken off the stack, which is
            // why the fade-out has to push it again.
            if (MenuBlockCmd::Update(dt)) {
                return true;
            }
            m_phase = PHASE_FADE_OUT;
            // The clock also ran while the children did, so it must restart here or the fade-out
            // would be cut short by that time.
            m_phaseElapsed = 0.0f;
            // The mode lasts through the fade-out; Cleanup takes it away when the block ends.
            if (IScriptDesktop* desktop = GetScriptDesktop(*this)) {
                desktop->PushMenuState(GetMenuState());
            }
            break;
        default:
            if (m_phaseElapsed >= m_fadeOut) {
                m_phase = PHASE_DONE;
                m_phaseElapsed = 0.0f;
                return false;
            }
            return true;
        }
    }
    return true;
}

void TalkBlock::Reset()
{
    MenuBlockCmd::Reset();
    m_phase = PHASE_NONE;
    m_phaseElapsed = 0.0f;
}

void TalkBlock::Serialize(Ostrel::CArchive& archive)
{
    MenuBlockCmd::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kTalkBlockChunk);
        ChunkIO::SerializeFloat(archive, m_phaseElapsed);
        archive.SerializeInt(m_phase);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kTalkBlockChunk);
    ChunkIO::SerializeFloat(archive, m_phaseElapsed);
    m_phase = archive.ReadInt32();
    ChunkIO::SkipToEnd(archive, chunk);
    // Asked only after the base record has been read. The stack entry is rebuilt from the started
    // flag, as the chunk holds just the clock and the phase; the fade times come from the script
    // element.
    if (IsStarted()) {
        if (IScriptDesktop* desktop = GetScriptDesktop(*this)) {
            desktop->PushMenuState(GetMenuState());
        }
    }
}

// --- talk

CmdTalk::CmdTalk(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandSequence(element, parent)
{
    SetWaitForApply(true);
    if (element == nullptr) {
        return;
    }
    m_person = OptionalName(*element, "person", GetPersonTable().GetMap());
    m_showForce = OptionalBool(*element, "show_force", false);
    m_money.Read(*element, "money", GetScript());
    ReadCommands(*element);
}

bool CmdTalk::CanStart()
{
    return CanStartTalk(*this, m_showForce);
}

void CmdTalk::Start()
{
    IScriptDesktop* desktop = GetScriptDesktop(*this);
    if (desktop == nullptr) {
        return;
    }
    // In debug mode no dialog is opened, so the talk lasts only as long as its children unless the
    // talk state is on the stack for another reason.
    if (!IsScriptDebugMode()) {
        // Without a "money" attribute the amount is 0, so a "%money%" in the text shows as 0.
        const std::string text = ReplaceMoney(GetText().c_str(), m_money.IsRead() ? m_money.Evaluate() : 0.0f);
        desktop->SetPersonTalk(text, m_person);
        desktop->PushAndApplyMenuState(SHOW_PERSON_TALK_DLG);
    }
    // Goes on after the talk state has been applied, so it lies above the dialog's entry and can
    // be lifted alone during updates.
    desktop->PushMenuState(DUMMY_TALK_CMD_BLOCK);
}

bool CmdTalk::Update(float dt)
{
    IScriptDesktop* desktop = GetScriptDesktop(*this);
    if (desktop != nullptr) {
        // Lifted without notifying the desktop, unlike a menu block's state, so that the children
        // can pass their own start tests.
        desktop->RemoveMenuState(DUMMY_TALK_CMD_BLOCK, false);
    }
    const bool children = CCommandSequence::Update(dt);
    RemoveFinishedTasks(*this);
    const bool running = children || !IsApplied();
    if (running && desktop != nullptr) {
        desktop->PushMenuState(DUMMY_TALK_CMD_BLOCK);
    }
    return running;
}

bool CmdTalk::IsApplied() const
{
    const IScriptDesktop* desktop = GetScriptDesktop(*this);
    // A missing desktop counts as a closed dialog; otherwise the talk could not end.
    return desktop == nullptr || !desktop->HasMenuState(SHOW_PERSON_TALK_DLG);
}

// --- hint

HintCmd::HintCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandSequence(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_untilTrigger = OptionalName(*element, "until_trigger", GetLevelEventTable().GetMap());
    m_showForce = OptionalBool(*element, "show_force", false);
    ReadCommands(*element);
}

HintCmd::~HintCmd() = default;

bool HintCmd::CanStart()
{
    return CanStartTalk(*this, m_showForce);
}

void HintCmd::Start()
{
    if (IsScriptDebugMode() || GetLevel() == nullptr) {
        return;
    }
    auto* manager = dynamic_cast<CKXHintTwistManager*>(GetLevel()->FindObjectByID(HINTS_MANGER));
    if (manager == nullptr) {
        Ostrel::LogError("HintCmd::Start() : WARNING: the level has no hint manager; the hint is not shown");
        // With no text made, IsApplied answers true and the command ends with its children.
        return;
    }
    m_text = manager->CreateHintText(false);
    if (IScriptDesktop* desktop = GetScriptDesktop(*this)) {
        m_text->SetDesktop(desktop);
    }
    m_text->SetText(GetText().c_str());
    m_text->SetUntilTrigger(m_untilTrigger);
    // An event raised before the start keeps the hint from appearing at all, just as a hint that
    // was closed before saving stays hidden after loading.
    const bool raised = m_untilTrigger != 0 && GetLevel()->GetEventFlag(m_untilTrigger) != 0;
    if (!m_closed && !raised) {
        m_text->Show();
    }
}

// Closing is remembered: once the text reports done, m_closed stays true until Reset or a loaded
// record changes it, and Serialize saves it. The flag is mutable because this const query is where
// the closing is noticed.
bool HintCmd::IsApplied() const
{
    if (m_text == nullptr || m_text->GetRefCount() <= 0) {
        return true;
    }
    if (m_text->IsDone()) {
        m_closed = true;
    }
    return m_closed;
}

bool HintCmd::Update(float dt)
{
    // Taken before the text updates, so a hint that finishes inside that update keeps the command
    // running for one more. The children are updated either way.
    const bool applied = IsApplied();
    if (!applied) {
        m_text->Update();
    }
    const bool children = CCommandSequence::Update(dt);
    return !applied || children;
}

void HintCmd::OnFinish()
{
    // Gives up the command's reference; from here on IsApplied answers true because the text is
    // null.
    m_text = nullptr;
}

void HintCmd::Reset()
{
    CCommandSequence::Reset();
    // Without this a repeated hint would count as closed at its next start and would not be shown.
    m_closed = false;
}

void HintCmd::Serialize(Ostrel::CArchive& archive)
{
    CCommandSequence::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kHintChunk);
        bool closed = m_closed;
        ChunkIO::SerializeByte(archive, closed);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kHintChunk);
    bool closed = false;
    ChunkIO::SerializeByte(archive, closed);
    ChunkIO::SkipToEnd(archive, chunk);
    // Must be set before Start below, which builds a new text and reads the flag to decide whether
    // to show it.
    m_closed = closed;
    if (IsStarted()) {
        Start();
    }
}

// --- menu_state

SetMenuStateCmd::SetMenuStateCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    const Ostrel::CEnumNameMap& names = GetMenuStateNameMap();
    m_set = OptionalName(*element, "set", names);
    m_reset = OptionalName(*element, "reset", names);
    m_resetUntil = OptionalName(*element, "reset_until", names);
    m_waitUntil = OptionalName(*element, "wait_until", names);
}

bool SetMenuStateCmd::CanStart()
{
    IScriptDesktop* desktop = GetScriptDesktop(*this);
    if (desktop == nullptr) {
        return false;
    }
    // Blocked input normally delays the command, but not when the awaited state is already on the
    // stack, since that state may itself be what blocks the input.
    return !desktop->IsInputBlocked() || (m_waitUntil != 0 && desktop->HasMenuState(m_waitUntil));
}

void SetMenuStateCmd::Start()
{
    IScriptDesktop* desktop = GetScriptDesktop(*this);
    if (desktop == nullptr) {
        return;
    }
    // The order matters when attributes are combined: "reset_until" runs last, so it also pops the
    // state that "set" has just pushed, unless both name the same one.
    if (m_set != 0) {
        desktop->PushAndApplyMenuState(m_set);
    }
    if (m_reset != 0) {
        desktop->HideDialogById(m_reset);
    }
    if (m_resetUntil != 0) {
        desktop->PopMenuStatesUntil(m_resetUntil);
    }
}

bool SetMenuStateCmd::Update(float)
{
    if (m_waitUntil == 0) {
        return false;
    }
    const IScriptDesktop* desktop = GetScriptDesktop(*this);
    // Goes on waiting until the state appears on the stack; without a desktop it keeps waiting
    // too.
    return desktop == nullptr || !desktop->HasMenuState(m_waitUntil);
}

// --- hint_twist

HintTwist::HintTwist(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_object = ReadLevelPlaceAttribute(*element, "object");
    try {
        // A missing or malformed value throws here and is turned into a script error that carries
        // the element's line.
        m_on = element->GetAttributes().GetBoolValue("state");
    } catch (const Ostrel::CException&) {
        ThrowScriptError(element->GetLine(), "%s", "");
    }
    const Ostrel::CString timeout = element->GetAttributes().GetValue("timeout");
    if (!timeout.IsEmpty()) {
        m_timeout = ParseTimeToSeconds(timeout.c_str());
    }
    // A script read without a level (a data check) has no objects to look at.
    if (GetLevel() != nullptr &&
        dynamic_cast<KXObjects::CGamePlaceObject*>(GetLevel()->FindObjectByID(m_object)) == nullptr) {
        // An id that finds no object ends here as well, because casting a null pointer gives null.
        ThrowScriptError(element->GetLine(), "Object - Has'nt Hint Twist!");
    }
}

void HintTwist::Start()
{
    // Looked up again at the start, since the object may have gone since the script was read; the
    // command then does nothing.
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = FindLiveObject(*this, m_object);
    auto* placed = dynamic_cast<KXObjects::CGamePlaceObject*>(object.get());
    if (placed == nullptr) {
        return;
    }
    // The own timeout counts only when switching on with a positive value: on with 45 gives 45
    // seconds, on with 0 or the unset -1 gives 300, and off passes 300 whatever the timeout.
    placed->SetHint(m_on, m_on && m_timeout > 0.0f ? m_timeout : kDefaultSeconds);
}

void HintTwist::Serialize(Ostrel::CArchive& archive)
{
    CBaseCmd::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kHintTwistChunk);
        archive.SerializeInt(m_object);
        ChunkIO::SerializeFloat(archive, m_timeout);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kHintTwistChunk);
    const int32_t object = archive.ReadInt32();
    float timeout = 0.0f;
    ChunkIO::SerializeFloat(archive, timeout);
    ChunkIO::SkipToEnd(archive, chunk);
    // The id from the script element is compared and never overwritten. The timeout is taken over
    // only after the match, so a rejected record leaves the command's own fields as they were.
    if (object != m_object) {
        Ostrel::ThrowException("hint_twist object not valid");
    }
    m_timeout = timeout;
}

} // namespace KXXMLScript
