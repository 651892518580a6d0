#pragma once

#include <cstdint>

namespace KXObjects {

// What the level script asks of the managers that set events loose on the map. Each manager is a
// fixed object of the level; the script finds it by id and reaches it through its interface.

// The worm manager (level object WORM_MANAGER).
class IWormManager {
public:
    virtual ~IWormManager() = default;
    // `count` worms of kind `type` (0..2) crawl in from the layout's "WormsAppear" positions at
    // `speed` for their first minute; a running invasion takes them on.
    virtual void WormsAppear(int32_t count, float speed, int32_t type) = 0;
};

// The mole manager (level object MOLE_MANAGER).
class IMoleManager {
public:
    virtual ~IMoleManager() = default;
    virtual void AddMoles(int32_t count) = 0;
};

// The event trash manager (level object EVENT_TRASH_MANAGER).
class IEventTrashManager {
public:
    virtual ~IEventTrashManager() = default;
    // Every object of the layout layer of that name becomes a trash position and gets trash;
    // CException "Can't find layer '%s' in place file '%s'" when the layout has no such layer.
    virtual void DropTrashOnLayer(const char* layerName) = 0;
    // One trash at a free trash position chosen at random.
    virtual void DropRandomTrash() = 0;
};

// The stained-glass pieces' manager (level object VITRAZH_MANAGER), as the debug keys reach it.
class IPieceCollection {
public:
    virtual ~IPieceCollection() = default;
    // One more piece counts as collected, as if a villager had brought it.
    virtual void AddCollectedPiece() = 0;
};

} // namespace KXObjects
