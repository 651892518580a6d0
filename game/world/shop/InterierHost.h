#pragma once

#include <cstdint>

namespace Ostrel {
class CArchive;
}

// What the world asks of the interior screen while it lives. The screen sits above the world, so
// the level, the script and the map's collection managers reach it only through this interface,
// which the screen registers for its lifetime.
namespace KXInterier {

class CInterierItem;
class CBaseCollection;

class IInterierHost {
public:
    // The screen that lives now; null before the first and after the last.
    static IInterierHost* GetCurrent() noexcept;
    // The screen registers itself when made; only the registered host can take itself out again,
    // so a screen that goes after its successor came leaves the successor in place.
    static void Register(IInterierHost* host) noexcept;
    static void Unregister(IInterierHost* host) noexcept;

    // The interior record (chunk 0xB964) inside the level's chunk 0xB0C3, both directions; reading
    // stays inside `limit` (the enclosing chunk's end) and throws CException on a damaged record.
    virtual void SerializeRecord(Ostrel::CArchive& archive, int64_t limit) = 0;
    // A bought interior good (EShopItems 107..115) switches the items of its lists; true when the
    // purchase was taken.
    virtual bool ApplyShopItem(int32_t item) = 0;
    // The items by EInterierItemID; an id outside 0..93 or one the layout lacks has no item: false
    // and null answers, and writes change nothing.
    virtual bool IsItemVisible(int32_t id) const = 0;
    virtual void SetItemVisible(int32_t id, bool visible) = 0;
    virtual CInterierItem* GetItem(int32_t id) const = 0;
    // The item when it is a collection (the map's hidden-object, butterfly and coin managers).
    virtual CBaseCollection* GetCollection(int32_t id) const = 0;

protected:
    IInterierHost() = default;
    IInterierHost(const IInterierHost&) = default;
    IInterierHost& operator=(const IInterierHost&) = default;
    ~IInterierHost() = default;
};

} // namespace KXInterier
