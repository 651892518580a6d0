#pragma once

#include "tools/demo_data/DataSet.h"

// Seed profile stores for tests, beside the program and outside the data set:
// "profiles.named.cfg" (one player, "Ada", who has played) and "profiles.firstplay.cfg" (the same
// player before the first play). Both are the game's store as its application writes it.
namespace DemoData {

void AddSeedProfileStores(CDataSet& beside);

} // namespace DemoData
