#include "engine/controls/ControlPlaceObject.h"

#include <cmath>

#include "engine/foundation/Exception.h"

namespace Ostrel::Controls {

CRect GetPlaceObjectRect(const IControlPlaceObject& object)
{
    const SPlaceRegion& region = object.GetRegion();
    const auto left =
        static_cast<int32_t>(std::floor(region.x - region.pivotX * region.width * region.scaleX + 0.5f));
    const auto top =
        static_cast<int32_t>(std::floor(region.y - region.pivotY * region.height * region.scaleY + 0.5f));
    const auto width = static_cast<int32_t>(region.width);
    const auto height = static_cast<int32_t>(region.height);
    return {left, top, left + width, top + height};
}

const PlaceSDK::CCustomPropertyValue* FindPlaceProperty(const IControlPlaceObject& object, const char* name,
                                                        PlaceSDK::ECustomPropertyType kind)
{
    PlaceSDK::CCustomPropertyValues* values = object.GetCustomPropertyValues();
    const PlaceSDK::CCustomPropertyValue* found = values != nullptr ? values->FindProperty(name) : nullptr;
    if (found == nullptr) {
        return nullptr;
    }
    if (found->definition->type != kind) {
        const char* foundName = PlaceSDK::GetPropertyTypeName(found->definition->type);
        ThrowException("Invalid property type '%s' ('%s' expected, found '%s')", name,
                       PlaceSDK::GetPropertyTypeName(kind), foundName != nullptr ? foundName : "");
    }
    return found;
}

bool ReadPlaceProperty(const IControlPlaceObject& object, const char* name, bool& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyBool);
    if (found != nullptr) {
        value = found->boolValue;
    }
    return found != nullptr;
}

bool ReadPlaceProperty(const IControlPlaceObject& object, const char* name, int32_t& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyInt);
    if (found != nullptr) {
        value = found->intValue;
    }
    return found != nullptr;
}

bool ReadPlaceProperty(const IControlPlaceObject& object, const char* name, float& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyFloat);
    if (found != nullptr) {
        value = found->floatValue;
    }
    return found != nullptr;
}

bool ReadPlaceProperty(const IControlPlaceObject& object, const char* name, CString& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyString);
    if (found != nullptr) {
        value = found->stringValue;
    }
    return found != nullptr;
}

bool ReadPlaceColour(const IControlPlaceObject& object, const char* name, uint32_t& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyColor);
    if (found != nullptr) {
        value = found->color;
    }
    return found != nullptr;
}

} // namespace Ostrel::Controls
