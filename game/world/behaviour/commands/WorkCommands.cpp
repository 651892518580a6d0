#include "game/world/behaviour/commands/WorkCommands.h"

#include <utility>

#include "engine/foundation/Archive.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/commands/CommandSupport.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/units/KXUnit.h"

namespace KXCommands {

// --- WorkCmd -------------------------------------------------------------------------------------

WorkCmd::WorkCmd(float duration, bool secondFrameSet, int32_t soundId, int32_t workEffect, bool playSound,
                 bool renewSound)
    : CBaseComand(0.0f), m_timeLeft(duration), m_duration(duration), m_secondFrameSet(secondFrameSet),
      m_soundId(soundId), m_workEffect(workEffect), m_playSound(playSound), m_renewSound(renewSound)
{
}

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

bool WorkCmd::Update(float dt, float /*t*/)
{
    WorkTick(dt);
    if (m_timeLeft > 0.0f) {
        m_timeLeft -= dt;
    }
    return m_timeLeft > 0.0f;
}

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
    if (level->GetData() != nullptr && level->GetData()->IsSoundPlaying(static_cast<KXData::ESoundID>(m_soundId))) {
        return;
    }
    m_soundKey = level->PlayLoopedSound(m_soundId, CGameObjectTarget(unit, 0, 0), 0, false);
}

void WorkCmd::StopSound()
{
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
    StartSound();
}

void BuildCmd::Stop()
{
    StopSound();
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
    if (m_building != nullptr) {
        m_building->AddBuildWork(VillagerOf(*this));
    }
}

} // namespace KXCommands
