/*
 * Runs the timed work of villagers and turns it into skill, tech points and building progress.
 * WorkCmd supplies the shared tick and the sound handling; the builder's and the research commands
 * reuse these but replace its Start, so each sets its own time. Research spends the level's tech
 * points while study at the science house earns them, and both compare whole points before and
 * after to decide what to show or report. The small commands at the end do their one job in Start.
 */
#include "game/world/behaviour/commands/WorkCommands.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/foundation/Archive.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/commands/CommandSupport.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"

namespace KXCommands {

namespace {

// The whole part of a tech-point count, which the counters and the signs show.
double WholePoints(float points) noexcept
{
    // Comparing floors makes 12.9 to 13.1 a change of 1, while 12.1 to 12.9 is no change.
    return std::floor(static_cast<double>(points));
}

// The level's tech points after adding the amount, never below 0; an amount that is not finite
// changes nothing.
float AddedPoints(float points, float amount) noexcept
{
    // Testing the sum rather than the amount also catches two finite values that overflow
    // together. Adding -5 to 3 gives 0.
    const float sum = points + amount;
    if (!std::isfinite(sum)) {
        return points;
    }
    return sum > 0.0f ? sum : 0.0f;
}

} // namespace

// --- WorkCmd -------------------------------------------------------------------------------------

WorkCmd::WorkCmd(float duration, bool secondFrameSet, int32_t soundId, int32_t workEffect, bool playSound,
                 bool renewSound)
    : CBaseComand(0.0f), m_timeLeft(duration), m_duration(duration), m_secondFrameSet(secondFrameSet),
      m_soundId(soundId), m_workEffect(workEffect), m_playSound(playSound), m_renewSound(renewSound)
{
}

// Only the time left is stored after the base record. Duration, sound and effect come from the
// constructor, so a command must be built with the same arguments before it is read back.
void WorkCmd::Serialize(Ostrel::CArchive& archive)
{
    SerializeBase(archive);
    ChunkIO::CScoped chunk(archive, kStateChunkId);
    ChunkIO::SerializeFloat(archive, m_timeLeft);
}

void WorkCmd::Start()
{
    CBaseComand::Start();
    m_timeLeft = m_duration;
    StartSound();
}

// The tick works before it counts down, so the last update is a full work step too: 3 seconds at 1
// second per update give three steps, and the third returns false. A duration of 0 still gives one
// step.
bool WorkCmd::Update(float dt, float /*t*/)
{
    WorkTick(dt);
    if (m_timeLeft > 0.0f) {
        m_timeLeft -= dt;
    }
    return m_timeLeft > 0.0f;
}

// Undoes what the ticks left on the unit: the looped sound and the work effect.
void WorkCmd::Stop()
{
    StopSound();
    if (CKXUnit* unit = VillagerOf(*this)) {
        unit->SetWorkEffect(0);
    }
    CBaseComand::Stop();
}

void WorkCmd::WorkTick(float dt)
{
    CKXUnit* unit = VillagerOf(*this);
    if (unit == nullptr) {
        return;
    }
    unit->SetActivity(m_secondFrameSet ? EUnitActivity::WORK_SECOND : EUnitActivity::WORK_FIRST);
    unit->WorkStep(dt);
    unit->SetWorkEffect(m_workEffect);
    // Asking on every tick does not stack sounds, because StartSound returns while the sound is
    // still playing.
    if (m_renewSound) {
        StartSound();
    }
}

void WorkCmd::StartSound()
{
    CKXLevel* level = GetLevel();
    CKXUnit* unit = VillagerOf(*this);
    if (m_soundId == 0 || !m_playSound || level == nullptr || unit == nullptr) {
        return;
    }
    // The question goes by sound id, not by this command's key, so the same sound started by
    // another command also holds this one back, and m_soundKey then stays unchanged.
    if (level->GetData() != nullptr && level->GetData()->IsSoundPlaying(static_cast<KXData::ESoundID>(m_soundId))) {
        return;
    }
    m_soundKey = level->PlayLoopedSound(m_soundId, CGameObjectTarget(unit, 0, 0), 0, false);
}

void WorkCmd::StopSound()
{
    // A key other than 0 marks a sound this command has to end. It is cleared even without a
    // level, so a second call does nothing.
    if (m_soundKey != 0) {
        if (CKXLevel* level = GetLevel()) {
            level->StopLoopedSounds(m_soundKey);
        }
        m_soundKey = 0;
    }
}

// --- BuildCmd ------------------------------------------------------------------------------------

BuildCmd::BuildCmd(float duration, bool secondFrameSet, int32_t workEffect)
    : WorkCmd(duration, secondFrameSet, KXData::UNIT_WORK_BUILD, workEffect, true, false)
{
}

void BuildCmd::Start()
{
    // The time left keeps what the constructor gave: a restored step goes on from its record.
    CBaseComand::Start();
    // The constructor turns renewal off, so this is the only try: if the sound is already playing
    // now, this command starts none of its own.
    StartSound();
}

// Goes past WorkCmd::Stop to the base, so the work effect set by the last tick stays on the unit.
void BuildCmd::Stop()
{
    StopSound();
    CBaseComand::Stop();
}

// --- ResearchObjectWork --------------------------------------------------------------------------

ResearchObjectWork::ResearchObjectWork(KXObjects::IGameObject* researchObject, bool secondFrameSet, int32_t soundId,
                                       int32_t workEffect, bool playSound, bool renewSound)
    : WorkCmd(0.0f, secondFrameSet, soundId, workEffect, playSound, renewSound), m_object(researchObject)
{
}

// Defaulted here because the header only declares the type behind m_object, and releasing the
// reference needs its definition.
ResearchObjectWork::~ResearchObjectWork() = default;

void ResearchObjectWork::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (m_object != nullptr) {
        ids.push_back(m_object->GetId());
    }
}

// Leaves out WorkCmd::Start, which would set the time to the constructor's 0. A random value of
// 0.25 gives 10 + 5 = 15 seconds. The step period of 0 makes the first update count as a full
// step.
void ResearchObjectWork::Start()
{
    CBaseComand::Start();
    m_timeLeft = 10.0f + 20.0f * RandomUnit();
    m_stepTime = 0.0f;
    m_stepPeriod = 0.0f;
    m_stepped = false;
    m_periodPassed = false;
}

bool ResearchObjectWork::Update(float dt, float /*t*/)
{
    CKXLevel* level = GetLevel();
    CKXUnit* unit = VillagerOf(*this);
    // Nothing left to study at, or nobody to study.
    if (level == nullptr || unit == nullptr || m_object == nullptr || m_object->IsPendingRemoval()) {
        return false;
    }
    WorkTick(dt);
    // The divisor is the seconds one tech point lasts: with 4, an update of 0.5 s costs 0.125
    // points. A divisor of 0 makes the study free instead of dividing by zero.
    const float divisor = DivisorDefine(KXDef::RESEARCHING_OBJECT_MASTER_TIME_PER_TECHPOINT);
    const float cost = divisor > 0.0f ? dt / divisor : 0.0f;
    // The check uses the full cost while Spend takes only a share of at most 1, so the points at
    // hand cover what is taken.
    if (cost > level->GetTechpoints()) {
        Refuse(*level, *unit);
        return false;
    }

    m_stepTime += dt;
    m_periodPassed = m_stepTime >= m_stepPeriod;
    if (m_periodPassed) {
        // The overshoot is dropped, and one update gives at most one skill point. After the first,
        // updates of 0.4 s give a point every 1.2 s.
        m_stepTime = 0.0f;
        m_stepPeriod = 1.0f;
        m_stepped = true;
        unit->AddSkillPoints(ESkill::SKILL_SCIENCE, 1);
    }

    // A skill factor of 0.2 gives a share of 0.85, and 0.35 or more gives 1. The share scales both
    // payment and progress, so a weaker student is slower but pays the same for the same progress.
    const float share = std::min(1.0f, unit->GetSkillWorkFactor(ESkill::SKILL_SCIENCE) + 0.65f);
    Spend(*level, *unit, share * cost);

    if (KXObjects::CObjectProgress* progress = m_object->GetProgress()) {
        progress->current += share * dt;
        // A target of 0 never ends the study here; only the time left does.
        if (progress->target > 0.0f && progress->current >= progress->target) {
            return false;
        }
    }
    m_timeLeft -= dt;
    return m_timeLeft > 0.0f;
}

// Without an owner pattern there is no id to block, but the villager still speaks.
void ResearchObjectWork::Refuse(CKXLevel& level, CKXUnit& unit)
{
    if (const KXPatterns::CBasePattern* owner = GetOwner()) {
        level.GetTimers().StartTimer(owner->GetPatternId(), kBlockSeconds);
    }
    SendUnitTelegram(&unit, KXObjects::ETelegramID::SAY_REFUSAL,
                     new KXObjects::CUserDataEx<Ostrel::CString>(
                         CKXLocaleManager::GetInstance().GetString("SAY_NO_TECHPOINTS")));
}

void ResearchObjectWork::Spend(CKXLevel& level, const CKXUnit& unit, float points)
{
    const float before = level.GetTechpoints();
    const float after = AddedPoints(before, -points);
    level.SetTechpoints(after);
    const double change = WholePoints(after) - WholePoints(before);
    // Small payments mostly stay unseen: going from 5.1 to 4.9 shows -1, from 4.9 to 4.7 nothing.
    if (change == 0.0) {
        return;
    }
    if (CKXShowTrafficBase* signs = level.GetSignList(CKXLevel::SIGNS_TECH)) {
        const std::vector<CFoodItemInfo>& products = GetFoodTables().foodItems;
        // A product table too short for the index gives a sign without an icon.
        Ostrel::Graphics::CSprite* icon = kResearchIcon < products.size() ? products[kResearchIcon].icon : nullptr;
        const Ostrel::Geometry::CVector2 at = unit.GetPosition();
        CShowItemBase& sign = signs->AddItem(icon, static_cast<int32_t>(std::max(change, -2147483647.0)));
        sign.offsetX = static_cast<int32_t>(at.x);
        sign.offsetY = static_cast<int32_t>(at.y - kSignHeight);
        // Update has already returned for a null object, so its id can be read here.
        sign.tag = m_object->GetId();
    }
}

// --- ScienceEarnTechpoints -----------------------------------------------------------------------

void ScienceEarnTechpoints::Start()
{
    CBaseComand::Start();
    // A random value of 0.5 gives 6.5 seconds and a period of 3.25.
    m_remaining = 5.0f + 3.0f * RandomUnit();
    m_period = m_remaining / 2.0f;
    m_accumulated = 0.0f;
    m_started = true;
    m_periodPassed = m_period <= 0.0f;
    CKXLevel* level = GetLevel();
    CKXUnit* unit = VillagerOf(*this);
    if (level != nullptr && unit != nullptr) {
        m_soundKey = level->PlayLoopedSound(KXData::UNIT_WORK_SCIENCE, CGameObjectTarget(unit, 0, 0), 0, false);
    }
}

bool ScienceEarnTechpoints::Update(float dt, float /*t*/)
{
    // Taken before the countdown, so one more update follows the one that uses up the time. That
    // last update pays whatever has accumulated, whether or not a period has passed, and returns
    // false.
    const bool running = m_remaining > 0.0f;
    if (running) {
        m_remaining -= dt;
    }
    CKXLevel* level = GetLevel();
    CKXUnit* unit = VillagerOf(*this);
    if (level == nullptr || unit == nullptr) {
        return false;
    }
    unit->SetActivity(EUnitActivity::WORK_SECOND);
    unit->WorkStep(dt);
    const KXObjects::IGameObject* house = level->FindObjectByID(SCIENCE_HOUSE);
    // A fire ends the study at once, before this update's time is added and without a payment.
    if (house != nullptr && house->GetFire() != nullptr && house->GetFire()->IsBurning()) {
        return false;
    }
    m_accumulated += dt;
    m_periodPassed = m_period <= m_accumulated;
    if (m_periodPassed || !running) {
        Earn(*level, *unit);
    }
    return running;
}

void ScienceEarnTechpoints::Earn(CKXLevel& level, CKXUnit& unit)
{
    // With a skill factor of 0.5, a rate of 0.2, 3 seconds and an upgrade factor of 2, this earns
    // 0.6 points.
    const float earned = unit.GetSkillWorkFactor(ESkill::SKILL_SCIENCE) *
                         CDef::Get(KXDef::TECHPOINT_MASTER_PER_SEC).floatValue * m_accumulated *
                         CDef::Get(KXDef::SCIENCE_TECHPOINTS_FACTOR_UPGRADE).floatValue;
    const float before = level.GetTechpoints();
    const float after = AddedPoints(before, earned);
    level.SetTechpoints(after);
    const double gained = WholePoints(after) - WholePoints(before);
    // The house hears only of whole points: 4.8 to 5.4 reports 1, 5.4 to 5.7 nothing. The level
    // keeps the fractions either way.
    if (gained > 0.0) {
        if (KXObjects::IGameObject* house = level.FindObjectByID(SCIENCE_HOUSE)) {
            const auto whole = static_cast<int32_t>(std::min(gained, 2147483647.0));
            SendUnitTelegram(house, KXObjects::ETelegramID::TECH_POINTS_EARNED, new KXObjects::CUserData(whole));
        }
    }
    // Skill grows by the seconds rounded to the nearest whole, so 3.25 gives 3 and 0.4 gives 0.
    // The clamp comes before the cast, since converting a double outside the integer's range is
    // undefined.
    const double seconds = std::isfinite(m_accumulated) ? std::round(static_cast<double>(m_accumulated)) : 0.0;
    unit.AddSkillPoints(ESkill::SKILL_SCIENCE, static_cast<int32_t>(std::clamp(seconds, 0.0, 2147483647.0)));
    m_accumulated = m_accumulated > m_period ? m_accumulated - m_period : 0.0f;
    m_periodPassed = m_period <= m_accumulated;
}

void ScienceEarnTechpoints::Stop()
{
    if (m_soundKey != 0) {
        if (CKXLevel* level = GetLevel()) {
            level->StopLoopedSounds(m_soundKey);
        }
        m_soundKey = 0;
    }
    CBaseComand::Stop();
}

// --- AddUnitSkill --------------------------------------------------------------------------------

void AddUnitSkill::Start()
{
    CBaseComand::Start();
    if (CKXUnit* unit = VillagerOf(*this)) {
        unit->AddSkillPoints(m_skill, m_amount);
    }
}

// --- CmdAddBuildProgress ---------------------------------------------------------------------------

CmdAddBuildProgress::CmdAddBuildProgress(Ostrel::ref_ptr<KXObjects::CKXBuilding> building)
    : CBaseComand(0.0f), m_building(std::move(building))
{
}

CmdAddBuildProgress::~CmdAddBuildProgress() = default;

void CmdAddBuildProgress::Start()
{
    CBaseComand::Start();
    // PtrBuild queues this after its work step, so a round broken off earlier adds no progress.
    if (m_building != nullptr) {
        m_building->AddBuildWork(VillagerOf(*this));
    }
}

} // namespace KXCommands
