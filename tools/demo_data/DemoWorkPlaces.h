#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/DemoLocale.h"
#include "tools/placetool/PlaceLayout.h"

// Work places of the level map that villagers are sent to by id: the science house, which can
// burn (its "FIRE" group holds the flames), and the river spot buckets are filled at; and the
// texts the fishing, fire, cowshed, study and cloakroom patterns show and say.
namespace DemoData {

// Where the science house stands: on open ground north-east of the village, clear of the market
// and the other buildings, so that a villager dropped on one of them reaches that one.
constexpr float kScienceHouseX = 2075.0f;
constexpr float kScienceHouseY = 720.0f;

// The work places in the map's layer "Objects", on open ground near the village.
void AddWorkPlaces(PlaceTool::SLayout& levelMap);

const std::vector<std::string>& GetWorkPlaceTextKeys();
// Throws CGenerationError naming the strings file when one of the texts is missing or empty.
void CheckWorkPlaceTexts(const CStringTable& strings, const std::string& fileName);

} // namespace DemoData
