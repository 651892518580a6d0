/*
 * Runs the commands in which a unit holds a pose for a time: lying on the ground, sitting on a
 * bench, talking, lying dead and shaking the head. Update counts time with dt and returns false to
 * end the step, and Stop puts the unit's activity back or frees the seat. The two resting commands
 * work in spells: when one runs out, a villager who is not yet rested begins another, while other
 * units leave. The unit is fetched again on each call and checked for null before use.
 */
#include "game/world/behaviour/commands/RestCommands.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/commands/CommandSupport.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/units/KXUnit.h"

namespace KXCommands {

namespace {

// A higher shown TIRED value means a better rested unit. At 0.9 a villager gets up when the spell
// ends, at 0.6 it stays for another.
constexpr float kRested = 0.85f;
// Less time than this counts as none, so a small rounding rest does not cost one more update.
constexpr float kSpellEnd = 0.01f;
constexpr float kPi = 3.14159265f;

} // namespace

int32_t NoSoundOf(bool child, bool male, int32_t voice) noexcept
{
    if (child) {
        return male ? KXData::BOY_NO : KXData::GIRL_NO;
    }
    // A negative voice number still names one of the three.
    const int32_t n = ((voice % 3) + 3) % 3;
    // Relies on the three sound ids of each sex following one another. Voice -1 gives a remainder
    // of -1, then 2, and so the third sound; voice 4 gives the second.
    return (male ? KXData::MALE_NO_1 : KXData::FEMALE_NO_1) + n;
}

// --- CmdLayOnGround ------------------------------------------------------------------------------

void CmdLayOnGround::Start()
{
    CBaseComand::Start();
    m_remaining = kSpellSeconds;
}

bool CmdLayOnGround::Update(float dt, float /*t*/)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (unit == nullptr) {
        return false;
    }
    m_remaining -= dt;
    // Set again on each update, so the pose comes back if something else changed the activity in
    // between.
    unit->SetActivity(EUnitActivity::SAND_REST);
    if (m_remaining >= kSpellEnd) {
        return true;
    }
    // Customers rest for a single spell, however tired they are.
    if (unit->GetKind() == KXObjects::IGameObject::KIND_CUSTOMER) {
        return false;
    }
    const auto* villager = dynamic_cast<const CKXUnit*>(unit.get());
    if (villager == nullptr || villager->GetShownNeed(EUnitNeed::TIRED) >= kRested) {
        return false;
    }
    m_remaining = kSpellSeconds;
    return true;
}

void CmdLayOnGround::Stop()
{
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        unit->SetActivity(EUnitActivity::WALK);
    }
    CBaseComand::Stop();
}

// --- CmdBenchSeat -------------------------------------------------------------------------------

CmdBenchSeat::CmdBenchSeat(KXObjects::CKXBench* bench, float period)
    : CBaseComand(0.0f), m_bench(bench), m_period(period)
{
}

CmdBenchSeat::~CmdBenchSeat() = default;

namespace {

bool Alive(const KXObjects::CKXBench* bench) noexcept
{
    return bench != nullptr && !bench->IsPendingRemoval();
}

} // namespace

void CmdBenchSeat::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (Alive(m_bench.get())) {
        ids.push_back(m_bench->GetId());
    }
}

void CmdBenchSeat::Serialize(Ostrel::CArchive& archive)
{
    SerializeBase(archive);
    ChunkIO::CScoped chunk(archive, kStateChunkId);
    ChunkIO::SerializeFloat(archive, m_timer);
    ChunkIO::SerializeByte(archive, m_failed);
    archive.SerializeInt(m_spare[0]);
    archive.SerializeInt(m_spare[1]);
    int32_t benchId = Alive(m_bench.get()) ? m_bench->GetId() : 0;
    archive.SerializeInt(benchId);
    if (archive.IsReading()) {
        // The bench is stored as an id and looked up again on reading, so the level must already
        // hold its objects when this command is loaded. An id that names no live bench stops the
        // load with an exception.
        CKXLevel* level = GetLevel();
        auto* bench = level != nullptr ? dynamic_cast<KXObjects::CKXBench*>(level->FindObjectByID(benchId)) : nullptr;
        if (!Alive(bench)) {
            throw Ostrel::CException("bench seat: the bench is not in the level");
        }
        m_bench = bench;
    }
}

void CmdBenchSeat::Start()
{
    CBaseComand::Start();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (Alive(m_bench.get()) && unit != nullptr) {
        // A refused seat is only noted here; the next Update sees the flag and ends the command.
        m_failed = !m_bench->SitDown(unit.get());
    }
    m_timer = m_period;
}

bool CmdBenchSeat::Update(float dt, float /*t*/)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    // The reservation is asked for again on each update, and losing it ends the rest. It stands
    // last in the condition because it needs both a live bench and a unit.
    if (m_failed || !Alive(m_bench.get()) || unit == nullptr || !m_bench->Reserve(unit.get())) {
        return false;
    }
    m_timer -= dt;
    if (m_timer >= kSpellEnd) {
        return true;
    }
    const auto* villager = dynamic_cast<const CKXUnit*>(unit.get());
    // A unit that is no villager sits for one period only.
    if (villager == nullptr || villager->GetShownNeed(EUnitNeed::TIRED) >= kRested) {
        return false;
    }
    m_timer = m_period;
    return true;
}

void CmdBenchSeat::Stop()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (Alive(m_bench.get()) && unit != nullptr) {
        m_bench->ReleaseUnit(unit.get());
    }
    CBaseComand::Stop();
}

// --- TalkingCmd ----------------------------------------------------------------------------------

bool TalkingCmd::Update(float dt, float /*t*/)
{
    if (CKXUnit* unit = VillagerOf(*this)) {
        // Scaled by dt, so the gain per second does not depend on the frame rate. Units that are
        // not villagers gain nothing but still stay for the full time.
        unit->ChangeNeed(EUnitNeed::FUN, CDef::Get(KXDef::FUN_TALK_PER_SEC).floatValue * dt);
        unit->ChangeNeed(EUnitNeed::TIRED, CDef::Get(KXDef::TIRED_REST_PER_SEC).floatValue * dt);
    }
    m_remaining -= dt;
    return m_remaining >= 0.0f;
}

// --- CmdDeath ------------------------------------------------------------------------------------

bool CmdDeath::Update(float /*dt*/, float /*t*/)
{
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        unit->SetActivity(EUnitActivity::DEAD);
    }
    // Returns true even without a unit: this step does not end by itself and lasts until it is
    // stopped from outside.
    return true;
}

// --- ShakeHeadCmd --------------------------------------------------------------------------------

ShakeHeadCmd::ShakeHeadCmd() : CBaseComand(0.0f)
{
    constexpr float kLeft = 1.8151424f;
    constexpr float kRight = 4.4680429f;
    // Pairs of time and heading. Both turns lie about 1.326 from kPi, one on each side, and
    // neighbouring keys with equal values hold the pose for a moment, as at 0.2 to 0.25.
    const float keys[][2] = {{0.0f, kPi},    {0.1f, kPi},    {0.2f, kLeft},  {0.25f, kLeft}, {0.35f, kPi},
                             {0.4f, kPi},    {0.5f, kRight}, {0.55f, kRight}, {0.65f, kPi},  {0.85f, kPi}};
    for (const auto& key : keys) {
        m_curve.AddKey(key[0], key[1]);
    }
    // Taken from the last key, here 0.85, so the length follows when keys are added or moved.
    m_length = keys[std::size(keys) - 1][0];
}

void ShakeHeadCmd::Start()
{
    CBaseComand::Start();
    m_elapsed = 0.0f;
    CKXUnit* unit = VillagerOf(*this);
    if (unit == nullptr) {
        return;
    }
    // An age equal to the define already counts as adult and gets one of the numbered voices.
    const bool child = static_cast<float>(unit->GetAge()) < CDef::Get(KXDef::CHILD_CAN_WORK).floatValue;
    const int32_t voice = unit->GetVoiceNumber();
    if (CKXLevel* level = GetLevel()) {
        level->PlayLoopedSound(NoSoundOf(child, unit->IsMale(), voice), CGameObjectTarget(unit, 0, 0), 0, false);
    }
    unit->SetActivity(EUnitActivity::STAND_STILL);
}

bool ShakeHeadCmd::Update(float dt, float /*t*/)
{
    m_elapsed += dt;
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        unit->SetHeading(m_curve.Evaluate(m_elapsed), false);
    }
    // The update that first passes the length still sets a heading before it ends the command.
    return !(m_elapsed > m_length);
}

void ShakeHeadCmd::Stop()
{
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        unit->SetActivity(EUnitActivity::STAND);
    }
    CBaseComand::Stop();
}

} // namespace KXCommands
