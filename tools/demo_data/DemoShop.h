#pragma once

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

// The buy popup's layer "TerraBuyPopupWnd": title 2000, picture 2001, the prices 2003 and 2004
// with their icons 2013 and 2014, the buy button 2005 and the caption 2006.
SLayoutLayer MakeShopPopupLayer();

// One labelled picture per item, named like the item's id, and "INTER_COINS".
std::vector<std::string> GetShopSpriteNames();

} // namespace DemoData
