#pragma once

// The interior screen's item table as the world sees it through its host, without the screen: the
// shown flags of the items, and how often they were written.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/world/shop/InterierHost.h"

namespace ShopTest {

class CInteriorItems final : public KXInterier::IInterierHost {
public:
    CInteriorItems() { Register(this); }
    ~CInteriorItems() { Unregister(this); }
    CInteriorItems(const CInteriorItems&) = delete;
    CInteriorItems& operator=(const CInteriorItems&) = delete;

    void SerializeRecord(Ostrel::CArchive&, int64_t) override {}
    bool ApplyShopItem(int32_t) override { return false; }
    bool IsItemVisible(int32_t id) const override { return id >= 0 && id < 94 && shown[static_cast<size_t>(id)]; }
    void SetItemVisible(int32_t id, bool visible) override
    {
        if (id >= 0 && id < 94) {
            shown[static_cast<size_t>(id)] = visible;
            ++writes;
        }
    }
    KXInterier::CInterierItem* GetItem(int32_t) const override { return nullptr; }
    KXInterier::CBaseCollection* GetCollection(int32_t) const override { return nullptr; }

    std::array<bool, 94> shown{};
    int writes = 0;
};

} // namespace ShopTest
