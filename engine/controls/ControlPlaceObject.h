#pragma once

#include <cstdint>

#include "engine/controls/ControlTypes.h"
#include "engine/foundation/String.h"
#include "engine/place/PlaceViews.h"

// What controls read of the laid-out objects they are built from.
namespace Ostrel::Controls {

using CPlaceObject = Graphics::PlaceFile::CPlaceObject;
using CPlaceLayer = Graphics::PlaceFile::CPlaceLayer;

// Left and top from the pivot and the scaled size, rounded to the nearest pixel; width and height
// truncated and not scaled.
CRect GetPlaceObjectRect(const CPlaceObject& object);
CString GetPlaceObjectName(const CPlaceObject& object);
// The name of the layer that holds the object or the outermost group around it; empty when none.
CString GetPlaceObjectLayerName(const CPlaceObject& object);
bool IsGroupObject(const CPlaceObject& object);
// Shows a frame of the object's sprite (clamped to its frames), whichever way the object is drawn
// next; nothing for an object without a sprite.
void SetPlaceObjectFrame(CPlaceObject& object, int32_t frame);

// The object's property of that name when it has one, else null. A property stored with another
// kind throws CException "Invalid property type '%s' ('%s' expected, found '%s')".
const PlaceSDK::CCustomPropertyValue* FindPlaceProperty(CPlaceObject& object, const char* name,
                                                        PlaceSDK::ECustomPropertyType kind);

// Typed reads: true and the value when the property is present (a wrong kind throws as above),
// false and the value untouched when it is absent.
bool ReadPlaceProperty(CPlaceObject& object, const char* name, bool& value);
bool ReadPlaceProperty(CPlaceObject& object, const char* name, int32_t& value);
bool ReadPlaceProperty(CPlaceObject& object, const char* name, float& value);
bool ReadPlaceProperty(CPlaceObject& object, const char* name, CString& value);
// A "Color" property.
bool ReadPlaceColour(CPlaceObject& object, const char* name, uint32_t& value);

} // namespace Ostrel::Controls
