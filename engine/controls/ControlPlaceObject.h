#pragma once

#include <cstdint>

#include "engine/controls/ControlTypes.h"
#include "engine/foundation/String.h"
#include "engine/sdk/place/CustomProperties.h"

namespace Ostrel::Graphics {
class CSprite;
}

// What a control reads of the laid-out object it is built from, and what the controls builder
// reads of a layer of such objects.
namespace Ostrel::Controls {

// The object's region as the layout stores it.
struct SPlaceRegion {
    static constexpr int32_t SPRITE_OBJECT = 1;
    static constexpr int32_t GROUP_OBJECT = 4;

    // 1: a sprite object; 4: a group object.
    int32_t regionType = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
    bool documentFlag = false;
    // The object's sprite for a sprite object, else null.
    Graphics::CSprite* sprite = nullptr;
};

class IControlPlaceObject {
public:
    virtual const SPlaceRegion& GetRegion() const = 0;
    virtual CString GetName() const = 0;
    // Null for an object without custom properties.
    virtual PlaceSDK::CCustomPropertyValues* GetCustomPropertyValues() const = 0;
    // The name of the layer that holds the object, or the outermost group holding it; empty when
    // there is none.
    virtual CString GetLayerName() const = 0;
    // The members of a group object, in order; none for other objects.
    virtual int32_t GetSubObjectCount() const = 0;
    virtual const IControlPlaceObject* GetSubObject(int32_t index) const = 0;

protected:
    ~IControlPlaceObject() = default;
};

// A layer of laid-out objects.
class IControlPlaceLayer {
public:
    virtual CString GetName() const = 0;
    virtual int32_t GetObjectCount() const = 0;
    virtual const IControlPlaceObject* GetObject(int32_t index) const = 0;

protected:
    ~IControlPlaceLayer() = default;
};

// Left and top from the pivot and the scaled size, rounded to the nearest pixel; width and height
// truncated and not scaled.
CRect GetPlaceObjectRect(const IControlPlaceObject& object);

// The object's property of that name when it has one, else null. A property stored with another
// kind throws CException "Invalid property type '%s' ('%s' expected, found '%s')".
const PlaceSDK::CCustomPropertyValue* FindPlaceProperty(const IControlPlaceObject& object, const char* name,
                                                        PlaceSDK::ECustomPropertyType kind);

// Typed reads: true and the value when the property is present (a wrong kind throws as above),
// false and the value untouched when it is absent.
bool ReadPlaceProperty(const IControlPlaceObject& object, const char* name, bool& value);
bool ReadPlaceProperty(const IControlPlaceObject& object, const char* name, int32_t& value);
bool ReadPlaceProperty(const IControlPlaceObject& object, const char* name, float& value);
bool ReadPlaceProperty(const IControlPlaceObject& object, const char* name, CString& value);
// A "Color" property.
bool ReadPlaceColour(const IControlPlaceObject& object, const char* name, uint32_t& value);

} // namespace Ostrel::Controls
