#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

namespace Ostrel {
class CArchive;
}

namespace KXObjects {

// The items a manager has spawned for villagers to fetch by themselves (eggs, mushrooms, event
// trash), with one reservation per villager so that two villagers never go for the same item.
class IAutoFinderObj {
public:
    // How long a reservation holds, in seconds of game updates.
    static constexpr float kReservationTime = 240.0f;

    // The owner is held weakly: the finder lives inside it.
    explicit IAutoFinderObj(IGameObject* owner);
    virtual ~IAutoFinderObj();
    IAutoFinderObj(const IAutoFinderObj&) = delete;
    IAutoFinderObj& operator=(const IAutoFinderObj&) = delete;

    void AddItem(IGameObject* item);
    size_t GetItemCount() const noexcept { return m_items.size(); }
    const std::vector<Ostrel::ref_ptr<IGameObject>>& GetItems() const noexcept { return m_items; }
    IGameObject* GetOwner() const noexcept { return m_owner.get(); }

    // The villager's reserved item while it is still usable, else the nearest free visible item,
    // which the villager then reserves; null when there is none.
    Ostrel::ref_ptr<IGameObject> FindFor(IGameObject* villager);
    // The villager's reserved item unless it has been hidden or is being removed.
    Ostrel::ref_ptr<IGameObject> GetReserved(IGameObject* villager) const;
    // Replaces the villager's reservation.
    void Reserve(int32_t villagerId, IGameObject* item);
    // The villager gives its reservation back (a search that ended).
    void ReleaseClaim(int32_t villagerId) { m_reservations.erase(villagerId); }
    // The owner's per-update step: shows again what nobody carries any longer, forgets what is
    // being removed and lets reservations run out.
    void RemoveDeadTargets(float dt);
    // Chunk 0x8901 inside the owner's record: the items in order as object references, resolved
    // through the owner's level. Reservations are not kept: villagers search afresh.
    void Serialize(Ostrel::CArchive& archive);
    static constexpr int32_t kSaveChunkId = 0x8901;

private:
    struct SReservation {
        Ostrel::ref_ptr<IGameObject> item;
        float timeLeft;
    };

    bool IsReserved(const IGameObject* item) const;

    Ostrel::weak_ref_ptr<IGameObject> m_owner;
    std::unordered_map<int32_t, SReservation> m_reservations;
    std::vector<Ostrel::ref_ptr<IGameObject>> m_items;
};

} // namespace KXObjects
