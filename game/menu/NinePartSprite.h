#pragma once

#include <cstdint>

#include "engine/reflection/Color.h"

namespace Ostrel::Graphics {
class CSprite;
class CSpriteBatch;
} // namespace Ostrel::Graphics

// Sprites whose frames 0 to 8 are, row by row, the corners, edges and centre of a frame that
// stretches over any rectangle.

// Queues the nine pieces over (left, top)-(right, bottom): corners unscaled, edges and centre
// stretched; top and bottom rows shrink together when the rectangle is lower than both. Flag set:
// sprite flag word 4 on every piece. A sprite with fewer than nine frames draws nothing.
void DrawScaled9PartsSprite(Ostrel::Graphics::CSpriteBatch& batch, Ostrel::Graphics::CSprite& sprite, int32_t left,
                            int32_t top, int32_t right, int32_t bottom, bool flag, Ostrel::CColor colour);
// The size at or above (width, height) made of corners and whole edge tiles.
void GetTiled9PartsSize(const Ostrel::Graphics::CSprite& sprite, int32_t& width, int32_t& height);
// (width, height) raised to the corners' size.
void GetMin9PartsSize(const Ostrel::Graphics::CSprite& sprite, int32_t& width, int32_t& height);
