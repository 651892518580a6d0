#include "engine/graphics/SpriteDrawItem.h"

namespace Ostrel::Graphics {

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
