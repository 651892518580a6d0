#pragma once

#include <cstdint>

#include "tools/placetool/PlaceLayout.h"

namespace DemoData {

// The layer "Splines" of "place/KXPosHelper.place": the path shapes the flights bend between their
// ends: "FlySpline2" (the level's flying icons and fly objects), "FlySpline3" (a figurine's hop)
// and "FlySourceToDest" (the market's goods). Objects take ids from nextObjectId on.
PlaceTool::SLayer MakeFlySplinesLayer(uint32_t layerId, uint32_t& nextObjectId);

} // namespace DemoData
