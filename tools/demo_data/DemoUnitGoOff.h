#pragma once

#include <vector>

#include "tools/demo_data/DemoLayouts.h"

namespace DemoData {

// The children of the leaving-villager dialog "UnitGoOff", relative to the dialog: the OK button
// (1001), the villager's picture (1002) and the message (1004).
std::vector<SLayoutObject> GetUnitGoOffDialogChildren();

} // namespace DemoData
