/*
 * Seats one unit at a time on a bench and holds it there frame by frame. UseByUnit only gives the
 * villager a sit pattern; the seat changes hands through Reserve and SitDown, after which Update
 * pins the sitter, counts its time and lets an unused reservation run out. Apart from a load,
 * which sets the seat directly, a present sitter leaves it through ReleaseUnit. Both unit
 * references can outlive their unit's presence, so the code asks GetSeatedUnit and GetReservedBy
 * instead of testing the fields.
 */
#include "game/world/buildings/KXBench.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

constexpr float kPi = 3.14159265358979f;

// A unit whose reference count is down to zero counts as absent, even though the pointer is still
// set.
bool Present(const CKXBaseUnit* unit) noexcept
{
    return unit != nullptr && unit->GetRefCount() > 0;
}

// Zero stands for an id that is none of the three benches; UseByUnit then assigns no pattern.
int32_t SitPatternOf(int32_t benchId) noexcept
{
    switch (benchId) {
    case BENCH_1:
        return EPatternID::PATTERN_BENCH_1;
    case BENCH_2:
        return EPatternID::PATTERN_BENCH_2;
    case BENCH_3:
        return EPatternID::PATTERN_BENCH_3;
    default:
        return 0;
    }
}

} // namespace

CKXBench::CKXBench()
{
    SetVisible(false);
    SetHoverAble(true);
}

CKXBench::~CKXBench() = default;

void CKXBench::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    CGamePlaceObject::Init(level, placeObject, id);
}

// The halving is in integers: left 10 and right 21 give x = 15. ReleaseUnit starts its search for
// a free point here.
Ostrel::Geometry::CPoint CKXBench::GetLocation() const
{
    const SObjectRect& bounds = GetBounds();
    return {(bounds.left + bounds.right) / 2, bounds.bottom};
}

CKXBaseUnit* CKXBench::GetSeatedUnit() const noexcept
{
    return Present(m_seatedUnit.get()) ? m_seatedUnit.get() : nullptr;
}

CKXBaseUnit* CKXBench::GetReservedBy() const noexcept
{
    return Present(m_reservedBy.get()) ? m_reservedBy.get() : nullptr;
}

Ostrel::Geometry::CVector2 CKXBench::GetSeatPosition(const CKXBaseUnit* unit) const
{
    // A bench made without a layout has no view: its bounds stand in for it.
    Ostrel::Geometry::CVector2 seat{static_cast<float>(GetBounds().left), static_cast<float>(GetBounds().top)};
    if (const CPlaceObjectShape* view = GetFirstViewShape()) {
        seat = {static_cast<float>(view->GetBounds().left), static_cast<float>(view->GetBounds().top)};
    }
    // The offset applies to the present sitter alone, so SitDown has to come before
    // PlaceUnitOnSeat; any other unit would be put at the view's corner.
    if (unit != nullptr && unit == GetSeatedUnit()) {
        seat.x += m_seatOffset.x;
        seat.y += m_seatOffset.y;
    }
    return seat;
}

bool CKXBench::Reserve(CKXBaseUnit* unit)
{
    if (unit == nullptr) {
        return false;
    }
    CKXBaseUnit* sitter = GetSeatedUnit();
    CKXBaseUnit* reserver = GetReservedBy();
    if (sitter == nullptr && reserver == nullptr) {
        m_reservedBy = unit;
        m_reserveTime = kReserveSeconds;
        return true;
    }
    // Asking again does not restart the countdown: a unit that reserved 20 s ago still gets true,
    // but has about 10 s left. A sitter gets true as well, without a reservation being made for
    // it.
    return (sitter == nullptr || sitter == unit) && (reserver == nullptr || reserver == unit);
}

bool CKXBench::SitDown(CKXBaseUnit* unit)
{
    if (unit == nullptr) {
        return false;
    }
    // The old sitter must stand up before m_seatedUnit is overwritten, because ReleaseUnit ignores
    // a unit that is not the present sitter. The same unit sitting down again only restarts its
    // time.
    if (CKXBaseUnit* sitter = GetSeatedUnit(); sitter != nullptr && sitter != unit) {
        ReleaseUnit(sitter);
    }
    m_seatedTime = 0.0f;
    m_seatedUnit = unit;
    m_reservedBy = nullptr;
    return true;
}

void CKXBench::ReleaseUnit(CKXBaseUnit* unit)
{
    if (unit == nullptr || unit != GetSeatedUnit()) {
        return;
    }
    // The references go last: the unit may be held by nothing else.
    const Ostrel::ref_ptr<CKXBaseUnit> keep(unit);
    unit->SetVisible(true);
    const Ostrel::Geometry::CPoint location = GetLocation();
    float x = static_cast<float>(location.x);
    float y = static_cast<float>(location.y);
    if (GetLevel() != nullptr) {
        // Without a walk grid the unit stands at the bench's location.
        GetLevel()->FindNearestFreePoint(x, y);
    }
    unit->PlaceAt({x, y});
    unit->SetActivity(EUnitActivity::STAND);
    m_reservedBy = nullptr;
    m_seatedUnit = nullptr;
}

void CKXBench::PlaceUnitOnSeat(CKXBaseUnit* unit)
{
    if (unit == nullptr) {
        return;
    }
    unit->PlaceAt(GetSeatPosition(unit));
    unit->SetActivity(EUnitActivity::REST);
    unit->SetHeading(kPi, true);
}

void CKXBench::Update(float dt, float time)
{
    if (CKXBaseUnit* sitter = GetSeatedUnit()) {
        const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(sitter->GetCommand());
        // A sitter without a command fails this test too, since the cast of a null command gives
        // null.
        if (pattern == nullptr || pattern->GetPatternId() != EPatternID::PATTERN_BENCH || sitter->IsPendingRemoval()) {
            ReleaseUnit(sitter);
        } else {
            // The time is added before the limit is tested: at 119.8 s a step of 0.5 s gives 120.3
            // s, and the sitter stands up in this same frame.
            m_seatedTime += dt;
            PlaceUnitOnSeat(sitter);
            if (m_seatedTime > kMaxSeatedSeconds) {
                ReleaseUnit(sitter);
            }
        }
    }
    // The reservation runs down on its own clock. It still holds at exactly zero and goes with the
    // first step below it.
    if (GetReservedBy() != nullptr) {
        m_reserveTime -= dt;
        if (m_reserveTime < 0.0f) {
            m_reservedBy = nullptr;
        }
    }
    CGamePlaceObject::Update(dt, time);
}

bool CKXBench::HandleTelegram(CTelegram* telegram)
{
    return CGamePlaceObject::HandleTelegram(telegram);
}

void CKXBench::OnBuy()
{
    MarkWalkGridDirty();
    IGameObject::OnBuy();
}

void CKXBench::Start()
{
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->GetData() != nullptr) {
        // A data set without the seat's layout (the generator refuses one) keeps the level going: the
        // bench then seats its sitter at its own corner, and the log says why.
        try {
            Ostrel::Graphics::PlaceFile::CPlaceLayer& layer =
                level->GetData()->FindPlaceLayer(kPositionFile, kPositionLayer);
            const Ostrel::Graphics::PlaceFile::CPlaceObject* seat = layer.GetObject(kSeatObject);
            m_seatOffset = {seat->GetObject()->GetRect().m_x, seat->GetObject()->GetRect().m_y};
        } catch (const Ostrel::CException& exception) {
            Ostrel::LogError("ERROR: '%s' has no seat: %s", GetName().c_str(), exception.What());
        }
        ShowWishBalloon(EWish::WISH_TO_SIT_ON_BENCH);
    }
}

bool CKXBench::OnMouseOver(bool hover)
{
    if (!hover) {
        return true;
    }
    return CGamePlaceObject::OnMouseOver(hover);
}

bool CKXBench::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (villager == nullptr || villager->GetKind() != KIND_UNIT) {
        return false;
    }
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    CKXBaseUnit* sitter = GetSeatedUnit();
    // Nothing is reserved or seated here, so two villagers can both be given the pattern while the
    // seat is free.
    if (unit != nullptr && (sitter == nullptr || sitter == unit)) {
        if (const int32_t pattern = SitPatternOf(GetId()); pattern != 0) {
            unit->AssignPatternById(pattern, 1, true);
        }
    }
    return true;
}

void CKXBench::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    CKXLevel* level = GetLevel();
    if (archive.IsWriting()) {
        KXCommands::ChunkIO::BeginPlain(archive, kSaveChunkId);
        // Without a level the sitter's reference cannot be written, so the bench is saved as free.
        // Reservation and seated time are not saved at all.
        bool occupied = GetSeatedUnit() != nullptr && level != nullptr;
        KXCommands::ChunkIO::SerializeByte(archive, occupied);
        if (occupied) {
            level->SerializeObjectPtr(archive, Ostrel::ref_ptr<IGameObject>(m_seatedUnit.get()));
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = KXCommands::ChunkIO::ReadPlain(archive, kSaveChunkId);
    bool occupied = false;
    KXCommands::ChunkIO::SerializeByte(archive, occupied);
    // The object reference follows only a set flag, just as it was written; reading it in the
    // other case would take bytes that belong to the next record.
    if (occupied) {
        if (level == nullptr) {
            Ostrel::ThrowException("%s", "");
        }
        const Ostrel::ref_ptr<IGameObject> object = level->SerializeObjectPtr(archive, nullptr);
        // A reference to anything but a unit reads as a free bench, as a gone one does.
        auto* unit = dynamic_cast<CKXBaseUnit*>(object.get());
        // Only the reference is restored. The next Update either puts the sitter on the seat or,
        // if it has no bench pattern by then, stands it up.
        m_seatedUnit = Present(unit) ? unit : nullptr;
    }
    chunk.Check(archive);
}

void CKXBench::OnShutdown()
{
    // ReleaseUnit would clear this too, but it does nothing when nobody sits, and a lone
    // reservation must also let go of its unit.
    m_reservedBy = nullptr;
    if (CKXBaseUnit* sitter = GetSeatedUnit()) {
        ReleaseUnit(sitter);
    }
}

void RegisterBenchClass()
{
    using namespace Ostrel::Reflection;
    using T = CKXBench;
    InitClass<T>("KXObjects::CKXBench");
    RegisterBase<T, CGamePlaceObject>();
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

} // namespace KXObjects
