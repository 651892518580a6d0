#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

class CKXLevel;
class CKXUnit;

namespace Ostrel {
class CArchive;
}

// The level's register of its units: every registered object with an id in 5001..5999, in the
// order the level entered them.
// Stand-in: the villagers complete this with sorting, the random villager and the looks a new
// villager inherits.
class CKXUnitsList {
public:
    static constexpr int32_t kChunkId = 0xCCAA;
    static constexpr int32_t kFirstUnitId = 5001;
    static constexpr int32_t kLastUnitId = 5999;

    explicit CKXUnitsList(CKXLevel* level, int32_t nextId = kFirstUnitId) noexcept : m_level(level), m_nextId(nextId)
    {
    }
    CKXUnitsList(const CKXUnitsList&) = delete;
    CKXUnitsList& operator=(const CKXUnitsList&) = delete;

    static bool IsUnitId(int32_t id) noexcept { return id >= kFirstUnitId && id <= kLastUnitId; }

    // Enters the unit under its id; an entry with the same id is replaced.
    void AddUnit(KXObjects::IGameObject* unit);
    // Erases the entry with the unit's id when there is one.
    void RemoveUnit(const KXObjects::IGameObject* unit);
    void Clear();

    int32_t GetCount() const noexcept { return static_cast<int32_t>(m_units.size()); }
    // Iteration: the first unit, then each next one; null at the end. Units may be added or
    // removed while a walk runs: none is visited twice, none still present is skipped, and units
    // added meanwhile come at the end.
    Ostrel::ref_ptr<KXObjects::IGameObject> GetFirst();
    Ostrel::ref_ptr<KXObjects::IGameObject> GetNext();

    // The per-frame upkeep: drops units pending removal and counts the living villagers (units
    // that are not customers).
    void Refresh();

    // Which villagers the next and previous searches consider; every active one without.
    using UnitFilter = std::function<bool(const KXObjects::IGameObject&)>;

    // Creates, starts and registers a villager under the id (0: the next free one). An age above 0
    // sets its age, a male flag that is not negative its sex (1 male, 0 female); the mother and
    // the father, when given, pass on their looks. Null when no id is free.
    Ostrel::ref_ptr<CKXUnit> CreateUnit(int32_t id, Ostrel::ref_ptr<CKXUnit> mother, Ostrel::ref_ptr<CKXUnit> father,
                                        float age, int32_t male);
    // The next id no object holds, counting up from the last one handed out and wrapping from
    // 5998 to 5001; 0 once a whole round found every id taken.
    int32_t NextFreeUnitId();
    // The active villager (not gone, not a customer, passing the filter) after or before the
    // current one in the list's order, wrapping round; the first or last one for a current
    // villager not in the list; null when there is none.
    Ostrel::ref_ptr<KXObjects::IGameObject> GetNextUnit(const UnitFilter& filter,
                                                        const KXObjects::IGameObject* current);
    Ostrel::ref_ptr<KXObjects::IGameObject> GetPreviousUnit(const UnitFilter& filter,
                                                            const KXObjects::IGameObject* current);
    // The villager nearest to the object's position, the object itself left out; null when none.
    Ostrel::ref_ptr<KXObjects::IGameObject> FindNearestUnit(const KXObjects::IGameObject* object) const;
    int32_t GetLivingCount() const noexcept { return m_living; }
    int32_t GetNextId() const noexcept { return m_nextId; }
    int32_t GetListSortMode() const noexcept { return m_listSortMode; }
    void SetListSortMode(int32_t mode) noexcept { m_listSortMode = mode; }

    // Chunk 0xCCAA: the current sort type, the living villagers and the list sort mode; CException
    // on another chunk or a record not read to its end.
    void Serialize(Ostrel::CArchive& archive);

    CKXLevel* GetLevel() const noexcept { return m_level; }

private:
    static constexpr int32_t kLastFreeUnitId = 5998;

    bool IsIdTaken(int32_t id) const;
    void EraseAt(size_t index);
    Ostrel::ref_ptr<KXObjects::IGameObject> StepUnit(const UnitFilter& filter, const KXObjects::IGameObject* current,
                                                     int direction);

    CKXLevel* m_level;
    int32_t m_nextId;
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_units;
    // The element GetNext hands out next.
    size_t m_cursor = 0;
    int32_t m_living = 0;
    int32_t m_sortType = 0;
    int32_t m_listSortMode = 2;
};
