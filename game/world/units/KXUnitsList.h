#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

class CKXLevel;

namespace Ostrel {
class CArchive;
}

// The level's register of its units: every registered object with an id in 5001..5999, in the
// order the level entered them.
// Stand-in: the villagers complete this with unit creation, sorting, the random and nearest
// villager and the per-frame upkeep.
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
    // Iteration: the first unit, then each next one; null at the end.
    Ostrel::ref_ptr<KXObjects::IGameObject> GetFirst();
    Ostrel::ref_ptr<KXObjects::IGameObject> GetNext();

    // Counts the living villagers: units that are not pending removal and not customers.
    void Refresh();
    int32_t GetLivingCount() const noexcept { return m_living; }
    int32_t GetNextId() const noexcept { return m_nextId; }
    int32_t GetListSortMode() const noexcept { return m_listSortMode; }
    void SetListSortMode(int32_t mode) noexcept { m_listSortMode = mode; }

    // Chunk 0xCCAA: the current sort type, the living villagers and the list sort mode; CException
    // on another chunk or a record not read to its end.
    void Serialize(Ostrel::CArchive& archive);

    CKXLevel* GetLevel() const noexcept { return m_level; }

private:
    CKXLevel* m_level;
    int32_t m_nextId;
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_units;
    size_t m_cursor = 0;
    int32_t m_living = 0;
    int32_t m_sortType = 0;
    int32_t m_listSortMode = 2;
};
