#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace Ostrel {
class CRandomGenerator;
}

namespace KXObjects {
class IGameObject;
}

namespace KXPatterns {

// A search over the map for what a spawning manager has scattered (mushrooms, eggs, event trash):
// the villager claims the nearest free item of the manager's finder and walks towards it slowly in
// hops, looking about and pausing, then picks it up. Without an item it searches a random
// walkable point within its range and only gains the skill.
class BaseAutoFinderPtr : public CBasePattern {
public:
    static constexpr int32_t kChunkId = 4660;
    static constexpr int32_t kDefaultRange = 850;
    // Farther targets are approached in hops.
    static constexpr float kHopDistance = 300.0f;
    static constexpr int32_t kHopJitter = 150;
    static constexpr float kSearchSpeed = 0.6f;

    BaseAutoFinderPtr(int32_t rangeX, int32_t rangeY);
    ~BaseAutoFinderPtr() override;

    // The manager becomes the level object of the id; null when there is none.
    void SetFinderObject(int32_t managerId);
    // Appends the search walk to this pattern and returns the claimed item, or null.
    Ostrel::ref_ptr<KXObjects::IGameObject> BuildSearch(int32_t managerId, int32_t skill);

    // The empty chunk 4660 alone: a restored search searches anew from its Start.
    void Serialize(Ostrel::CArchive& archive) override;
    // Normal speed again, and the claim given back.
    void Stop() override;

    KXObjects::IGameObject* GetManager() const noexcept { return m_manager.get(); }
    int32_t GetRangeX() const noexcept { return m_rangeX; }
    int32_t GetRangeY() const noexcept { return m_rangeY; }
    void SetSearchRange(int32_t x, int32_t y) noexcept
    {
        m_rangeX = x;
        m_rangeY = y;
    }

    // The hop fractions t of the way to a target at the distance, for the draw r (0..100): none
    // within 300 px or when one hop would reach past the middle.
    static std::vector<float> HopFractions(float distance, int32_t r);

protected:
    // The unit's carried item.
    int32_t CarriedItem() const;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_manager;
    int32_t m_rangeX;
    int32_t m_rangeY;
};

// Mushrooms of MUSHROOM_MANAGER; a villager with mushrooms in hand only takes them to the storage.
class FindMushrooms : public BaseAutoFinderPtr {
public:
    FindMushrooms();
    void Start() override;
};

// Eggs of EGGS_MANAGER within 400 px; a villager with eggs in hand only takes them to the storage.
class FindEggs : public BaseAutoFinderPtr {
public:
    static constexpr int32_t kEggRange = 400;
    FindEggs();
    void Start() override;
};

// Event trash of EVENT_TRASH_MANAGER; a villager with trash in hand is sent to the dump.
class FindTrash : public BaseAutoFinderPtr {
public:
    FindTrash();
    void Start() override;
};

// The generator the searches draw their offsets from; seeded from the clock on first use.
Ostrel::CRandomGenerator& GetSearchRandom();
// Tests replay a search with a fixed seed.
void SeedSearchRandom(uint32_t seed);

CBasePattern* CreateFindMushroomsPattern(CKXLevel* level);
CBasePattern* CreateFindEggsPattern(CKXLevel* level);
CBasePattern* CreateFindTrashPattern(CKXLevel* level);

} // namespace KXPatterns
