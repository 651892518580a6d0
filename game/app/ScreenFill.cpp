#include "game/app/ScreenFill.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/sprite/Sprite.h"

void FillScreenRect(Ostrel::Graphics::CGraphics& graphics, int width, int height, uint32_t colour)
{
    // Blended at no cover the rectangle leaves every pixel as it was; the loading screen asks for
    // that on each of its frames, and on the software rasteriser a screenful of blending is a
    // large share of the frame.
    if ((colour >> 24) == 0) {
        return;
    }
    // A sprite without a texture is one unit square: its scale is the rectangle's size.
    Ostrel::Graphics::CSprite solid(graphics);
    Ostrel::Graphics::CSpriteDrawItem item = solid.GetDefaultItem();
    item.sprite = &solid;
    item.x = 0.0f;
    item.y = 0.0f;
    item.scaleX = static_cast<float>(width);
    item.scaleY = static_cast<float>(height);
    item.flags |= Ostrel::Graphics::SpriteBlendAlpha;
    for (Ostrel::CColor& corner : item.colors) {
        corner = Ostrel::CColor(colour);
    }
    solid.DrawItemImmediate(item);
}

void ClearScreen(Ostrel::Graphics::CGraphics& graphics, float red, float green, float blue)
{
    const float* current = graphics.GetClearColor();
    const float previous[4] = {current[0], current[1], current[2], current[3]};
    graphics.SetClearColor(red, green, blue, 1.0f);
    graphics.gClear(Ostrel::Graphics::ClearColor);
    graphics.SetClearColor(previous[0], previous[1], previous[2], previous[3]);
}
