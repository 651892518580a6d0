#include "engine/graphics/SpriteDrawItem.h"

#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

void CSpriteDrawItem::PrepareRenderState(const CGraphics& graphics)
{
    const bool frameOpaque = sprite == nullptr || sprite->ResolveFrame(*this);
    if ((flags & kSpriteBlendMask) != SpriteBlendAlpha || !frameOpaque || graphics.GetGlobalAlpha() != 1.0f) {
        return;
    }
    // Every corner's alpha is 0xFF exactly when their bitwise and is.
    const uint32_t alphas = colors[0].value & colors[1].value & colors[2].value & colors[3].value;
    if ((alphas >> 24) == 0xFFu) {
        flags = (flags & ~0x78u) | SpriteBlendOpaque;
    }
}

void CSpriteDrawItem::SetTransformed(const CSpriteDrawItem& base, CSpriteDrawItem& item, Geometry::CVector2 position,
                                     float angle, float scaleX, float scaleY, Geometry::CVector2 pivot, float sourceX,
                                     float sourceY, float width, float height, CColor color, uint32_t flags)
{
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
