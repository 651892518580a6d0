/*
 * Picks a villager for a script, gives it orders, brings in new villagers and adjusts their needs,
 * skills and speed. SelectUnitCmd scores the active units in Start, keeps the winner and makes it
 * the subject of its parent block. The orders nested in it keep a pointer to the selector and ask
 * for the villager anew each time, so they do nothing once it is dead or the choice is cleared.
 * UnitParamCmd takes another way: it walks up the enclosing blocks to the nearest subject, so a
 * selection has to run before it. AddUnitCmd depends on neither and works through the level and
 * the desktop.
 */
#include "game/world/script/ScriptVillagers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/foundation/XmlNode.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/ScriptFlow.h"
#include "game/world/script/ScriptValues.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"

namespace KXXMLScript {

namespace {

// A unit whose reference count has fallen to 0 counts as gone even though the pointer is not null.
// The order of the tests matters, as the later ones dereference the pointer.
bool IsAlive(const CKXUnit* unit)
{
    return unit != nullptr && unit->GetRefCount() > 0 && CKXUnitsList::IsLivingVillager(*unit);
}

// Both ends belong to the range: with 2 and 4, a value of 4 passes and 4.1 does not. An upper end
// of 0 or less means no range, so the default pair of -1 matches nobody.
bool InRange(float value, float low, float high)
{
    return high > 0.0f && low <= value && value <= high;
}

// A missing or empty attribute gives false before GetBoolValue is asked for it.
bool ReadOptionalBool(const Ostrel::CXMLNode& element, const char* name)
{
    const Ostrel::CXMLAttrList& attributes = element.GetAttributes();
    return attributes.FindIndex(name) >= 0 && !attributes.GetValue(name).IsEmpty() && attributes.GetBoolValue(name);
}

} // namespace

SelectUnitCmd::SelectUnitCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandSequence(element, parent)
{
    if (element == nullptr) {
        return;
    }
    // Until the selection runs, the commands that look for a subject (the orders being read among
    // them) find the level.
    if (parent != nullptr && GetLevel() != nullptr) {
        parent->SetSubject(GetLevel()->GetLevelProvider());
    }
    // The children are built here, so the subject must be in place by now: the constructor of
    // UnitParamCmd throws when no enclosing block has one.
    ReadCommands(*element);
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    // A pair that does not read as one keeps its default.
    int ageMin = 0;
    int ageMax = 0;
    if (attributes.TryGetIntPair("age", ageMin, ageMax)) {
        m_ageMin = ageMin;
        m_ageMax = ageMax;
    }
    const auto readRange = [&attributes](const char* name, float& low, float& high) {
        float first = 0.0f;
        float second = 0.0f;
        if (attributes.TryGetFloatPair(name, first, second)) {
            low = first;
            high = second;
        }
    };
    readRange("builder", m_builderMin, m_builderMax);
    readRange("farmer", m_farmerMin, m_farmerMax);
    readRange("scientist", m_scientistMin, m_scientistMax);
    m_select = ReadOptionalBool(*element, "select");
    m_sick = ReadOptionalBool(*element, "sick");
    m_scrollMap = ReadOptionalBool(*element, "scroll_map");
    m_unitId.Read(*element, "unit_id", GetScript());
}

SelectUnitCmd::~SelectUnitCmd() = default;

// The criteria add points and exclude nobody, so a villager outside the wanted age can still be
// chosen when no one fits better. The old choice is dropped first, so a run that finds nobody ends
// with none.
void SelectUnitCmd::Start()
{
    m_chosen = nullptr;
    CKXLevel* level = GetLevel();
    std::vector<CKXUnitsList::UnitRef> active;
    if (level != nullptr && level->GetUnitsList() != nullptr) {
        level->GetUnitsList()->GetActiveUnits(active);
    }
    // Active objects that are not a CKXUnit are left out, so both the scoring and the random pick
    // further down deal with units alone.
    std::vector<Ostrel::ref_ptr<CKXUnit>> candidates;
    candidates.reserve(active.size());
    for (const CKXUnitsList::UnitRef& object : active) {
        if (auto* unit = dynamic_cast<CKXUnit*>(object.get())) {
            candidates.emplace_back(unit);
        }
    }
    // Evaluated once, ahead of the loop, and not again for each unit.
    const int32_t wanted = m_unitId.IsRead() ? ScriptFloatToInt(m_unitId.Evaluate()) : 0;
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    Ostrel::ref_ptr<CKXUnit> best;
    uint32_t bestScore = 0;
    for (const Ostrel::ref_ptr<CKXUnit>& unit : candidates) {
        // The base of 0 to 4 varies the choice among equals but stays below any matched criterion,
        // the smallest of which gives 10. Age adds 15 to 22, building 10 to 17 and science 10 to
        // 14, so a unit that matches age and building alone ends between 25 and 43.
        uint32_t score = random.Next() % 5;
        if (m_ageMax > 0 && m_ageMin <= unit->GetAge() && unit->GetAge() <= m_ageMax) {
            score += random.Next() % 8 + 15;
        }
        if (InRange(unit->GetSkillLevel(ESkill::SKILL_BUILDER), m_builderMin, m_builderMax)) {
            score += random.Next() % 8 + 10;
        }
        if (InRange(unit->GetSkillLevel(ESkill::SKILL_SCIENCE), m_scientistMin, m_scientistMax)) {
            score += random.Next() % 5 + 10;
        }
        // Illness counts only with health below 0.8: a sick villager at 0.9 gets nothing here.
        if (m_sick && unit->IsSick() && unit->GetNeed(EUnitNeed::HEALTH) < 0.8f) {
            score += 10;
        }
        // A matching id wins outright, even over a higher score found earlier, and ends the
        // search.
        if (unit->GetId() == wanted) {
            best = unit;
            break;
        }
        // The comparison is strict, so on a tie the earlier unit stays, and a score of 0 never
        // makes a unit the best.
        if (score > bestScore) {
            best = unit;
            bestScore = score;
        }
    }
    // Reached with no best when all scores were 0, for example a single villager that matches
    // nothing and draws 0. The test for candidates also keeps the remainder from dividing by zero.
    if (!IsAlive(best.get()) && !candidates.empty()) {
        best = candidates[random.Next() % candidates.size()];
    }
    m_chosen = best;
    // "scroll_map" has an effect only together with "select", since the camera is moved inside
    // this branch.
    if (m_select && level != nullptr) {
        if (IsAlive(m_chosen.get())) {
            level->SelectUnit(Ostrel::ref_ptr<KXObjects::IGameObject>(m_chosen.get()));
            if (m_scrollMap) {
                level->SetCameraTarget(CGameObjectTarget(m_chosen.get(), 0, 0), 2);
            }
        } else {
            m_chosen = nullptr;
        }
    }
    // This replaces the level that the constructor set as a placeholder. The subject goes to the
    // parent, so commands that follow the selection in the same block find it as well as its
    // children. With nobody chosen it becomes null, and UnitParamCmd then looks further up.
    if (GetParent() != nullptr) {
        GetParent()->SetSubject(Ostrel::ref_ptr<KXObjects::IGameObject>(m_chosen.get()));
    }
}

void SelectUnitCmd::Cleanup()
{
    m_chosen = nullptr;
    CCommandSequence::Cleanup();
}

// The reference is given up before the base class runs, so from here on GetUnit gives the orders
// null and this command no longer keeps the villager's object in memory.
void SelectUnitCmd::Finish()
{
    m_chosen = nullptr;
    CCommandSequence::Finish();
}

Ostrel::ref_ptr<CKXUnit> SelectUnitCmd::GetChosen() const
{
    return IsAlive(m_chosen.get()) ? m_chosen : nullptr;
}

// Only the direct parent is looked at, so an order wrapped in another block inside the selection
// is refused. GetUnit uses the pointer without a test and relies on this throw.
BaseUnitSelectorCmd::BaseUnitSelectorCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : CBaseCmd(element, parent), m_selector(dynamic_cast<SelectUnitCmd*>(parent))
{
    if (m_selector == nullptr) {
        ThrowScriptError(element != nullptr ? element->GetLine() : -1, "Select Unit Not Found");
    }
}

Ostrel::ref_ptr<CKXUnit> BaseUnitSelectorCmd::GetUnit() const
{
    return m_selector->GetChosen();
}

void BaseUnitSelectorCmd::GivePattern(CKXUnit& unit, KXPatterns::CBasePattern* pattern)
{
    // The serial is taken before SetPattern, because the villager owns the pattern afterwards and
    // may free it.
    m_givenSerial = pattern != nullptr ? pattern->GetSerial() : 0;
    unit.SetPattern(pattern, true, true);
}

// True means the order is still running. A serial of 0 means no pattern was given, for example
// because Start found no villager, and the order then ends instead of waiting forever.
bool BaseUnitSelectorCmd::Update(float /*dt*/)
{
    if (!GetWaitForApply()) {
        return false;
    }
    const Ostrel::ref_ptr<CKXUnit> unit = GetUnit();
    if (unit == nullptr || m_givenSerial == 0) {
        return false;
    }
    // The given pattern may have been freed since, and another made at its address: only its
    // serial tells it.
    const auto* current = dynamic_cast<const KXPatterns::CBasePattern*>(unit->GetCommand());
    // A pattern not yet taken up is found only as the requested one; without this test an update
    // in between would end the order early.
    const KXPatterns::CBasePattern* requested = unit->GetRequestedPattern();
    return (current != nullptr && current->GetSerial() == m_givenSerial) ||
           (requested != nullptr && requested->GetSerial() == m_givenSerial);
}

UnitMoveCmd::UnitMoveCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : BaseUnitSelectorCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    if (!element->GetAttributes().GetValue("object").IsEmpty()) {
        m_object = ReadLevelPlaceAttribute(*element, "object");
    }
    int x = 0;
    int y = 0;
    if (element->GetAttributes().TryGetIntPair("pos", x, y)) {
        m_x = x;
        m_y = y;
    }
    m_wait = ReadTimeAttribute(*element, "wait", 0.0f);
}

// The object wins over the point and is looked up by its id only now, so one that has gone since
// the script was read is noticed. In that case, or with no "object" given, the target is "pos",
// which is 0, 0 if none was read.
void UnitMoveCmd::Start()
{
    const Ostrel::ref_ptr<CKXUnit> unit = GetUnit();
    if (unit == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> object =
        m_object != 0 && GetLevel() != nullptr ? GetLevel()->GetObjectByID(m_object) : nullptr;
    const CGameObjectTarget target = object != nullptr && object->GetRefCount() > 0
                                         ? CGameObjectTarget(object.get(), 0, 0)
                                         : CGameObjectTarget(static_cast<float>(m_x), static_cast<float>(m_y));
    GivePattern(*unit, new KXPatterns::CMovePattern(m_wait, target, 1));
}

UnitWaitCmd::UnitWaitCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : BaseUnitSelectorCmd(element, parent)
{
    if (element != nullptr) {
        m_wait = ReadTimeAttribute(*element, "wait", 0.0f);
    }
}

void UnitWaitCmd::Start()
{
    const Ostrel::ref_ptr<CKXUnit> unit = GetUnit();
    if (unit != nullptr) {
        // No time is counted here: the order lasts as long as Update still finds this pattern on
        // the villager.
        GivePattern(*unit, new KXPatterns::UnitStayPtr(m_wait, "ACT_UNIT_STAY"));
    }
}

UnitCarryCmd::UnitCarryCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : BaseUnitSelectorCmd(element, parent)
{
    // Carrying gives the villager no pattern, so there is nothing for Update to follow.
    SetWaitForApply(false);
    if (element != nullptr) {
        m_item = GetCarryItemTable().ValueOf(element->GetAttributes().GetValue("set").c_str());
    }
}

void UnitCarryCmd::Start()
{
    const Ostrel::ref_ptr<CKXUnit> unit = GetUnit();
    if (unit != nullptr) {
        unit->SetCarry(m_item, 1.0f);
    }
}

namespace {

// The position in the array is the need's number, as passed to SetNeed and GetShownNeed, so the
// order must agree with EUnitNeed. Loops up to kNeedCount and EUnitNeed::COUNT index it, so
// neither may exceed its length.
constexpr const char* kNeedNames[] = {"HEALTH", "HUNGRY", "TIRED", "FUN", "THIRST"};

// The whole text as a decimal integer; false for anything else ("3x", "", " 3").
bool WholeInt(const Ostrel::CString& text, int32_t& value)
{
    const char* begin = text.c_str();
    const char* end = begin + text.GetLength();
    int32_t parsed = 0;
    // from_chars skips no leading space and accepts no plus sign, and it reports an error for a
    // number that does not fit, such as 3000000000. The output is written only on success, so the
    // caller keeps its default.
    const auto [at, error] = std::from_chars(begin, end, parsed);
    if (begin == end || error != std::errc() || at != end) {
        return false;
    }
    value = parsed;
    return true;
}

// The whole text as a decimal float; false for anything else.
bool WholeFloat(const Ostrel::CString& text, float& value)
{
    const char* begin = text.c_str();
    const char* end = begin + text.GetLength();
    float parsed = 0.0f;
    const auto [at, error] = std::from_chars(begin, end, parsed, std::chars_format::general);
    // from_chars also reads "inf" and "nan" as floats, hence the test for a finite number.
    if (begin == end || error != std::errc() || at != end || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace

AddUnitCmd::AddUnitCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    // -1 marks a value as not given. Start applies only values above 0, so an explicit 0 also
    // leaves the new villager as it was spawned.
    m_skills.fill(-1);
    m_needs.fill(-1.0f);
    if (element == nullptr) {
        return;
    }
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    int32_t age = 0;
    if (WholeInt(attributes.GetValue("age"), age)) {
        m_age = age;
    }
    if (attributes.FindIndex("male") >= 0 && !attributes.GetValue("male").IsEmpty()) {
        // Three states: 1 for true, 0 for false, and the initial -1 when the attribute is missing
        // or empty; Start hands the number to SpawnUnit as it is.
        m_male = attributes.GetBoolValue("male") ? 1 : 0;
    }
    m_name = attributes.GetValue("name").c_str();
    for (const Ostrel::SEnumName& entry : GetSkillTable().GetEntries()) {
        int32_t value = 0;
        // The range test protects m_skills, which has room for the values 0 to 20 only.
        if (entry.value >= 0 && entry.value < kSkillCount && attributes.FindIndex(entry.name) >= 0 &&
            WholeInt(attributes.GetValue(entry.name), value)) {
            m_skills[static_cast<size_t>(entry.value)] = value;
        }
    }
    for (int32_t need = 0; need < kNeedCount; ++need) {
        float value = 0.0f;
        if (attributes.FindIndex(kNeedNames[need]) >= 0 && WholeFloat(attributes.GetValue(kNeedNames[need]), value)) {
            m_needs[static_cast<size_t>(need)] = value;
        }
    }
}

bool AddUnitCmd::CanStart()
{
    const IScriptDesktop* desktop = GetScript() != nullptr ? GetScript()->GetDesktop() : nullptr;
    // Having no desktop counts as not ready, so the command does not start without one.
    return desktop != nullptr && desktop->CanShowScriptDialog();
}

void AddUnitCmd::Start()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<CKXUnit> unit = level->SpawnUnit(0, nullptr, nullptr, static_cast<float>(m_age), m_male);
    if (unit == nullptr) {
        return;
    }
    for (int32_t skill = 0; skill < kSkillCount; ++skill) {
        const int32_t value = m_skills[static_cast<size_t>(skill)];
        if (value > 0) {
            // AddSkillPoints takes a difference, not a total: for a wanted 50 and a spawned count
            // of 20 it gets 30, and for a spawned count of 60 it gets -10.
            unit->AddSkillPoints(skill, value - unit->GetWorkCount(skill));
            unit->AddRecentSkill(skill);
        }
    }
    // Called once after the loop, when all the points are in.
    unit->UpdateSkillLevels();
    for (int32_t need = 0; need < kNeedCount; ++need) {
        const float value = m_needs[static_cast<size_t>(need)];
        if (value > 0.0f) {
            // A value above 1 is cut, so 1.5 is stored as 1.
            unit->SetNeed(need, std::min(value, 1.0f));
        }
    }
    if (!m_name.empty()) {
        // The name is tried as a locale id first; an empty result means it is a literal and is
        // used unchanged.
        const Ostrel::CString localised = CKXLocaleManager::GetInstance().GetString(m_name.c_str());
        unit->SetName(localised.IsEmpty() ? Ostrel::CString(m_name.c_str()) : localised);
    }
    // The dialog gets its villager before the menu state that shows it is pushed. That state is
    // also what IsApplied watches, so it is pushed even if the dialog was not found.
    if (IScriptDesktop* desktop = GetScript() != nullptr ? GetScript()->GetDesktop() : nullptr) {
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> dialog = desktop->GetDialogById(kArrivalDialogId);
        if (auto* arrival = dynamic_cast<KXMenu::CUnitReference*>(dialog.get())) {
            arrival->SetUnit(unit.get());
        }
        desktop->PushAndApplyMenuState(SHOW_UNIT_ARRIVE_DLG);
    }
    CDefValue& lastUnit = CDef::Get(KXDef::G_LAST_UNIT_ID);
    // The id passes through a float, which holds whole numbers exactly up to 16777216.
    SetFromFloat(lastUnit, static_cast<float>(unit->GetId()));
    lastUnit.changed = true;
}

bool AddUnitCmd::IsApplied() const
{
    const IScriptDesktop* desktop = GetScript() != nullptr ? GetScript()->GetDesktop() : nullptr;
    // Without a desktop there is no dialog to wait for, so the command counts as applied.
    return desktop == nullptr || !desktop->HasMenuState(SHOW_UNIT_ARRIVE_DLG);
}

UnitParamCmd::UnitParamCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : GetSetParamCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    const Ostrel::CString type = attributes.GetValue("type");
    for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
        if (strcasecmp(type.c_str(), kNeedNames[need]) == 0) {
            m_need = need;
        }
    }
    int32_t skill = -1;
    // Needs come first, and a skill is looked up only if no need matched. A type that is neither
    // leaves both unset, and Adjust then changes the speed alone.
    if (m_need == kNoNeed && !type.IsEmpty() && GetSkillTable().FindValue(type.c_str(), skill)) {
        m_skill = skill;
    }
    float factor = 0.0f;
    float seconds = 0.0f;
    if (attributes.TryGetFloatPair("speed_time", factor, seconds)) {
        // Both ends are excluded: 9.5 passes, 10 does not. Written as a negated comparison, the
        // test refuses NaN too.
        if (!(factor > 0.0f && factor < 10.0f)) {
            ThrowScriptError(element->GetLine(), "speed_time: Multiply must be [0.01 ... 2.0]");
        }
        if (!(seconds > 1.0f)) {
            ThrowScriptError(element->GetLine(), "speed_time: Time must be greater 1 second");
        }
        m_speedFactor = factor;
        m_speedTime = seconds;
    }
    float low = 0.0f;
    float high = 0.0f;
    if (attributes.TryGetFloatPair("minmax", low, high)) {
        // std::clamp in Adjust is undefined when the lower bound is above the upper one, so such a
        // pair must not get through. Equal bounds are allowed and pin the need to one value.
        if (low > high) {
            ThrowScriptError(element->GetLine(), "Bad MinMax Param");
        }
        m_min = low;
        m_max = high;
        m_hasMinMax = true;
    }
    m_allUnits = ReadOptionalBool(*element, "all_units");
    // This only proves that an enclosing block has a subject while the script is read; for a
    // selection that is still the placeholder level. Which villager is meant is settled in Start.
    if (!m_allUnits) {
        const CBaseCmd* block = parent;
        while (block != nullptr && block->GetSubject() == nullptr) {
            block = block->GetParent();
        }
        if (block == nullptr) {
            ThrowScriptError(element->GetLine(), "UnitParamCmd: Can't find <unit_select/> command");
        }
    }
}

void UnitParamCmd::Start()
{
    if (m_allUnits) {
        std::vector<CKXUnitsList::UnitRef> active;
        if (GetLevel() != nullptr && GetLevel()->GetUnitsList() != nullptr) {
            GetLevel()->GetUnitsList()->GetActiveUnits(active);
        }
        // Adjust evaluates the expressions anew for each villager, so a formula whose result
        // varies can give them different values.
        for (const CKXUnitsList::UnitRef& object : active) {
            if (auto* unit = dynamic_cast<CKXUnit*>(object.get())) {
                Adjust(*unit);
            }
        }
        return;
    }
    // The nearest subject at this moment counts. If it is not a living villager, the command logs
    // that and changes nothing, and the script goes on.
    const CBaseCmd* block = GetParent();
    while (block != nullptr && block->GetSubject() == nullptr) {
        block = block->GetParent();
    }
    auto* unit = block != nullptr ? dynamic_cast<CKXUnit*>(block->GetSubject().get()) : nullptr;
    if (IsAlive(unit)) {
        Adjust(*unit);
    } else {
        Ostrel::LogMessage("ERROR: UnitParamCmd: <unit_select/> is Not Unit");
    }
}

// "set" wins over "add" for a need, and with neither of them "minmax" alone pulls the present
// value into its bounds. A skill reacts to "add" only.
void UnitParamCmd::Adjust(CKXUnit& unit) const
{
    if (m_need != kNoNeed) {
        float value = unit.GetShownNeed(m_need);
        if (m_hasSet) {
            value = m_set.Evaluate();
        } else if (m_hasAdd) {
            value += m_add.Evaluate();
        }
        // With a need at 0.4, an "add" of 0.5 and bounds of 0 and 0.7, the sum 0.9 becomes 0.7.
        // std::clamp lets NaN through, as both its comparisons fail, so the check after it is
        // still needed.
        if (m_hasMinMax) {
            value = std::clamp(value, m_min, m_max);
        }
        // A formula may give NaN; it must not reach the villager.
        unit.SetNeed(m_need, std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f));
    } else if (m_skill >= 0 && m_hasAdd) {
        // Rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
        const int32_t delta = ScriptFloatToInt(std::floor(m_add.Evaluate() + 0.5f));
        unit.AddSkillPoints(m_skill, delta);
        unit.UpdateSkillLevels();
    }
    // The script uses one fixed slot, so a later "speed_time" replaces the earlier one instead of
    // adding to it. The initial factor of -1 means none was given.
    if (m_speedFactor > 0.0f) {
        std::vector<KXObjects::CKXBaseUnit::SpeedModifier>& slots = unit.GetSpeedModifiers();
        if (static_cast<size_t>(kScriptSpeedSlot) < slots.size()) {
            slots[static_cast<size_t>(kScriptSpeedSlot)] = {m_speedFactor, m_speedTime};
        }
    }
}

} // namespace KXXMLScript
