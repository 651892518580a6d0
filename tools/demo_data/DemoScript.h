#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/demo_data/DataSet.h"

// The level script "xml/tasks.xml": a document element "level" whose "script" holds the demo's
// story, one block DEMO_INTRO with a block for each chapter, from Mira's welcome to the final comic.
namespace DemoData {

inline constexpr const char* kLevelScriptFile = "xml/tasks.xml";
// The shop item the script puts on sale on the way: the only hidden one a player gets to see.
inline constexpr const char* kOfferedShopItem = "SHOP_HOUSE_2";
// The reward for the healed villager: with what the village has then, enough for the shop
// chapter's purchases, the science house's base, the trophy, the chest and the five other
// figurines.
inline constexpr int kHealedReward = 300;

// The hidden shop items the script puts on sale, the offered house first: a player meets their
// pictures.
const std::vector<std::string>& GetScriptShopOffers();

std::string MakeLevelScript();
void AddLevelScript(CDataSet& set);
// Loads the written script through the game's own reader, with the data folder as the current
// folder; CGenerationError naming the file for what the reader refuses, and for an attribute its
// element does not read (the reader passes over those, so a misspelt one would go unnoticed).
void CheckLevelScript();
// The attribute check alone, for any script file of the data folder.
void CheckScriptAttributes(const char* fileName);

// What a level script may name: the level map's objects, the shop's items, the level events, the
// foods and receipts, and the locale's texts.
struct SScriptNames {
    std::set<std::string> objects;
    std::set<std::string> shopItems;
    std::set<std::string> events;
    std::set<std::string> foods;
    std::set<std::string> texts;
};
// The names of the data set written in the current folder ("xml/global.xml", "xml/locale.xml"),
// the level map's objects and the game's level events.
SScriptNames ReadDataSetNames();
// CGenerationError naming the file for the first object, shop item, event, food or text the script
// names that `known` lacks. Expressions ("exp:") and the log line's format are not names.
void CheckScriptNames(const char* fileName, const SScriptNames& known);

} // namespace DemoData
