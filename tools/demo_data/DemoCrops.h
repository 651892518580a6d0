#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/DemoLocale.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

// What the work on crops, litter and production needs of the level map until the plants' and
// buildings' own classes land: the apple tree's crop count, the dump as a plain placed object, the
// winery of its own class (with a door and an empty crop store), the winery's receipt, and the
// texts the work patterns show and say.
namespace DemoData {

// The apples on the tree of a new game.
constexpr int kDemoAppleTreeCrops = 6;
// The corn the winery needs for one batch of sugar.
constexpr int kDemoSugarCornCount = 3;
// The wheat the mill grinds into one sack of flour.
constexpr int kDemoFlourWheatCount = 2;

// Gives APPLE_TREE_1 its crop count and adds TRASH_DUMP and WINERY to the map's layer "Objects".
void AddCropPlaces(PlaceTool::SLayout& levelMap);

// The receipts of the raw products the production buildings make (not shown on the market), in
// the define file's RECEIPTS form.
std::string MakeCropReceiptsXml(const std::string& indent);

// The work sounds of picking, digging and cutting, as effects of the game's part.
std::vector<SSoundEntry> GetCropSoundEntries();
// The file's sound, or nothing when the file is none of them.
std::vector<uint8_t> MakeCropSound(const std::string& file);

const std::vector<std::string>& GetCropTextKeys();
// Throws CGenerationError naming the strings file when one of the texts is missing or empty.
void CheckCropTexts(const CStringTable& strings, const std::string& fileName);

} // namespace DemoData
