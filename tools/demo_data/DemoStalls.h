#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoLocale.h"
#include "tools/placetool/PlaceLayout.h"

// The service places of the level map: the cloakroom and the snack bar, built in stages with their
// material piles once bought; the coffee and game machines in the first view, shown as previews
// while on sale; the well villagers drink at; and the texts their villagers say.
namespace DemoData {

// The places in the map's layer "Objects" and their sprites in the map's "spr/objects.spr".
// Throws CGenerationError for an object whose name is no level object.
void AddStallObjects(PlaceTool::SLayout& levelMap);
std::vector<std::string> GetStallSpriteNames();
// The frames of one of the sprites; empty for another name.
std::vector<CCanvas> MakeStallFrames(const std::string& sprite);

// The map object a stall's shop item is offered on, or null for any other item; these items are
// on sale from the start.
const char* GetStallShopPlace(int32_t shopItem);
// The picture on the shop card of a stall's item ("SHOP_COFFE_MACHINE" ...); empty for another.
std::vector<CCanvas> MakeStallShopMotif(const std::string& shopSprite);

const std::vector<std::string>& GetStallTextKeys();
// Throws CGenerationError naming the strings file when one of the texts is missing or empty.
void CheckStallTexts(const CStringTable& strings, const std::string& fileName);

} // namespace DemoData
