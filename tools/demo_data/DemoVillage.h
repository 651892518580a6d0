#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/placetool/PlaceLayout.h"

// The small village on the level map: houses with their material piles, the food storage, the
// market, a garden bed with its cover and sign, the water place, a vineyard, trees and fences, a
// particle object, and the outlines their hints run along. Each building is a group object whose
// members name its view, the ground villagers stand on, the ground it blocks and the area that
// takes the mouse.
namespace DemoData {

// The building views of "spr/objects.spr", with their ids in the level map's sprite library.
std::vector<PlaceTool::SLibrarySprite> GetVillageSprites();
// The picture of one of those sprites; empty for a name that is not one of them.
std::vector<CCanvas> MakeVillageFrames(const std::string& sprite);
// The property definitions the village's objects use, its "Objects" layer and its "HintObjects"
// layer, each layer with the next layer id.
void AddVillageLayers(PlaceTool::SLayout& layout, uint32_t& nextLayerId);

} // namespace DemoData
