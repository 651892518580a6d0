#pragma once

#include <string>

#include "tools/demo_data/DataSet.h"

// The level script "xml/tasks.xml": a document element "level" whose "script" holds the demo's
// story, one block that ends by setting the mark DEMO_INTRO_DONE.
namespace DemoData {

inline constexpr const char* kLevelScriptFile = "xml/tasks.xml";
// The shop item the script puts on sale on the way: the only hidden one a player gets to see.
inline constexpr const char* kOfferedShopItem = "SHOP_HOUSE_2";

std::string MakeLevelScript();
void AddLevelScript(CDataSet& set);
// Loads the written script through the game's own reader, with the data folder as the current
// folder; CGenerationError naming the file for what the reader refuses, and for an attribute its
// element does not read (the reader passes over those, so a misspelt one would go unnoticed).
void CheckLevelScript();
// The attribute check alone, for any script file of the data folder.
void CheckScriptAttributes(const char* fileName);

} // namespace DemoData
