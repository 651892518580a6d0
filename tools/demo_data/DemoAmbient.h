#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

// The map's ambient sources: the well and the waterfall sound of water, a tree of birds. Each is a
// point of the "Objects" layer of class "KXObjects::CAmbientSoundObj" whose properties name the
// sound, its radius and its volume.
namespace DemoData {

// The radii in map pixels.
inline constexpr float kWellSoundRadius = 600.0f;
inline constexpr float kWaterfallSoundRadius = 700.0f;
inline constexpr float kBirdsSoundRadius = 450.0f;

// The property definitions and the sources, added to the layout's layer "Objects".
void AddAmbientSources(PlaceTool::SLayout& layout);
// The sound bank's entries of the ambient sounds (part "game").
std::vector<SSoundEntry> GetAmbientSoundEntries();
// The file of an ambient sound; empty for a file that is not one.
std::vector<uint8_t> MakeAmbientSoundFile(const std::string& file);

} // namespace DemoData
