#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"

// The villagers' paper doll in "spr/units.spr": bodies, shirts, trousers and bags of every
// animation word, heads, hair and hats, carried items, the skeleton and the selection arrows, each
// with the frames the drawing asks for. Layers that the game tints are drawn light grey.
namespace DemoData {

// The frames of a villager sprite; empty for a name that is not one.
std::vector<CCanvas> MakeVillagerFrames(const std::string& sprite);

// Frames of one animation word of the body layers ("walk": 32, "stay": 8, ...).
int VillagerBodyFrameCount(const std::string& word);

// The villagers' coughs, "sounds/male_cough_1.wav" .. "sounds/female_cough_3.wav", as WAV; empty
// for another name.
std::vector<uint8_t> MakeVillagerSound(const std::string& file);

} // namespace DemoData
