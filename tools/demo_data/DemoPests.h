#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
}
namespace Ostrel::Graphics::SprFile {
class CSprFile;
}

// The pests and the birds: the map's mole holes and the birds' layer, the worms' bodies in four
// heading rows, the bird and its shadow, and their sounds.
namespace DemoData {

// The sprites of "spr/animals.spr" these add, and the frames of one of them (empty for another);
// the hammer cursor's picture of "spr/mini_map.spr" too.
std::vector<std::string> GetPestSpriteNames();
std::vector<CCanvas> MakePestFrames(const std::string& sprite);
// The moles' and worms' sounds, as effects of the game's part, and their files.
std::vector<SSoundEntry> GetPestSoundEntries();
std::vector<uint8_t> MakePestSound(const std::string& file);

// Read back through the engine: the mole layout's first layer holds one object per sub-scene and
// sub-scene 10 is "mole_scene_die"; the map holds both layers; the sprites have four rows of ten.
void CheckMoleLayout(Ostrel::Graphics::PlaceFile::CPlaceFile& file);
void CheckPestMapLayers(Ostrel::Graphics::PlaceFile::CPlaceFile& file);
void CheckPestSprites(Ostrel::Graphics::SprFile::CSprFile& animals);

} // namespace DemoData
