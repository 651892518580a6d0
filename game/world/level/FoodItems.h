#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/world/level/GameEnums.h"

namespace Ostrel {
class CXMLNode;
}
namespace Ostrel::Graphics {
class CSprite;
}
namespace KXData {
class CKXData;
}

// The food items, the receipts that make products of them, the skills' foods and icons, and the
// carried-item sprites: tables that "xml/global.xml" fills each time a level is made. The loaders
// work on a table set given to them, so that a reload can fill a fresh set and put it in force
// only once the whole file has loaded.

namespace EFoodItem {

// One ingredient of a receipt.
struct CFoodPair {
    int32_t food = NONE;
    int32_t count = 0;
};

// What a receipt makes (its id, one of the products), from what, and where the market lists it.
class CReceipt : public Ostrel::CReferenced, public Ostrel::CRefCounter<CReceipt> {
public:
    CReceipt(int32_t id, const Ostrel::CString& name, const Ostrel::CString& sprite,
             std::vector<CFoodPair> ingredients, int32_t page);

    // Its sprite of "spr/receipts.spr", else "rc_unknown" of that file (which must exist).
    Ostrel::Graphics::CSprite* GetSprite(KXData::CKXData& data) const;

    int32_t id;
    // The "name" attribute as written.
    Ostrel::CString name;
    Ostrel::CString sprite;
    std::vector<CFoodPair> ingredients;
    int32_t page;
    // Position in "RECEIPTS", from 0.
    int32_t order = -1;
    bool visible = true;
    // Kept by the market and saved.
    float marketCounter = 0.0f;
    float marketTime = -1000.0f;
    // Recomputed by the level for the market's display; not saved.
    float priceLevel = 0.0f;
};

} // namespace EFoodItem

// One food item: its needs values, prices and how it is carried and shown.
struct CFoodItemInfo {
    int32_t id = -1;
    // "FOOD_ITEMS" lists the item.
    bool loaded = false;
    int32_t taste = 0;
    float hungry = 0.0f;
    // Storage room that one unit takes.
    float size = 0.0f;
    float fun = 0.0f;
    int32_t carryItem = ECarryItem::CARRY_NOTHING;
    Ostrel::CString displayName;
    // Owned by "spr/product_icons.spr".
    Ostrel::Graphics::CSprite* icon = nullptr;
    // The current selling price; the market changes it through SetFoodPrice.
    int32_t price = 0;
    int32_t nominalPrice = 0;
    int32_t maximumPrice = 0;
    // A factor on the price range that play may change; never read from the file.
    float priceScale = 1.0f;
    float demand = 1.0f;
    // The file's values, which a save is compared against.
    int32_t baseNominalPrice = 0;
    int32_t baseMaximumPrice = 0;
    float basePriceScale = 1.0f;
    float baseDemand = 1.0f;
    // Kept by the level's task bookkeeping.
    uint8_t taskFlag = 0;
    int32_t taskCount = 0;
};

// A skill's food and icon.
struct CSkillFoodInfo {
    Ostrel::CString iconName;
    // Owned by "spr/product_icons.spr"; null until a resource set resolves it.
    Ostrel::Graphics::CSprite* icon = nullptr;
    int32_t food = EFoodItem::NONE;
    bool hasFood = false;
};

// Receipts by id, also in the order they were put in. A receipt with an id already there takes
// the earlier one's place (the earlier is released).
class CReceiptTable {
public:
    void Clear();
    void Put(const Ostrel::ref_ptr<EFoodItem::CReceipt>& receipt);
    // Null when the table has no such id.
    Ostrel::ref_ptr<EFoodItem::CReceipt> Get(int32_t id) const;
    const std::vector<Ostrel::ref_ptr<EFoodItem::CReceipt>>& InOrder() const noexcept { return m_order; }
    size_t GetCount() const noexcept { return m_order.size(); }

private:
    std::vector<Ostrel::ref_ptr<EFoodItem::CReceipt>> m_order;
    std::unordered_map<int32_t, size_t> m_index;
};

// Everything the define file's food and receipt sections fill.
struct CFoodTables {
    static constexpr int FOOD_RECORD_COUNT = EFoodItem::COUNT;

    // FOOD_RECORD_COUNT records after a load, indexed by EFoodItem.
    std::vector<CFoodItemInfo> foodItems;
    CReceiptTable receipts;
    std::array<CSkillFoodInfo, ESkill::SKILL_COUNT> skills;
};

// The set in force, which the game reads.
CFoodTables& GetFoodTables();
// Puts a completely loaded set in force; `fresh` gets the set that was in force. A reload starts
// its fresh set as a copy of the one in force, so that food records the file does not list keep
// what they had, and empties its receipts before reading them.
void CommitFoodTables(CFoodTables& fresh);

// Empties the receipts.
void ResetReceiptTable(CFoodTables& tables);
// Reads "FOOD_ITEMS" of the define file's root element. The table becomes FOOD_RECORD_COUNT
// records; records the section does not list keep what they had. Throws CException "FOOD_ITEMS
// LOADING ERROR: ID '%s' - Not Found" and the XML reader's attribute messages.
void LoadFoodItems(const Ostrel::CXMLNode& defineFile, CFoodTables& tables);
// Reads "RECEIPTS" of the define file's root element, in file order. With a resource set, a
// receipt sprite missing from "spr/receipts.spr" is logged ("WARNING: RECEIPT SPRITE:%s DOESN'T
// EXISTS !!!"); without one (the tools) sprites are not checked. Throws CException "RECEIPT
// LOADING ERROR: ID '%s' - Not Found" and the XML reader's attribute messages.
void LoadReceipts(const Ostrel::CXMLNode& defineFile, CFoodTables& tables, KXData::CKXData* sprites);
// Sets every record's id and carried form.
void InitCarrySprites(CFoodTables& tables);
// Fills the skill table; with a resource set also the skills' icons of "spr/product_icons.spr".
void InitFoodSkillTables(CFoodTables& tables, KXData::CKXData* data);
// Each record's icon of "spr/product_icons.spr", "food_not_found" for an item without one.
void LoadProductIcons(CFoodTables& tables, KXData::CKXData& data);

// The sprite "person_avatars" of "spr/game_menus.spr" (which must hold it).
void LoadPersonAvatarSprite(KXData::CKXData& data);
// Null before LoadPersonAvatarSprite.
Ostrel::Graphics::CSprite* GetPersonAvatarSprite();
// What a level's start resolves with the game's resource set, in this order: the product icons,
// the person-avatar sprite and the skill table with its icons, all of the set in force.
void ResolveFoodTableSprites(KXData::CKXData& gameData);

// Receipts of the set in force. GetReceipt gives null for an id the table lacks; FindReceipt
// throws CException "FindReceipt: Not Exist!!!".
Ostrel::ref_ptr<EFoodItem::CReceipt> GetReceipt(int32_t id);
Ostrel::ref_ptr<EFoodItem::CReceipt> FindReceipt(int32_t id);
// The visible receipts of a page in file order.
void GetPageReceipts(int32_t page, std::vector<Ostrel::ref_ptr<EFoodItem::CReceipt>>& receipts);

// The sprite name of each ECarryItem ("carry_apple" ...); entry 1 is null.
std::span<const char* const> GetCarrySpriteNames();
// A carried item that is a food of the set in force.
bool IsFoodCarryItem(int32_t carryItem);
// Building material, its rubble, grass, leaves, rocks and trash.
bool IsMaterialOrTrashCarryItem(int32_t carryItem);

// Sets the record's price to `price`, kept within the range its nominal and maximum prices allow
// and never below 1; `globalPriceMultiplier` (the define GLOBAL_PRICE_MUL) widens the top.
void SetFoodPrice(CFoodItemInfo& record, int32_t price, float globalPriceMultiplier);

// The receipts' visible flags and market values and the prices that differ from the file's, as
// chunk 0xFA00 of the level's state record.
void SerializeReceiptsState(Ostrel::CArchive& archive, CFoodTables& tables);
