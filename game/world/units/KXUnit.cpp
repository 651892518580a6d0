/*
 * Runs one villager on top of the base unit: its needs, skills, age, illness, orders, drawing,
 * handling by the mouse and save record. Needs come in pairs: game code changes the target, the
 * shown value creeps after it, and speed, illness and death are decided on the shown one. An order
 * goes through SetPattern, which cancels the running command and parks the new pattern in
 * m_requested; RunOrders later hands it to the base as the command. Update drives all of this once
 * per tick, and Draw turns the result into a pose for the renderer. Init or Serialize has to run
 * first, since they create the renderer and the wishes.
 */
#include "game/world/units/KXUnit.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <numbers>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/Telegram.h"
#include "engine/graphics/PrimitiveBatch.h"
#include "engine/sprite/Sprite.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitPatternSeams.h"

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using Ostrel::Geometry::CVector2;

constexpr float kPi = std::numbers::pi_v<float>;
// A villager's box over its feet.
constexpr int32_t kBoundsHalfWidth = 20;
constexpr int32_t kBoundsHeight = 90;
// Calendar units in a year.
constexpr float kCalendarPerYear = 10.0f;
// How fast the shown needs follow the targets, per second.
constexpr float kShownNeedRate = 0.1f;
constexpr float kCoughSeconds = 45.0f;
// Long against a tick. The slots written by UpdateTickSpeedModifiers get it anew on each update,
// so their countdown starts again from 60 before it can run out.
constexpr float kModifierSeconds = 60.0f;
constexpr int32_t kPatternDeath = 1;
constexpr int32_t kPatternToilet = 133;
// The level's fixed object whose visibility lets hunger hurt.
constexpr int32_t kAmbulanceId = 2;
// Work patterns an unfit villager refuses, and the failure it plays instead.
constexpr int32_t kFirstWorkPattern = 4;
constexpr int32_t kLastWorkPattern = 97;
constexpr int32_t kPatternFiasco = 2;
constexpr int32_t kPatternThrowTrashToDump = 103;
constexpr float kRefusalSeconds = 3.0f;
constexpr float kWalkToWait = 15.0f;
constexpr float kStayAfterDrop = 2.0f;
constexpr float kWishCompleteSeconds = 8.0f;
// Below this shown health a sick villager coughs, shows on the mini map and is healed by others.
constexpr float kPoorHealth = 0.8f;
// A drop is made this far below the drop point.
constexpr int32_t kDropOffsetY = 30;
constexpr int32_t kCursorUnit = 2;
constexpr int32_t kIconHealing = 11;
constexpr int32_t kIconTalking = 8;
constexpr uint32_t kOpaqueMagenta = 0xFFFF00FFu;

// Speed modifier slots.
enum ESpeedSlot : int32_t {
    // Slots index the modifier list, which Init resizes to kSpeedSlots. SetSpeedSlot ignores a
    // slot the list does not reach, so a new slot also needs that size to cover it.
    SLOT_MOTION = 0,
    SLOT_HEALTH = 1,
    SLOT_AGE = 2,
    SLOT_HUNGER = 3,
    SLOT_FUN = 4,
    SLOT_SPEEDUP = 6,
    SLOT_ILLNESS = 7,
    SLOT_TIRED = 8,
    SLOT_COFFEE = 10
};

// Timed states of a villager.
enum EVillagerState : int32_t { STATE_WISH_DONE = 0, STATE_WISH = 1, STATE_COUGH = 2, STATE_BUILDER = 3 };

const CDefValue& Define(KXDef::EDefine id)
{
    return CDef::Get(id);
}

// The seconds a full need takes to drain: a define of 0 or less would divide by nothing, so that
// drain is off, said once per define.
bool DrainSeconds(KXDef::EDefine id, float& seconds)
{
    // One bit per define, shared by all villagers: the drains ask on each tick, and without it the
    // log would get the same line from each villager each time.
    static std::bitset<KXDef::KXDEF_COUNT> warned;
    seconds = Define(id).floatValue;
    // Written as "greater than zero" so that a NaN define fails the test too and turns the drain
    // off.
    if (seconds > 0.0f) {
        return true;
    }
    if (!warned.test(static_cast<size_t>(id))) {
        warned.set(static_cast<size_t>(id));
        Ostrel::LogMessage("WARNING: define %d is %g, the need drain it times is off", static_cast<int>(id),
                           static_cast<double>(seconds));
    }
    return false;
}

float Fraction()
{
    // Scales a 32-bit draw by 2 to the power -32 in double. The cast to float can round the very
    // highest draws up to 1.0, so callers must accept both 0 and 1.
    return static_cast<float>(static_cast<double>(Ostrel::GetRandomGenerator().Next()) * (1.0 / 4294967296.0));
}

// Reads a count of 4-byte items that must fit the rest of the chunk.
int32_t ReadItemCount(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    return ChunkIO::ReadCount(archive, chunk, 4);
}

// The layout is a count followed by the items. On reading, the count passes ReadItemCount before
// the vector is sized, so the memory asked for follows a count that fits the chunk.
void SerializeIntVector(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk, std::vector<int32_t>& values)
{
    if (archive.IsWriting()) {
        int32_t count = static_cast<int32_t>(values.size());
        archive.SerializeInt(count);
        for (int32_t& value : values) {
            archive.SerializeInt(value);
        }
        return;
    }
    const int32_t count = ReadItemCount(archive, chunk);
    values.assign(static_cast<size_t>(count), 0);
    for (int32_t& value : values) {
        value = archive.ReadInt32();
    }
}

} // namespace

// --- SkillSmoother -------------------------------------------------------------------------------

void SkillSmoother::Update(float dt, float rate) noexcept
{
    // The largest move this tick. With a rate of 0.1 and a dt of 0.02 it is 0.002, so a value
    // needs about ten seconds to go from 0 to 1.
    const float step = dt * rate;
    for (size_t index = 0; index < shown.size() && index < target.size(); ++index) {
        if (target[index] > shown[index]) {
            // The min here and the max below stop exactly at the target. From 0.500 towards 0.501
            // with a step of 0.002 the result is 0.501, so the shown value does not swing around
            // its target.
            shown[index] = std::min(shown[index] + step, target[index]);
        } else {
            shown[index] = std::max(shown[index] - step, target[index]);
        }
    }
}

void SkillSmoother::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kChunkId, 1));
        int32_t count = static_cast<int32_t>(shown.size());
        archive.SerializeInt(count);
        // Shown and target are interleaved, pair by pair, and the reading loop below depends on
        // that order.
        for (size_t index = 0; index < shown.size(); ++index) {
            ChunkIO::SerializeFloat(archive, shown[index]);
            ChunkIO::SerializeFloat(archive, target[index]);
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = KXCommands::ChunkIO::ReadPlain(archive, kChunkId, "SkillSmoother Serialize Error!");
    const int32_t count = archive.ReadInt32();
    // Checked before the loop, which would otherwise write past both arrays. A smaller count is
    // accepted: the entries after it keep the values they had.
    if (count > static_cast<int32_t>(shown.size())) {
        Ostrel::ThrowException("SkillSmoother: Too Many Skills!");
    }
    if (count < 0) {
        Ostrel::ThrowException("SkillSmoother Serialize Error!");
    }
    for (int32_t index = 0; index < count; ++index) {
        shown[static_cast<size_t>(index)] = archive.ReadFloat();
        target[static_cast<size_t>(index)] = archive.ReadFloat();
    }
}

// --- CKXUnit -------------------------------------------------------------------------------------

CKXUnit::CKXUnit(CKXLevel* level, bool customer)
    : KXObjects::CKXBaseUnit(level), CTimedStates(kTimedStateCount)
{
    // Customers and villagers share this class and differ by kind. OnMouseOver offers its hint
    // only while a KIND_UNIT is dragged, whereas OnDrop accepts both kinds as a target.
    SetKind(customer ? KIND_CUSTOMER : KIND_UNIT);
    SetHoverAble(true);
    SetDraggable(true);
    SetSelectable(true);
    SetVisible(true);
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    m_male = (random.Next() & 1u) != 0;
    // A lasting 0 to 127 that is saved with the villager. GetCoughSound derives the voice from it,
    // so a villager keeps the same cough after loading.
    m_seed = static_cast<int32_t>(random.Next() % 128u);
}

CKXUnit::~CKXUnit() = default;

void CKXUnit::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    IGameObject::Init(level, placeObject, id);
    SetSpeeds(100.0f, 250.0f, 25.0f);
    // The base starts with a single modifier. Without this resize SetSpeedSlot would drop the
    // writes to slot 1 and above, and health, age, hunger or coffee would not change the speed.
    GetSpeedModifiers().resize(kSpeedSlots, SpeedModifier{1.0f, 0.0f});
    if (CLinearVehicle* vehicle = GetVehicle()) {
        vehicle->acceleration = 120.0f;
    }

    // Indexed by need, so the entries must stay in the order of EUnitNeed.
    static constexpr KXDef::EDefine kRanges[EUnitNeed::COUNT] = {
        KXDef::UNIT_PERSONALITY_RANGE_HEALTH, KXDef::UNIT_PERSONALITY_RANGE_HUNGRY,
        KXDef::UNIT_PERSONALITY_RANGE_TIRED, KXDef::UNIT_PERSONALITY_RANGE_FUN,
        KXDef::UNIT_PERSONALITY_RANGE_THIRST};
    for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
        const CDefValue& range = Define(kRanges[need]);
        const float lo = range.vectorX;
        const float hi = range.vectorY;
        // Personality multiplies the losses of a need, so a larger number means a faster drain. A
        // range of 0.8 to 1.2 with a fraction of 0.25 gives 0.9. Equal ends take the value as it
        // is, without using up a random draw.
        m_personality[static_cast<size_t>(need)] = lo == hi ? lo : lo + (hi - lo) * Fraction();
    }

    const CKXLocaleManager& locale = CKXLocaleManager::GetInstance();
    const std::vector<Ostrel::CString>& names = m_male ? locale.GetMaleNames() : locale.GetFemaleNames();
    const uint32_t draw = Ostrel::GetRandomGenerator().Next() & 127u;
    if (names.empty()) {
        // A remainder by an empty list's length would be undefined: the list's key stands in.
        Ostrel::LogMessage("WARNING: the name list %s is empty", m_male ? "MALE_NAMES" : "FEMALE_NAMES");
        SetName(m_male ? "MALE_NAMES" : "FEMALE_NAMES");
    } else {
        // The draw is 0 to 127 and wraps at the end of the list: with 100 names, a draw of 110
        // takes the name at index 10.
        SetName(names[draw % names.size()]);
    }

    m_render = std::make_unique<KXObjects::CKXUnitRender>(this);
    m_wishes = std::make_unique<CKXUnitWishes>(this);
    SetActivity(EUnitActivity::WALK);
    m_carryItem = ECarryItem::CARRY_NOTHING;
    m_carryAmount = 1.0f;
    const std::pair<int32_t, float> motion = GetSpeedFactor(0);
    SetSpeedSlot(motion.first, motion.second, kModifierSeconds);
    RestartWishTimer();

    // Birth is kept as a point on the level's calendar, so SetAge can place it in the past.
    // Without a level the calendar counts as 0.
    m_birthTime = level != nullptr ? level->GetDateTime().GetCalendar() : 0.0f;
    m_age = 0;
    m_render->UpdateScale();

    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    // A random start with x from 50 to 3022 and y from 50 to 1998. The level may then shift it to
    // a free point, and the bounds come last because they are computed from the final location.
    float x = static_cast<float>(random.Next() % 2973u + 50u);
    float y = static_cast<float>(random.Next() % 1949u + 50u);
    if (level != nullptr) {
        level->FindNearestFreePoint(x, y);
    }
    PlaceAt({x, y});
    UpdateBounds();
}

void CKXUnit::RestartWishTimer()
{
    // Picks whole seconds from the low end up to, but not including, the high end: an interval of
    // 20 to 30 gives 20 to 29. The span is taken in 64 bits so that extreme defines cannot
    // overflow, and an empty or reversed interval uses the low end, which also avoids a remainder
    // by zero.
    const CDefValue& interval = Define(KXDef::UNIT_WISH_INTERVAL);
    const int64_t low = interval.pointX;
    const int64_t span = int64_t{interval.pointY} - low;
    const int64_t seconds = span > 0 ? low + static_cast<int64_t>(Ostrel::GetRandomGenerator().Next() % static_cast<uint64_t>(span)) : low;
    StartTimer(STATE_WISH, static_cast<float>(seconds));
}

void CKXUnit::SetMale(bool male) noexcept
{
    // Kept here as well as in the renderer, because voices, names and saving read this field and
    // the renderer may not exist yet.
    m_male = male;
    if (m_render != nullptr) {
        m_render->SetMale(male);
    }
}

uint32_t CKXUnit::GetHairColour() const noexcept
{
    return m_render != nullptr ? m_render->GetHairColor() : KXObjects::CKXUnitRender::kDefaultHairColor;
}

void CKXUnit::SetHairColour(uint32_t colour) noexcept
{
    // The colour lives in the renderer alone, so a colour set before the renderer exists is
    // dropped and the getter reports the default.
    if (m_render != nullptr) {
        m_render->SetHairColor(colour);
    }
}

// --- Needs ---------------------------------------------------------------------------------------

void CKXUnit::ChangeNeed(int32_t need, float delta, bool allowAboveOne) noexcept
{
    if (!ValidNeed(need)) {
        return;
    }
    const auto index = static_cast<size_t>(need);
    if (delta < 0.0f) {
        // Personality scales losses but not gains. A fun change of -0.10 with a personality of 1.5
        // becomes -0.15, while +0.10 stays +0.10.
        delta *= m_personality[index];
        // A villager already shown as hungry loses food at a quarter of the pace. A loss of 0.04
        // with a personality of 1.5 is first 0.06 and then 0.015. The test reads the shown need,
        // so the slowdown begins when the shown value has caught up, not when the target passes
        // 0.25.
        if (need == EUnitNeed::HUNGRY && delta < 0.0f && m_needs.shown[index] < 0.25f) {
            delta *= 0.25f;
        }
    }
    float value = std::max(m_needs.target[index] + delta, 0.0f);
    // Going above 1 lasts only as long as callers allow it: from 1.2, a change of -0.05 without
    // the flag gives 1.15, which is cut to 1.0 here.
    if (!allowAboveOne && value >= 1.0f) {
        value = 1.0f;
    }
    m_needs.target[index] = value;
}

void CKXUnit::SetNeed(int32_t need, float value) noexcept
{
    if (ValidNeed(need)) {
        // Sets the target directly, without personality. The shown value still moves there at its
        // own pace.
        m_needs.target[static_cast<size_t>(need)] = std::clamp(value, 0.0f, 1.0f);
    }
}

float CKXUnit::GetNeed(int32_t need) const noexcept
{
    return ValidNeed(need) ? m_needs.target[static_cast<size_t>(need)] : 0.0f;
}

float CKXUnit::GetShownNeed(int32_t need) const noexcept
{
    return ValidNeed(need) ? m_needs.shown[static_cast<size_t>(need)] : 0.0f;
}

void CKXUnit::SetShownNeed(int32_t need, float value) noexcept
{
    if (ValidNeed(need)) {
        // Moves only the displayed value. Unless the target is set to match, the next updates pull
        // it back towards the target.
        m_needs.shown[static_cast<size_t>(need)] = value;
    }
}

float CKXUnit::GetPersonality(int32_t need) const noexcept
{
    return ValidNeed(need) ? m_personality[static_cast<size_t>(need)] : 0.0f;
}

void CKXUnit::SetPersonality(int32_t need, float value) noexcept
{
    if (ValidNeed(need)) {
        m_personality[static_cast<size_t>(need)] = value;
    }
}

// --- Skills --------------------------------------------------------------------------------------

float CKXUnit::GetSkillWorkFactor(int32_t skill) const
{
    if (!ValidSkill(skill)) {
        return 0.0f;
    }
    // The curve turns the skill level into a work factor. The level itself comes from a second
    // curve over the work count, in AddSkill and UpdateSkillLevels.
    float factor = GetSkillCurves().factor[static_cast<size_t>(skill)].Evaluate(m_skillLevels[static_cast<size_t>(skill)]);
    const std::vector<SpeedModifier>& modifiers = const_cast<CKXUnit*>(this)->GetSpeedModifiers();
    // Coffee shares its speed slot with this bonus: while the slot's factor is above 1, work also
    // gains a quarter. The size test covers a villager whose modifier list has not been resized by
    // Init.
    if (modifiers.size() > SLOT_COFFEE && modifiers[SLOT_COFFEE].factor > 1.0f) {
        factor *= 1.25f;
    }
    return factor;
}

void CKXUnit::AddSkillPoints(int32_t skill, int32_t delta) noexcept
{
    if (!ValidSkill(skill)) {
        return;
    }
    int32_t& count = m_workCounts[static_cast<size_t>(skill)];
    // Added in 64 bits and then clamped, so a large delta stops at INT32_MAX and a negative one
    // stops at 0 instead of wrapping.
    count = static_cast<int32_t>(std::clamp<int64_t>(int64_t{count} + delta, 0, INT32_MAX));
}

int32_t CKXUnit::GetWorkCount(int32_t skill) const noexcept
{
    return ValidSkill(skill) ? m_workCounts[static_cast<size_t>(skill)] : 0;
}

float CKXUnit::GetSkillLevel(int32_t skill) const noexcept
{
    return ValidSkill(skill) ? m_skillLevels[static_cast<size_t>(skill)] : 0.0f;
}

void CKXUnit::AddSkill(float amount, int32_t skill)
{
    if (!ValidSkill(skill)) {
        return;
    }
    const auto index = static_cast<size_t>(skill);
    // Evaluates the curve at the work count plus the amount but leaves the count alone. The level
    // holds until the count next changes, when UpdateSkillLevels works it out from the count only.
    m_skillLevels[index] = GetSkillCurves().iterations[index].Evaluate(static_cast<float>(m_workCounts[index]) + amount);
}

void CKXUnit::UpdateSkillLevels()
{
    for (size_t skill = 0; skill < static_cast<size_t>(kSkillCount); ++skill) {
        // The curve is evaluated only for counts that changed since the last look. This also keeps
        // a level set by AddSkill from being overwritten on the next tick.
        if (m_workCounts[skill] != m_countsSeen[skill]) {
            m_countsSeen[skill] = m_workCounts[skill];
            m_skillLevels[skill] = GetSkillCurves().iterations[skill].Evaluate(static_cast<float>(m_workCounts[skill]));
        }
    }
}

void CKXUnit::NoteWorkSkill(int32_t patternId)
{
    // Recorded even for a pattern that trains no skill; only the recent list below needs a valid
    // one.
    m_currentWorkPattern = patternId;
    const CPatternRegistry::SEntry* entry = CPatternRegistry::Instance().GetEntry(patternId);
    const int32_t skill = entry != nullptr ? entry->skill : -1;
    if (!ValidSkill(skill)) {
        return;
    }
    if (!m_recentSkills.empty() && m_recentSkills.front() == skill) {
        return;
    }
    // Moves the skill to the front and keeps it in the list once. From 2, 5, 7, noting 7 gives 7,
    // 2, 5. AddRecentSkill works from the other end: it appends a skill that is missing and leaves
    // the order alone.
    std::erase(m_recentSkills, skill);
    m_recentSkills.push_front(skill);
}

void CKXUnit::AddRecentSkill(int32_t skill)
{
    if (ValidSkill(skill) && std::find(m_recentSkills.begin(), m_recentSkills.end(), skill) == m_recentSkills.end()) {
        m_recentSkills.push_back(skill);
    }
}

void CKXUnit::WorkStep(float dt)
{
    // The angles are radians: the body turns to a tenth of a degree and the look direction to 75
    // degrees. Not snapping leaves the frame clock alone, so calling this on each work tick does
    // not force a frame change.
    SetHeading(0.0017453292f, false);
    m_lookDirection = {std::sin(1.3089969f), -std::cos(1.3089969f)};
    SetProgress(GetProgress() + dt);
}

// --- Age, spells, death, family ------------------------------------------------------------------

void CKXUnit::SetAge(float years)
{
    // The clamp keeps the cast to an integer defined for huge values, and an age that is not
    // finite counts as 0.
    m_age = std::isfinite(years) ? static_cast<int32_t>(std::clamp(years, -1.0e6f, 1.0e6f)) : 0;
    CKXLevel* level = GetLevel();
    const float clock = level != nullptr ? level->GetDateTime().GetCalendar() : 0.0f;
    // Counts back ten calendar units per year: age 20 at calendar 500 puts the birth at 300. The
    // renderer is then told to rescale, because the age has changed.
    m_birthTime = clock - years * kCalendarPerYear;
    if (m_render != nullptr) {
        m_render->UpdateScale();
    }
}

void CKXUnit::ApplySpell(int32_t kind, bool keep)
{
    // With keep set, the spell stays active until UpdateSpell ends it by calling this again with
    // keep off. The switch runs in both calls, so a kept spell applies its effect when cast and
    // once more when it ends. Kind 7 is the exception and assigns its pattern only in the first
    // call.
    m_spell = keep ? kind : 0;
    m_spellTime = 0.0f;
    switch (kind) {
    case 3:
        ChangeNeed(EUnitNeed::TIRED, Define(KXDef::SPELL_RAISE_TIRED).floatValue, false);
        break;
    case 4:
        ChangeNeed(EUnitNeed::HUNGRY, Define(KXDef::SPELL_RAISE_HUNGER).floatValue, false);
        break;
    case 5:
        ChangeNeed(EUnitNeed::HEALTH, Define(KXDef::SPELL_RAISE_HEALTH).floatValue, false);
        break;
    case 6:
        ChangeNeed(EUnitNeed::FUN, Define(KXDef::SPELL_RAISE_FUN).floatValue, false);
        break;
    case 7:
        if (keep) {
            AssignPatternById(kPatternToilet, 1, true);
        }
        break;
    case 8:
        // The boost lives in its speed slot and not in m_spell, so it goes on for its 300 seconds
        // after the spell itself has been cleared.
        SetSpeedSlot(SLOT_SPEEDUP, 1.5f, 300.0f);
        break;
    default:
        break;
    }
}

void CKXUnit::UpdateSpell(float dt)
{
    if (m_spell == 0) {
        return;
    }
    m_spellTime += dt;
    // Only kind 1 has a duration, taken from its define. Other kinds are ended on the first update
    // after they were cast.
    if (m_spell == 1) {
        if (m_spellTime >= Define(KXDef::SPELL_DRUNK_DURATION).floatValue) {
            ApplySpell(1, false);
        }
        return;
    }
    ApplySpell(m_spell, false);
}

void CKXUnit::Die()
{
    // Clears the targets only; the shown needs sink afterwards at their usual rate.
    for (float& target : m_needs.target) {
        target = 0.0f;
    }
    // SetPattern turns away the order of a gone villager, so the death pattern is requested before
    // the activity becomes DEAD.
    SetPattern(CPatternRegistry::Instance().CreatePattern(kPatternDeath, GetLevel(), this, 0), true, true);
    SetActivity(EUnitActivity::DEAD);
    SetDraggable(false);
}

int32_t CKXUnit::GetCoughSound() const noexcept
{
    // Relies on the three cough sounds of each sex having consecutive ids. A seed of 100 leaves a
    // remainder of 1 and picks the second one.
    return m_seed % 3 + (m_male ? KXData::MALE_COUGH_1 : KXData::FEMALE_COUGH_1);
}

Ostrel::ref_ptr<CKXUnit> CKXUnit::GetMother() const
{
    CKXLevel* level = GetLevel();
    if (m_motherId == 0 || level == nullptr) {
        return nullptr;
    }
    // Parents are kept as ids and looked up on each call, so a parent removed from the level
    // cannot leave a stale pointer. An object of another class under that id also gives null.
    return dynamic_cast<CKXUnit*>(level->GetObjectByID(m_motherId).get());
}

Ostrel::ref_ptr<CKXUnit> CKXUnit::GetFather() const
{
    CKXLevel* level = GetLevel();
    if (m_fatherId == 0 || level == nullptr) {
        return nullptr;
    }
    return dynamic_cast<CKXUnit*>(level->GetObjectByID(m_fatherId).get());
}

void CKXUnit::SetGeneA(int32_t slot, int32_t value)
{
    // Slots wrap at three, so slot 4 writes index 1. A slot beyond the current length is appended
    // at the end, so filling an empty list in the order 0, 1, 2 puts each value at its own index.
    // SetGeneB follows the same rule.
    const int32_t index = slot % 3;
    if (index >= 0 && static_cast<size_t>(index) < m_genesA.size()) {
        m_genesA[static_cast<size_t>(index)] = value;
    } else {
        m_genesA.push_back(value);
    }
}

void CKXUnit::SetGeneB(int32_t slot, int32_t value)
{
    const int32_t index = slot % 3;
    if (index >= 0 && static_cast<size_t>(index) < m_genesB.size()) {
        m_genesB[static_cast<size_t>(index)] = value;
    } else {
        m_genesB.push_back(value);
    }
}

bool CKXUnit::IsActive() const
{
    return IGameObject::IsActive() && !IsGone();
}

bool CKXUnit::HandleTelegram(KXObjects::CTelegram* telegram)
{
    if (KXObjects::CKXBaseUnit::HandleTelegram(telegram)) {
        return true;
    }
    // The wishes hear each telegram that the base did not take, before the villager reacts to it.
    if (m_wishes != nullptr) {
        m_wishes->OnTelegram(telegram);
    }
    const SUnitPatternSeams& patterns = GetUnitPatternSeams();
    const Ostrel::ref_ptr<KXObjects::IGameObject> sender = telegram->GetSender();
    switch (telegram->GetId()) {
    case KXObjects::ETelegramID::CANCEL_COMMAND:
        CancelCommand();
        break;
    case KXObjects::ETelegramID::MEET_WITH:
        SetPattern(patterns.meetWith(this, sender.get()), true, true);
        break;
    case KXObjects::ETelegramID::SAY_REFUSAL:
        // Only a text payload says anything.
        if (const auto* text = telegram->GetUserDataAs<Ostrel::CStringBase>()) {
            SetPattern(patterns.sayWithFiasco(this, Ostrel::CString(text->Get())), true, true);
        }
        break;
    case KXObjects::ETelegramID::NOTHING_TO_PICK:
        AssignPatternById(kPatternFiasco, 1, true);
        break;
    case KXObjects::ETelegramID::COFFEE_EFFECT:
        // The same slot feeds the bonus in GetSkillWorkFactor and the time returned by
        // GetCoffeeTimeLeft, so one write starts all three.
        SetSpeedSlot(SLOT_COFFEE, 1.5f, Define(KXDef::COFFE_ACTIVITY_TIME).time);
        return true;
    case KXObjects::ETelegramID::EAT_FROM_STORAGE:
        return true;
    case KXObjects::ETelegramID::TURN_TOWARDS:
        if (sender != nullptr && sender->GetRefCount() > 0) {
            const Ostrel::Geometry::CPoint at = sender->GetLocation();
            FacePoint(static_cast<float>(at.x), static_cast<float>(at.y));
        }
        break;
    case KXObjects::ETelegramID::HUNGRY:
        if (CKXLevel* level = GetLevel()) {
            // Positional, following the villager; a one-shot, so that it is heard.
            level->PlayLoopedSound(KXData::UNIT_WISH_COMPLETE, CGameObjectTarget(this, 0, 0), 0, false);
        }
        StartTimer(STATE_WISH_DONE, kWishCompleteSeconds);
        break;
    case KXObjects::ETelegramID::RUN_AWAY:
        SetPattern(patterns.runAway(this), true, true);
        break;
    case KXObjects::ETelegramID::TALK_ANSWER:
        SetPattern(patterns.answerToTalk(this, sender.get()), true, true);
        break;
    case KXObjects::ETelegramID::FUN_CHANGE:
        // The smell's amount comes as a float payload; another payload says nothing.
        if (const auto* amount = telegram->GetUserDataAs<float>()) {
            // Sent as a negative change, so the villager's fun personality scales the smell like
            // any other loss.
            ChangeNeed(EUnitNeed::FUN, -Define(KXDef::TRASH_SMELL_FUN_DEC_PERSEC).floatValue * amount->Get(), false);
        }
        break;
    case KXObjects::ETelegramID::PURSUIT_TIMER:
        // Starts or renews a hold. While it lasts, Update leaves out the activity, the glances and
        // the orders; a new order cuts it short through EndHold.
        m_holdTime = kHoldSeconds;
        break;
    default:
        break;
    }
    return KXObjects::CKXBaseUnit::HandleTelegram(telegram);
}

bool CKXUnit::IsAvailable() const
{
    return !IsPendingRemoval();
}

// --- The tick ------------------------------------------------------------------------------------

float CKXUnit::GetCoffeeTimeLeft() const noexcept
{
    const std::vector<SpeedModifier>& modifiers = GetSpeedModifiers();
    return modifiers.size() > SLOT_COFFEE ? modifiers[SLOT_COFFEE].secondsLeft : 0.0f;
}

void CKXUnit::SetSpeedSlot(int32_t slot, float factor, float seconds)
{
    std::vector<SpeedModifier>& modifiers = GetSpeedModifiers();
    // An unknown slot is ignored, so this can be called before Init has sized the list. A valid
    // slot is overwritten, not stacked: the latest factor and time win.
    if (slot >= 0 && static_cast<size_t>(slot) < modifiers.size()) {
        modifiers[static_cast<size_t>(slot)] = {factor, seconds};
    }
}

void CKXUnit::UpdateTickSpeedModifiers()
{
    const float health = GetShownNeed(EUnitNeed::HEALTH);
    const float hunger = GetShownNeed(EUnitNeed::HUNGRY);
    const float fun = GetShownNeed(EUnitNeed::FUN);
    const float tired = GetShownNeed(EUnitNeed::TIRED);
    // Each ramp meets 1.0 at its threshold, so the speed does not jump there. For health, 0.85 *
    // 0.9411764 + 0.2 is 1.0, and at zero health 0.2 is left.
    SetSpeedSlot(SLOT_HEALTH, health > 0.85f ? 1.0f : health * 0.9411764f + 0.2f, kModifierSeconds);
    SetSpeedSlot(SLOT_AGE, m_age < 13 ? 1.5f : 1.0f, kModifierSeconds);
    // The remaining ramps follow the same rule: hunger falls from 1.0 at 0.25 to 0.3 at zero, fun
    // from 1.0 at 0.25 to 0.5, and tiredness from 1.0 at 0.1 to 0.9. When changing a slope, change
    // the offset with it to keep the join.
    SetSpeedSlot(SLOT_HUNGER, hunger > 0.25f ? 1.0f : hunger * 2.8f + 0.3f, kModifierSeconds);
    SetSpeedSlot(SLOT_FUN, fun > 0.25f ? 1.0f : fun * 2.0f + 0.5f, kModifierSeconds);
    SetSpeedSlot(SLOT_TIRED, tired > 0.1f ? 1.0f : tired * 1.0000002f + 0.9f, kModifierSeconds);
}

void CKXUnit::DrainNeeds(float dt)
{
    float seconds = 0.0f;
    if (DrainSeconds(KXDef::NEEDS_HUNGRY_FULL_IN_SEC, seconds)) {
        // The share of a full need lost this tick: with 400 seconds and a dt of 0.02 it is
        // 0.00005. The scaling below repeats that of ChangeNeed, including the quarter pace when
        // the villager is shown as hungry.
        float d = -(dt / seconds);
        if (d < 0.0f) {
            d *= m_personality[EUnitNeed::HUNGRY];
            if (m_needs.shown[EUnitNeed::HUNGRY] < 0.25f) {
                d *= 0.25f;
            }
        }
        m_needs.target[EUnitNeed::HUNGRY] = std::clamp(m_needs.target[EUnitNeed::HUNGRY] + d, 0.0f, 1.0f);
    }
    if (DrainSeconds(KXDef::NEEDS_FUN_FULL_SEC, seconds)) {
        ChangeNeed(EUnitNeed::FUN, -(dt / seconds), false);
    }
    if (DrainSeconds(KXDef::NEEDS_THIRST_FULL_SEC, seconds)) {
        ChangeNeed(EUnitNeed::THIRST, -(dt / seconds), false);
    }
    CKXLevel* level = GetLevel();
    // The rain tires villagers and spoils their fun.
    if (level != nullptr && level->GetRain().IsRaining()) {
        if (DrainSeconds(KXDef::NEEDS_FUN_FULL_SEC, seconds)) {
            // Comes on top of the ordinary fun drain above, so in the rain fun falls 2.3 times as
            // fast.
            ChangeNeed(EUnitNeed::FUN, dt / seconds * -1.3f, false);
        }
        if (DrainSeconds(KXDef::NEEDS_TIRED_FULL_SEC, seconds)) {
            ChangeNeed(EUnitNeed::TIRED, dt / seconds * -1.2f, false);
        }
    }
    if (m_needs.shown[EUnitNeed::HUNGRY] < 0.1f && level != nullptr) {
        // A level without the ambulance object counts it as hidden: no starvation damage.
        const Ostrel::ref_ptr<KXObjects::IGameObject> ambulance = level->GetObjectByID(kAmbulanceId);
        // Uses the same define as illness. A villager who is both sick and starving is drained
        // here and again in UpdateIllness, which doubles the loss of health.
        if (ambulance != nullptr && ambulance->IsVisible() && DrainSeconds(KXDef::SICK_HEALTH_FULL_SEC, seconds)) {
            ChangeNeed(EUnitNeed::HEALTH, -(dt / seconds), false);
        }
    }
}

void CKXUnit::UpdateIllness(float dt)
{
    if (!m_sick) {
        // Written on each healthy tick, so the 0.6 set during illness is gone with the first
        // update after recovery.
        SetSpeedSlot(SLOT_ILLNESS, 1.0f, kModifierSeconds);
        return;
    }
    float seconds = 0.0f;
    if (DrainSeconds(KXDef::SICK_HEALTH_FULL_SEC, seconds)) {
        float d = -(dt / seconds);
        if (d < 0.0f) {
            d *= m_personality[EUnitNeed::HEALTH];
        }
        m_needs.target[EUnitNeed::HEALTH] = std::clamp(m_needs.target[EUnitNeed::HEALTH] + d, 0.0f, 1.0f);
    }
    SetSpeedSlot(SLOT_ILLNESS, 0.6f, kModifierSeconds);
    // The timer spaces the coughs 45 seconds apart, and a sick villager whose shown health is
    // still at 0.8 or above stays quiet.
    if (IsRunning(STATE_COUGH) || GetShownNeed(EUnitNeed::HEALTH) >= 0.8f) {
        return;
    }
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->GetData() != nullptr) {
        const auto sound = static_cast<KXData::ESoundID>(GetCoughSound());
        // Villagers with the same voice share a sound id, so one that is already playing is not
        // started again.
        if (!level->GetData()->IsSoundPlaying(sound)) {
            level->GetData()->PlaySound(sound);
        }
    }
    // Started whether or not a sound was played, so the wait between coughs also holds when the
    // sound was busy or there is no level.
    StartTimer(STATE_COUGH, kCoughSeconds);
    if (level != nullptr) {
        level->SetEventFlag(ELevelEvent::FIRST_UNIT_SICK, 1);
    }
}

void CKXUnit::ActivityDrain(float dt)
{
    const auto add = [this, dt](int32_t need, KXDef::EDefine perSecond) {
        // The define's sign decides the direction: a negative rate drains and is scaled by
        // personality, a positive one restores unscaled.
        ChangeNeed(need, Define(perSecond).floatValue * dt, false);
    };
    switch (GetActivity()) {
    case EUnitActivity::STAND:
        add(EUnitNeed::TIRED, KXDef::TIRED_STAY_PER_SEC);
        break;
    case EUnitActivity::WALK:
    case EUnitActivity::WALK_NO_WORK:
        add(EUnitNeed::TIRED, KXDef::TIRED_WALK_PER_SEC);
        if (CLinearVehicle* vehicle = GetVehicle()) {
            // The vehicle is advanced here and only while walking. A villager with another
            // activity, or one on hold, therefore stays where it is even if a route is set.
            vehicle->Update(dt);
        }
        break;
    case EUnitActivity::WORK_SECOND:
    case EUnitActivity::WORK_FIRST:
        add(EUnitNeed::TIRED, KXDef::TIRED_WORK_PER_SEC);
        add(EUnitNeed::FUN, KXDef::FUN_WORK_PER_SEC);
        break;
    case EUnitActivity::REST:
    case EUnitActivity::SAND_REST:
        add(EUnitNeed::TIRED, KXDef::TIRED_REST_PER_SEC);
        add(EUnitNeed::FUN, KXDef::FUN_REST_PER_SEC);
        break;
    default:
        break;
    }
}

void CKXUnit::RunOrders(float dt, float t)
{
    // The running command comes first, and a parked order waits until there is none. SetPattern
    // cancels the old command for that reason.
    if (GetCommand() != nullptr) {
        UpdateCommand(dt, t);
    } else if (m_requested != nullptr) {
        // With a delay of 0 the first tick already takes it below zero, so an order given at once
        // becomes the command on that tick. Its own first update comes on the next tick.
        m_patternDelay -= dt;
        if (m_patternDelay < 0.0f) {
            // Made the command directly: its unit is already set.
            SetCommand(m_requested.release());
            m_patternDelay = 0.0f;
        }
    }
    // Update gets here only after the hold has run down, which can leave the time slightly below
    // zero; this puts it back to 0.
    EndHold();
}

void CKXUnit::Update(float dt, float t)
{
    UpdateSkillLevels();
    // Order matters: the slots are refreshed, the speed is computed from them, and only then is
    // time taken off. A modifier with a little time left at the start of the tick thus still
    // counts for this tick. The slots read the needs as shown after the previous update.
    UpdateTickSpeedModifiers();
    if (CLinearVehicle* vehicle = GetVehicle()) {
        vehicle->maxSpeed = ComputeSpeed();
    }
    TickSpeedModifiers(dt);
    m_needs.Update(dt, kShownNeedRate);
    CTimedStates::Update(dt);
    m_activityClock += dt;
    CKXLevel* level = GetLevel();
    // A villager held by the mouse gives up its command. IsFree uses the same test, so a held
    // villager does not count as free.
    if (GetCommand() != nullptr && level != nullptr && level->IsMouseDragging() &&
        level->GetSelectedUnit().get() == this) {
        CancelCommand();
    }
    if (!IsGone()) {
        DrainNeeds(dt);
        UpdateIllness(dt);
        // Death waits for the shown health. If the target drops to 0 while 0.5 is shown, about 4.9
        // seconds pass at 0.1 per second before the value is below 0.01, and healing in that time
        // can still save the villager.
        if (m_age > 85 || GetShownNeed(EUnitNeed::HEALTH) < 0.01f) {
            Die();
        }
        UpdateSpell(dt);
        // A hold pauses only what follows here. Needs, illness, death and spells above go on
        // during it.
        if (m_holdTime > 0.0f) {
            m_holdTime -= dt;
        } else {
            ActivityDrain(dt);
            if (GetActivity() != EUnitActivity::STAND_STILL) {
                UpdateLookAround(dt);
            }
            RunOrders(dt, t);
        }
    }
    // The rest also runs for a gone villager, so its balloon, smoothed directions and bounds stay
    // up to date.
    if (m_wishes != nullptr) {
        m_wishes->Update(dt);
    }
    const CVector2 heading = GetVehicle() != nullptr ? GetVehicle()->heading : CVector2{0.0f, 1.0f};
    AccumulateTrailPoint(GetHeadingHistory(), dt, heading);
    AccumulateTrailPoint(m_headHistory, dt, m_lookDirection);
    UpdateBounds();
}

// --- Own orders ----------------------------------------------------------------------------------

std::pair<int32_t, float> CKXUnit::GetSpeedFactor(int32_t motionKind)
{
    switch (motionKind) {
    case 1:
        return {SLOT_MOTION, 0.4f};
    case 2:
        return {SLOT_MOTION, 1.5f};
    default:
        return {SLOT_MOTION, 1.0f};
    }
}

void CKXUnit::SetHeading(float angle, bool snap)
{
    if (snap) {
        // Fills the frame clock up to the delay, so GetDirectionFrame shows the new direction on
        // its next call instead of waiting.
        m_activityClock = m_frameSwitchDelay;
    }
    CKXBaseUnit::SetHeading(angle, snap);
}

void CKXUnit::SetActivity(int32_t code)
{
    // Repeating the current activity must not restart its progress, and a gone villager changes no
    // more. DEAD is let through in both cases, because it also has to clear the carried item.
    if ((code == GetActivity() || IsGone()) && code != EUnitActivity::DEAD) {
        return;
    }
    m_activityClock = m_frameSwitchDelay;
    // Only STAND and WALK keep the route. Any other activity clears it, WALK_NO_WORK included, so
    // a route for that one has to be set after the switch. StopMoving passes through STAND, which
    // is why the real code is stored after it.
    if (code != EUnitActivity::STAND && code != EUnitActivity::WALK) {
        StopMoving();
    }
    CKXBaseUnit::SetActivity(code);
    SetProgress(0.0f);
    switch (code) {
    case EUnitActivity::WORK_SECOND:
    case EUnitActivity::WORK_FIRST:
        // Work turns the villager to angle 0, where the look direction is (0, -1), up the screen.
        // Rest uses pi and looks down, towards the viewer.
        SetHeading(0.0f, true);
        SetLookAngle(0.0f, true);
        break;
    case EUnitActivity::REST:
    case EUnitActivity::SAND_REST:
        SetHeading(kPi, true);
        SetLookAngle(kPi, true);
        break;
    case EUnitActivity::DEAD:
    case EUnitActivity::SKELETON:
        m_carryItem = ECarryItem::CARRY_NOTHING;
        m_carryAmount = 1.0f;
        StopMoving();
        break;
    default:
        break;
    }
}

void CKXUnit::CancelCommand()
{
    if (const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(GetCommand())) {
        // Remembered so that SetPattern can start the same pattern again without its delay, and
        // saved for the same purpose.
        m_lastDroppedPattern = pattern->GetPatternId();
    }
    KXObjects::CKXBaseUnit::CancelCommand();
}

void CKXUnit::StopMoving()
{
    // The base's switch: the villager's own would stop moving again.
    if (GetActivity() != EUnitActivity::STAND && !IsGone()) {
        CKXBaseUnit::SetActivity(EUnitActivity::STAND);
        SetProgress(0.0f);
        m_activityClock = m_frameSwitchDelay;
    }
    // Done even if the villager already stands, since a route or some speed may be left over from
    // a walk.
    if (CLinearVehicle* vehicle = GetVehicle()) {
        vehicle->speed = 0.0f;
        vehicle->path.Clear();
    }
}

bool CKXUnit::IsFree() const
{
    if (GetCommand() != nullptr || m_requested != nullptr) {
        return false;
    }
    CKXLevel* level = GetLevel();
    return !(level != nullptr && level->IsMouseDragging() && level->GetSelectedUnit().get() == this);
}

void CKXUnit::SetPattern(KXPatterns::CBasePattern* pattern, bool noteWork, bool atOnce)
{
    // Takes ownership at once, so each early return below releases the pattern. Callers must not
    // touch the pointer after the call.
    std::unique_ptr<KXPatterns::CBasePattern, KXCommands::SCommandRelease> given(pattern);
    if (IsGone()) {
        // Calls the base directly, so the last dropped pattern is not changed for a villager that
        // will take no more orders.
        KXObjects::CKXBaseUnit::CancelCommand();
        return;
    }
    EndHold();
    // Has to come before the delay is chosen, because it records the interrupted pattern's id. A
    // null pattern goes no further than this and so just cancels the command.
    CancelCommand();
    if (given == nullptr) {
        return;
    }
    int32_t id = given->GetPatternId();
    // Repeating the order that was just interrupted continues without a pause; another pattern
    // waits for kPatternDelay unless the caller wants it at once.
    m_patternDelay = id == m_lastDroppedPattern || atOnce ? 0.0f : kPatternDelay;
    const bool unfit = GetActivity() == EUnitActivity::WALK_NO_WORK || m_workRefusal ||
                       IsChild();
    // Children, villagers that refuse work and those walking without work turn down ids 4 to 97.
    // They say so in a balloon and play the failure pattern instead, which is neither noted as
    // work nor allowed to stop a level timer.
    if (unfit && id >= kFirstWorkPattern && id <= kLastWorkPattern) {
        given.reset();
        if (m_wishes != nullptr) {
            m_wishes->SayWish(kRefusalSeconds, CKXLocaleManager::GetInstance().GetString("SAY_I_CANT_WORK"));
        }
        given.reset(CPatternRegistry::Instance().CreatePattern(kPatternFiasco, GetLevel(), this, 1));
        id = 0;
        noteWork = false;
        if (given == nullptr) {
            return;
        }
    }
    given->SetUnit(this);
    if (noteWork) {
        const CPatternRegistry::SEntry* entry = CPatternRegistry::Instance().GetEntry(id);
        if (entry != nullptr && entry->workFlag != 0) {
            NoteWorkSkill(id);
        }
        // A pattern id doubles as the index of a level timer: taking up the order stops the timer
        // of the same number. The range test is needed because ids can lie beyond the timers.
        if (CKXLevel* level = GetLevel(); level != nullptr && id >= 0 && id < level->GetTimers().GetCount() &&
                                          level->GetTimers().IsRunning(id)) {
            level->GetTimers().StopTimer(id);
        }
    }
    // Replaces and releases an order still waiting here, so the newest one wins.
    m_requested = std::move(given);
}

void CKXUnit::AssignPatternById(int32_t id, int32_t factoryFlag, bool noteWork)
{
    // The order starts without a delay. If no pattern can be created for the id, SetPattern gets
    // null and only the running command is cancelled.
    SetPattern(CPatternRegistry::Instance().CreatePattern(id, GetLevel(), this, factoryFlag), noteWork, true);
}

void CKXUnit::EndHold()
{
    // The notice goes out only if the hold is cut short with time left, not when it ran down by
    // itself.
    if (m_holdTime > 0.001f && GetLevel() != nullptr) {
        SendTelegram(nullptr, KXObjects::ETelegramID::PURSUIT_NOTICE, nullptr, -1.0f);
    }
    m_holdTime = 0.0f;
}

void CKXUnit::SetWaitingPattern(int32_t levelEvent, float wait)
{
    SetPattern(new KXPatterns::WaitingPtr(levelEvent, wait), true, true);
}

void CKXUnit::SetLookAngle(float angle, bool reset)
{
    // Angle 0 gives (0, -1), up the screen, and the angle grows clockwise. PoseRender turns the
    // vector back with the matching atan2.
    m_lookDirection = {std::sin(angle), -std::cos(angle)};
    if (reset) {
        // The drawn direction is an average over the recent samples. Clearing them and adding one
        // new sample makes the head face the new way at once instead of turning there.
        m_headHistory.samples.clear();
        AccumulateTrailPoint(m_headHistory, 0.0f, m_lookDirection);
    }
}

void CKXUnit::ResetHeadings(CVector2 facing)
{
    m_lookDirection = facing;
    // The same reset as in SetLookAngle, for a facing given as a vector.
    m_headHistory.samples.clear();
    AccumulateTrailPoint(m_headHistory, 0.0f, facing);
}

CVector2 CKXUnit::GetDirection() const noexcept
{
    return GetVehicle() != nullptr ? GetVehicle()->heading : CVector2{0.0f, 1.0f};
}

void CKXUnit::UpdateLookAround(float dt)
{
    m_lookTimer -= dt;
    if (m_lookTimer < 0.0f) {
        // A new glance comes every 0.5 to 2.5 seconds and lies within 30 degrees to either side of
        // the heading. A fraction of 0.75 gives 60 * 0.75 - 30, or 15 degrees.
        m_lookTimer = 0.5f + 2.0f * Fraction();
        m_lookOffset = kPi / 3.0f * Fraction() - kPi / 6.0f;
    }
    const float angle = m_lookOffset + GetHeading();
    m_lookDirection = {std::sin(angle), -std::cos(angle)};
}

std::pair<int32_t, bool> CKXUnit::GetDirectionFrame(float heading)
{
    const bool mirrored = heading < 0.0f;
    // Divides half a turn into four sectors of 45 degrees, and the sign of the heading picks the
    // mirrored side, which makes eight directions. A heading of 2.0 scales to 2.55 and gives
    // sector 2. The negated test sends exactly pi, and also NaN, to sector 3 instead of a value
    // out of range.
    const float scaled = std::fabs(heading) * 1.2732396f;
    const int32_t sector = !(scaled < 4.0f) ? 3 : static_cast<int32_t>(scaled);
    // A change has to last before it is shown. While the wanted frame equals the shown one the
    // clock is held at 0; once they differ, Update lets it run, and the switch comes when it
    // reaches the delay. A heading that wavers across a sector edge therefore does not make the
    // sprite flicker.
    if (sector == m_shownSector && mirrored == m_shownMirrored) {
        m_activityClock = 0.0f;
        m_framePending = false;
    } else {
        m_pendingSector = sector;
        m_pendingMirrored = mirrored;
        m_framePending = true;
    }
    if (m_framePending && m_activityClock >= m_frameSwitchDelay) {
        m_shownSector = m_pendingSector;
        m_shownMirrored = m_pendingMirrored;
        m_activityClock = 0.0f;
        m_framePending = false;
    }
    return {m_shownSector, m_shownMirrored};
}

void CKXUnit::OnShutdown()
{
    SetActivity(EUnitActivity::DEAD);
    CancelCommand();
    // The waiting order belongs to this class and is not part of the base's command, so it needs
    // its own release.
    m_requested.reset();
    KXObjects::CKXBaseUnit::OnShutdown();
}

void CKXUnit::UpdateBounds()
{
    const Ostrel::Geometry::CPoint at = GetLocation();
    // The location is the feet, so the box rises from it: at (500, 400) it runs from (480, 310) to
    // (520, 400).
    SetBounds({at.x - kBoundsHalfWidth, at.y - kBoundsHeight, at.x + kBoundsHalfWidth, at.y});
}

void CKXUnit::UpdateSortKey()
{
    SetSortKey(GetPosition().y - (m_render != nullptr ? m_render->GetScale() : 1.0f) * 10.0f);
}

void CKXUnit::PoseRender()
{
    UpdateHeading();
    // A walking villager looks where it goes, which overrides the glance chosen by
    // UpdateLookAround.
    if (GetActivity() == EUnitActivity::WALK) {
        m_lookDirection = GetDirection();
    }
    const CVector2 look = AverageTrailDirection(m_headHistory);
    // The inverse of the sine and negated cosine used when setting the direction, so the angles
    // agree with SetLookAngle.
    m_lookAngle = std::atan2(look.x, -look.y);
    CKXLevel* level = GetLevel();
    if (GetActivity() == EUnitActivity::WORK_SECOND && level != nullptr && m_render != nullptr) {
        static constexpr const char* kEffects[] = {"WorkDust", "WorkDust_build", "WorkDust", "WorkDust_leaves"};
        const char* emitter = kEffects[m_workEffect >= 0 && m_workEffect < 4 ? m_workEffect : 0];
        const CVector2 at = GetPosition();
        level->GetGlintManager().PlayEffect("particles/game_effects.pfx", emitter, false, at.x,
                                            at.y - m_render->GetScale() * 45.0f);
    }
    // Called even without a renderer, because it moves the frame switch on and has to follow the
    // heading.
    const std::pair<int32_t, bool> frame = GetDirectionFrame(GetHeading());
    if (m_render == nullptr) {
        return;
    }
    KXObjects::CKXUnitRender::SPose& pose = m_render->Pose();
    pose.activity = GetActivity();
    pose.lookAngle = m_lookAngle;
    pose.carryItem = m_carryItem;
    pose.arrow = level != nullptr && level->GetActiveUnit().get() == this;
    pose.sector = frame.first;
    pose.mirrored = frame.second;
    pose.shadowOffset = 0.0f;
    pose.inside = m_inside;
}

void CKXUnit::Draw()
{
    PoseRender();
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::CGraphics* graphics = level != nullptr ? level->GetGraphics() : nullptr;
    if (m_render == nullptr || graphics == nullptr) {
        return;
    }
    const CVector2 at = GetPosition();
    const int32_t x = static_cast<int32_t>(at.x) - level->GetCameraX();
    // DrawBoundsOutline uses the same camera shift and the same 66, which keeps the route line
    // under the villager. Change them together.
    const int32_t y = static_cast<int32_t>(at.y) - level->GetCameraY() + 66;
    Ostrel::Graphics::CSpriteBatch batch(*graphics, false);
    m_render->Draw(batch, x, y);
    batch.Flush(false);
    if (!m_inside && m_wishes != nullptr) {
        const CVector2 head = m_render->GetHeadPoint(x, y);
        m_wishes->MoveBaloon(head.x, head.y - 35.0f);
    }
}

// --- Orders from the player and the world ---------------------------------------------------------

bool CKXUnit::IsChild() const noexcept
{
    // The age limit is one of the float defines.
    return static_cast<float>(m_age) < Define(KXDef::CHILD_CAN_WORK).floatValue;
}

bool CKXUnit::IsPoorlySick() const noexcept
{
    // Reads the shown health, like the cough in UpdateIllness. The mini map cross, the sounds and
    // the relation between two villagers all follow this one test.
    return m_sick && GetShownNeed(EUnitNeed::HEALTH) < kPoorHealth;
}

void CKXUnit::WalkTo(float x, float y)
{
    if (CKXLevel* level = GetLevel()) {
        // The target is moved to a free point before the order is made, so the walk does not aim
        // at a blocked spot.
        level->FindNearestFreePoint(x, y);
    }
    SetPattern(GetUnitPatternSeams().move(this, kWalkToWait, x, y, true), true, true);
}

void CKXUnit::Start()
{
    ShowSpriteBalloon(nullptr);
}

void CKXUnit::AddToMiniMap(CMiniMapPainter& painter)
{
    const CVector2 at = GetPosition();
    if (IsPoorlySick()) {
        painter.AddRedCross(at.x, at.y);
    } else {
        painter.AddDot(at.x, at.y);
    }
}

int32_t GetUnitRelation(const KXObjects::IGameObject* a, const KXObjects::IGameObject* b)
{
    const auto* first = dynamic_cast<const CKXUnit*>(a);
    const auto* second = dynamic_cast<const CKXUnit*>(b);
    // The result is 0 for no relation, 1 for healing and 3 for talking, and it is the same
    // whichever villager comes first. OnMouseOver picks its icon and OnDrop its order from it, so
    // the hint matches what the drop will do.
    if (first == nullptr || second == nullptr || first == second || first->GetRefCount() <= 0 ||
        second->GetRefCount() <= 0 || !first->IsActive() || !second->IsActive()) {
        return 0;
    }
    return first->IsPoorlySick() || second->IsPoorlySick() ? 1 : 3;
}

// --- Player input --------------------------------------------------------------------------------

bool CKXUnit::OnSelect()
{
    CKXLevel* level = GetLevel();
    if (IsPoorlySick() && level != nullptr && level->GetData() != nullptr) {
        level->GetData()->PlaySound(static_cast<KXData::ESoundID>(GetCoughSound()));
    }
    return true;
}

void CKXUnit::OnDragBegin()
{
    KXObjects::CKXBaseUnit::OnDragBegin();
    // Hidden in the level while DrawDragged draws it at the cursor; OnDrop and OnDeselect show it
    // again.
    SetVisible(false);
    CKXLevel* level = GetLevel();
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    if (data == nullptr) {
        return;
    }
    int32_t sound = GetCoughSound();
    if (!IsPoorlySick()) {
        const bool child = IsChild();
        const int32_t low = child ? (m_male ? KXData::V_PICK_BOY_1 : KXData::V_PICK_GIRL_1)
                                  : (m_male ? KXData::MALE_PICK_1 : KXData::FEMALE_PICK_1);
        const int32_t count = child ? 2 : 3;
        // Picks one of consecutive sound ids, two for a child and three for an adult. A poorly
        // sick villager skips this and coughs instead.
        sound = low + static_cast<int32_t>(Ostrel::GetRandomGenerator().Next() % static_cast<uint32_t>(count));
    }
    const auto id = static_cast<KXData::ESoundID>(sound);
    if (!data->IsSoundPlaying(id)) {
        data->PlaySound(id);
    }
}

void CKXUnit::OnDeselect()
{
    SetVisible(true);
}

void CKXUnit::DrawDragged(int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::CGraphics* graphics = level != nullptr ? level->GetGraphics() : nullptr;
    if (m_render == nullptr || graphics == nullptr) {
        return;
    }
    KXObjects::CKXUnitRender::SPose& pose = m_render->Pose();
    // A fixed pose that bypasses PoseRender: the carried villager stands facing the viewer,
    // whatever it was doing before.
    pose.activity = EUnitActivity::STAND;
    pose.lookAngle = kPi;
    pose.carryItem = m_carryItem;
    pose.arrow = true;
    pose.sector = 3;
    pose.mirrored = false;
    pose.shadowOffset = 50.0f;
    pose.inside = false;
    const int32_t drawX = x;
    // Lowers the figure by 40 times its scale, less 10. At scale 1 that is 30 below the cursor,
    // the same distance that OnDrop adds to the drop point.
    const int32_t drawY = y - static_cast<int32_t>(-40.0f * m_render->GetScale()) - 10;
    {
        // The block ends the villager's batch before the balloon is drawn, so the balloon lies on
        // top.
        Ostrel::Graphics::CSpriteBatch batch(*graphics, false);
        m_render->Draw(batch, drawX, drawY);
        batch.Flush(false);
    }
    CKXUnitBaloon* display = level->GetUnitBalloons();
    KXBaloon::CBaseBaloon* balloon = display != nullptr ? display->GetCurrent() : nullptr;
    if (display != nullptr && display->IsEnabled() && balloon != nullptr && balloon->GetRefCount() > 0 &&
        balloon->visible) {
        // Holds a reference for the duration of the drawing, so the balloon cannot go away
        // halfway.
        const Ostrel::ref_ptr<KXBaloon::CBaseBaloon> shown(balloon);
        const CVector2 head = m_render->GetHeadPoint(drawX, drawY);
        shown->SetPivot(0.5f, 1.0f);
        shown->DrawAt(static_cast<int32_t>(head.x), static_cast<int32_t>(head.y - 33.0f));
    }
}

void CKXUnit::DrawBoundsOutline()
{
    KXObjects::IGameObject::DrawBoundsOutline();
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::CGraphics* graphics = level != nullptr ? level->GetGraphics() : nullptr;
    if (graphics == nullptr || GetVehicle() == nullptr || level->GetSelectedUnit().get() != this) {
        return;
    }
    const std::vector<CVector2>& route = GetVehicle()->path.points;
    if (route.empty()) {
        return;
    }
    const float dx = static_cast<float>(-level->GetCameraX());
    const float dy = static_cast<float>(66 - level->GetCameraY());
    const Ostrel::CColor magenta(kOpaqueMagenta);
    Ostrel::Graphics::CPrimitiveBatch batch(*graphics);
    batch.SetFigureMode(Ostrel::Graphics::FigurePolyline);
    for (const CVector2& point : route) {
        batch.AddPoint(point.x + dx, point.y + dy, magenta);
    }
}

bool CKXUnit::OnMouseOver(bool dragging)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return true;
    }
    if (!dragging) {
        level->SetCursor(kCursorUnit);
        return true;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> selected = level->GetSelectedUnit();
    if (selected == nullptr || selected.get() == this || selected->GetKind() != KIND_UNIT) {
        return true;
    }
    const int32_t relation = GetUnitRelation(this, selected.get());
    if (relation != 1 && relation != 3) {
        return true;
    }
    auto* balloon = dynamic_cast<KXBaloon::CSpriteBaloon*>(GetBalloon().get());
    KXData::CKXData* data = level->GetData();
    if (balloon == nullptr || data == nullptr || level->GetUnitBalloons() == nullptr) {
        return true;
    }
    Ostrel::Graphics::CSprite* icon = nullptr;
    try {
        // A missing icon costs only the hint; the exception is logged and the drag goes on.
        icon = data->GetProductIcon(relation == 1 ? kIconHealing : kIconTalking);
    } catch (const Ostrel::CException& error) {
        Ostrel::LogError("WARNING: no villager icon: %s", error.What());
        return true;
    }
    balloon->SetSprite(icon);
    balloon->visible = true;
    level->GetUnitBalloons()->ShowBaloon(balloon, CKXUnitBaloon::kUntilHidden);
    return true;
}

void CKXUnit::OnDrop(int32_t x, int32_t y, Ostrel::ref_ptr<KXObjects::IGameObject> target)
{
    SetVisible(true);
    m_lookDirection = {0.0f, 1.0f};
    // A target that is being removed counts as empty ground, so no order is built on an object
    // about to disappear.
    const bool live = target != nullptr && target->GetRefCount() > 0 && !target->IsPendingRemoval();
    if (live) {
        if (target->GetId() == ELevelObjectID::TRASH_DUMP) {
            AssignPatternById(kPatternThrowTrashToDump, 1, true);
        } else if (target->GetKind() == KIND_UNIT || target->GetKind() == KIND_CUSTOMER) {
            const int32_t relation = GetUnitRelation(this, target.get());
            auto* other = dynamic_cast<CKXUnit*>(target.get());
            const SUnitPatternSeams& patterns = GetUnitPatternSeams();
            if (relation == 1 && other != nullptr) {
                // The healthy one heals the sick one, whichever of them was dragged. If both are
                // sick, the dropped villager does the healing.
                if (other->IsPoorlySick()) {
                    SetPattern(patterns.healing(this, other), true, true);
                } else {
                    other->SetPattern(patterns.healing(other, this), true, true);
                }
            } else if (relation == 3) {
                SetPattern(patterns.talkTo(this, target.get()), true, true);
            }
        } else {
            const Ostrel::ref_ptr<KXObjects::IGameObject> self(this);
            // Offers the drop to the target and then to its parents until one accepts it, so a
            // part of a building can leave the answer to the whole. The reference in self keeps
            // the villager alive during these calls.
            for (Ostrel::ref_ptr<KXObjects::IGameObject> user = target; user != nullptr && user->GetRefCount() > 0;
                 user = user->GetParent()) {
                if (user->UseByUnit(self, x, y)) {
                    break;
                }
            }
        }
    }
    KXObjects::CKXBaseUnit::OnDrop(x, y + kDropOffsetY, target);
    if (CKXLevel* level = GetLevel()) {
        if (level->GetData() != nullptr) {
            level->GetData()->PlaySound(KXData::UNIT_DROP);
        }
        try {
            level->CreateGlintObject(CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)),
                                     "particles/unit_drop.pfx", "DropDust", true);
        } catch (const Ostrel::CException& error) {
            Ostrel::LogError("WARNING: no drop dust: %s", error.What());
        }
    }
    if (!live) {
        // Dropped on nothing, the villager stays put for a moment before it is free again. This
        // order is not noted as work and may wait for the usual delay. A live target that takes no
        // interest leaves the villager without an order.
        SetPattern(GetUnitPatternSeams().stay(this, kStayAfterDrop, "ACT_UNIT_STAY"), false, false);
    }
}

// --- The save record -----------------------------------------------------------------------------

void CKXUnit::SerializeArray(Ostrel::CArchive& archive, float* values, int32_t count)
{
    ChunkIO::CScoped chunk(archive, kArrayChunkId);
    if (archive.IsWriting()) {
        archive.SerializeInt(count);
        for (int32_t index = 0; index < count; ++index) {
            ChunkIO::SerializeFloat(archive, values[index]);
        }
        return;
    }
    // The stored count may differ from today's. With 6 stored and 8 wanted the last two stay 0;
    // with 10 stored the extra ones are skipped, which leaves the archive at the end of the chunk
    // for the next record.
    const int32_t stored = ReadItemCount(archive, chunk);
    std::fill(values, values + count, 0.0f);
    for (int32_t index = 0; index < std::min(stored, count); ++index) {
        values[index] = archive.ReadFloat();
    }
    ChunkIO::SkipToEnd(archive, chunk);
}

void CKXUnit::SerializeArray(Ostrel::CArchive& archive, int32_t* values, int32_t count, bool floatsStored)
{
    ChunkIO::CScoped chunk(archive, kArrayChunkId);
    if (archive.IsWriting()) {
        archive.SerializeInt(count);
        for (int32_t index = 0; index < count; ++index) {
            archive.SerializeInt(values[index]);
        }
        return;
    }
    const int32_t stored = ReadItemCount(archive, chunk);
    std::fill(values, values + count, 0);
    for (int32_t index = 0; index < std::min(stored, count); ++index) {
        if (floatsStored) {
            const float value = archive.ReadFloat();
            // The oldest records kept the counts as floats. The upper clamp of 2.0e9 stays below
            // INT32_MAX, so the cast is defined, and a value that is not finite reads as 0.
            values[index] = std::isfinite(value) ? static_cast<int32_t>(std::clamp(value, 0.0f, 2.0e9f)) : 0;
        } else {
            values[index] = std::max(archive.ReadInt32(), 0);
        }
    }
    ChunkIO::SkipToEnd(archive, chunk);
}

// Version 2 ends with the reported-gone flag; 1 and 0 read as not reported.
constexpr int32_t kRecordVersion = 2;

void CKXUnit::Serialize(Ostrel::CArchive& archive)
{
    KXObjects::CKXBaseUnit::Serialize(archive);
    // A villager made by the default constructor for loading has not been through Init, and the
    // record below writes straight into the renderer.
    if (m_render == nullptr) {
        m_render = std::make_unique<KXObjects::CKXUnitRender>(this);
    }
    if (m_wishes == nullptr) {
        m_wishes = std::make_unique<CKXUnitWishes>(this);
    }
    const bool writing = archive.IsWriting();
    Ostrel::CFileChunkEx chunk(archive, kChunkId, kRecordVersion);
    if (!writing && chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    const int32_t version = writing ? kRecordVersion : chunk.GetVersion();
    if (version < 0 || version > kRecordVersion) {
        // A record of a later kind: the freshly made villager stays.
        ChunkIO::SkipToEnd(archive, chunk);
        return;
    }
    // From here the order of the calls is the file format, shared by saving and loading. A new
    // field belongs at the end, with a higher version and a version test when reading.
    ChunkIO::SerializeByte(archive, m_male);
    archive.SerializeInt(m_seed);
    ChunkIO::SerializeByte(archive, m_sick);
    archive.SerializeInt(m_spell);
    ChunkIO::SerializeFloat(archive, m_spellTime);
    ChunkIO::SerializeByte(archive, m_workRefusal);
    ChunkIO::SerializeFloat(archive, m_reservedFloat);
    m_render->Serialize(archive);
    archive.SerializeInt(m_chosenFood);
    archive.SerializeInt(m_age);
    ChunkIO::SerializeFloat(archive, m_birthTime);
    if (!writing) {
        // The age has just been read, and the renderer's scale has to follow it.
        m_render->UpdateScale();
    }
    SerializeIntVector(archive, chunk, m_genesA);
    SerializeIntVector(archive, chunk, m_genesB);
    m_needs.Serialize(archive);
    SerializeArray(archive, m_skillLevels.data(), kSkillCount);
    // Version 0 is the one that stored these counts as floats.
    SerializeArray(archive, m_workCounts.data(), kSkillCount, !writing && version == 0);
    SerializeArray(archive, m_personality.data(), EUnitNeed::COUNT);
    archive.SerializeInt(m_reservedInt);
    archive.SerializeInt(m_currentWorkPattern);
    ChunkIO::SerializeFloat(archive, m_patternDelay);
    archive.SerializeInt(m_lastDroppedPattern);
    ChunkIO::SerializeByte(archive, m_inside);
    archive.SerializeInt(m_carryItem);
    ChunkIO::SerializeFloat(archive, m_carryAmount);
    archive.SerializeInt(m_reservedInt2);
    ChunkIO::SerializeFloat(archive, m_holdTime);
    archive.SerializeInt(m_motherId);
    archive.SerializeInt(m_fatherId);
    ChunkIO::SerializeFloat(archive, m_lookDirection.x);
    ChunkIO::SerializeFloat(archive, m_lookDirection.y);
    ChunkIO::SerializeFloat(archive, m_lookAngle);
    ChunkIO::SerializeFloat(archive, m_lookTimer);
    ChunkIO::SerializeFloat(archive, m_lookOffset);
    SerializeIntVector(archive, chunk, m_children);
    if (writing) {
        int32_t count = static_cast<int32_t>(m_recentSkills.size());
        archive.SerializeInt(count);
        for (int32_t& skill : m_recentSkills) {
            archive.SerializeInt(skill);
        }
        ChunkIO::SerializeByte(archive, m_lostReported);
        return;
    }
    const int32_t count = ReadItemCount(archive, chunk);
    m_recentSkills.clear();
    for (int32_t index = 0; index < count; ++index) {
        const int32_t skill = archive.ReadInt32();
        // A skill no pattern trains would index past the skill tables.
        if (ValidSkill(skill)) {
            m_recentSkills.push_back(skill);
        }
    }
    // Records before the reported-gone flag belong to games whose gone villagers were not yet
    // announced, or were announced again after loading: they read as not reported.
    m_lostReported = false;
    if (version >= 2) {
        ChunkIO::SerializeByte(archive, m_lostReported);
    }
    if (m_render != nullptr) {
        m_render->UpdateScale();
    }
    chunk.Check();
}

namespace Ostrel::Reflection {

// Gives the class its reflection name and a default constructor, which the default arguments of
// the real constructor make possible.
template <>
CTypeInfo** RegisterClass<CKXUnit>()
{
    using T = CKXUnit;
    CTypeInfo** type = InitClass<T>("KXObjects::CKXUnit");
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

void RegisterUnitClass()
{
    Ostrel::Reflection::RegisterClass<CKXUnit>();
}
