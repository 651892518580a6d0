#pragma once

#include <cstdint>

#include "engine/graphics/SpriteBatch.h"
#include "engine/reflection/Geometry.h"
#include "engine/sdk/place/PlaceObjects.h"

namespace Ostrel::Graphics {
class CSprite;
}

// How placed sprites become draw items of the renderer's sprite batch.
namespace Ostrel::Graphics::PlaceFile {

// The draw-item flag word of a placed sprite: tiling (or the plain frame mode), mirroring, linear
// filtering and the blend bits of blend kinds 0 to 4; other blend kinds leave the batch's default.
uint32_t MakeSpriteFlags(bool tileX, bool tileY, bool flipX, bool flipY, bool flag4, int32_t blendKind) noexcept;

// The drawn rectangle of an object: its size times its scale, placed by its pivot.
struct SPlaceSpriteRect {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

SPlaceSpriteRect GetPlaceSpriteRect(const PlaceSDK::CPlaceRect& placement) noexcept;

// Pushes one item of the sprite's current frame stretched (or tiled) over the rectangle, rotating
// about the object's anchor. An item that would need a division by zero (an empty rectangle or
// frame, a tile count of 0) or that comes out not finite is not pushed: false.
bool AddPlaceSpriteItem(CSpriteBatch& batch, CSprite& sprite, const SPlaceSpriteRect& rect, float dx, float dy,
                        float opacity, const PlaceSDK::CPlaceSpriteObject& object);

class CPlaceObject;

// Draws the object's sprite (its current frame) at once: its centre at the position, turned by the
// rotation (radians) about the centre and scaled, with one colour on all four corners. A sprite
// object keeps its mirroring, filtering and blending. False, with nothing drawn, for an object
// without a sprite, a frame of no size, or values that are not finite.
bool DrawPlaceSpriteTransformed(CPlaceObject& object, float rotation, float scaleX, Geometry::CVector2 position,
                                float scaleY, CColor color);

} // namespace Ostrel::Graphics::PlaceFile
