#include "engine/controls/ControlPlaceObject.h"

#include <cmath>

#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"

namespace Ostrel::Controls {

CRect GetPlaceObjectRect(const CPlaceObject& object)
{
    const Geometry::CVector2 topLeft = object.GetTopLeft();
    const Geometry::CVector2 size = object.GetSize();
    const auto left = static_cast<int32_t>(std::floor(topLeft.x + 0.5f));
    const auto top = static_cast<int32_t>(std::floor(topLeft.y + 0.5f));
    return {left, top, left + static_cast<int32_t>(size.x), top + static_cast<int32_t>(size.y)};
}

CString GetPlaceObjectName(const CPlaceObject& object)
{
    return object.GetObject()->m_Name;
}

CString GetPlaceObjectLayerName(const CPlaceObject& object)
{
    const PlaceSDK::CPlaceLayer* layer = object.GetObject()->FindLayer();
    return layer != nullptr ? layer->m_Name : CString();
}

bool IsGroupObject(const CPlaceObject& object)
{
    return object.GetObject()->IsGroup();
}

const PlaceSDK::CCustomPropertyValue* FindPlaceProperty(CPlaceObject& object, const char* name,
                                                        PlaceSDK::ECustomPropertyType kind)
{
    if (object.GetCustomPropertyValues().FindProperty(name) == nullptr) {
        return nullptr;
    }
    return &object.GetProperty(name, kind);
}

bool ReadPlaceProperty(CPlaceObject& object, const char* name, bool& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyBool);
    if (found != nullptr) {
        value = found->boolValue;
    }
    return found != nullptr;
}

bool ReadPlaceProperty(CPlaceObject& object, const char* name, int32_t& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyInt);
    if (found != nullptr) {
        value = found->intValue;
    }
    return found != nullptr;
}

bool ReadPlaceProperty(CPlaceObject& object, const char* name, float& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyFloat);
    if (found != nullptr) {
        value = found->floatValue;
    }
    return found != nullptr;
}

bool ReadPlaceProperty(CPlaceObject& object, const char* name, CString& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyString);
    if (found != nullptr) {
        value = found->stringValue;
    }
    return found != nullptr;
}

bool ReadPlaceColour(CPlaceObject& object, const char* name, uint32_t& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyColor);
    if (found != nullptr) {
        value = found->color;
    }
    return found != nullptr;
}

} // namespace Ostrel::Controls
