#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

// The weather and the decorations of the level map: the three stretches of river the rain rings,
// the seven statues by the square (hidden until bought or shown by the script) with the square's
// flower bed, a statue the player moves, the seven vase models a purchase copies, fences and
// flowers; the rain's two sprites and the sounds of rain, thunder and a splash in the river.
namespace DemoData {

// The objects of the layer "Objects" and their sprites in the map's library of "spr/objects.spr".
// Throws CGenerationError for an object whose name is no level object.
void AddDecorObjects(PlaceTool::SLayout& levelMap);
// The sprites of "spr/objects.spr" these use, and the frames of one of them (empty for another name).
std::vector<std::string> GetDecorSpriteNames();
std::vector<CCanvas> MakeDecorFrames(const std::string& sprite);

// The rain's ambience, its thunder and the river's click splash, as effects of the game's part.
std::vector<SSoundEntry> GetDecorSoundEntries();
// The file's sound, or nothing when the file is none of them.
std::vector<uint8_t> MakeDecorSound(const std::string& file);

} // namespace DemoData
