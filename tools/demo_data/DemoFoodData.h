#pragma once

#include <string>

#include "tools/demo_data/SpriteSheet.h"
#include "tools/demo_data/TextRaster.h"
#include "tools/sprtool/SprWriter.h"

// The food items and receipts of the demo data set: their sections of the define file and their
// sprites. Their names ("F_" and the item's name) are texts of data/strings.en.xml.
namespace DemoData {

// Appends the sections "FOOD_ITEMS" (every food item but the two receipt markers) and "RECEIPTS"
// (one per product), each line led by `indent`, for the define file's root element.
void AppendFoodSections(std::string& xml, const std::string& indent);

// "spr/product_icons.spr": one icon per food item, "food_not_found", the skills without a food,
// the wishes and the four state icons of the interior.
SprTool::SDocument MakeProductIconSprites(CTextRasterizer& text);
// "spr/receipts.spr": "rc_unknown" and one picture per product, named as "RECEIPTS" names them.
SprTool::SDocument MakeReceiptSprites(CTextRasterizer& text);
// Adds the sprite "person_avatars" (seven frames) to the sheet of "spr/game_menus.spr".
void AddPersonAvatarSprite(CSpriteSheet& sheet);
// "spr/game_menus.spr" as far as the food tables need it.
SprTool::SDocument MakeGameMenuSprites();

} // namespace DemoData
