#include "tools/demo_data/DemoLayouts.h"

namespace DemoData {

void AddLayouts(CDataSet& /*set*/) {}

} // namespace DemoData
