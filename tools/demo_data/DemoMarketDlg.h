#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoLayouts.h"

namespace DemoData {

// The market dialog of "place/GameMenus.place": the goods cells 100 to 114 (five a row), the page
// tabs 200 to 204, the tray slots 300 to 307 under the cells, the receipt panels 1001 to 1006 (three
// a row), OK 3070, close 3071, the money 3072 and the storage bar 3074; then the layers the cells,
// the slots, the panels and the panels' ingredients build themselves from.
std::vector<SLayoutLayer> GetMarketDlgLayers();
// The pictures those take from "spr/game_panels.spr".
std::vector<std::string> GetMarketDlgSpriteNames();
// The frames of one of them; empty for another name.
std::vector<CCanvas> MakeMarketDlgFrames(const std::string& sprite);

} // namespace DemoData
