#include "engine/graphics/SpriteDrawItem.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

void CSpriteDrawItem::PrepareRenderState(const CGraphics& graphics)
{
    const bool frameOpaque = sprite == nullptr || sprite->ResolveFrame(*this);
    const bool cornersOpaque =
        std::all_of(std::begin(colors), std::end(colors), [](CColor color) { return color.GetAlpha() == 0xFF; });
    if ((flags & kSpriteBlendMask) == SpriteBlendAlpha && frameOpaque && cornersOpaque &&
        graphics.GetGlobalAlpha() == 1.0f) {
        flags = (flags & ~0x78u) | SpriteBlendOpaque;
    }
}

} // namespace Ostrel::Graphics
