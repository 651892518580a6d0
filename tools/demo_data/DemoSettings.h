#pragma once

#include "tools/demo_data/DataSet.h"

// The settings files placed beside the program: "Settings.xml" for players, and the variants the
// test runs use ("Settings.keys.xml" with the debug keys on, "Settings.folder.xml" reading the data
// folder instead of the pack).
namespace DemoData {

// The name of the game's own element of the settings file.
inline constexpr const char* kGameSettingsElement = "game";

void AddSettingsFiles(CDataSet& set);

} // namespace DemoData
