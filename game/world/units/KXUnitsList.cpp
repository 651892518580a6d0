/*
 * Keeps the units in the order they were entered and finds, sorts and creates villagers among
 * them. Single entries are erased through EraseAt, which keeps the cursor of a running GetFirst
 * and GetNext walk in step. Sorting and stepping copy the units' values into one shared scratch
 * vector, order it with SortLess and remember the sort type. CreateUnit takes an id, initialises
 * and registers the villager, then draws its genes. The living count is brought up to date by
 * Refresh, not by adding or removing.
 */
#include "game/world/units/KXUnitsList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"

namespace {

using KXObjects::IGameObject;

// Bounds the search in GetRandomUnit, which would otherwise never end when no unit qualifies.
constexpr int32_t kRandomPicks = 100;
// Kept as a square so that distances can be compared without taking a root.
constexpr double kTalkDistanceSquared = 50.0 * 50.0;

bool IsGoneActivity(int32_t activity) noexcept
{
    // Activities 8 and 9: dead, and the skeleton left behind.
    return activity == 8 || activity == 9;
}

// A missing parent counts as not alive, so callers may pass null.
bool IsAliveParent(const CKXUnit* parent)
{
    return parent != nullptr && !IsGoneActivity(parent->GetActivity()) && !parent->IsPendingRemoval();
}

// NaN has no place in an order of numbers: it goes below every one, so the comparison stays a
// strict weak ordering whatever a villager's values hold.
double SortKey(double value) noexcept
{
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}

} // namespace

bool CKXUnitsList::IsLivingVillager(const IGameObject& unit)
{
    return IsLiving(unit, dynamic_cast<const CKXUnit*>(&unit));
}

// The villager is the result of the caller's cast and may be null. The unit is then tried as a
// base unit, and one that is not even that has no activity to read and counts as living.
bool CKXUnitsList::IsLiving(const IGameObject& unit, const CKXUnit* villager)
{
    if (unit.GetKind() == IGameObject::KIND_CUSTOMER || unit.IsPendingRemoval()) {
        return false;
    }
    const auto* base = villager != nullptr ? villager : dynamic_cast<const KXObjects::CKXBaseUnit*>(&unit);
    return base == nullptr || !IsGoneActivity(base->GetActivity());
}

void CKXUnitsList::AddUnit(IGameObject* unit)
{
    if (unit == nullptr) {
        return;
    }
    // Replacing in place keeps the unit's position in the order and leaves the cursor valid.
    for (UnitRef& entry : m_units) {
        if (entry->GetId() == unit->GetId()) {
            entry = unit;
            return;
        }
    }
    m_units.emplace_back(unit);
}

// The entry is matched by id and not by address, so the object passed in need not be the very one
// stored.
void CKXUnitsList::RemoveUnit(const IGameObject* unit)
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
        // With the cursor at 3, erasing index 1 moves the next element from 3 to 2. Erasing index
        // 3 itself needs no change, because the following element slides into its place.
        --m_cursor;
    }
}

void CKXUnitsList::Clear()
{
    m_units.clear();
    m_units.shrink_to_fit();
    m_cursor = 0;
}

CKXUnitsList::UnitRef CKXUnitsList::GetFirst()
{
    m_cursor = 0;
    return GetNext();
}

CKXUnitsList::UnitRef CKXUnitsList::GetNext()
{
    // The cursor rests at the size after the end, so a unit added later is still handed out by
    // another call.
    if (m_cursor >= m_units.size()) {
        m_cursor = m_units.size();
        return nullptr;
    }
    return m_units[m_cursor++];
}

void CKXUnitsList::GetActiveUnits(std::vector<UnitRef>& out) const
{
    out.clear();
    for (const UnitRef& unit : m_units) {
        if (IsLivingVillager(*unit)) {
            out.push_back(unit);
        }
    }
}

CKXUnitsList::UnitRef CKXUnitsList::GetRandomUnit() const
{
    if (m_units.empty()) {
        return nullptr;
    }
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    // The list never holds 2^32 units: the same pick as a 64-bit remainder, at a 32-bit division.
    const auto count = static_cast<uint32_t>(m_units.size());
    // Picks are drawn with replacement, so null can come back although a suitable unit exists.
    // With one suitable unit among 100, even draws miss it in about 37 of 100 calls.
    for (int32_t pick = 0; pick < kRandomPicks; ++pick) {
        const UnitRef& unit = m_units[random.Next() % count];
        if (unit->IsActive() && unit->GetKind() != IGameObject::KIND_CUSTOMER) {
            return unit;
        }
    }
    return nullptr;
}

CKXUnitsList::UnitRef CKXUnitsList::FindTalkPartner(const IGameObject* unit) const
{
    if (unit == nullptr) {
        return nullptr;
    }
    const Ostrel::Geometry::CVector2 from = unit->GetPosition();
    IGameObject* nearest = nullptr;
    double best = 0.0;
    for (const UnitRef& other : m_units) {
        if (other.get() == unit || !other->IsActive() || !other->IsHoverAble()) {
            continue;
        }
        const Ostrel::Geometry::CVector2 at = other->GetPosition();
        const double dx = double{at.x} - from.x;
        const double dy = double{at.y} - from.y;
        const double distance = dx * dx + dy * dy;
        // The first unit in range wins even if a later one is nearer: with units at 40 and then 10
        // pixels, the one at 40 is returned. A distance of exactly 50 is not in range.
        if (distance < kTalkDistanceSquared) {
            return other;
        }
        if (nearest == nullptr || distance < best) {
            nearest = other.get();
            best = distance;
        }
    }
    return nearest;
}

void CKXUnitsList::Refresh()
{
    // Going backwards, an erase shifts only elements already looked at, so no index is skipped.
    for (size_t index = m_units.size(); index-- > 0;) {
        const auto* villager = dynamic_cast<const CKXUnit*>(m_units[index].get());
        if (m_units[index]->IsPendingRemoval() || (villager != nullptr && villager->IsLostReported())) {
            EraseAt(index);
        }
    }
    // Counted after the removals. A dead villager may still be in the list here, but it is not
    // counted.
    m_living = static_cast<int32_t>(
        std::count_if(m_units.begin(), m_units.end(), [](const auto& unit) { return IsLivingVillager(*unit); }));
}

CKXUnitsList::SSortValues CKXUnitsList::SortValuesOf(const IGameObject* unit, int32_t type)
{
    // Ordering by id needs nothing from the villager, so the cast is skipped. The test relies on
    // the two skill types being the lowest and highest of the types that read a value; a new type
    // outside 1..7 would be ordered by id alone.
    const bool byId = type < SORT_SKILL_HIGH_FIRST || type > SORT_SKILL_LOW_FIRST;
    return SortValuesOf(unit, unit != nullptr && !byId ? dynamic_cast<const CKXUnit*>(unit) : nullptr, type);
}

CKXUnitsList::SSortValues CKXUnitsList::SortValuesOf(const IGameObject* unit, const CKXUnit* villager, int32_t type)
{
    SSortValues values;
    if (unit == nullptr) {
        return values;
    }
    values.id = unit->GetId();
    // A unit that is no villager keeps skill -1 and value 0, which puts it ahead of villagers with
    // a recent skill in the skill orders.
    if (villager == nullptr) {
        return values;
    }
    switch (type) {
    case SORT_SKILL_HIGH_FIRST:
    case SORT_SKILL:
    case SORT_SKILL_LOW_FIRST:
        // The front is the most recent skill. A villager without one keeps skill -1, which also
        // avoids reading the front of an empty deque.
        if (!villager->GetRecentSkills().empty()) {
            values.skill = villager->GetRecentSkills().front();
            values.value = villager->GetSkillLevel(values.skill);
        }
        break;
    case SORT_HEALTH:
        values.value = villager->GetShownNeed(EUnitNeed::HEALTH);
        break;
    case SORT_AGE:
        values.value = villager->GetAge();
        break;
    case SORT_FUN:
        values.value = villager->GetShownNeed(EUnitNeed::FUN);
        break;
    case SORT_HUNGRY:
        values.value = villager->GetShownNeed(EUnitNeed::HUNGRY);
        break;
    default:
        break;
    }
    return values;
}

bool CKXUnitsList::SortLess(const SSortValues& a, const SSortValues& b, int32_t type)
{
    switch (type) {
    case SORT_SKILL_HIGH_FIRST:
    case SORT_SKILL_LOW_FIRST: {
        if (a.skill != b.skill) {
            return a.skill < b.skill;
        }
        // Levels count to the thousandth. Counting nearer levels as equal would not be transitive
        // (a sort could then run past its range); whole thousandths are, and ties go by id.
        const double left = SortKey(std::floor(a.value * 1000.0));
        const double right = SortKey(std::floor(b.value * 1000.0));
        // Levels 0.5004 and 0.5009 both become 500 and are ordered by id, while 0.4999 becomes 499
        // and differs. Only the level's direction depends on the type; the skills themselves
        // ascend in both.
        if (left != right) {
            return type == SORT_SKILL_HIGH_FIRST ? left > right : left < right;
        }
        break;
    }
    // Groups by skill only; the level is read but plays no part here.
    case SORT_SKILL:
        if (a.skill != b.skill) {
            return a.skill < b.skill;
        }
        break;
    case SORT_HEALTH:
    case SORT_AGE:
    case SORT_FUN:
    case SORT_HUNGRY: {
        const double left = SortKey(a.value);
        const double right = SortKey(b.value);
        if (left != right) {
            return left < right;
        }
        break;
    }
    default:
        break;
    }
    // std::sort does not keep equal elements in their old order, so the id makes the result
    // repeatable.
    return a.id < b.id;
}

// Reads both units afresh on each call. A null unit has id 0 and default values.
bool CKXUnitsList::CompareUnits(const IGameObject* a, const IGameObject* b, int32_t type)
{
    return SortLess(SortValuesOf(a, type), SortValuesOf(b, type), type);
}

void CKXUnitsList::SortScratch(int32_t type)
{
    // Stepping also comes through here, so GetNextUnit and GetPrevUnit change the type that is
    // saved, just as sorting a list does.
    m_sortType = type;
    std::sort(m_sortScratch.begin(), m_sortScratch.end(),
              [type](const SSortEntry& a, const SSortEntry& b) { return SortLess(a.values, b.values, type); });
}

void CKXUnitsList::SortUnits(std::vector<UnitRef>& units, int32_t type)
{
    m_sortScratch.clear();
    // The values are collected before the sort, so each unit is cast once and not at every
    // comparison, and the keys cannot change while sorting.
    for (const UnitRef& unit : units) {
        m_sortScratch.push_back({SortValuesOf(unit.get(), type), unit.get()});
    }
    SortScratch(type);
    for (size_t index = 0; index < units.size(); ++index) {
        units[index] = m_sortScratch[index].unit;
    }
}

CKXUnitsList::UnitRef CKXUnitsList::StepUnit(const IGameObject* current, int32_t type, bool forward)
{
    m_sortScratch.clear();
    for (const UnitRef& unit : m_units) {
        // One type test per unit serves both questions: stepping sorts on every call.
        const auto* villager = dynamic_cast<const CKXUnit*>(unit.get());
        if (IsLiving(*unit, villager)) {
            m_sortScratch.push_back({SortValuesOf(unit.get(), villager, type), unit.get()});
        }
    }
    SortScratch(type);
    if (m_sortScratch.empty()) {
        return nullptr;
    }
    // Only the address is compared, so a null or no longer listed current unit is simply not
    // found.
    const auto found = std::find_if(m_sortScratch.begin(), m_sortScratch.end(),
                                    [current](const SSortEntry& entry) { return entry.unit == current; });
    if (found == m_sortScratch.end()) {
        return forward ? m_sortScratch.front().unit : m_sortScratch.back().unit;
    }
    const size_t count = m_sortScratch.size();
    const size_t at = static_cast<size_t>(found - m_sortScratch.begin());
    // Adding the count before subtracting keeps the unsigned index from wrapping below zero: with
    // 3 units, stepping back from 0 gives (0 + 3 - 1) % 3 = 2.
    return m_sortScratch[forward ? (at + 1) % count : (at + count - 1) % count].unit;
}

CKXUnitsList::UnitRef CKXUnitsList::GetNextUnit(const IGameObject* current, int32_t type)
{
    return StepUnit(current, type, true);
}

CKXUnitsList::UnitRef CKXUnitsList::GetPrevUnit(const IGameObject* current, int32_t type)
{
    return StepUnit(current, type, false);
}

void CKXUnitsList::Serialize(Ostrel::CArchive& archive)
{
    // The order of the three values is the record's layout. Neither the units nor the next id are
    // in it, and the living count is replaced at the next Refresh.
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
    // The level is asked too, because an object outside this list may hold the id.
    if (m_level != nullptr && m_level->FindObjectByID(id) != nullptr) {
        return true;
    }
    return std::any_of(m_units.begin(), m_units.end(), [id](const auto& unit) { return unit->GetId() == id; });
}

int32_t CKXUnitsList::NextFreeUnitId()
{
    // Every id taken would keep the search going for ever: one round and no further.
    constexpr int32_t kRound = kLastFreeUnitId - kFirstUnitId + 1;
    // A next id outside 5001..5998, such as 0 or 5999, starts the search at 5001.
    int32_t candidate = m_nextId < kFirstUnitId || m_nextId > kLastFreeUnitId ? kFirstUnitId : m_nextId;
    for (int32_t tried = 0; tried < kRound; ++tried) {
        if (!IsIdTaken(candidate)) {
            // The id is not reserved: a second call before the unit is registered returns the same
            // one.
            m_nextId = candidate;
            return candidate;
        }
        candidate = candidate >= kLastFreeUnitId ? kFirstUnitId : candidate + 1;
    }
    return 0;
}

Ostrel::ref_ptr<CKXUnit> CKXUnitsList::CreateUnit(int32_t id, Ostrel::ref_ptr<CKXUnit> parentA,
                                                  Ostrel::ref_ptr<CKXUnit> parentB, float age, int32_t male)
{
    // The swap happens only when both parents are living; otherwise they stay as passed in.
    if (IsAliveParent(parentA.get()) && IsAliveParent(parentB.get()) && parentA->IsMale()) {
        std::swap(parentA, parentB);
    }
    if (id == 0) {
        id = NextFreeUnitId();
        if (id == 0) {
            Ostrel::LogError("CreateUnit: every unit id from %d to %d is taken, no villager is made", kFirstUnitId,
                             kLastFreeUnitId);
            return nullptr;
        }
    }
    Ostrel::ref_ptr<CKXUnit> unit(new CKXUnit(m_level));
    // Minus one, like any negative flag, leaves the sex untouched here.
    if (male >= 0) {
        unit->SetMale(male != 0);
    }
    unit->Init(m_level, nullptr, id);
    // A missing parent is stored as id 0. A dead parent's id is still recorded, although
    // InheritGene takes nothing from it.
    unit->SetParents(parentA != nullptr ? parentA->GetId() : 0, parentB != nullptr ? parentB->GetId() : 0);
    unit->Start();
    // Registration comes after Init, since the unit is entered under the id that Init is given.
    // Without a level the list enters the unit itself.
    if (m_level != nullptr) {
        m_level->AddObject(unit);
    } else {
        AddUnit(unit.get());
    }

    unit->SetVisible(false);
    // For an age of 0 or less SetAge is not called, so the age stays as set up before.
    if (age > 0.0f) {
        unit->SetAge(age);
        unit->SetVisible(true);
    }

    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    for (const bool genesA : {true, false}) {
        // Gives each of the two gene lists one or two genes with values from 0 to 127. The A genes
        // are drawn first; changing the number or order of draws changes what the shared generator
        // yields afterwards.
        const uint32_t count = (random.Next() & 1u) + 1u;
        for (uint32_t slot = 0; slot < count; ++slot) {
            const auto value = static_cast<int32_t>(random.Next() & 127u);
            if (genesA) {
                unit->SetGeneA(static_cast<int32_t>(slot), value);
            } else {
                unit->SetGeneB(static_cast<int32_t>(slot), value);
            }
        }
    }
    // Half of the villagers try to inherit, and a second coin picks the parent. This must follow
    // the loop above, because an inherited gene overwrites the one drawn for slot 0.
    if ((random.Next() & 1u) == 0) {
        const bool fromA = (random.Next() & 1u) == 1;
        InheritGene(*unit, fromA ? parentA.get() : parentB.get());
    }
    return unit;
}

void CKXUnitsList::InheritGene(CKXUnit& child, const CKXUnit* parent)
{
    if (!IsAliveParent(parent)) {
        return;
    }
    // The draw indexes the parent's A genes followed by its B genes, and a draw past both gives
    // nothing. With two A genes and one B gene, 0 and 1 pick an A gene, 2 picks the B gene and 3
    // to 127 leave the child as it is.
    const auto draw = static_cast<size_t>(Ostrel::GetRandomGenerator().Next() & 127u);
    const std::vector<int32_t>& genesA = parent->GetGenesA();
    const std::vector<int32_t>& genesB = parent->GetGenesB();
    if (draw < genesA.size()) {
        child.SetGeneA(0, genesA[draw]);
    } else if (draw - genesA.size() < genesB.size()) {
        child.SetGeneB(0, genesB[draw - genesA.size()]);
    }
}

CKXUnitsList::UnitRef CKXUnitsList::FindNearestUnit(const IGameObject* object) const
{
    if (object == nullptr) {
        return nullptr;
    }
    const Ostrel::Geometry::CVector2 from = object->GetPosition();
    IGameObject* nearest = nullptr;
    double best = 0.0;
    for (const UnitRef& unit : m_units) {
        if (unit.get() == object || !IsLivingVillager(*unit)) {
            continue;
        }
        const Ostrel::Geometry::CVector2 at = unit->GetPosition();
        const double dx = double{at.x} - from.x;
        const double dy = double{at.y} - from.y;
        const double distance = dx * dx + dy * dy;
        // The null test lets the first candidate in whatever its distance, as best starts at 0. On
        // equal distances the earlier unit in the list stays.
        if (nearest == nullptr || distance < best) {
            nearest = unit.get();
            best = distance;
        }
    }
    return nearest;
}
