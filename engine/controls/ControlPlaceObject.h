#pragma once

#include <cstdint>

#include "engine/controls/ControlTypes.h"

namespace Ostrel::Graphics {
class CSprite;
}

// What a control reads of the laid-out object it is built from.
namespace Ostrel::Controls {

// The object's region as the layout stores it.
struct SPlaceRegion {
    // 1: a sprite object.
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

protected:
    ~IControlPlaceObject() = default;
};

// Left and top from the pivot and the scaled size, rounded to the nearest pixel; width and height
// truncated and not scaled.
CRect GetPlaceObjectRect(const IControlPlaceObject& object);

} // namespace Ostrel::Controls
