#pragma once

#include "tools/demo_data/DataSet.h"

// The layout files of the first screens.
namespace DemoData {

void AddLayouts(CDataSet& set);

} // namespace DemoData
