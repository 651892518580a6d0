#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

// The palace's story on the level map: the palace with its three upgrades, the repair site with
// its five ruin overlays and its pile, the explosion's object, the church, the pier and the two
// bridges with their construction stages, piles and shop places, the places where stained-glass
// pieces turn up, and their sprites and sounds.
namespace DemoData {

// The objects of the layer "Objects", the layer "VitrazhPlaces" and their sprites in the map's
// library of "spr/objects.spr". Throws CGenerationError for an object that is no level object.
void AddPalaceObjects(PlaceTool::SLayout& levelMap);
// The sprites of "spr/objects.spr" these use, and the frames of one of them (empty for another name).
std::vector<std::string> GetPalaceSpriteNames();
std::vector<CCanvas> MakePalaceFrames(const std::string& sprite);
// The shop place of a building of the story, or null; its items wait hidden for the script.
const char* GetPalaceShopPlace(int32_t shopItem);
// The map sprite that the shop's picture of such an item shows, by the item's name; null for others.
const char* GetPalaceShopMotif(const std::string& shopItem);

// The explosion, the church's bells and the jingle of a found piece.
std::vector<SSoundEntry> GetPalaceSoundEntries();
std::vector<uint8_t> MakePalaceSound(const std::string& file);

} // namespace DemoData
