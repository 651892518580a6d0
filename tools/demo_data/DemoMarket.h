#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sdk/place/PlaceDoc.h"
#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

// The market's parts on the level map: its tray, label and decoration upgrades, the juice machine
// beside it, and in the layer "Helper" the customers' waiting lines and the fill pictures.
namespace DemoData {

// Adds them to the map's layers "Objects" and "Helper" and their sprites to "spr/objects.spr".
// Throws CGenerationError when the map lacks the market or either layer.
void AddMarketObjects(PlaceTool::SLayout& levelMap);
std::vector<std::string> GetMarketSpriteNames();
// The frames of one of the sprites; empty for another name.
std::vector<CCanvas> MakeMarketFrames(const std::string& sprite);

// The map object a market shop item is offered on, or null for any other item; whether it is on
// sale from the start.
const char* GetMarketShopPlace(int32_t shopItem);
bool IsMarketItemOnSale(int32_t shopItem);
// The picture on the shop card of an item on sale ("SHOP_MARKET_UP_1" ...); empty for another.
std::vector<CCanvas> MakeMarketShopMotif(const std::string& shopSprite);

// The market's ambient murmur, and its sound for the file (nothing for another file).
std::vector<SSoundEntry> GetMarketSoundEntries();
std::vector<uint8_t> MakeMarketSound(const std::string& file);

// Read back as the game reads it: "Helper" holds "TRAY_SPLINE_1".."5", each a spline of at least
// two points, and the fill pictures; the market its upgrades. Throws CGenerationError naming the
// layout otherwise.
void CheckMarketLayout(const std::string& layoutName, const PlaceSDK::CPlaceDoc& document);

} // namespace DemoData
