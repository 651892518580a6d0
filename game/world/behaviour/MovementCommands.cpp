#include "game/world/behaviour/MovementCommands.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/LinearVehicle.h"

namespace KXCommands {

namespace {

void CancelPathRequests(CKXLevel* level, const KXObjects::IGameObject* unit)
{
    if (level != nullptr && level->GetPathRequests() != nullptr && unit != nullptr) {
        level->GetPathRequests()->CancelRequestsOf(unit);
    }
}

// The request id of a path-found telegram; false for a payload that is not an int box.
bool ReadRequestId(const KXObjects::CTelegram& telegram, int32_t& id)
{
    const Ostrel::ref_ptr<KXObjects::CUserData> payload = telegram.GetUserData();
    if (payload == nullptr || payload->GetKind() != KXObjects::CUserData::kInt) {
        return false;
    }
    id = payload->GetInt();
    return true;
}

} // namespace

// --- MoveCmd -------------------------------------------------------------------------------------

MoveCmd::MoveCmd(const CGameObjectTarget& target, bool urgent) : CBaseComand(0.0f), m_target(target), m_urgent(urgent)
{
}

void MoveCmd::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> object = m_target.Get()) {
        ids.push_back(object->GetId());
    }
}

void MoveCmd::Serialize(Ostrel::CArchive& archive)
{
    SerializeBase(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kChunkId);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kChunkId);
    chunk.Check(archive);
}

bool MoveCmd::OnTelegram(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    if (telegram->GetId() == KXObjects::ETelegramID::PATH_NOT_FOUND) {
        m_arrived = true;
        return true;
    }
    int32_t id = 0;
    if (telegram->GetId() == KXObjects::ETelegramID::PATH_FOUND && ReadRequestId(*telegram, id) && id == m_requestId) {
        m_arrived = true;
        if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
            unit->SetActivity(1);
        }
        return true;
    }
    return false;
}

void MoveCmd::Start()
{
    CBaseComand::Start();
    m_arrived = false;
    m_timeOut = kTimeOut;
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    CKXLevel* level = GetLevel();
    const Ostrel::Geometry::CPoint goal = m_target.GetPoint(unit.get());
    m_requestId = level != nullptr && unit != nullptr
                      ? level->FindPathAsync(unit, m_urgent ? 1 : 0, static_cast<float>(goal.x), static_cast<float>(goal.y))
                      : 0;
    if (unit != nullptr) {
        unit->SetPathRequest(m_requestId);
        unit->SetActivity(0);
    }
}

bool MoveCmd::Update(float dt, float /*t*/)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (m_arrived) {
        return unit != nullptr && unit->GetVehicle() != nullptr && !unit->GetVehicle()->path.IsFinished();
    }
    m_timeOut -= dt;
    if (m_timeOut > 0.0f) {
        return true;
    }
    // No answer for a minute: the unit gives the pattern up, and is told so until it does.
    if (unit != nullptr) {
        SendUnitTelegram(unit.get(), KXObjects::ETelegramID::CANCEL_COMMAND, nullptr);
    }
    return true;
}

void MoveCmd::Stop()
{
    CBaseComand::Stop();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (unit == nullptr) {
        return;
    }
    unit->SetActivity(0);
    CancelPathRequests(GetLevel(), unit.get());
    if (unit->GetVehicle() != nullptr) {
        unit->GetVehicle()->path.Clear();
    }
}

// --- LookAtCmd -----------------------------------------------------------------------------------

LookAtCmd::LookAtCmd(float angle) : CBaseComand(0.0f), m_angle(angle) {}

LookAtCmd::LookAtCmd(const CGameObjectTarget& target) : CBaseComand(0.0f), m_target(target), m_angle(0.0f) {}

void LookAtCmd::Start()
{
    CBaseComand::Start();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (unit == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = m_target.Get();
    const Ostrel::Geometry::CPoint stored = m_target.GetStoredPoint();
    if (object == nullptr && m_target.GetObjectId() <= 0 && stored.x == 0 && stored.y == 0) {
        unit->SetHeading(m_angle, true);
        return;
    }
    const Ostrel::Geometry::CPoint point = m_target.GetPoint(unit.get());
    unit->FacePoint(static_cast<float>(point.x), static_cast<float>(point.y));
}

// --- CmdJump -------------------------------------------------------------------------------------

void CmdJump::Start()
{
    CBaseComand::Start();
    m_elapsed = 0.0f;
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        m_start = unit->GetPosition();
    }
}

bool CmdJump::Update(float dt, float /*t*/)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    m_elapsed += dt;
    if (unit != nullptr) {
        unit->SetActivity(1);
        const float rise = std::fabs(10.0f * std::sin(2.0f * std::numbers::pi_v<float> * m_elapsed));
        unit->PlaceAt({m_start.x, m_start.y - rise});
    }
    return 2.0f * m_elapsed < static_cast<float>(m_hops);
}

void CmdJump::Stop()
{
    CBaseComand::Stop();
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        unit->PlaceAt(m_start);
    }
}

// --- CmdSetSpeedMul ------------------------------------------------------------------------------

void CmdSetSpeedMul::Start()
{
    CBaseComand::Start();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (unit == nullptr) {
        return;
    }
    if (m_slot < 0) {
        const std::pair<int32_t, float> asked = unit->GetSpeedFactor(m_motionKind);
        m_slot = asked.first;
        m_factor = asked.second;
    }
    std::vector<KXObjects::CKXBaseUnit::SpeedModifier>& modifiers = unit->GetSpeedModifiers();
    // The unit's table has a fixed set of slots: a slot it does not have is left alone.
    if (m_slot < 0 || static_cast<size_t>(m_slot) >= modifiers.size()) {
        return;
    }
    KXObjects::CKXBaseUnit::SpeedModifier& modifier = modifiers[static_cast<size_t>(m_slot)];
    m_previous = modifier.factor;
    modifier = {m_factor, 60.0f};
}

// --- Helpers -------------------------------------------------------------------------------------

void OffsetPointRandomly(Ostrel::Geometry::CPoint& point, int32_t min, int32_t max)
{
    Ostrel::CRandomGenerator& random = GetUnitRandomGenerator();
    const auto distance = [&]() -> int32_t {
        if (max <= min) {
            return min;
        }
        const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
        return static_cast<int32_t>(static_cast<int64_t>(min) + random.Next() % span);
    };
    const auto withSign = [&](int32_t value) { return random.Next() % 2 == 0 ? value : -value; };
    point.x += withSign(distance());
    point.y += withSign(distance());
}

} // namespace KXCommands
