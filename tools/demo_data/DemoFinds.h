#pragma once

#include "tools/placetool/PlaceLayout.h"

// The things to find on the level map: the hidden pictures of the three sets (six pieces of the
// collection, four butterflies, four coins) and the eight places of the lost rings.
namespace DemoData {

// The layers "HiddenCollections", "HiddenButterfly", "HiddenCoins" and "LostRings".
void AddFindLayers(PlaceTool::SLayout& levelMap);

} // namespace DemoData
