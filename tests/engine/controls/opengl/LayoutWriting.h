#pragma once

// Custom values and objects of layouts that the layout writer puts in files for the controls' tests.

#include <cstdint>

#include "tools/placetool/PlaceLayout.h"

namespace ControlsLayout {

inline PlaceTool::SValue Text(int32_t definition, const char* name, const char* value)
{
    PlaceTool::SValue entry;
    entry.definitionId = definition;
    entry.name = name;
    entry.typeName = "String";
    entry.type = 0;
    entry.text = value;
    return entry;
}

inline PlaceTool::SValue Flag(int32_t definition, const char* name, bool value)
{
    PlaceTool::SValue entry;
    entry.definitionId = definition;
    entry.name = name;
    entry.typeName = "bool";
    entry.type = 3;
    entry.boolByte = value ? 1 : 0;
    return entry;
}

inline PlaceTool::SValue Number(int32_t definition, const char* name, float value)
{
    PlaceTool::SValue entry;
    entry.definitionId = definition;
    entry.name = name;
    entry.typeName = "float";
    entry.type = 2;
    entry.floatValue = value;
    return entry;
}

inline PlaceTool::SObject Placed(int32_t kind, const char* name, uint32_t savedId, int x, int y, int width, int height)
{
    PlaceTool::SObject object;
    object.kind = kind;
    object.name = name;
    object.savedId = savedId;
    object.size[0] = static_cast<float>(width);
    object.size[1] = static_cast<float>(height);
    object.position[0] = static_cast<float>(x);
    object.position[1] = static_cast<float>(y);
    object.pivot[0] = 0.0f;
    object.pivot[1] = 0.0f;
    return object;
}

} // namespace ControlsLayout
