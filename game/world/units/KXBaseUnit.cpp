#include "game/world/units/KXBaseUnit.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <numbers>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Random.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/PayloadBoxes.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using Ostrel::Geometry::CVector2;

// Far beyond any map, well inside the int range.
constexpr float kLargestCoordinate = 1.0e8f;

// The pattern id a telegram-2 payload carries: a boxed id or a plain integer value.
bool ReadPatternIdPayload(const KXObjects::CUserData* payload, int32_t& id)
{
    if (const auto* boxed = dynamic_cast<const KXObjects::CUserDataEx<EPatternID::EPatternID>*>(payload)) {
        id = boxed->Get();
        return true;
    }
    if (const auto* boxed = dynamic_cast<const KXObjects::CUserDataEx<int32_t>*>(payload)) {
        id = boxed->Get();
        return true;
    }
    if (payload != nullptr && payload->GetKind() == KXObjects::CUserData::kInt) {
        id = payload->GetInt();
        return true;
    }
    return false;
}

} // namespace

namespace KXObjects {

CKXBaseUnit::CKXBaseUnit(CKXLevel* level)
    : IGameObject(level), m_vehicle(std::make_unique<CLinearVehicle>(50.0f, 0.0f, 0.0f))
{
}

CKXBaseUnit::~CKXBaseUnit()
{
    // A unit let go without a shutdown still hands its command back.
    m_updating = nullptr;
    CKXBaseUnit::CancelCommand();
    ReleaseRetiredCommands();
}

Ostrel::Geometry::CPoint CKXBaseUnit::GetLocation() const
{
    const CVector2 position = GetPosition();
    return {static_cast<int32_t>(Ostrel::FloorFloat(position.x + 0.5f)),
            static_cast<int32_t>(Ostrel::FloorFloat(position.y + 0.5f))};
}

CVector2 CKXBaseUnit::GetPosition() const
{
    return m_vehicle != nullptr ? m_vehicle->position : m_lastPosition;
}

void CKXBaseUnit::Draw()
{
    UpdateHeading();
}

void CKXBaseUnit::Update(float dt, float t)
{
    if (!IsVisible()) {
        return;
    }
    UpdateBounds();
    m_lastPosition = GetPosition();
    UpdateCommand(dt, t);
    if (m_vehicle != nullptr) {
        m_vehicle->maxSpeed = ComputeSpeed();
        m_vehicle->Update(dt);
        AccumulateTrailPoint(m_headingHistory, dt, m_vehicle->heading);
    }
    TickSpeedModifiers(dt);
}

void CKXBaseUnit::UpdateCommand(float dt, float t)
{
    KXCommands::CBaseComand* command = m_command;
    if (command == nullptr) {
        return;
    }
    KXCommands::CBaseComand* outer = std::exchange(m_updating, command);
    const bool running = command->Update(dt, t);
    m_updating = outer;
    const bool replaced = m_command != command;
    ReleaseRetiredCommands();
    if (!running && !replaced) {
        CancelCommand();
    }
}

bool CKXBaseUnit::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    const int32_t id = telegram->GetId();
    if (id == ETelegramID::ASSIGN_PATTERN) {
        int32_t patternId = 0;
        const Ostrel::ref_ptr<CUserData> payload = telegram->GetUserData();
        if (!ReadPatternIdPayload(payload.get(), patternId)) {
            return false;
        }
        SetCommand(CPatternRegistry::Instance().CreatePattern(patternId, GetLevel(), this, 0));
        return true;
    }
    if (id == ETelegramID::ASSIGN_COMMAND) {
        const Ostrel::ref_ptr<CUserData> payload = telegram->GetUserData();
        auto* box = dynamic_cast<CPatternBox*>(payload.get());
        // A box already emptied by an earlier delivery has nothing left to give.
        if (box == nullptr || box->Get().Get() == nullptr) {
            return false;
        }
        SetCommand(box->Get().Take());
        return true;
    }
    if (id == ETelegramID::LEVEL_UNLOAD) {
        CancelCommand();
    }
    if (KXCommands::CBaseComand* command = m_command) {
        KXCommands::CBaseComand* outer = std::exchange(m_updating, command);
        const bool consumed = command->OnTelegram(telegram);
        m_updating = outer;
        ReleaseRetiredCommands();
        if (consumed) {
            return true;
        }
    }
    switch (id) {
    case ETelegramID::REMOVE:
        SetPendingRemoval(true);
        return true;
    case ETelegramID::RESTART_FIRES:
        if (CObjectFire* fire = GetFire()) {
            fire->Start();
        }
        return true;
    case ETelegramID::NEW_GAME:
        return true;
    default:
        return false;
    }
}

void CKXBaseUnit::OnDrop(int32_t x, int32_t y, Ostrel::ref_ptr<IGameObject> target)
{
    // A released unit is no longer carried, whether or not it may be placed here.
    SetDragged(false);
    if (!IsDraggable()) {
        return;
    }
    CVector2 point{static_cast<float>(x), static_cast<float>(y)};
    if (target != nullptr && target->GetRefCount() > 0 && !target->IsPendingRemoval() && target->IsHoverAble()) {
        const Ostrel::Geometry::CPoint approach = target->GetApproachPoint(this);
        point = {static_cast<float>(approach.x), static_cast<float>(approach.y)};
    }
    target = nullptr;
    if (CKXLevel* level = GetLevel()) {
        level->FindNearestFreePoint(point.x, point.y);
    }
    PlaceAt(point);
    SetVisible(true);
    SetHeading(std::numbers::pi_v<float>, true);
}

void CKXBaseUnit::UpdateSortKey()
{
    SetSortKey(GetPosition().y);
}

void CKXBaseUnit::OnShutdown()
{
    CancelCommand();
    if (m_updating == nullptr) {
        ReleaseRetiredCommands();
    }
    if (m_vehicle != nullptr) {
        m_lastPosition = m_vehicle->position;
        m_vehicle.reset();
    }
    m_headingHistory.samples.clear();
}

std::pair<int32_t, float> CKXBaseUnit::GetSpeedFactor(int32_t /*motionKind*/)
{
    return {0, 1.0f};
}

void CKXBaseUnit::SetHeading(float angle, bool snap)
{
    const CVector2 direction{std::sin(angle), -std::cos(angle)};
    if (m_vehicle != nullptr) {
        m_vehicle->heading = direction;
    }
    if (snap) {
        m_headingHistory.samples.clear();
        AccumulateTrailPoint(m_headingHistory, 0.0f, direction);
    }
}

void CKXBaseUnit::CancelCommand()
{
    KXCommands::CBaseComand* command = std::exchange(m_command, nullptr);
    if (command == nullptr) {
        return;
    }
    if (command == m_updating) {
        // Its own update is still on the stack: it goes when that returns.
        m_retired.push_back(command);
        return;
    }
    command->Release();
}

void CKXBaseUnit::SetCommand(KXCommands::CBaseComand* command)
{
    if (command != nullptr && command == m_command) {
        return;
    }
    CancelCommand();
    if (command == nullptr) {
        return;
    }
    m_command = command;
    if (auto* pattern = dynamic_cast<KXPatterns::CBasePattern*>(command)) {
        pattern->SetUnit(this);
    }
}

void CKXBaseUnit::ReleaseRetiredCommands()
{
    while (!m_retired.empty()) {
        KXCommands::CBaseComand* command = m_retired.back();
        if (command == m_updating) {
            return;
        }
        m_retired.pop_back();
        command->Release();
    }
}

void CKXBaseUnit::FacePoint(float x, float y)
{
    const CVector2 position = GetPosition();
    CVector2 direction{x - position.x, y - position.y};
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > std::numeric_limits<float>::min()) {
        direction = {direction.x / length, direction.y / length};
    }
    if (m_vehicle != nullptr) {
        m_vehicle->heading = direction;
    }
    m_headingHistory.samples.clear();
    AccumulateTrailPoint(m_headingHistory, 0.0f, direction);
}

void CKXBaseUnit::PlaceAt(CVector2 point)
{
    if (m_vehicle != nullptr) {
        m_vehicle->position = point;
    }
    m_lastPosition = point;
    UpdateBounds();
}

bool CKXBaseUnit::IsAtRouteEnd() const
{
    if (m_vehicle == nullptr || m_vehicle->path.points.empty()) {
        return true;
    }
    const CVector2 last = m_vehicle->path.points.back();
    const float dx = last.x - m_vehicle->position.x;
    const float dy = last.y - m_vehicle->position.y;
    return dx * dx + dy * dy < CLinearVehicle::kArrivalDistanceSq;
}

bool CKXBaseUnit::OnPathResult(int32_t requestId, const std::vector<Ostrel::Geometry::CPoint>& result)
{
    if (result.empty() || requestId != m_pathRequest || m_vehicle == nullptr) {
        return false;
    }
    m_vehicle->path.Assign(result);
    const CVector2 position = GetPosition();
    m_vehicle->path.points.front() = {static_cast<float>(static_cast<int32_t>(position.x)),
                                      static_cast<float>(static_cast<int32_t>(position.y))};
    return true;
}

float CKXBaseUnit::ComputeSpeed() const
{
    float speed = m_baseSpeed;
    for (const SpeedModifier& modifier : m_speedModifiers) {
        speed *= modifier.factor;
    }
    if (speed < m_minSpeed) {
        speed = m_minSpeed;
    }
    if (speed > m_maxSpeed) {
        speed = m_maxSpeed;
    }
    return speed;
}

void CKXBaseUnit::TickSpeedModifiers(float dt)
{
    for (SpeedModifier& modifier : m_speedModifiers) {
        if (modifier.secondsLeft > 0.0f) {
            modifier.secondsLeft -= dt;
        } else if (modifier.factor != 1.0f) {
            modifier.factor = 1.0f;
        }
    }
}

void CKXBaseUnit::UpdateHeading()
{
    const CVector2 average = AverageTrailDirection(m_headingHistory);
    m_heading = std::atan2(average.x, -average.y);
    const CVector2 position = GetPosition();
    const float moved = (position.x - m_lastPosition.x) * average.x + (position.y - m_lastPosition.y) * average.y;
    m_progress += std::fabs(moved);
    m_lastPosition = position;
}

void CKXBaseUnit::AccumulateTrailPoint(DirectionHistory& history, float dt, CVector2 direction)
{
    if (!history.samples.empty() && history.samples.front().x == direction.x &&
        history.samples.front().y == direction.y) {
        history.samples.front().seconds += dt;
        return;
    }
    history.samples.push_front({dt, direction.x, direction.y}, static_cast<size_t>(std::max(history.maxSamples, 1)));
}

void CKXBaseUnit::CTrailSamples::push_front(const TrailSample& sample, size_t capacity)
{
    if (m_ring.size() < capacity) {
        // Grown once, to the history's maximum: the order is unrolled into the new ring.
        std::vector<TrailSample> grown(capacity);
        for (size_t index = 0; index < m_count; ++index) {
            grown[index] = (*this)[index];
        }
        m_ring = std::move(grown);
        m_head = 0;
    }
    m_head = (m_head + m_ring.size() - 1) % m_ring.size();
    m_ring[m_head] = sample;
    if (m_count < m_ring.size()) {
        ++m_count;
    }
}

CVector2 CKXBaseUnit::AverageTrailDirection(DirectionHistory& history)
{
    if (history.samples.empty()) {
        return {0.0f, 0.0f};
    }
    float seconds = history.samples.front().seconds;
    float sumX = history.samples.front().x;
    float sumY = history.samples.front().y;
    size_t taken = 1;
    while (taken < history.samples.size() && seconds <= history.window &&
           static_cast<int64_t>(taken) < history.maxSamples) {
        const TrailSample& sample = history.samples[taken];
        seconds += sample.seconds;
        sumX += sample.x;
        sumY += sample.y;
        ++taken;
    }
    history.samples.truncate(taken);
    const float count = static_cast<float>(taken);
    return {sumX / count, sumY / count};
}

// --- The save record -----------------------------------------------------------------------------

void CKXBaseUnit::SerializeSpeedModifiers(Ostrel::CArchive& archive)
{
    ChunkIO::CScoped chunk(archive, kSpeedModifierChunkId);
    if (archive.IsWriting()) {
        int32_t count = static_cast<int32_t>(m_speedModifiers.size());
        archive.SerializeInt(count);
        for (SpeedModifier& modifier : m_speedModifiers) {
            ChunkIO::SerializeFloat(archive, modifier.factor);
            ChunkIO::SerializeFloat(archive, modifier.secondsLeft);
        }
        return;
    }
    const int32_t count = ChunkIO::ReadCount(archive, chunk, 8);
    const size_t filled = std::min(static_cast<size_t>(count), m_speedModifiers.size());
    for (size_t index = 0; index < filled; ++index) {
        ChunkIO::SerializeFloat(archive, m_speedModifiers[index].factor);
        ChunkIO::SerializeFloat(archive, m_speedModifiers[index].secondsLeft);
    }
    ChunkIO::SkipToEnd(archive, chunk);
}

void CKXBaseUnit::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    CVector2 position = GetPosition();
    CVector2 direction = m_vehicle != nullptr ? m_vehicle->heading : CVector2{0.0f, 1.0f};
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kChunkId);
        ChunkIO::SerializeFloat(archive, m_progress);
        ChunkIO::SerializeFloat(archive, m_heading);
        ChunkIO::SerializeFloat(archive, m_lastPosition.x);
        ChunkIO::SerializeFloat(archive, m_lastPosition.y);
        archive.SerializeInt(m_activity);
        SerializeSpeedModifiers(archive);
        ChunkIO::SerializeFloat(archive, position.x);
        ChunkIO::SerializeFloat(archive, position.y);
        ChunkIO::SerializeFloat(archive, direction.x);
        ChunkIO::SerializeFloat(archive, direction.y);
        KXPatterns::SerializeUnitPattern(archive, GetLevel(), this, dynamic_cast<KXPatterns::CBasePattern*>(m_command));
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = KXCommands::ChunkIO::ReadPlain(archive, kChunkId, "Serialize Error!");
    ChunkIO::SerializeFloat(archive, m_progress);
    ChunkIO::SerializeFloat(archive, m_heading);
    ChunkIO::SerializeFloat(archive, m_lastPosition.x);
    ChunkIO::SerializeFloat(archive, m_lastPosition.y);
    archive.SerializeInt(m_activity);
    SerializeSpeedModifiers(archive);
    ChunkIO::SerializeFloat(archive, position.x);
    ChunkIO::SerializeFloat(archive, position.y);
    // Positions become whole pixels: a damaged record must not name one no integer can hold.
    for (const float coordinate : {position.x, position.y, m_lastPosition.x, m_lastPosition.y}) {
        if (!(std::fabs(coordinate) <= kLargestCoordinate)) {
            Ostrel::ThrowException("Serialize Error!");
        }
    }
    PlaceAt(position);
    ChunkIO::SerializeFloat(archive, direction.x);
    ChunkIO::SerializeFloat(archive, direction.y);
    if (m_vehicle != nullptr) {
        m_vehicle->heading = direction;
    }
    SetCommand(KXPatterns::SerializeUnitPattern(archive, GetLevel(), this, nullptr));
    chunk.Check(archive);
}

} // namespace KXObjects

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXObjects::CKXBaseUnit>()
{
    using T = KXObjects::CKXBaseUnit;
    CTypeInfo** type = InitClass<T>("KXObjects::CKXBaseUnit");
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXObjects {

void RegisterBaseUnitClass()
{
    Ostrel::Reflection::RegisterClassRoutine<CKXBaseUnit>();
}

} // namespace KXObjects

Ostrel::CRandomGenerator& GetUnitRandomGenerator()
{
    static Ostrel::CRandomGenerator generator(static_cast<uint32_t>(std::clock()));
    return generator;
}
