#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

// The farm of the level map: the hen house with the two nesting areas its chickens lay in, the cow
// house with its three cow places, the sheep fold with its upgrade, their material piles and buy
// points, the chickens' and the eggs' pictures.
namespace DemoData {

// The objects of the layer "Objects", the layer "ChickenNesting" and their sprites in the map's
// library of "spr/objects.spr".
void AddFarmAnimals(PlaceTool::SLayout& levelMap);
// The sprites of "spr/objects.spr" and of "spr/animals.spr" these use, and the frames of one of
// them (empty for another name).
std::vector<std::string> GetFarmObjectSpriteNames();
std::vector<std::string> GetChickenSpriteNames();
std::vector<CCanvas> MakeFarmFrames(const std::string& sprite);

// The hen house's and the sheep fold's ambience, the chicken's cluck and laying, the cow's moo, as
// effects of the game's part.
std::vector<SSoundEntry> GetFarmSoundEntries();
// The file's sound, or nothing when the file is none of them.
std::vector<uint8_t> MakeFarmSound(const std::string& file);

} // namespace DemoData
