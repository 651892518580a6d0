#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/DemoLocale.h"
#include "tools/placetool/PlaceLayout.h"

// Where villagers go for themselves when idle, thirsty, bored or sick: the thinking place, the
// toilet, the well, the coffee and game machines, the river bank, the fountain and a statue, as
// plain points of the level map; and the texts their patterns show and say.
namespace DemoData {

// The leisure places in the map's layer "Objects", on open ground near the village.
void AddLeisurePlaces(PlaceTool::SLayout& levelMap);

// "bVisible" off, under the map's own definition of that property (made when it has none).
PlaceTool::SValue HiddenFlag(PlaceTool::SLayout& levelMap);

const std::vector<std::string>& GetLeisureTextKeys();
// Throws CGenerationError naming the strings file when one of the texts is missing or empty.
void CheckLeisureTexts(const CStringTable& strings, const std::string& fileName);

} // namespace DemoData
