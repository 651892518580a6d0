#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

// Research and the fountain on the level map: the science trophy and the chest (which holds the
// third figurine) with their buy buttons and bars, six figurines in the grass with their places by
// the fountain, the fountain with its water under its trash and its start scene on the map's
// "Fireworks" layer, and the well beside the second figurine.
namespace DemoData {

// The objects of the layer "Objects" and their sprites in "spr/objects.spr". The leisure point
// FOUNTAIN becomes the fountain, and the well a CKXWell. Throws CGenerationError for an object
// whose name is no level object.
void AddResearchObjects(PlaceTool::SLayout& levelMap);
// The sprites these use, "figurine" (the flight's) among them, and the frames of one of them
// (empty for another name).
std::vector<std::string> GetResearchSpriteNames();
std::vector<CCanvas> MakeResearchFrames(const std::string& sprite);

// The shop items of the trophy and the figurines (SHOP_FIGURINE_3 sells the chest): the object
// they place and their prices. False for another item.
struct SResearchShopItem {
    const char* place;
    int32_t money;
    int32_t techpoints;
};
bool FindResearchShopItem(int32_t id, SResearchShopItem& item);

// The shop card's picture of a research item (empty for another sprite).
std::vector<CCanvas> MakeResearchShopMotif(const std::string& shopSprite);

// The fountain's water as an effect of the game's part.
std::vector<SSoundEntry> GetResearchSoundEntries();
std::vector<uint8_t> MakeResearchSound(const std::string& file);

} // namespace DemoData
