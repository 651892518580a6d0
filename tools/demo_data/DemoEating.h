#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/demo_data/DemoLocale.h"

// What villagers need to eat and to fill the food storage: the fast-food stand's price of a full
// meal and the time a full meal takes, short enough that a demo game shows a meal, and the texts
// that the eating and storage patterns say and show.
namespace DemoData {

// {define name, value} as the define file writes them.
const std::vector<std::pair<std::string, std::string>>& GetEatingDefineValues();

// The keys of those texts.
const std::vector<std::string>& GetEatingTextKeys();
// Throws CGenerationError naming the strings file when one of the texts is missing or empty.
void CheckEatingTexts(const CStringTable& strings, const std::string& fileName);

} // namespace DemoData
