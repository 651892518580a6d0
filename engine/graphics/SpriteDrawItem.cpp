/*
 * Captures the renderer state that a flush builds its quads against, and fills a draw item placed
 * by its centre. The captured state refers to the renderer and its transform without copying them,
 * so it must not outlive the renderer.
 */
#include "engine/graphics/SpriteDrawItem.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

SSpriteQuadState::SSpriteQuadState(const CGraphics& renderer) noexcept
    : graphics(renderer),
      view(renderer.GetViewRect()),
      transformIdentity(renderer.IsTransformIdentity()),
      transform(&renderer.GetTransform()),
      nativeColorOrder(renderer.HasNativeColorOrder()),
      globalAlpha(renderer.GetGlobalAlpha())
{
    // Before the display size is known there is no view to cull against.
    cull = renderer.IsViewCullingOn() && view.right > view.left && view.bottom > view.top;
    if (!std::isfinite(globalAlpha)) {
        globalAlpha = 1.0f;
    }
    // The cast truncates: 0.5 gives 128, 0.999 gives 255. A NaN would pass through the clamp, so
    // the finite check has to come first.
    alphaScale = static_cast<int>(std::clamp(globalAlpha, 0.0f, 1.0f) * 256.0f);
}

void CSpriteDrawItem::SetTransformed(const CSpriteDrawItem& base, CSpriteDrawItem& item, Geometry::CVector2 position,
                                     float angle, float scaleX, float scaleY, Geometry::CVector2 pivot, float sourceX,
                                     float sourceY, float width, float height, CColor color, uint32_t flags)
{
    // The copy comes first, so fields not set below, such as skew and clip, keep the base's
    // values.
    item = base;
    item.x = position.x;
    item.y = position.y;
    item.angle = angle;
    item.scaleX = scaleX;
    item.scaleY = scaleY;
    item.pivotX = pivot.x;
    item.pivotY = pivot.y;
    item.sourceX = sourceX;
    item.sourceY = sourceY;
    item.width = width;
    item.height = height;
    item.SetColor(color);
    item.flags = flags;
    item.centred = 1;
}

} // namespace Ostrel::Graphics
