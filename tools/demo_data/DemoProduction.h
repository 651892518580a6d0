#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoLayouts.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

// The production buildings of the level map: the mill with its bakery, blades, platform and flour
// heap, which the script builds at the start; the weaver, the fire pan and the creamery on sale
// with their upgrades and piles; the winery and the science house taking their classes; the tool
// tips they show and the sounds they make.
namespace DemoData {

// The buildings in the map's layer "Objects", with their sprites in the map's "spr/objects.spr";
// the winery and the science house, already on the map, get their classes and parts. Throws
// CGenerationError for an object whose name is no level object.
void AddProductionObjects(PlaceTool::SLayout& levelMap);
std::vector<std::string> GetProductionSpriteNames();
// The frames of one of the sprites ("flour_heap" has five); empty for another name.
std::vector<CCanvas> MakeProductionFrames(const std::string& sprite);

// The map object a production item of the shop is offered on, or null for any other item.
const char* GetProductionShopPlace(int32_t shopItem);
// The picture on the shop card of such an item, by its name; empty for another.
std::vector<CCanvas> MakeProductionShopMotif(const std::string& shopItem);

// "ToolTipMill", "ToolTipWeaver", "ToolTipWinery" and "ToolTipFirepan" of "place/GameMenus.place",
// dialog layers whose classes the generator checks against the game's start-up list.
std::vector<SLayoutLayer> GetProductionToolTipLayers();

// The ambient sounds of the mill, the weaver and the fire pan.
std::vector<SSoundEntry> GetProductionSoundEntries();
std::vector<uint8_t> MakeProductionSound(const std::string& file);

} // namespace DemoData
