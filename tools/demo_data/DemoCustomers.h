#pragma once

#include "tools/demo_data/DemoLayouts.h"
#include "tools/placetool/PlaceLayout.h"

namespace DemoData {

// The customers' places in the level map's "Objects": the market exit at the map's lower right
// edge, where leaving customers walk to, the place by the market where customers stroll, and the
// cloakroom with its door.
void AddCustomerPoints(PlaceTool::SLayout& layout);

// The game screen's ticket panel: a group at the left edge under the top bar whose members are the
// buttons of the customers showing a ticket, with the command ids 1, 2, 3 ... from the top down.
SLayoutLayer GetCustomerTicketLayer();

} // namespace DemoData
