#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/placetool/PlaceLayout.h"

// The level map's object kinds: the trash can the player drags about with the area trigger that
// watches it, the pier's fishing spot with its three rods, the meadows mushrooms grow on, and the
// pictures they draw with.
namespace DemoData {

// The map's part: the objects in the layer "Objects", the layer "Mushrooms", their property
// definitions and their sprites in the map's library of "spr/objects.spr".
void AddMapObjectKinds(PlaceTool::SLayout& levelMap);
// The positions helper's part: the fishing animations' layers show the float and the catch.
void AddFishingAnimations(PlaceTool::SLayout& helper);
// The sprites of "spr/objects.spr" these use, and the frames of one of them (empty for another name).
std::vector<std::string> GetMapKindSpriteNames();
std::vector<CCanvas> MakeMapKindFrames(const std::string& sprite);

} // namespace DemoData
