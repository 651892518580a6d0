#include "tools/demo_data/LayoutDefinitions.h"

namespace DemoData {

int32_t Definition(PlaceTool::SLayout& layout, const char* name, int32_t type, int32_t own)
{
    for (const PlaceTool::SDefinition& definition : layout.definitions) {
        if (definition.name == name) {
            return definition.id;
        }
    }
    layout.definitions.push_back({own, name, type});
    return own;
}

} // namespace DemoData
