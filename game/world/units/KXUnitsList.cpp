#include "game/world/units/KXUnitsList.h"

#include <algorithm>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"

namespace {

bool IsActiveVillager(const KXObjects::IGameObject& unit)
{
    if (unit.GetKind() == KXObjects::IGameObject::KIND_CUSTOMER || unit.IsPendingRemoval()) {
        return false;
    }
    // Activities 8 and 9 mean the villager is gone.
    const auto* villager = dynamic_cast<const CKXUnit*>(&unit);
    return villager == nullptr || (villager->GetActivity() != 8 && villager->GetActivity() != 9);
}

} // namespace

void CKXUnitsList::AddUnit(KXObjects::IGameObject* unit)
{
    if (unit == nullptr) {
        return;
    }
    for (Ostrel::ref_ptr<KXObjects::IGameObject>& entry : m_units) {
        if (entry->GetId() == unit->GetId()) {
            entry = unit;
            return;
        }
    }
    m_units.emplace_back(unit);
}

void CKXUnitsList::RemoveUnit(const KXObjects::IGameObject* unit)
{
    if (unit == nullptr) {
        return;
    }
    const int32_t id = unit->GetId();
    const auto found = std::find_if(m_units.begin(), m_units.end(), [id](const auto& entry) { return entry->GetId() == id; });
    if (found != m_units.end()) {
        EraseAt(static_cast<size_t>(found - m_units.begin()));
    }
}

void CKXUnitsList::EraseAt(size_t index)
{
    m_units.erase(m_units.begin() + static_cast<ptrdiff_t>(index));
    // A walk may be running (a telegram can remove a unit in the middle of a decision): the cursor
    // names the element GetNext hands out next, so it moves back with everything before it.
    if (index < m_cursor) {
        --m_cursor;
    }
}

void CKXUnitsList::Clear()
{
    m_units.clear();
    m_units.shrink_to_fit();
    m_cursor = 0;
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXUnitsList::GetFirst()
{
    m_cursor = 0;
    return GetNext();
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXUnitsList::GetNext()
{
    if (m_cursor >= m_units.size()) {
        m_cursor = m_units.size();
        return nullptr;
    }
    return m_units[m_cursor++];
}

void CKXUnitsList::Refresh()
{
    for (size_t index = m_units.size(); index-- > 0;) {
        if (m_units[index]->IsPendingRemoval()) {
            EraseAt(index);
        }
    }
    m_living = static_cast<int32_t>(std::count_if(m_units.begin(), m_units.end(), [](const auto& unit) {
        return unit->GetKind() != KXObjects::IGameObject::KIND_CUSTOMER;
    }));
}

void CKXUnitsList::Serialize(Ostrel::CArchive& archive)
{
    Ostrel::CFileChunkEx chunk(archive, kChunkId, 0);
    archive.SerializeInt(m_sortType);
    archive.SerializeInt(m_living);
    archive.SerializeInt(m_listSortMode);
    if (archive.IsReading()) {
        chunk.Check();
    }
}

bool CKXUnitsList::IsIdTaken(int32_t id) const
{
    if (m_level != nullptr && m_level->FindObjectByID(id) != nullptr) {
        return true;
    }
    return std::any_of(m_units.begin(), m_units.end(), [id](const auto& unit) { return unit->GetId() == id; });
}

int32_t CKXUnitsList::NextFreeUnitId()
{
    constexpr int32_t kRound = kLastFreeUnitId - kFirstUnitId + 1;
    int32_t candidate = m_nextId < kFirstUnitId || m_nextId > kLastFreeUnitId ? kFirstUnitId : m_nextId;
    for (int32_t tried = 0; tried < kRound; ++tried) {
        const int32_t id = candidate;
        candidate = id >= kLastFreeUnitId ? kFirstUnitId : id + 1;
        if (!IsIdTaken(id)) {
            m_nextId = candidate;
            return id;
        }
    }
    return 0;
}

Ostrel::ref_ptr<CKXUnit> CKXUnitsList::CreateUnit(int32_t id, Ostrel::ref_ptr<CKXUnit> mother,
                                                  Ostrel::ref_ptr<CKXUnit> father, float age, int32_t male)
{
    if (id == 0) {
        id = NextFreeUnitId();
        if (id == 0) {
            return nullptr;
        }
    }
    Ostrel::ref_ptr<CKXUnit> unit(new CKXUnit(m_level));
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    if (male >= 0) {
        unit->SetMale(male != 0);
    }
    unit->Init(m_level, nullptr, id);
    unit->SetParents(mother != nullptr ? mother->GetId() : 0, father != nullptr ? father->GetId() : 0);
    // Stand-in: the units registry completes this with the parents' order, the visibility by age
    // and the inherited gene.
    if (age > 0.0f) {
        unit->SetAge(age);
    }
    for (const bool first : {true, false}) {
        const uint32_t count = (random.Next() & 1u) + 1u;
        for (uint32_t slot = 0; slot < count; ++slot) {
            const auto value = static_cast<int32_t>(random.Next() & 127u);
            if (first) {
                unit->SetGeneA(static_cast<int32_t>(slot), value);
            } else {
                unit->SetGeneB(static_cast<int32_t>(slot), value);
            }
        }
    }
    unit->Start();
    if (m_level != nullptr) {
        m_level->AddObject(unit);
    } else {
        AddUnit(unit.get());
    }
    return unit;
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXUnitsList::StepUnit(const UnitFilter& filter,
                                                               const KXObjects::IGameObject* current, int direction)
{
    std::vector<KXObjects::IGameObject*> active;
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& unit : m_units) {
        if (IsActiveVillager(*unit) && (!filter || filter(*unit))) {
            active.push_back(unit.get());
        }
    }
    if (active.empty()) {
        return nullptr;
    }
    const auto found = std::find(active.begin(), active.end(), current);
    if (found == active.end()) {
        return direction > 0 ? active.front() : active.back();
    }
    const auto count = static_cast<ptrdiff_t>(active.size());
    const ptrdiff_t index = ((found - active.begin()) + direction + count) % count;
    return active[static_cast<size_t>(index)];
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXUnitsList::GetNextUnit(const UnitFilter& filter,
                                                                  const KXObjects::IGameObject* current)
{
    return StepUnit(filter, current, 1);
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXUnitsList::GetPreviousUnit(const UnitFilter& filter,
                                                                      const KXObjects::IGameObject* current)
{
    return StepUnit(filter, current, -1);
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXUnitsList::FindNearestUnit(const KXObjects::IGameObject* object) const
{
    if (object == nullptr) {
        return nullptr;
    }
    const Ostrel::Geometry::CVector2 from = object->GetPosition();
    KXObjects::IGameObject* nearest = nullptr;
    double best = 0.0;
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& unit : m_units) {
        if (unit.get() == object || !IsActiveVillager(*unit)) {
            continue;
        }
        const Ostrel::Geometry::CVector2 at = unit->GetPosition();
        const double dx = double{at.x} - from.x;
        const double dy = double{at.y} - from.y;
        const double distance = dx * dx + dy * dy;
        if (nearest == nullptr || distance < best) {
            nearest = unit.get();
            best = distance;
        }
    }
    return nearest;
}
