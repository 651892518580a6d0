/*
 * Builds the shop's share of the demo data: the XML list of items, the names of their sprites, the
 * names of the hidden items and the layout of the buy popup. Almost everything is derived from the
 * item id, while lookups in the service, research, market, stall, production and palace modules
 * supply or override prices, map places and visibility. AppendShopItems writes the pages with
 * their top-level items, and AppendItem descends from each into its upgrades. GetShopItemMoney
 * serves the level script too, so the reward paid there for the second house follows the price
 * written here. Nothing is kept between calls.
 */
#include "tools/demo_data/DemoShop.h"

#include <cstdint>

#include "game/world/level/GameEnums.h"
#include "game/world/shop/KXShop.h"
#include "tools/demo_data/DemoPalace.h"
#include "tools/demo_data/DemoStalls.h"
#include "tools/demo_data/DemoProduction.h"
#include "tools/demo_data/DemoMarket.h"
#include "tools/demo_data/DemoIllness.h"
#include "tools/demo_data/DemoResearch.h"

namespace DemoData {

namespace {

struct SShopEntry {
    int32_t id;
    // The item whose upgrade this is; NONE for a building of its own.
    int32_t parent;
    int32_t money;
    int32_t techpoints;
    const char* place;
    const char* interOn;
    const char* interOff;
};

using namespace EShopItems;

// The page each top-level item is listed under.
int32_t PageOf(int32_t id)
{
    // Both ends are inclusive, so the interior goods must stay one unbroken run of ids in the
    // enumeration.
    if (id >= SHOPINT_FIREPLACE_NEW && id <= SHOPINT_LAMP_NEW) {
        return EShopPage::SHOP_INTERIER;
    }
    switch (id) {
    case SHOP_GRADKA_1: case SHOP_GRADKA_2: case SHOP_GRADKA_3: case SHOP_GRADKA_4: case SHOP_GRADKA_CORN:
    case SHOP_GRADKA_SUNFLOWER: case SHOP_CHICKEN: case SHOP_COW_1: case SHOP_COW_2: case SHOP_BEE_HOUSE_1:
    case SHOP_BEE_HOUSE_2: case SHOP_BEE_HOUSE_3: case SHOP_VINEYARD_1: case SHOP_VINEYARD_2: case SHOP_VINEYARD_3:
    case SHOP_VINEYARD_4: case SHOP_HEN_HOUSE: case SHOP_KOROVNIK: case SHOP_SHEEPFOLD:
        return EShopPage::SHOP_PAGE_FARM;
    case SHOP_BENCH_1: case SHOP_BENCH_2: case SHOP_BENCH_3: case SHOP_FIGURINE_1: case SHOP_FIGURINE_2:
    case SHOP_FIGURINE_3: case SHOP_FIGURINE_4: case SHOP_FIGURINE_5: case SHOP_FIGURINE_6: case SHOP_FENCE_FLOWERS:
    case SHOP_SQUARE_FLOWERS: case SHOP_VAZON_UNLIM: case SHOP_CHEST_BRIDGE: case SHOP_ADS_CALL:
    case SHOP_ADS_NEWSPAPER: case SHOP_ADS_RADIO: case SHOP_ADS_TVSET:
        return EShopPage::SHOP_PAGE_DECOR;
    // An item named in no case above lands on the building page, as SHOP_HOUSE_2 and
    // SHOP_STORAGE_UPGRADE_1 do; a new farm or decoration item needs its own case.
    default:
        return EShopPage::SHOP_PAGE_BUILDING;
    }
}

// The upgrades, each under its building, in the order they are bought.
int32_t ParentOf(int32_t id)
{
    // NONE marks a top-level item. An upgrade is written only while its parent is being written,
    // so each chain of parents must end at a top-level item and must not loop, or AppendItem would
    // miss the upgrade or recurse without end.
    switch (id) {
    case SHOP_HOUSE_1_DECOR: return SHOP_HOUSE_1;
    case SHOP_HOUSE_2_DECOR: return SHOP_HOUSE_2;
    case SHOP_HOUSE_3_DECOR: return SHOP_HOUSE_3;
    case SHOP_KOROVNIK_UP0: case SHOP_KOROVNIK_UP1: return SHOP_KOROVNIK;
    case SHOP_MILL_BAKERY: case SHOP_MILL_BAKERY_UP: case SHOP_MILL_APPLE_PIE: return SHOP_MILL;
    case SHOP_SCIENCE_UPGRADE_0: case SHOP_SCIENCE_UPGRADE_1: case SHOP_SCIENCE_UPGRADE_2:
    case SHOP_SCIENCE_UPGRADE_3: case SHOP_SCIENCE_UPGRADE_4: return SHOP_SCIENCE_BASE;
    case SHOP_CREAMERY_UP0: case SHOP_CREAMERY_UP1: return SHOP_CREAMERY;
    case SHOP_FIREPAN_UP0: case SHOP_FIREPAN_UP1: case SHOP_FIREPAN_UP2: return SHOP_FIREPAN;
    case SHOP_MARKET_UP_1: case SHOP_MARKET_UP_2: case SHOP_MARKET_UP_3: case SHOP_MARKET_UP_4:
    case SHOP_MARKET_UP_5: case SHOP_MARKET_UP_6: case SHOP_MARKET_UP_7: case SHOP_MARKET_UP_DECOR:
        return SHOP_MARKET;
    case SHOP_SHEEPFOLD_UP: return SHOP_SHEEPFOLD;
    case SHOP_PALACE_UP_FLOWERS: case SHOP_PALACE_UP_COLOR: case SHOP_PALACE_UP_DECOR: return SHOP_PALACE_REPAIR;
    case SHOP_WINERY_UPGRADE_1: case SHOP_WINERY_UPGRADE_2: return SHOP_WINERY;
    case SHOP_WEAVER_UP0: case SHOP_WEAVER_UP1: return SHOP_WEAVER;
    // The storage upgrades form a chain instead of sharing one parent: upgrade 3 is nested in
    // upgrade 2, and that in upgrade 1, which is itself top-level.
    case SHOP_STORAGE_UPGRADE_2: return SHOP_STORAGE_UPGRADE_1;
    case SHOP_STORAGE_UPGRADE_3: return SHOP_STORAGE_UPGRADE_2;
    default: return NONE;
    }
}

// The farm's items are offered over their buildings and buy points on the map.
const char* FarmPlaceOf(int32_t id)
{
    // IsHidden does not ask this table, so a place given here does not by itself put an item on
    // sale.
    switch (id) {
    case SHOP_HEN_HOUSE: return "HEN_HOUSE";
    case SHOP_KOROVNIK: return "KOROVNIK";
    case SHOP_SHEEPFOLD: return "SHEEPFOLD";
    case SHOP_SHEEPFOLD_UP: return "SHEEPFOLD_UP";
    case SHOP_CHICKEN: return "CHICKEN_BUY";
    case SHOP_COW_1: return "BUY_COW_PLACE_1";
    case SHOP_COW_2: return "BUY_COW_PLACE_2";
    default: return nullptr;
    }
}

bool IsUnlimited(int32_t id)
{
    // The service table has the last word on its own items; the list below counts only for ids it
    // does not know.
    if (SServiceShopItem service; FindServiceShopItem(id, service)) {
        return service.unlimited;
    }
    return id == SHOP_CHICKEN || id == SHOP_NEW_UNIT || id == SHOP_VAZON_UNLIM || id == SHOP_ADS_CALL ||
           id == SHOP_COW_1 || id == SHOP_COW_2;
}

// The interior goods: what each purchase shows and hides in the home.
struct SInteriorGood {
    int32_t id;
    const char* on;
    const char* off;
};

// AppendItem searches these rows by id and copies the names into "inter_on" and "inter_off" as
// they stand. An interior id without a row would be written with neither attribute.
constexpr SInteriorGood kInteriorGoods[] = {
    {SHOPINT_FIREPLACE_NEW, "FIREPLACE_NEW, KAMIN_FIRE", "DIRT_KAMIN"},
    {SHOPINT_CARPET_FLOUR, "CARPET_FLOUR", "DIRT_FLOUR"},
    {SHOPINT_CLOCK, "CLOCK", ""},
    {SHOPINT_COLUMN_NEW, "COL_NEW_CENT, COL_NEW_LEFT, COL_NEW_RIGHT", "ARKA_OLD_CENTER, ARKA_OLD_LEFT, ARKA_OLD_RIGHT"},
    {SHOPINT_FURNITURE, "MEBEL_LEFT, MEBEL_RIGHT", "DIRT_TABLE_LEFT, DIRT_TABLE_RIGHT"},
    {SHOPINT_FLOUR_NEW, "FLOUR_OLD", "FLOUR_HOLE_BIG, FLOUR_HOLE_SMALL"},
    {SHOPINT_LADDER_NEW, "LADDER_NEW", "LADDER_BROKEN, LADDER_OLD, DIRT_LADDER"},
    {SHOPINT_SCULPT_LADDER, "SCULPT_LADDER_LEFT, SCULPT_LADDER_RIGHT", ""},
    {SHOPINT_LAMP_NEW, "LAMP_GLINT", "LAMP_BROKEN"},
};

// The loops over 0 to MAX_COUNT use this to skip ids that are no goods. An item added between the
// ends of a range is picked up by itself; one added after SHOP_WEAVER_UP1 stays out of the XML and
// the name lists until the range is widened.
bool IsItem(int32_t id)
{
    return (id >= SHOP_ADS_CALL && id <= SHOP_WEAVER_UP1) || (id >= SHOPINT_FIREPLACE_NEW && id <= SHOPINT_LAMP_NEW);
}

// The enumerator's name, which serves as both the item's id in the XML and its sprite name.
// Callers pass only ids within the ranges of IsItem.
std::string Name(int32_t id)
{
    return GetShopItemTable().FindName(id);
}

bool IsInteriorGood(int32_t id)
{
    return id >= SHOPINT_FIREPLACE_NEW && id <= SHOPINT_LAMP_NEW;
}

// The storage upgrades, each sold at the buy button of the stage it shows.
const char* StoragePlaceOf(int32_t id)
{
    // A case here does two things: it gives the item its place in AppendItem and, through
    // IsHidden, puts it on sale from the start.
    switch (id) {
    case SHOP_STORAGE_UPGRADE_1: return "FOOD_STORAGE_STAGE_1";
    case SHOP_STORAGE_UPGRADE_2: return "FOOD_STORAGE_STAGE_LEFT";
    case SHOP_STORAGE_UPGRADE_3: return "FOOD_STORAGE_STAGE_2";
    default: return nullptr;
    }
}

// The bench stands on the map and the storage upgrades at the storage, on sale from the start,
// and the interior goods are on sale in the home; every other item waits hidden and locked.
bool IsHidden(int32_t id)
{
    if (SServiceShopItem service; FindServiceShopItem(id, service)) {
        return service.hidden;
    }
    // A market item is decided by its own sale state, so this must come before the general rule
    // below, which would call it hidden whenever no other table places it.
    if (GetMarketShopPlace(id) != nullptr) {
        return !IsMarketItemOnSale(id);
    }
    // Only membership matters here, the filled entry is dropped: research items are visible from
    // the start, and the script asks for them without offering them first.
    if (SResearchShopItem research; FindResearchShopItem(id, research)) {
        return false;
    }
    return id != SHOP_BENCH_1 && !IsInteriorGood(id) && StoragePlaceOf(id) == nullptr &&
           GetStallShopPlace(id) == nullptr && GetProductionShopPlace(id) == nullptr;
}

} // namespace

// The one source of an item's price, for the XML as for the script. The service table is asked
// first, then the research table, and the formula covers the rest.
int32_t GetShopItemMoney(int32_t id)
{
    // Prices rise with the id so that every item shows both numbers somewhere.
    // The bench costs less than the starting money.
    SServiceShopItem service;
    if (FindServiceShopItem(id, service)) {
        return service.money;
    }
    SResearchShopItem research;
    if (FindResearchShopItem(id, research)) {
        return research.money;
    }
    // Runs from 20 to 185 in steps of 15 and starts again at each multiple of 12: id 14 gives 20 +
    // 2 * 15 = 50, id 23 gives 185, id 24 gives 20 again.
    return 20 + (id % 12) * 15;
}

namespace {

// Writes one item and, nested in it, its upgrades, each level indented two spaces further.
void AppendItem(std::string& xml, const std::string& indent, int32_t id)
{
    SServiceShopItem service;
    const bool isService = FindServiceShopItem(id, service);
    // Its fields have no initial values, so they may be read only when isResearch is true.
    SResearchShopItem research;
    const bool isResearch = FindResearchShopItem(id, research);
    const int32_t money = GetShopItemMoney(id);
    // Research items bring their own tech points and service items cost none. Of the others every
    // fifth id has a tech price of 2 to 4: id 10 gives 2 + 1 = 3, id 11 gives 0.
    const int32_t techpoints = isResearch ? research.techpoints : !isService && id % 5 == 0 ? 2 + id % 3 : 0;
    xml += indent + "<item id=\"" + Name(id) + "\" money=\"" + std::to_string(money) + "\" techpoints=\"" +
           std::to_string(techpoints) + "\" sprite=\"" + Name(id) + "\"";
    // The first match wins, so an item known to several tables takes the place of the earliest
    // one. A service item without a place goes on down the chain, and an item that matches nothing
    // gets no "place" at all.
    if (isService && service.place != nullptr) {
        xml += std::string(" place=\"") + service.place + "\"";
    } else if (isResearch) {
        xml += std::string(" place=\"") + research.place + "\"";
    } else if (id == SHOP_HOUSE_2) {
        // Offered on the map over its site.
        xml += " place=\"HOUSE_2\"";
    } else if (const char* stall = GetStallShopPlace(id)) {
        xml += std::string(" place=\"") + stall + "\"";
    } else if (const char* production = GetProductionShopPlace(id)) {
        xml += std::string(" place=\"") + production + "\"";
    } else if (const char* market = GetMarketShopPlace(id)) {
        xml += std::string(" place=\"") + market + "\"";
    } else if (id == SHOP_HOUSE_1_DECOR) {
        xml += " place=\"HOUSE_1_UP_DECOR\"";
    } else if (id == SHOP_HOUSE_2_DECOR) {
        // Over the place the decoration takes before the second house.
        xml += " place=\"HOUSE_2_UP_DECOR\"";
    } else if (id == SHOP_VAZON_UNLIM) {
        // Sold at the first vase's model, whose buy button stands by the square; each purchase
        // puts a new vase on the map.
        xml += " place=\"VAZON_1\"";
    } else if (const char* site = GetPalaceShopPlace(id)) {
        xml += std::string(" place=\"") + site + "\"";
    } else if (StoragePlaceOf(id) != nullptr) {
        xml += std::string(" place=\"") + StoragePlaceOf(id) + "\"";
    } else if (const char* farm = FarmPlaceOf(id)) {
        xml += std::string(" place=\"") + farm + "\"";
    } else if (IsInteriorGood(id)) {
        for (const SInteriorGood& good : kInteriorGoods) {
            if (good.id == id) {
                xml += std::string(" inter_on=\"") + good.on + "\" inter_off=\"" + good.off + "\"";
            }
        }
    }
    // Tested before IsHidden, because that branch would also write enabled="false" for items the
    // script only has to show.
    if (id == SHOP_HOUSE_2 || GetPalaceShopPlace(id) != nullptr) {
        // Hidden, not locked: the script's offer puts it on sale.
        xml += " visible=\"false\"";
    } else if (IsHidden(id)) {
        xml += " visible=\"false\" enabled=\"false\"";
    }
    if (IsUnlimited(id)) {
        xml += " unlimited=\"true\"";
    }
    bool hasChildren = false;
    // Upgrades come out in ascending id, so the order of the enumeration is the order in the file.
    // The start tag is still open here: the first child closes it with ">", and an item without
    // children ends in "/>".
    for (int32_t child = 0; child < MAX_COUNT; ++child) {
        if (IsItem(child) && ParentOf(child) == id) {
            if (!hasChildren) {
                xml += ">\n";
                hasChildren = true;
            }
            AppendItem(xml, indent + "  ", child);
        }
    }
    xml += hasChildren ? indent + "</item>\n" : "/>\n";
}

// A square menu image, with size as both width and height.
SLayoutObject Picture(const char* name, int32_t id, const char* file, const char* sprite, float left, float top,
                      float size)
{
    SLayoutObject object = Child(name, "CMenuImage", id, left, top, size, size);
    object.spriteFile = file;
    object.sprite = sprite;
    return object;
}

} // namespace

// The children are laid out relative to the panel's corner and shifted afterwards, since panel and
// children stand side by side in one flat layer. The buy button at 100, 120 thus ends up at 512,
// 420.
SLayoutLayer MakeShopPopupLayer()
{
    constexpr float kLeft = 412;
    constexpr float kTop = 300;
    std::vector<SLayoutObject> children = {
        Child("title", "CMenuStatic", 2000, 8, 6, 184, 22,
              {Text("font", "middle_white"), Flag("center", true), Flag("vcenter", true)}),
        Picture("picture", 2001, "spr/game_shop.spr", "shop_item_frame", 70, 32, 60),
        Picture("money_icon", 2013, "spr/game_menus.spr", "sign_money", 12, 98, 20),
        Child("money", "CMenuStaticInt", 2003, 34, 98, 56, 20, {Text("font", "numeric_font")}),
        Picture("techpoints_icon", 2014, "spr/game_menus.spr", "sign_techpoint", 104, 98, 20),
        Child("techpoints", "CMenuStaticInt", 2004, 126, 98, 56, 20, {Text("font", "numeric_font")}),
        Child("caption", "CMenuStatic", 2006, 8, 124, 80, 20,
              {Text("font", "small_font"), Text("text", "Price"), Flag("vcenter", true)}),
        Child("buy", "CMenuButton", 2005, 100, 120, 90, 26, {Text("text", "Buy"), Text("font", "middle_font")}),
    };
    // This dresses the buy button, which therefore has to remain the last entry of the list above.
    children.back().spriteFile = "spr/controls.spr";
    children.back().sprite = "menu_button";
    SLayoutLayer layer{"TerraBuyPopupWnd",
                       true,
                       {{"TerraBuyPopupWnd", "spr/game_panels.spr", "counter_back", kLeft, kTop, 200, 150,
                         {Text("class", "KXMenu::CTerraShopPopupDlg")}}}};
    for (SLayoutObject& child : children) {
        child.left += kLeft;
        child.top += kTop;
        layer.objects.push_back(std::move(child));
    }
    return layer;
}

// Each page gets its top-level items in ascending id. The loop relies on the page ids running
// without a gap from SHOP_PAGE_FARM to SHOP_INTERIER; an item whose page lies outside would be
// left out together with its upgrades.
void AppendShopItems(std::string& xml, const std::string& indent)
{
    xml += indent + "<SHOP_ITEMS>\n";
    for (int32_t page = EShopPage::SHOP_PAGE_FARM; page <= EShopPage::SHOP_INTERIER; ++page) {
        xml += indent + "  <page id=\"" + GetShopPageTable().FindName(page) + "\">\n";
        for (int32_t id = 0; id < MAX_COUNT; ++id) {
            if (IsItem(id) && ParentOf(id) == NONE && PageOf(id) == page) {
                AppendItem(xml, indent + "    ", id);
            }
        }
        xml += indent + "  </page>\n";
    }
    xml += indent + "</SHOP_ITEMS>\n";
}

// AppendItem names a sprite after every item, so every item is listed, upgrades included. Of the
// extra names, "shop_item_frame" is the popup's picture.
std::vector<std::string> GetShopSpriteNames()
{
    std::vector<std::string> names;
    for (int32_t id = 0; id < MAX_COUNT; ++id) {
        if (IsItem(id)) {
            names.push_back(Name(id));
        }
    }
    names.emplace_back("INTER_COINS");
    names.emplace_back("shop_item_frame");
    // The lottery ticket's picture in the demo scripts.
    names.emplace_back("lottery_map");
    return names;
}

// Follows IsHidden alone, in ascending id, and so makes no difference between items that are
// merely invisible and those that are locked as well.
std::vector<std::string> GetHiddenShopItemNames()
{
    std::vector<std::string> names;
    for (int32_t id = 0; id < MAX_COUNT; ++id) {
        if (IsItem(id) && IsHidden(id)) {
            names.push_back(Name(id));
        }
    }
    return names;
}

// Compares with the exact enumerator names, so an unknown name simply gives false.
bool IsInteriorShopItem(const std::string& name)
{
    for (int32_t id = SHOPINT_FIREPLACE_NEW; id <= SHOPINT_LAMP_NEW; ++id) {
        if (name == Name(id)) {
            return true;
        }
    }
    return false;
}

} // namespace DemoData
