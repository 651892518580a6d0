#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

// The things to find on the level map: the hidden pictures of the three sets (six pieces of the
// collection, four butterflies, four coins) and the eight places of the lost rings.
namespace DemoData {

// The layers "HiddenCollections", "HiddenButterfly", "HiddenCoins" and "LostRings".
void AddFindLayers(PlaceTool::SLayout& levelMap);

// The sounds of the finds, of the cave's explosion and of the branch's cuts and fall.
std::vector<SSoundEntry> GetFindSoundEntries();
// The file's sound, or empty for a file of another part.
std::vector<uint8_t> MakeFindSound(const std::string& file);

} // namespace DemoData
