/*
 * Turns what a placed object stores into values that controls can use: a pixel rectangle, names, a
 * sprite frame and typed custom properties. Coordinates pass through one clamping conversion
 * before any integer sums. The typed reads share one lookup that tells an absent property from a
 * present one, so callers can preload a default and ignore the result.
 */
#include "engine/controls/ControlPlaceObject.h"

#include <algorithm>
#include <cmath>

#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sprite/Sprite.h"
#include "engine/sdk/place/PlaceObjects.h"

namespace Ostrel::Controls {

namespace {

// Placements come from files: a value beyond any screen (or not a number) must not reach the
// integer geometry, where sums of positions would overflow. 2^24 is where floats stop holding
// every whole pixel anyway.
constexpr double kPixelLimit = 16777216.0;

int32_t ToPixels(double value)
{
    // Tested first because clamping lets a NaN through, and casting it to an integer is undefined.
    // Infinities are caught by the clamp.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

} // namespace

CRect GetPlaceObjectRect(const CPlaceObject& object)
{
    const Geometry::CVector2 topLeft = object.GetTopLeft();
    const Geometry::CVector2 size = object.GetSize();
    // Adding a half and flooring sends halves upward: 10.5 becomes 11 and -2.5 becomes -2. A size
    // of 20.9 is cut to 20.
    const int32_t left = ToPixels(std::floor(topLeft.x + 0.5f));
    const int32_t top = ToPixels(std::floor(topLeft.y + 0.5f));
    // Each term is at most 2^24 in magnitude, so the sums stay within 2^25 and cannot overflow.
    return {left, top, left + ToPixels(std::trunc(size.x)), top + ToPixels(std::trunc(size.y))};
}

void SetPlaceObjectFrame(CPlaceObject& object, int32_t frame)
{
    Graphics::CSprite* sprite = object.GetSprite();
    if (sprite == nullptr) {
        return;
    }
    sprite->SetFrameIndex(frame);
    // The view hands its own frame to the sprite when it is drawn through it.
    if (auto* spriteObject = dynamic_cast<Graphics::PlaceFile::CPlaceSpriteObject*>(&object)) {
        // Read back from the sprite instead of using the argument, because the sprite may have
        // clamped it. Otherwise the view would later hand over a different frame.
        spriteObject->m_frameIndex = sprite->GetFrameIndex();
    }
}

CString GetPlaceObjectName(const CPlaceObject& object)
{
    return object.GetObject()->m_name;
}

CString GetPlaceObjectLayerName(const CPlaceObject& object)
{
    // An object that is in no layer gives null here and so an empty name.
    const PlaceSDK::CPlaceLayer* layer = object.GetObject()->FindLayer();
    return layer != nullptr ? layer->m_name : CString();
}

bool IsGroupObject(const CPlaceObject& object)
{
    return object.GetObject()->IsGroup();
}

const PlaceSDK::CCustomPropertyValue* FindPlaceProperty(CPlaceObject& object, const char* name,
                                                        PlaceSDK::ECustomPropertyType kind)
{
    // Presence is tested before the typed read, so absence yields null and only a stored value
    // meets the check of its kind.
    if (object.GetCustomPropertyValues().FindProperty(name) == nullptr) {
        return nullptr;
    }
    return &object.GetProperty(name, kind);
}

bool ReadPlaceProperty(CPlaceObject& object, const char* name, bool& value)
{
    const PlaceSDK::CCustomPropertyValue* found = FindPlaceProperty(object, name, PlaceSDK::PropertyBool);
    if (found != nullptr) {
        // Written only on success; BuildLayer relies on this by starting its clone count at 1.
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
