#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/DemoSounds.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "tools/placetool/PlaceLayout.h"

// The places where villagers rest and are healed: the three benches by the square and the
// first-aid station, each on sale at its buy button; the bench's seat in the position layout; the
// station's treatment item, its sound and its texts.
namespace DemoData {

// Adds the two further benches and the station beside the map's bench, copies of it.
// Throws CGenerationError when the map has no bench to copy.
void AddServicePlaces(PlaceTool::SLayout& levelMap);
// The position layout's layer "Bench" with its seat "unit1".
void AddBenchSeatLayer(PlaceTool::SLayout& helper, uint32_t& nextLayer, uint32_t& nextObject);

// Read back as the game reads it: the level map's station carries its two points, the position
// layout's layer "Bench" its seat. Throws CGenerationError naming the layout otherwise; any other
// layout passes.
void CheckServicePlaces(const std::string& layoutName, const PlaceSDK::CPlaceDoc& document);

// The shop items of these places: the map object each is bought at (null for none), its price,
// whether the shop lists it and whether it may be bought again and again. False for any other item.
struct SServiceShopItem {
    const char* place;
    int32_t money;
    bool hidden;
    bool unlimited;
};
bool FindServiceShopItem(int32_t id, SServiceShopItem& item);

std::vector<SSoundEntry> GetServiceSoundEntries();
// The station's sound, or nothing when the file is not it.
std::vector<uint8_t> MakeServiceSound(const std::string& file);

} // namespace DemoData
