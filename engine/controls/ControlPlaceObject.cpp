#include "engine/controls/ControlPlaceObject.h"

#include <cmath>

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

} // namespace Ostrel::Controls
