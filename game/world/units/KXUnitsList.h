#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

class CKXLevel;
class CKXUnit;

namespace Ostrel {
class CArchive;
}

// The level's register of its units: every registered object with an id in 5001..5999, in the
// order the level entered them (so saves and stepping are reproducible). It hands out free unit
// ids, creates villagers, picks random villagers and talk partners, is walked by the decision
// maker, and orders the villagers for stepping and for the villager list.
class CKXUnitsList {
public:
    static constexpr int32_t kChunkId = 0xCCAA;
    static constexpr int32_t kFirstUnitId = 5001;
    static constexpr int32_t kLastUnitId = 5999;

    // The sort types; any other value orders by id like SORT_ID.
    enum ESortType : int32_t {
        SORT_ID = 0,
        SORT_SKILL_HIGH_FIRST = 1,
        SORT_SKILL = 2,
        SORT_HEALTH = 3,
        SORT_AGE = 4,
        SORT_FUN = 5,
        SORT_HUNGRY = 6,
        SORT_SKILL_LOW_FIRST = 7,
    };

    using UnitRef = Ostrel::ref_ptr<KXObjects::IGameObject>;

    explicit CKXUnitsList(CKXLevel* level, int32_t nextId = kFirstUnitId) noexcept : m_level(level), m_nextId(nextId)
    {
    }
    CKXUnitsList(const CKXUnitsList&) = delete;
    CKXUnitsList& operator=(const CKXUnitsList&) = delete;

    static bool IsUnitId(int32_t id) noexcept { return id >= kFirstUnitId && id <= kLastUnitId; }
    // Not gone (activity 8 or 9), not a customer, not being removed.
    static bool IsLivingVillager(const KXObjects::IGameObject& unit);

    // Enters the unit under its id; an entry with the same id is replaced in place.
    void AddUnit(KXObjects::IGameObject* unit);
    // Erases the entry with the unit's id when there is one.
    void RemoveUnit(const KXObjects::IGameObject* unit);
    void Clear();

    int32_t GetCount() const noexcept { return static_cast<int32_t>(m_units.size()); }
    // Iteration: the first unit, then each next one; null at the end. Units may be added or
    // removed while a walk runs: none is visited twice, none still present is skipped, and units
    // added meanwhile come at the end.
    UnitRef GetFirst();
    UnitRef GetNext();
    // The living villagers in the list's order (the vector is emptied first).
    void GetActiveUnits(std::vector<UnitRef>& out) const;
    // Up to 100 random picks; the first active unit that is not a customer, else null.
    UnitRef GetRandomUnit() const;
    // Among the other active, hoverable units: the first in the list's order closer than 50 pixels,
    // else the nearest; null when there is none.
    UnitRef FindTalkPartner(const KXObjects::IGameObject* unit) const;

    // The per-frame upkeep: drops units pending removal and counts the living villagers.
    void Refresh();

    // Orders the units by the sort type and keeps the type as the current one (the save holds it).
    void SortUnits(std::vector<UnitRef>& units, int32_t type);
    // What a sort type reads of a unit: its id, its latest skill (-1 none) and the value the type
    // compares (the latest skill's level, a shown need or the age).
    struct SSortValues {
        int32_t id = 0;
        int32_t skill = -1;
        double value = 0.0;
    };
    static SSortValues SortValuesOf(const KXObjects::IGameObject* unit, int32_t type);
    // The order of a sort type: a strict weak ordering for any values (skill levels compare to the
    // thousandth, NaN below every number), ties broken by id.
    static bool SortLess(const SSortValues& a, const SSortValues& b, int32_t type);
    static bool CompareUnits(const KXObjects::IGameObject* a, const KXObjects::IGameObject* b, int32_t type);
    // The living villager after (before) the current one in the order of the type, wrapping round;
    // the first (last) for a current one not among them; null when there is none.
    UnitRef GetNextUnit(const KXObjects::IGameObject* current, int32_t type);
    UnitRef GetPrevUnit(const KXObjects::IGameObject* current, int32_t type);

    // Creates, starts and registers a villager under the id (0: the next free one). Given two
    // living parents, the female one is parent a. It stays invisible unless the age is above 0; a
    // male flag that is not negative sets its sex (1 male). It draws its genes and may inherit one.
    // Null, with a log line, when no id is free.
    Ostrel::ref_ptr<CKXUnit> CreateUnit(int32_t id, Ostrel::ref_ptr<CKXUnit> parentA, Ostrel::ref_ptr<CKXUnit> parentB,
                                        float age, int32_t male);
    // The child may take one gene of a living parent in slot 0.
    static void InheritGene(CKXUnit& child, const CKXUnit* parent);
    // The first id from the next id on that no object holds, wrapping from 5998 to 5001; the next
    // id stays there until that id is taken. 0 once a whole round found every id taken.
    int32_t NextFreeUnitId();
    // The villager nearest to the object's position, the object itself left out; null when none.
    UnitRef FindNearestUnit(const KXObjects::IGameObject* object) const;
    int32_t GetLivingCount() const noexcept { return m_living; }
    int32_t GetNextId() const noexcept { return m_nextId; }
    int32_t GetSortType() const noexcept { return m_sortType; }
    int32_t GetListSortMode() const noexcept { return m_listSortMode; }
    void SetListSortMode(int32_t mode) noexcept { m_listSortMode = mode; }

    // Chunk 0xCCAA: the current sort type, the living villagers and the list sort mode, taken as
    // they are; CException on another chunk or a record not read to its end.
    void Serialize(Ostrel::CArchive& archive);

    CKXLevel* GetLevel() const noexcept { return m_level; }

private:
    static constexpr int32_t kLastFreeUnitId = 5998;

    // A unit's sort values, read once per sort.
    struct SSortEntry {
        SSortValues values;
        KXObjects::IGameObject* unit = nullptr;
    };

    static bool IsLiving(const KXObjects::IGameObject& unit, const CKXUnit* villager);
    static SSortValues SortValuesOf(const KXObjects::IGameObject* unit, const CKXUnit* villager, int32_t type);
    bool IsIdTaken(int32_t id) const;
    void EraseAt(size_t index);
    // Fills the scratch space with the units' entries and sorts it.
    void SortScratch(int32_t type);
    UnitRef StepUnit(const KXObjects::IGameObject* current, int32_t type, bool forward);

    CKXLevel* m_level;
    int32_t m_nextId;
    std::vector<UnitRef> m_units;
    // The element GetNext hands out next.
    size_t m_cursor = 0;
    int32_t m_living = 0;
    int32_t m_sortType = 0;
    int32_t m_listSortMode = 2;
    // Scratch space of the sorts, kept to spare an allocation per step.
    std::vector<SSortEntry> m_sortScratch;
};
