#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

// Where tired and sick villagers lie down (a plain point object of the level map), and the sounds
// of the villagers' steps: speaking, the spoken "no", eating, drinking, putting things down and
// building.
namespace DemoData {

// GROUND_REST_PLACE in the map's layer "Objects", on open ground near the new villagers' places.
void AddVillagerRestPlace(PlaceTool::SLayout& levelMap);

// The "game" part's entries of those sounds.
std::vector<SSoundEntry> GetVillagerCommandSoundEntries();
// One of those sounds as WAV; empty for another name.
std::vector<uint8_t> MakeVillagerCommandSound(const std::string& file);

} // namespace DemoData
