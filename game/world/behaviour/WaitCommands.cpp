/*
 * Implements steps that wait for time or a telegram, and steps that post a telegram or change the
 * pattern's settings once. Start does the one-time work, Update answers true while the step goes
 * on, and OnTelegram feeds the telegram wait. Outcomes go to the owner pattern, as an exit code or
 * trigger bits, where later steps can read them. A step that lacks the unit, level or owner it
 * needs skips that work.
 */
#include "game/world/behaviour/WaitCommands.h"

#include "engine/foundation/Archive.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"

namespace KXCommands {

// --- PauseCmd ------------------------------------------------------------------------------------

void PauseCmd::Serialize(Ostrel::CArchive& archive)
{
    SerializeBase(archive);
    ChunkIO::CScoped chunk(archive, kChunkId);
    ChunkIO::SerializeFloat(archive, m_timeLeft);
}

void PauseCmd::Start()
{
    CBaseComand::Start();
    // The full duration is taken anew at each start, so a restarted pause runs its whole length
    // again.
    m_timeLeft = m_duration;
}

bool PauseCmd::Update(float dt, float /*t*/)
{
    // With 1.0 second and a dt of 0.6, the first update leaves 0.4 and goes on, and the second
    // drops below zero and ends. A duration of 0 ends at the first update.
    if (m_timeLeft > 0.0f) {
        m_timeLeft -= dt;
    }
    return m_timeLeft > 0.0f;
}

// --- WaitCmd -------------------------------------------------------------------------------------

void WaitCmd::Start()
{
    PauseCmd::Start();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (unit == nullptr) {
        return;
    }
    unit->SetActivity(0);
    CKXLevel* level = GetLevel();
    // Requests still open are cancelled along with the route already held; a path arriving later
    // could otherwise set the unit moving during the wait.
    if (level != nullptr && level->GetPathRequests() != nullptr) {
        level->GetPathRequests()->CancelRequestsOf(unit.get());
    }
    if (CLinearVehicle* vehicle = unit->GetVehicle()) {
        vehicle->path.Clear();
    }
}

bool WaitCmd::Update(float dt, float t)
{
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        // Set again on each update, so an activity given to the unit from elsewhere does not last
        // through the wait.
        unit->SetActivity(0);
    }
    return PauseCmd::Update(dt, t);
}

// --- SendTelegramCmd -----------------------------------------------------------------------------

SendTelegramCmd::SendTelegramCmd(KXObjects::IGameObject* sender, KXObjects::IGameObject* receiver, int32_t id,
                                 Ostrel::ref_ptr<KXObjects::CUserData> payload, float delay)
    : CBaseComand(0.0f), m_sender(sender), m_receiver(receiver), m_addressed(receiver != nullptr), m_id(id),
      m_payload(std::move(payload)), m_delay(delay)
{
}

void SendTelegramCmd::Serialize(Ostrel::CArchive& archive)
{
    SerializeBase(archive);
}

void SendTelegramCmd::Start()
{
    CBaseComand::Start();
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    KXObjects::IGameObject* receiver = m_receiver.get();
    // A null weak reference alone cannot tell a receiver that has gone from a telegram meant for
    // everyone; m_addressed remembers which was asked for.
    if (m_addressed && receiver == nullptr) {
        return;
    }
    level->PostTelegram(m_sender.get(), receiver, m_id, m_payload, m_delay);
}

// --- WaitForTelegram -----------------------------------------------------------------------------

bool WaitForTelegram::OnTelegram(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr || telegram->GetId() != m_telegramId) {
        return false;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> receiver = telegram->GetReceiver();
    // A telegram without a receiver is accepted by id alone. One with a receiver must be meant for
    // this very unit.
    if (receiver != nullptr) {
        const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
        if (unit == nullptr || receiver.get() != static_cast<KXObjects::IGameObject*>(unit.get())) {
            return false;
        }
    }
    Ostrel::ref_ptr<KXObjects::CUserData> payload = telegram->GetUserData();
    // A boxed value holds no plain kind: any payload still alive is handed on.
    if (payload != nullptr && payload->GetRefCount() > 0) {
        SetResult(std::move(payload));
    }
    m_received = true;
    return true;
}

bool WaitForTelegram::Update(float dt, float /*t*/)
{
    m_timeOut -= dt;
    // The time is lowered first, so 0.5 seconds left with a dt of 0.5 ends the wait. If the
    // telegram came before that same update, m_received still makes the exit code 1.
    if (m_timeOut > 0.0f && !m_received) {
        return true;
    }
    if (KXPatterns::CBasePattern* owner = GetOwner()) {
        owner->SetExitCode(m_received ? 1 : 0);
    }
    return false;
}

// --- AssignPattern -------------------------------------------------------------------------------

void AssignPattern::Start()
{
    CBaseComand::Start();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    CKXLevel* level = GetLevel();
    if (unit == nullptr || level == nullptr) {
        return;
    }
    level->PostTelegram(nullptr, unit.get(), KXObjects::ETelegramID::ASSIGN_PATTERN,
                        new KXObjects::CUserDataEx<EPatternID::EPatternID>(static_cast<EPatternID::EPatternID>(m_patternId)),
                        0.0f);
}

// --- SetPatternTrigCmd ---------------------------------------------------------------------------

void SetPatternTrigCmd::Start()
{
    CBaseComand::Start();
    KXPatterns::CBasePattern* owner = GetOwner();
    if (owner == nullptr) {
        return;
    }
    // Masking with 31 keeps the shift in range, since shifting a 32-bit value by 32 or more is
    // undefined. Bit 33 becomes bit 1, and -1 becomes bit 31.
    const uint32_t mask = 1u << (static_cast<uint32_t>(m_bit) & 31u);
    owner->SetTriggers(m_set ? owner->GetTriggers() | mask : owner->GetTriggers() & ~mask);
}

// --- DisableCurrentPattern -----------------------------------------------------------------------

void DisableCurrentPattern::Start()
{
    CBaseComand::Start();
    KXPatterns::CBasePattern* owner = GetOwner();
    CKXLevel* level = GetLevel();
    // The block is held by the level's timers under the pattern's id, so it does not depend on
    // this pattern object.
    if (owner == nullptr || level == nullptr) {
        return;
    }
    // The timed states check the id against their set and warn about one outside it.
    level->GetTimers().StartTimer(owner->GetPatternId(), m_blockTime);
}

// --- Abort ---------------------------------------------------------------------------------------

void Abort::Start()
{
    CBaseComand::Start();
    // The pattern is not released here, because this command belongs to it and is still running.
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        SendUnitTelegram(unit.get(), KXObjects::ETelegramID::CANCEL_COMMAND, nullptr);
    }
}

} // namespace KXCommands
