#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Pattern.h"

namespace KXObjects {
class IGameObject;
}

namespace KXPatterns {

// Walks to a piece of trash on the ground, takes it and carries it to the dump. A villager that
// already holds trash only goes on to the dump. The trash is tested on arrival, so one that another
// villager took first leaves this one standing there.
class TrashCleanPtr : public CBasePattern {
public:
    // Trigger bit set once the trash is in hand.
    static constexpr uint32_t kInHandBit = 1u;

    explicit TrashCleanPtr(KXObjects::IGameObject* trash);
    ~TrashCleanPtr() override;

    void Start() override;

    KXObjects::IGameObject* GetTrash() const noexcept { return m_trash.get(); }

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_trash;
};

// Picks up an egg and takes the eggs to the food storage; the egg is tested once, before the walk,
// and the storage trip runs either way.
class EggPickUpPtr : public CBasePattern {
public:
    explicit EggPickUpPtr(KXObjects::IGameObject* egg);
    ~EggPickUpPtr() override;

    void Start() override;
    // The villager leaves the picking pose.
    void Stop() override;

    KXObjects::IGameObject* GetEgg() const noexcept { return m_egg.get(); }

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_egg;
};

// Picks up a mushroom and takes it to the food storage. The mushroom is tested before the walk and
// again on arrival; the storage trip runs either way.
class PickUpMushroom : public CBasePattern {
public:
    PickUpMushroom(KXObjects::IGameObject* mushroom, float amount);
    ~PickUpMushroom() override;

    void Start() override;

    KXObjects::IGameObject* GetMushroom() const noexcept { return m_mushroom.get(); }
    float GetAmount() const noexcept { return m_amount; }

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_mushroom;
    float m_amount;
};

} // namespace KXPatterns
