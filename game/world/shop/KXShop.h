#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/String.h"

class CKXLevel;

namespace Ostrel {
class CArchive;
class CXMLNode;
namespace Graphics::SprFile {
class CSprFile;
}
} // namespace Ostrel

// Everything the shop sells, by the names the define file uses. 0, 105, 106 and 116 are markers no
// item uses; MAX_COUNT is the count.
namespace EShopItems {
enum EShopItems : int32_t {
    NONE = 0,
    SHOP_ADS_CALL = 1,
    SHOP_ADS_NEWSPAPER = 2,
    SHOP_ADS_RADIO = 3,
    SHOP_ADS_TVSET = 4,
    SHOP_BAKERY = 5,
    SHOP_BAR = 6,
    SHOP_BEE_HOUSE_1 = 7,
    SHOP_BEE_HOUSE_2 = 8,
    SHOP_BEE_HOUSE_3 = 9,
    SHOP_BENCH_1 = 10,
    SHOP_BENCH_2 = 11,
    SHOP_BENCH_3 = 12,
    SHOP_BRIDGE = 13,
    SHOP_CHICKEN = 14,
    SHOP_COFFE_MACHINE = 15,
    SHOP_CLOAKROOM = 16,
    SHOP_FISH_DOM = 17,
    SHOP_FAST_FOOD = 18,
    SHOP_GAME_MACHINE = 19,
    SHOP_GRADKA_1 = 20,
    SHOP_GRADKA_2 = 21,
    SHOP_GRADKA_3 = 22,
    SHOP_GRADKA_4 = 23,
    SHOP_GRADKA_CORN = 24,
    SHOP_GRADKA_SUNFLOWER = 25,
    SHOP_FIGURINE_1 = 26,
    SHOP_FIGURINE_2 = 27,
    SHOP_FIGURINE_3 = 28,
    SHOP_FIGURINE_4 = 29,
    SHOP_FIGURINE_5 = 30,
    SHOP_FIGURINE_6 = 31,
    SHOP_FENCE_FLOWERS = 32,
    SHOP_HOUSE_1 = 33,
    SHOP_HOUSE_1_DECOR = 34,
    SHOP_HOUSE_2 = 35,
    SHOP_HOUSE_2_DECOR = 36,
    SHOP_HOUSE_3 = 37,
    SHOP_HOUSE_3_DECOR = 38,
    SHOP_KOROVNIK = 39,
    SHOP_KOROVNIK_UP0 = 40,
    SHOP_KOROVNIK_UP1 = 41,
    SHOP_MEDICAL = 42,
    SHOP_AMBULANCE = 43,
    SHOP_MILL = 44,
    SHOP_MILL_BAKERY = 45,
    SHOP_MILL_BAKERY_UP = 46,
    SHOP_MILL_APPLE_PIE = 47,
    SHOP_NEW_UNIT = 48,
    SHOP_STORAGE_UPGRADE_1 = 49,
    SHOP_STORAGE_UPGRADE_2 = 50,
    SHOP_STORAGE_UPGRADE_3 = 51,
    SHOP_COW_1 = 52,
    SHOP_COW_2 = 53,
    SHOP_SCIENCE_BASE = 54,
    SHOP_SCIENCE_UPGRADE_0 = 55,
    SHOP_SCIENCE_UPGRADE_1 = 56,
    SHOP_SCIENCE_UPGRADE_2 = 57,
    SHOP_SCIENCE_UPGRADE_3 = 58,
    SHOP_SCIENCE_UPGRADE_4 = 59,
    SHOP_COOK_FLAVOURS = 60,
    SHOP_CREAMERY = 61,
    SHOP_CREAMERY_UP0 = 62,
    SHOP_CREAMERY_UP1 = 63,
    SHOP_CHURCH = 64,
    SHOP_CHEST_BRIDGE = 65,
    SHOP_FISHING_RODS = 66,
    SHOP_FIREPAN = 67,
    SHOP_FIREPAN_UP0 = 68,
    SHOP_FIREPAN_UP1 = 69,
    SHOP_FIREPAN_UP2 = 70,
    SHOP_HEN_HOUSE = 71,
    SHOP_KUBOK_SCIENCE = 72,
    SHOP_MARKET = 73,
    SHOP_MARKET_UP_1 = 74,
    SHOP_MARKET_UP_2 = 75,
    SHOP_MARKET_UP_3 = 76,
    SHOP_MARKET_UP_4 = 77,
    SHOP_MARKET_UP_5 = 78,
    SHOP_MARKET_UP_6 = 79,
    SHOP_MARKET_UP_7 = 80,
    SHOP_MARKET_UP_DECOR = 81,
    SHOP_JUICE_MACHINE = 82,
    SHOP_SHEEPFOLD = 83,
    SHOP_SHEEPFOLD_UP = 84,
    SHOP_TELEPHONE = 85,
    SHOP_PALACE_REPAIR = 86,
    SHOP_PALACE_UP_FLOWERS = 87,
    SHOP_PALACE_UP_COLOR = 88,
    SHOP_PALACE_UP_DECOR = 89,
    SHOP_POPCORN_MACHINE = 90,
    SHOP_PIER = 91,
    SHOP_RECYLED_BIN = 92,
    SHOP_SQUARE_FLOWERS = 93,
    SHOP_VINEYARD_1 = 94,
    SHOP_VINEYARD_2 = 95,
    SHOP_VINEYARD_3 = 96,
    SHOP_VINEYARD_4 = 97,
    SHOP_VAZON_UNLIM = 98,
    SHOP_WINERY = 99,
    SHOP_WINERY_UPGRADE_1 = 100,
    SHOP_WINERY_UPGRADE_2 = 101,
    SHOP_WEAVER = 102,
    SHOP_WEAVER_UP0 = 103,
    SHOP_WEAVER_UP1 = 104,
    __SHOP_SECTION_END__ = 105,
    __SHOP_INTER_ITEMS_START__ = 106,
    SHOPINT_FIREPLACE_NEW = 107,
    SHOPINT_CARPET_FLOUR = 108,
    SHOPINT_CLOCK = 109,
    SHOPINT_COLUMN_NEW = 110,
    SHOPINT_FURNITURE = 111,
    SHOPINT_FLOUR_NEW = 112,
    SHOPINT_LADDER_NEW = 113,
    SHOPINT_SCULPT_LADDER = 114,
    SHOPINT_LAMP_NEW = 115,
    __SHOP_INTER_ITEMS_END__ = 116,
    MAX_COUNT = 117,
};
} // namespace EShopItems

// The shop's pages; SHOP_PAGE_COUNT is a page of its own, COUNT is not.
namespace EShopPage {
enum EShopPage : int32_t {
    SHOP_PAGE_FARM = 0,
    SHOP_PAGE_BUILDING = 1,
    SHOP_PAGE_DECOR = 2,
    SHOP_INTERIER = 3,
    SHOP_PAGE_COUNT = 4,
    COUNT = 5,
};
} // namespace EShopPage

// One item as the define file gives it.
class CShopStaticDataItem {
public:
    CShopStaticDataItem() = default;
    virtual ~CShopStaticDataItem() = default;
    CShopStaticDataItem(const CShopStaticDataItem&) = delete;
    CShopStaticDataItem& operator=(const CShopStaticDataItem&) = delete;

    // Reads the item's own attributes (not its children). Throws CException on an unknown id,
    // place or interior item name.
    virtual void LoadFromXml(const Ostrel::CXMLNode& element);

    int32_t id = EShopItems::NONE;
    // The page a top-level item is listed under.
    int32_t page = EShopPage::SHOP_PAGE_FARM;
    Ostrel::CString name;
    // The item's picture in "spr/game_shop.spr".
    Ostrel::CString sprite;
    // The prices the file gives.
    int32_t money = 0;
    int32_t techpoints = 0;
    bool lockedByDefault = false;
    bool visibleByDefault = true;
    // Never marked bought: it stays on sale.
    bool unlimited = false;
    // The level object that stands for the bought item on the map; 0 for none.
    int32_t objectId = 0;
    // The interior items a purchase shows and hides.
    std::vector<int32_t> interOn;
    std::vector<int32_t> interOff;
};

// An item with the running game's purchase state.
class CShopBaseItem : public CShopStaticDataItem {
public:
    // Items nest at most this deep below a page; deeper files are refused.
    static constexpr int32_t MAX_DEPTH = 64;

    bool bought = false;
    // On sale: listed and possibly available.
    bool enabled = true;
    bool locked = false;
    // Set when a locked item is unlocked.
    bool newMark = false;
    bool limitReached = false;
    // The current prices.
    int32_t price = 0;
    int32_t techPrice = 0;
    // Live only (never saved): the item's buy panel on the map is disabled while this is set.
    bool mapDisable = false;
    // Set when the research of the science object the item places is complete. Live only: the
    // object's own record keeps its research state.
    bool done = false;

    // The item whose upgrade this is; null for a top-level item. Not owned.
    const CShopBaseItem* parent = nullptr;
    std::vector<std::unique_ptr<CShopBaseItem>> children;

    // This item or the first of its subtree, depth first, with the id; null when none has it.
    CShopBaseItem* Find(int32_t wanted);
    // Writes or reads the live state as the item chunk 0xFDFE.
    virtual void Serialize(Ostrel::CArchive& archive);

    // Whether the item can be bought now: on sale, unlocked, not bought, and the first of its
    // siblings that is so once its parent is no longer available itself.
    static bool IsAvailable(const CShopBaseItem& item) noexcept;
    // Clears the lock and sets the new-mark; an item not locked stays as it is.
    static void Unlock(CShopBaseItem& item) noexcept;
};

// The class of every item read from the file.
class CShopShopItem : public CShopBaseItem {
public:
    // Also puts the file's values into the live state.
    void LoadFromXml(const Ostrel::CXMLNode& element) override;
    // The item with all its children; `depth` counts the levels above it.
    static std::unique_ptr<CShopShopItem> CreateFromXml(const Ostrel::CXMLNode& element, int32_t depth = 0);
};

// One page's top-level items in file order.
class CShopStaticPageData {
public:
    std::vector<std::unique_ptr<CShopBaseItem>> items;
};

// The program's one catalogue: five page slots and an index of 117 item slots by id.
class CShopPagesStaticDataMap {
public:
    static constexpr int32_t PAGE_SLOTS = EShopPage::COUNT;
    static constexpr int32_t INDEX_SLOTS = EShopItems::MAX_COUNT;

    // The program's catalogue, made on the first call.
    static CShopPagesStaticDataMap* InitInstance();

    CShopPagesStaticDataMap();
    virtual ~CShopPagesStaticDataMap();
    CShopPagesStaticDataMap(const CShopPagesStaticDataMap&) = delete;
    CShopPagesStaticDataMap& operator=(const CShopPagesStaticDataMap&) = delete;

    // Rebuilds the catalogue from the define document's root. The file is read into a fresh
    // catalogue that replaces this one only when all of it was read: a refused file leaves the
    // catalogue as it was.
    void LoadShopItems(const Ostrel::CXMLNode& root);
    void ClearPages();
    void ResizePages();
    void RebuildIndex();
    CShopBaseItem* GetItem(int32_t id) const noexcept;
    // Null for a page id outside the table or a page the file did not give.
    CShopStaticPageData* GetPage(int32_t page) const noexcept;
    // Writes or reads the items chunk 0xFEBD.
    void Serialize(Ostrel::CArchive& archive);

    // Puts an item under the id as a top-level item of its page (replacing a top-level item with
    // that id), for the script's shop commands and for tests; returns it.
    CShopBaseItem& SetItem(int32_t id, std::unique_ptr<CShopBaseItem> item);

    void Swap(CShopPagesStaticDataMap& other) noexcept;

private:
    std::vector<std::unique_ptr<CShopStaticPageData>> m_pages;
    std::array<CShopBaseItem*, INDEX_SLOTS> m_index{};
};

// What the level's shop offers its purchase.
class CKXShopBase {
public:
    virtual ~CKXShopBase() = default;
    // Marks the item bought unless it is unlimited and returns it; null for no item.
    virtual CShopBaseItem* MarkBought(int32_t id) = 0;
};

// The level's access to the catalogue.
class CKXShop : public CKXShopBase {
public:
    // Without a catalogue the shop works on the program's one.
    explicit CKXShop(CKXLevel* level, CShopPagesStaticDataMap* catalogue = nullptr);
    CKXShop(const CKXShop&) = delete;
    CKXShop& operator=(const CKXShop&) = delete;

    CKXLevel* GetLevel() const noexcept { return m_level; }
    CShopPagesStaticDataMap* GetCatalogue() const noexcept { return m_catalogue; }

    // The item of the id; null for an id outside 0 to 116 or without an item.
    CShopBaseItem* GetItem(int32_t id) const noexcept { return m_catalogue->GetItem(id); }
    CShopBaseItem& SetItem(int32_t id, std::unique_ptr<CShopBaseItem> item)
    {
        return m_catalogue->SetItem(id, std::move(item));
    }
    // The lowest id whose item stands for the object on the map; 0 when none does or the id is 0.
    int32_t FindItemIndexByObjectId(int32_t objectId) const noexcept;

    CShopBaseItem* MarkBought(int32_t id) override;
    void UnlockItem(int32_t id);
    void SetItemVisible(int32_t id, bool visible);
    // The page's listing: each visible top-level item, or for a bought one its first child not
    // bought (the last child when all are).
    void GetPageItems(int32_t page, std::vector<CShopBaseItem*>& items) const;
    // The price of a new villager follows the number of villagers.
    void UpdateNewUnitPrice();
    // Asks the sprite file for every item's picture; a missing one is logged, not refused.
    void PreloadSprites(Ostrel::Graphics::SprFile::CSprFile* sprites);
    // Writes or reads the shop record 0xFEBE.
    void Serialize(Ostrel::CArchive& archive);

private:
    CKXLevel* m_level;
    CShopPagesStaticDataMap* m_catalogue;
};

// The interior screen's purchase of an interior item (107 to 115), handed to the screen that lives;
// false refuses it (no screen lives), and a refused purchase costs nothing.
bool BuyInterierItem(int32_t item);
