#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoLayouts.h"
#include "tools/demo_data/TextRaster.h"

// The buttons that placed objects show on the map: the layers of "place/GameMenus.place" that the
// objects' build and buy panels are built from, and their pictures.
namespace DemoData {

// The sprite file of the buttons' pictures.
inline constexpr const char* kTerraMenuSprites = "spr/game_panels.spr";

// "TerraBuyBtn": the buy button alone; "TerraBuildIcon": the bar of build icons.
std::vector<SLayoutLayer> GetTerraMenuLayers();
// The sprites the layers name.
const std::vector<std::string>& GetTerraMenuSpriteNames();
// The frames of one of those sprites; empty for any other name. The buy button has a frame per
// visual state: normal, highlighted, pressed, disabled.
std::vector<CCanvas> MakeTerraMenuFrames(CTextRasterizer& text, const std::string& sprite);

} // namespace DemoData
