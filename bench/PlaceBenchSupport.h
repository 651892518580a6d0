#pragma once

// What the layout benchmarks share: filling a layout's objects with custom property values.

#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"

namespace OstrelBench {

// Gives the object a value of the named property, defining the property on first use.
inline void AddValue(PlaceSDK::CPlaceDoc& document, PlaceSDK::CPlaceObject& object, const char* name,
                     PlaceSDK::ECustomPropertyType kind, const PlaceSDK::CCustomPropertyValue& filled)
{
    PlaceSDK::CCustomPropertyValue value = filled;
    PlaceSDK::CCustomPropertyDef* definition = document.GetDefinitions().FindByName(name);
    value.definition = definition != nullptr ? definition : document.GetDefinitions().Add(name, kind, 0);
    object.GetPropertyValues().Add(value);
}

} // namespace OstrelBench
