#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/placetool/PlaceLayout.h"

namespace DemoData {

// The heaps of rubbish at the well, the science house, the fountain and the palace (hidden until
// the level shows them), and the six places of "RandomTrash".
void AddTrashObjects(PlaceTool::SLayout& levelMap);
std::vector<std::string> GetTrashSpriteNames();
std::vector<CCanvas> MakeTrashFrames(const std::string& sprite);

} // namespace DemoData
