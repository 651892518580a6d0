#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CKXLevel;

// The shop item indexes the level and its objects name.
// Stand-in: the shops complete this with the whole name table and the items read from "SHOP_ITEMS".
namespace EShopItems {
enum EShopItems : int32_t {
    NONE = 0,
    SHOP_ADS_CALL = 1,
    SHOP_ADS_NEWSPAPER = 2,
    SHOP_ADS_RADIO = 3,
    SHOP_ADS_TVSET = 4,
    SHOP_CHICKEN = 14,
    SHOP_MEDICAL = 42,
    SHOP_NEW_UNIT = 48,
    SHOP_COW_1 = 52,
    SHOP_COW_2 = 53,
    SHOP_TELEPHONE = 85,
    SHOP_VAZON_UNLIM = 98,
    SHOPINT_FIREPLACE_NEW = 107,
    SHOPINT_LAMP_NEW = 115,
    MAX_COUNT = 117,
};
} // namespace EShopItems

// One item of the shop's catalogue, under its shop item index.
// Stand-in: the shops complete items with their pages, pictures, texts and save record.
class CShopBaseItem {
public:
    // The map object the purchase places, switches on or unlocks; 0 for none.
    int32_t objectId = 0;
    int32_t price = 0;
    int32_t techPrice = 0;
    // The item can be bought again and again: it is never marked bought.
    bool unlimited = false;
    bool bought = false;
    // Listed in the shop.
    bool enabled = false;
    bool locked = false;
    bool newMark = false;
    // The item's buy panel on the map is disabled while this is set.
    bool mapDisable = false;
    bool limitReached = false;
    // The item that must be bought before this one is offered; null for none. Not owned.
    const CShopBaseItem* parent = nullptr;

    // Offered: unlocked, enabled, not bought, and its parent (when it has one) bought.
    static bool IsAvailable(const CShopBaseItem& item) noexcept;
    // Clears the lock and marks the item new; an item not locked stays as it is.
    static void Unlock(CShopBaseItem& item) noexcept;
};

// The level's shop: its catalogue by shop item index (index 0 is never an item).
// Stand-in: the shops complete this with the pages, purchases, limits, prices and save record.
class CKXShop {
public:
    explicit CKXShop(CKXLevel* level) noexcept : m_level(level) {}
    virtual ~CKXShop() = default;
    CKXShop(const CKXShop&) = delete;
    CKXShop& operator=(const CKXShop&) = delete;

    CKXLevel* GetLevel() const noexcept { return m_level; }

    // The item under the index; null for 0, an index outside the table or a gap.
    CShopBaseItem* GetItem(int32_t index) const noexcept;
    // Puts an item under the index (above 0), replacing any; returns it.
    CShopBaseItem& SetItem(int32_t index, std::unique_ptr<CShopBaseItem> item);
    // The lowest index whose item places the object; 0 when none does or the id is 0.
    int32_t FindItemIndexByObjectId(int32_t objectId) const noexcept;
    int32_t GetItemCount() const noexcept { return static_cast<int32_t>(m_items.size()); }
    // Marks the item bought unless it is unlimited and returns it; null for no item.
    virtual CShopBaseItem* MarkBought(int32_t index);

private:
    CKXLevel* m_level;
    std::vector<std::unique_ptr<CShopBaseItem>> m_items;
};

// The interior screen's purchase of an interior item (107 to 115); false refuses it, and a refused
// purchase costs nothing.
// Stand-in: the interior screen completes this by placing the item in the home; until then every
// interior item is refused with a log line.
bool BuyInterierItem(int32_t item);
