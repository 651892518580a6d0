#pragma once

#include <string>

#include "tools/demo_data/DataSet.h"
#include "tools/sprtool/SprWriter.h"

// The food items and receipts of the demo data set: their sections of the define file, their
// sprites and their names.
namespace DemoData {

// Appends the sections "FOOD_ITEMS" (every food but the two receipt markers) and "RECEIPTS" (one
// per product), indented by `indent`, for the define file's root element.
void AppendFoodSections(std::string& xml, const std::string& indent);

// "spr/product_icons.spr": one icon per food item, "food_not_found", the skills without a food, the
// wishes and the four state icons of the interior.
SprTool::SDocument MakeProductIconSprites();
// "spr/receipts.spr": "rc_unknown" and one picture per product.
SprTool::SDocument MakeReceiptSprites();
// The sprite "person_avatars" (seven frames) of "spr/game_menus.spr".
SprTool::SSprite MakePersonAvatarSprite();

// Adds "spr/product_icons.spr" and "spr/receipts.spr" to the set.
void AddFoodSprites(CDataSet& set);

} // namespace DemoData
