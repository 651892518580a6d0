#pragma once

#include <cstdint>

#include "tools/placetool/PlaceLayout.h"

namespace DemoData {

// The id of the layout's definition called `name`, added with the id `own` when the layout has
// none of that name yet: the writers that fill one layout share its definitions.
int32_t Definition(PlaceTool::SLayout& layout, const char* name, int32_t type, int32_t own);

} // namespace DemoData
