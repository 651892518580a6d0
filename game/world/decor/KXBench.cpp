/*
 * Keeps one seat through two ids, the seated unit and the holder, with a countdown that limits
 * only the hold. Reserve claims the seat ahead of time, SitDown takes seat and hold together, and
 * ReleaseUnit gives both back. A hold runs out by time only if Update is called.
 */
#include "game/world/decor/KXBench.h"

#include "game/world/level/KXLevel.h"
#include "game/world/units/KXBaseUnit.h"

namespace KXObjects {

namespace {

bool IsLiveUnit(const CKXLevel* level, int32_t id)
{
    if (id == 0 || level == nullptr) {
        return false;
    }
    const IGameObject* object = level->FindObjectByID(id);
    return object != nullptr && !object->IsPendingRemoval();
}

} // namespace

bool CKXBench::Reserve(const CKXBaseUnit* unit)
{
    if (unit == nullptr) {
        return false;
    }
    // Without a level no holder counts as live, so any unit can then reserve.
    const bool free = m_holdLeft <= 0.0f || !IsLiveUnit(GetLevel(), m_holderId);
    if (!free && m_holderId != unit->GetId()) {
        return false;
    }
    m_holderId = unit->GetId();
    m_holdLeft = kHoldSeconds;
    return true;
}

bool CKXBench::SitDown(CKXBaseUnit* unit)
{
    if (unit == nullptr) {
        return false;
    }
    // The earlier sitter must go first, since ReleaseUnit acts only while m_seatedId still names
    // it.
    if (m_seatedId != 0 && m_seatedId != unit->GetId() && GetLevel() != nullptr) {
        ReleaseUnit(dynamic_cast<CKXBaseUnit*>(GetLevel()->FindObjectByID(m_seatedId)));
    }
    m_seatedId = unit->GetId();
    m_holderId = unit->GetId();
    m_holdLeft = kHoldSeconds;
    const Ostrel::Geometry::CPoint seat = GetLocation();
    unit->PlaceAt({static_cast<float>(seat.x), static_cast<float>(seat.y)});
    return true;
}

void CKXBench::ReleaseUnit(CKXBaseUnit* unit)
{
    if (unit == nullptr || unit->GetId() != m_seatedId) {
        return;
    }
    m_seatedId = 0;
    if (m_holderId == unit->GetId()) {
        m_holderId = 0;
        m_holdLeft = 0.0f;
    }
    const Ostrel::Geometry::CPoint seat = GetLocation();
    float x = static_cast<float>(seat.x);
    float y = static_cast<float>(seat.y);
    // Without a walk grid the unit stands up where it sat.
    if (GetLevel() != nullptr && GetLevel()->FindNearestFreePoint(x, y)) {
        unit->PlaceAt({x, y});
    }
}

void CKXBench::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    if (m_holdLeft > 0.0f) {
        m_holdLeft -= dt;
        // With 0.02 s left and a dt of 0.05 the hold falls to -0.03, becomes 0 and frees the
        // holder; the seated id stays.
        if (m_holdLeft <= 0.0f) {
            m_holdLeft = 0.0f;
            m_holderId = 0;
        }
    }
}

} // namespace KXObjects
