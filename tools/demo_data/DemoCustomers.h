#pragma once

#include "tools/placetool/PlaceLayout.h"

namespace DemoData {

// The customers' two map points in the level map's "Objects": the market exit at the map's lower
// right edge, where leaving customers walk to, and the place by the market where a ticket customer
// waits.
void AddCustomerPoints(PlaceTool::SLayout& layout);

} // namespace DemoData
