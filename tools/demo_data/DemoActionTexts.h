#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/DemoLocale.h"

namespace DemoData {

// The locale keys the villagers' patterns show: "ACT_NOTHING" and every action key of the pattern
// registry's table, each once.
const std::vector<std::string>& GetActionTextKeys();
// Refuses a string table without a text for every action key: the villager would show the key.
void CheckActionTexts(const CStringTable& strings, const std::string& fileName);

} // namespace DemoData
