/*
 * Runs the control-flow elements of a level script: blocks that wait, loop, get broken out of, or
 * start on a mark or event. Block constructors take their settings from the XML element before
 * building children, so several script errors surface while the script is read. Once running,
 * Update returns true to stay alive and false when done, and a waiting command holds back the
 * sequence update beneath it. Marks are script variables: a delay sets one and its filed scenario
 * waits for it. Scenarios and events compare saved conditions with their own before restoring
 * progress, and a mismatch throws CException.
 */
#include "game/world/script/ScriptFlow.h"

#include <cmath>
#include <string_view>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/String.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/ScriptConditions.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"

namespace KXXMLScript {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// Block, event, repeat and scenario.
constexpr int32_t kBreakableTypes[] = {1, 17, 52, 55};

// Returns an owned copy, so the text outlives whatever GetValue handed back. Callers treat an
// empty result as "not given"; HasAttribute is the test for mere presence.
std::string AttributeText(const Ostrel::CXMLNode& element, const char* attribute)
{
    return element.GetAttributes().GetValue(attribute).c_str();
}

// A negative index means the name was not found, so an attribute that is present with an empty
// value still counts.
bool HasAttribute(const Ostrel::CXMLNode& element, const char* attribute)
{
    return element.GetAttributes().FindIndex(attribute) >= 0;
}

// The archive works on CString, so the text passes through one. Writing leaves the argument
// untouched; only reading replaces it.
void SerializeText(Ostrel::CArchive& archive, std::string& text)
{
    Ostrel::CString stored(text.c_str());
    if (archive.IsWriting()) {
        archive.WriteString(stored);
    } else {
        archive.ReadString(stored);
        text = stored.c_str();
    }
}

// A saved field that must equal the command's own: reading anything else is the empty exception,
// so that the enclosing block tries its next candidate.
void MatchText(Ostrel::CArchive& archive, const std::string& own)
{
    // The copy is what gets overwritten on reading, so the command's own text survives a mismatch
    // and the next candidate is tested against the real value.
    std::string stored = own;
    SerializeText(archive, stored);
    if (archive.IsReading() && stored != own) {
        throw Ostrel::CException();
    }
}

// An enumeration value stored by its name ("" for a value without one), compared when read.
void MatchEnumName(Ostrel::CArchive& archive, int32_t own, std::span<const Ostrel::SEnumName> names)
{
    if (archive.IsWriting()) {
        archive.SerializeEnumByName(own, names);
        return;
    }
    // Names are compared rather than numbers. With an own value of 7 listed as "x", a stored "x"
    // passes and a stored "y" throws; an own value missing from the table matches only an empty
    // name.
    Ostrel::CString stored;
    archive.ReadString(stored);
    const char* ownName = "";
    for (const Ostrel::SEnumName& entry : names) {
        if (entry.value == own) {
            ownName = entry.name;
            break;
        }
    }
    if (std::string_view(stored.c_str()) != ownName) {
        throw Ostrel::CException();
    }
}

// Reading a record of several chunks: when a later chunk refuses, the command goes back to its
// created state rather than keeping half a save.
template <typename TRead>
void ReadWhole(CBaseCmd& command, TRead read)
{
    // The exception is rethrown after the clean-up, so the caller still learns of the refusal.
    // Exceptions of other types pass through without the reset.
    try {
        read();
    } catch (const Ostrel::CException&) {
        command.Reset();
        command.SetElapsed(0.0f);
        throw;
    }
}

} // namespace

float ReadTimeAttribute(const Ostrel::CXMLNode& element, const char* attribute, float absent)
{
    const Ostrel::CString text = element.GetAttributes().GetValue(attribute);
    // Empty text never reaches the parser, so each caller decides what a missing time means: -1
    // for the offset of a block, 0 for the time of a scenario.
    return text.IsEmpty() ? absent : ParseTimeToSeconds(text.c_str());
}

bool SameDefineValue(const CDefValue& a, const CDefValue& b) noexcept
{
    if (a.type != b.type) {
        return false;
    }
    switch (a.type) {
    case KXDef::DEF_TYPE_INT:
        return a.intValue == b.intValue;
    case KXDef::DEF_TYPE_COLOR:
        return a.color == b.color;
    case KXDef::DEF_TYPE_FLOAT:
        return a.floatValue == b.floatValue;
    case KXDef::DEF_TYPE_TIME:
        return a.time == b.time;
    case KXDef::DEF_TYPE_POINT:
        return a.pointX == b.pointX && a.pointY == b.pointY;
    case KXDef::DEF_TYPE_VECTOR:
        return a.vectorX == b.vectorX && a.vectorY == b.vectorY;
    // Kinds without a case here are compared by kind alone, so a new kind that carries a value
    // needs its own case or differing values would count as equal.
    default:
        return true;
    }
}

// --- CmdBlock

CmdBlock::CmdBlock(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandSequence(element, parent)
{
    SetWaitForApply(false);
    if (element == nullptr) {
        return;
    }
    // The -1 stays below the elapsed time, which starts at 0, so a block without an offset runs
    // its children on its first update.
    m_offset = ReadTimeAttribute(*element, "offset", -1.0f);
    ReadCommands(*element);
}

void CmdBlock::Start()
{
    m_blockElapsed = 0.0f;
}

// With an offset of 5 and steps of 2, the clock reads 2 and 4 while the block waits, then 6 and
// the children run. They get the full step of 2, not the 1 second past the offset. Reaching the
// offset exactly also ends the wait.
bool CmdBlock::Update(float dt)
{
    m_blockElapsed += dt;
    if (m_offset > m_blockElapsed) {
        return true;
    }
    return CCommandSequence::Update(dt);
}

void CmdBlock::OnTaskCreated(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task)
{
    // A block without text leaves the task's own text alone instead of blanking it.
    if (task != nullptr && !GetText().IsEmpty()) {
        task->SetText(GetText().c_str());
    }
}

void CmdBlock::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        CCommandSequence::Serialize(archive);
        ChunkIO::BeginPlain(archive, kBlockChunk);
        ChunkIO::SerializeFloat(archive, m_blockElapsed);
        archive.EndChunk();
        return;
    }
    ReadWhole(*this, [&] {
        CCommandSequence::Serialize(archive);
        const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kBlockChunk);
        // Read into a local and stored last, so a chunk that fails halfway never leaves a partly
        // read clock in the block.
        float elapsed = 0.0f;
        ChunkIO::SerializeFloat(archive, elapsed);
        ChunkIO::SkipToEnd(archive, chunk);
        m_blockElapsed = elapsed;
    });
}

// --- TogetherBlockCmd

TogetherBlockCmd::TogetherBlockCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : CCommandBlock(element, parent)
{
    // DelayExecuteCmd creates this block without an element and fills it through AddChild instead.
    if (element != nullptr) {
        ReadCommands(*element);
    }
}

// --- RepeatCmd

RepeatCmd::RepeatCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandSequence(element, parent)
{
    if (element == nullptr) {
        return;
    }
    // A missing count stays at -1. Update applies the limit only from 1 upwards, so 0 and negative
    // counts also loop without one.
    int count = -1;
    if (element->GetAttributes().TryGetInt("count", count)) {
        m_count = count;
    }
    m_untilMark = AttributeText(*element, "until_mark");
    ReadCommands(*element);
}

void RepeatCmd::Start()
{
    m_passes = 0;
}

// Advances the current pass, then decides whether the loop goes on. The count is tested before the
// mark, and the mark is tested on every update, so it can end the loop in the middle of a pass.
bool RepeatCmd::Update(float dt)
{
    const bool running = CCommandSequence::Update(dt);
    // A break among the children marks this loop finished during the call above. Testing it before
    // the Reset below keeps a broken loop from beginning another pass.
    if (IsFinished()) {
        return false;
    }
    if (!running) {
        // The next pass starts from the first child; the loop stays started and its once-only key
        // stays used.
        Reset();
        SetStarted(true);
        if (GetOnlyOnceId() != 0 && GetScript() != nullptr) {
            GetScript()->SetOnceFlag(GetOnlyOnceId(), true);
        }
        // Loops without a limit can run indefinitely, so the counter stops at its maximum;
        // incrementing past it would be signed overflow.
        if (m_passes < INT32_MAX) {
            ++m_passes;
        }
    }
    // With a count of 3, the update that completes the third pass raises m_passes to 3 and returns
    // false at once, without starting a fourth.
    if (m_count >= 1 && m_passes >= m_count) {
        return false;
    }
    if (m_untilMark.empty()) {
        return true;
    }
    // Only the existence of the variable matters: one holding false ends the loop too, unlike the
    // from_mark of a scenario. Without a script there is nothing to look up and the loop goes on.
    return GetScript() == nullptr || !GetScript()->HasVariable(m_untilMark);
}

void RepeatCmd::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        CCommandSequence::Serialize(archive);
        ChunkIO::BeginPlain(archive, kPassesChunk);
        archive.SerializeInt(m_passes);
        archive.EndChunk();
        return;
    }
    ReadWhole(*this, [&] {
        CCommandSequence::Serialize(archive);
        Ostrel::CAbstractFile& stream = archive.GetStream();
        // The position is taken before the header is read, because a header with another id
        // belongs to whatever follows and has to be given back by seeking here.
        const int start = stream.Tell();
        // Cleared before the chunk is looked at, so a save without a pass count leaves 0 and not
        // the count from before loading.
        m_passes = 0;
        Ostrel::CFileChunk chunk;
        if (!archive.ReadChunkHeader(chunk, 0)) {
            return;
        }
        if (chunk.GetId() != kPassesChunk) {
            // A save made before the loops kept their passes.
            stream.Seek(start, Ostrel::SEEK_ORIGIN_BEGIN);
            return;
        }
        const int32_t passes = archive.ReadInt32();
        ChunkIO::SkipToEnd(archive, chunk);
        // A negative count from the save is taken as 0, since passes only ever count up from
        // there.
        m_passes = passes < 0 ? 0 : passes;
    });
}

// --- BreakCmd

BreakCmd::BreakCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    // The search runs while the script is read, over the same parent chain that Start walks later,
    // so a break with no target is reported with its line number.
    for (const CBaseCmd* block = parent; block != nullptr; block = block->GetParent()) {
        if (IsBreakable(*block)) {
            return;
        }
    }
    ThrowScriptError(element != nullptr ? element->GetLine() : -1, "Nothing to Break");
}

bool BreakCmd::IsBreakable(const CBaseCmd& block) noexcept
{
    for (const int32_t type : kBreakableTypes) {
        if (block.GetType() == type) {
            return true;
        }
    }
    return false;
}

// Marks every ancestor finished up to and including the first breakable one. In a "together"
// inside a "repeat", both end; in a "block" inside a "repeat", only the block ends and the loop
// goes on.
void BreakCmd::Start()
{
    for (CBaseCmd* block = GetParent(); block != nullptr; block = block->GetParent()) {
        // A block that had already finished keeps its task; only those cut short here have theirs
        // dropped.
        if (!block->IsFinished()) {
            block->DropTask();
        }
        block->SetFinished(true);
        if (IsBreakable(*block)) {
            return;
        }
    }
}

// --- RemSkipBlock

RemSkipBlock::RemSkipBlock(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent) {}

// --- ScenarioCmd

ScenarioCmd::ScenarioCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandSequence(element, parent)
{
    SetWaitForApply(false);
    if (element == nullptr) {
        return;
    }
    m_fromMark = AttributeText(*element, "from_mark");
    m_time = ReadTimeAttribute(*element, "time", 0.0f);
    ReadCommands(*element);
}

// A mark has to exist, and a boolean mark must also be true. That lets a delay register its key as
// false early without releasing the scenario; a variable of any other kind releases it by
// existing.
bool ScenarioCmd::CanStart()
{
    if (m_fromMark.empty()) {
        return true;
    }
    const Ostrel::ref_ptr<KXObjects::CUserData> mark =
        GetScript() != nullptr ? GetScript()->FindVariable(m_fromMark) : nullptr;
    return mark != nullptr && (mark->GetKind() != KXObjects::CUserData::kBool || mark->GetBool());
}

bool ScenarioCmd::Update(float dt)
{
    // A stopped timer freezes the elapsed time: a scenario still short of its time keeps waiting,
    // while one already past it keeps running its children.
    if (!m_timerStopped) {
        SetElapsed(GetElapsed() + dt);
    }
    if (m_time > GetElapsed()) {
        return true;
    }
    return CCommandSequence::Update(dt);
}

void ScenarioCmd::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kMarkChunk);
        SerializeText(archive, m_fromMark);
        archive.EndChunk();
        CCommandSequence::Serialize(archive);
        archive.BeginChunk(Ostrel::CFileChunk(kTimeChunk, 1));
        ChunkIO::SerializeFloat(archive, m_time);
        ChunkIO::SerializeByte(archive, m_timerStopped);
        archive.EndChunk();
        return;
    }
    // Every save this game writes is of the format that carries the mark.
    const Ostrel::CFileChunk mark = ChunkIO::ReadPlain(archive, kMarkChunk);
    // The mark identifies the scenario, so it is compared before anything is restored. A mismatch
    // throws outside ReadWhole and leaves this command as it was.
    MatchText(archive, m_fromMark);
    ChunkIO::SkipToEnd(archive, mark);
    ReadWhole(*this, [&] {
        CCommandSequence::Serialize(archive);
        const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kTimeChunk);
        // Version 0 carries a string ahead of the two values. It has to be consumed, or its bytes
        // would be read as the time.
        if (chunk.GetVersion() == 0) {
            Ostrel::CString dropped;
            archive.ReadString(dropped);
        }
        float time = 0.0f;
        bool stopped = false;
        ChunkIO::SerializeFloat(archive, time);
        ChunkIO::SerializeByte(archive, stopped);
        ChunkIO::SkipToEnd(archive, chunk);
        m_time = time;
        m_timerStopped = stopped;
    });
}

// --- DelayExecuteCmd

DelayExecuteCmd::DelayExecuteCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    CXMLScript* script = GetScript();
    if (element == nullptr || script == nullptr) {
        return;
    }
    if (!GetId().IsEmpty()) {
        // An id of "A" gives the key "A_DELAY_". An explicit id must be unique, so a clash is an
        // error here, whereas generated keys below move on to a free name.
        m_key = std::string(GetId().c_str()) + "_DELAY_";
        if (script->HasVariable(m_key)) {
            ThrowScriptError(element->GetLine(), "Delay ID already exists");
        }
    } else {
        // Named by where the element stands, so that the key is the same in every run and a saved
        // deferred scenario finds its mark again; a section inserted twice counts on.
        const std::string base = Ostrel::FormatString("DSCEN%d_%d", element->GetLine(), element->GetColumn()).c_str();
        m_key = base;
        for (int copy = 2; script->HasVariable(m_key); ++copy) {
            m_key = base + "_" + std::to_string(copy);
        }
    }
    // Registering the key as false reserves the name for later delays and keeps the scenario
    // waiting until Start sets it to true.
    script->SetVariable(m_key, Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(false)));

    // All delays of a script share one "together" block, created by the first delay that finds
    // none, so their scenarios wait side by side.
    auto* delayed = dynamic_cast<CCommandBlock*>(script->FindDelayedBlock());
    if (delayed == nullptr) {
        auto block = std::make_unique<TogetherBlockCmd>(nullptr, script);
        block->SetId(CXMLScript::kDelayedBlockId);
        // The raw pointer is taken before ownership moves to the script; the unique_ptr is empty
        // afterwards.
        delayed = block.get();
        script->AddChild(std::move(block));
    }
    for (size_t i = 0; i < delayed->GetChildCount(); ++i) {
        const auto* scenario = dynamic_cast<const ScenarioCmd*>(delayed->GetChild(i));
        if (scenario != nullptr && scenario->GetFromMark() == m_key) {
            ThrowScriptError(element->GetLine(), "<delay> - Duplicate ID found!");
        }
    }
    auto scenario = std::make_unique<ScenarioCmd>(element, delayed);
    // The scenario is built from the delay's own element and so reads that element's from_mark;
    // the key replaces it, tying the scenario to this delay alone.
    scenario->SetFromMark(m_key);
    delayed->AddChild(std::move(scenario));
}

void DelayExecuteCmd::Start()
{
    if (!m_key.empty() && GetScript() != nullptr) {
        GetScript()->SetVariable(m_key, Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
    }
}

// --- EventBlockCmd

EventBlockCmd::EventBlockCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : CCommandSequence(element, parent)
{
    SetWaitForApply(false);
    if (element == nullptr) {
        return;
    }
    if (HasAttribute(*element, "on_trigger")) {
        m_onTrigger = ReadTriggerAttribute(*element, "on_trigger");
    }
    if (HasAttribute(*element, "on_buy")) {
        m_onBuy = ReadShopItemAttribute(*element, "on_buy");
    }
    m_onMark = AttributeText(*element, "on_mark");
    if (HasAttribute(*element, "on_builded")) {
        m_onBuilt = ReadLevelPlaceAttribute(*element, "on_builded");
    }
    if (HasAttribute(*element, "on_clean")) {
        m_onClean = ReadLevelPlaceAttribute(*element, "on_clean");
    }
    // The define condition is parsed by IfDefCmd with this event as its parent, and it is owned
    // here rather than added to the children.
    if (HasAttribute(*element, "define")) {
        m_define = std::make_unique<IfDefCmd>(*element, this, IfDefCmd::SEventCondition{});
    }
    // Zero stands for "not given" in the four ids, so an attribute that resolves to 0 does not
    // count as a condition.
    if (m_onTrigger == 0 && m_onBuy == 0 && m_onMark.empty() && m_onBuilt == 0 && m_onClean == 0 &&
        m_define == nullptr) {
        ThrowScriptError(element->GetLine(), "<event> Block Error!");
    }
    ReadCommands(*element);
}

// Defined here because the header only declares IfDefCmd, and destroying the unique_ptr needs the
// complete type.
EventBlockCmd::~EventBlockCmd() = default;

// The conditions are not combined: each one given overwrites the result of those before it, in the
// order of this code and not of the attributes. With a raised trigger and a missing mark, the mark
// decides and the result is false.
bool EventBlockCmd::TestConditions() const
{
    const CKXLevel* level = GetLevel();
    const CXMLScript* script = GetScript();
    bool result = false;
    if (m_onTrigger != 0) {
        result = level != nullptr && level->GetEventFlag(m_onTrigger) != 0;
    }
    if (m_onBuy != 0) {
        result = level != nullptr && level->IsShopItemAvailable(m_onBuy);
    }
    if (!m_onMark.empty()) {
        result = script != nullptr && script->HasVariable(m_onMark);
    }
    if (m_onBuilt != 0) {
        const auto* building =
            level != nullptr ? dynamic_cast<const KXObjects::CKXBuilding*>(level->FindObjectByID(m_onBuilt)) : nullptr;
        result = building != nullptr && building->IsVisible() && building->IsComplete();
    }
    if (m_onClean != 0) {
        const KXObjects::IGameObject* object = level != nullptr ? level->FindObjectByID(m_onClean) : nullptr;
        const KXObjects::CObjectCounter* counter = object != nullptr ? object->GetCounter() : nullptr;
        result = counter == nullptr || !(counter->remaining > 0.0f);
    }
    if (m_define != nullptr) {
        result = m_define->Check();
    }
    return result;
}

// Firing is latched. Once the conditions have held they are not tested again, so one that turns
// false later does not stop children already under way.
bool EventBlockCmd::Update(float dt)
{
    if (!m_fired) {
        if (!TestConditions()) {
            return true;
        }
        m_fired = true;
    }
    return CCommandSequence::Update(dt);
}

// Clearing the latch makes the event wait for its conditions again, for example when an enclosing
// loop resets its children for another pass.
void EventBlockCmd::Reset()
{
    m_fired = false;
    CCommandSequence::Reset();
}

void EventBlockCmd::Finish()
{
    if (m_define != nullptr) {
        m_define->Finish();
        m_define.reset();
    }
    CCommandSequence::Finish();
}

// The save holds the conditions, with the define chunk nested inside them, then the sequence, then
// the latch. Reading follows the same order, and all conditions are compared before the sequence
// is touched.
void EventBlockCmd::Serialize(Ostrel::CArchive& archive)
{
    const bool writing = archive.IsWriting();
    Ostrel::CFileChunk conditions(kConditionChunk, 0);
    if (writing) {
        archive.BeginChunk(conditions);
    } else {
        conditions = ChunkIO::ReadPlain(archive, kConditionChunk);
    }
    MatchText(archive, m_onMark);
    MatchEnumName(archive, m_onTrigger, GetLevelEventTable().GetEntries());
    MatchEnumName(archive, m_onBuy, GetShopItemTable().GetEntries());
    MatchEnumName(archive, m_onBuilt, GetLevelObjectIdNames());
    MatchEnumName(archive, m_onClean, GetLevelObjectIdNames());
    bool hasDefine = m_define != nullptr;
    ChunkIO::SerializeByte(archive, hasDefine);
    if (!writing && hasDefine != (m_define != nullptr)) {
        throw Ostrel::CException();
    }
    if (hasDefine) {
        const char* ownName = "";
        for (const Ostrel::SEnumName& entry : KXDef::GetDefineNames()) {
            if (entry.value == m_define->GetDefine()) {
                ownName = entry.name;
                break;
            }
        }
        std::string name = ownName;
        // A copy, because reading overwrites it; the event's own define stays intact for the
        // comparison.
        CDefValue value = m_define->GetValue();
        if (writing) {
            ChunkIO::BeginPlain(archive, kDefineChunk);
            SerializeText(archive, name);
            CDef::SerializeDefineValue(value, archive);
            archive.EndChunk();
        } else {
            const Ostrel::CFileChunk define = ChunkIO::ReadPlain(archive, kDefineChunk);
            MatchText(archive, name);
            CDef::SerializeDefineValue(value, archive);
            if (!SameDefineValue(value, m_define->GetValue())) {
                throw Ostrel::CException();
            }
            ChunkIO::SkipToEnd(archive, define);
        }
    }
    if (writing) {
        archive.EndChunk();
        CCommandSequence::Serialize(archive);
        archive.BeginChunk(Ostrel::CFileChunk(kFiredChunk, 1));
        ChunkIO::SerializeByte(archive, m_fired);
        archive.EndChunk();
        return;
    }
    ChunkIO::SkipToEnd(archive, conditions);
    ReadWhole(*this, [&] {
        CCommandSequence::Serialize(archive);
        const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kFiredChunk);
        // Version 0 is refused rather than converted, and ReadWhole then takes the event back to
        // its created state.
        if (chunk.GetVersion() < 1) {
            throw Ostrel::CException();
        }
        bool fired = false;
        ChunkIO::SerializeByte(archive, fired);
        ChunkIO::SkipToEnd(archive, chunk);
        m_fired = fired;
    });
}

} // namespace KXXMLScript
