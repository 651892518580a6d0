#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GameObject.h"

// The level's objects by id. Objects are kept in the order they were registered, with a hashed
// index from id to entry and a direct table for the fixed ids, so that walking the registry never
// depends on a hash map's layout and objects may come and go while it is walked: a removed entry
// is left empty until no walk is under way, and an added one is appended.
class CObjectRegistry {
public:
    CObjectRegistry() = default;
    CObjectRegistry(const CObjectRegistry&) = delete;
    CObjectRegistry& operator=(const CObjectRegistry&) = delete;

    // The object under the id, null when none (and for every id below 0).
    KXObjects::IGameObject* Find(int32_t id) const noexcept
    {
        if (id >= 0 && id < kFixedObjectIdCount) {
            return m_fixed[static_cast<size_t>(id)].get();
        }
        const auto found = m_index.find(id);
        return found != m_index.end() ? m_entries[found->second].get() : nullptr;
    }

    // Enters the object under its id; false, with nothing changed, when the id is taken.
    bool Insert(KXObjects::IGameObject* object);
    // Takes the entry of the id out and hands back its reference; null when there is none.
    Ostrel::ref_ptr<KXObjects::IGameObject> Erase(int32_t id);

    // The first object in registration order, null when empty.
    KXObjects::IGameObject* First() const noexcept;
    size_t GetCount() const noexcept { return m_index.size(); }
    bool IsEmpty() const noexcept { return m_index.empty(); }

    // Every object in registration order, as counted references.
    void Collect(std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>& out) const;

    // Calls `visit` for every object registered when the walk starts, in registration order;
    // objects removed on the way are skipped, objects added on the way are not visited.
    template <typename TVisit>
    void ForEach(TVisit&& visit)
    {
        ++m_walks;
        const size_t end = m_entries.size();
        for (size_t index = 0; index < end; ++index) {
            // Held for the visit, which may remove the object from the registry.
            const Ostrel::ref_ptr<KXObjects::IGameObject> object = m_entries[index];
            if (object != nullptr) {
                visit(*object);
            }
        }
        --m_walks;
        Compact();
    }

private:
    // Drops the empty entries once they outnumber the live ones and no walk is under way.
    void Compact();

    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_entries;
    std::unordered_map<int32_t, size_t> m_index;
    std::array<Ostrel::ref_ptr<KXObjects::IGameObject>, kFixedObjectIdCount> m_fixed;
    mutable size_t m_firstUsed = 0;
    int m_walks = 0;
};
