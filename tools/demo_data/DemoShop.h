#pragma once

#include <cstdint>
#include <string>

#include "tools/demo_data/DemoLayouts.h"
#include <vector>

// The shop's demo data: the catalogue "SHOP_ITEMS" of "xml/global.xml" and the pictures of
// "spr/game_shop.spr".
namespace DemoData {

// Appends the element "SHOP_ITEMS": the four pages, every village item with its upgrades as
// children of its building, and the nine interior goods. Only the bench has its object on the map
// and is on sale from the start; the others wait hidden and locked.
void AppendShopItems(std::string& xml, const std::string& indent);

// The price in money of the shop item with the id.
int32_t GetShopItemMoney(int32_t id);

// The buy popup's layer "TerraBuyPopupWnd": title 2000, picture 2001, the prices 2003 and 2004
// with their icons 2013 and 2014, the buy button 2005 and the caption 2006.
SLayoutLayer MakeShopPopupLayer();

// The pictures of "spr/game_shop.spr": one per item, named like the item's id, "INTER_COINS" and
// the popup's empty frame "shop_item_frame".
std::vector<std::string> GetShopSpriteNames();

// The items that wait hidden and locked, by their ids (which their pictures are named after).
std::vector<std::string> GetHiddenShopItemNames();
// Whether the name is one of the nine interior goods.
bool IsInteriorShopItem(const std::string& name);

} // namespace DemoData
