#include "game/menu/NinePartSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/foundation/Log.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"

namespace {

constexpr int kPieceCount = 9;
// One pass normally fits the rows; float rounding can need another.
constexpr int kMaxShrinkPasses = 8;
constexpr uint32_t kSpriteFlagWord = 4;

struct SFrameSizes {
    int32_t width[kPieceCount] = {};
    int32_t height[kPieceCount] = {};
};

// Sizes from the sprite file count as 0 when negative.
SFrameSizes ReadFrameSizes(const Ostrel::Graphics::CSprite& sprite)
{
    SFrameSizes sizes;
    for (int frame = 0; frame < kPieceCount; ++frame) {
        int width = 0;
        int height = 0;
        sprite.GetFrameSize(width, height, frame);
        sizes.width[frame] = std::max(width, 0);
        sizes.height[frame] = std::max(height, 0);
    }
    return sizes;
}

// Whole tiles needed to cover `span`, 0 when there is nothing to cover or no tile.
int64_t TileCount(int64_t span, int32_t tile)
{
    if (tile <= 0) {
        return 0;
    }
    const float tiles = std::ceil(static_cast<float>(span) / static_cast<float>(tile));
    if (!(tiles > 0.0f)) {
        return 0;
    }
    return tiles >= 2147483647.0f ? 2147483647 : static_cast<int64_t>(tiles);
}

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

void DrawScaled9PartsSprite(Ostrel::Graphics::CSpriteBatch& batch, Ostrel::Graphics::CSprite& sprite, int32_t left,
                            int32_t top, int32_t right, int32_t bottom, bool flag, Ostrel::CColor colour)
{
    if (sprite.GetFrameCount() < kPieceCount) {
        Ostrel::LogError("WARNING: 9-part sprite has %d frames, 9 needed; not drawn", sprite.GetFrameCount());
        return;
    }
    const SFrameSizes sizes = ReadFrameSizes(sprite);
    const int32_t width = ClampToInt32(std::max<int64_t>(int64_t{right} - left, 0));
    const int32_t height = ClampToInt32(std::max<int64_t>(int64_t{bottom} - top, 0));
    const int32_t leftWidth = sizes.width[0];
    const int32_t rightWidth = sizes.width[2];
    const int32_t topHeight = sizes.height[0];
    int32_t shrunkTop = topHeight;
    int32_t bottomHeight = sizes.height[6];
    const int32_t middleWidth = width - rightWidth - leftWidth;
    int32_t middleHeight = height - bottomHeight - topHeight;
    float rowScale = 1.0f;
    for (int pass = 0; middleHeight < 0 && pass < kMaxShrinkPasses; ++pass) {
        const float factor = static_cast<float>(height) / static_cast<float>(shrunkTop + bottomHeight);
        shrunkTop = static_cast<int32_t>(static_cast<float>(topHeight) * factor);
        rowScale = topHeight > 0 ? static_cast<float>(shrunkTop) / static_cast<float>(topHeight) : 1.0f;
        bottomHeight = static_cast<int32_t>(static_cast<float>(bottomHeight) * factor);
        middleHeight = height - bottomHeight - shrunkTop;
    }
    if (middleHeight < 0) {
        bottomHeight = std::max(height - shrunkTop, 0);
        shrunkTop = height - bottomHeight;
        middleHeight = 0;
    }
    const float middleScale =
        sizes.width[1] > 0 ? static_cast<float>(middleWidth) / static_cast<float>(sizes.width[1]) : 0.0f;
    const float middleRowScale =
        sizes.height[3] > 0 ? static_cast<float>(middleHeight) / static_cast<float>(sizes.height[3]) : 0.0f;

    const int32_t rowY[3] = {top, top + shrunkTop, top + shrunkTop + middleHeight};
    const float rowScales[3] = {rowScale, middleRowScale, rowScale};
    const int32_t columnX[3] = {left, left + leftWidth, left + leftWidth + middleWidth};
    const float columnScales[3] = {1.0f, middleScale, 1.0f};
    const uint32_t flags = flag ? kSpriteFlagWord : 0u;
    bool queued = false;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int frame = row * 3 + column;
            // Zero-size frames and collapsed rows and columns draw nothing.
            if (sizes.width[frame] == 0 || sizes.height[frame] == 0 || !(rowScales[row] > 0.0f) ||
                !(columnScales[column] > 0.0f)) {
                continue;
            }
            sprite.SetFrameIndex(frame);
            batch.AddSpriteWithFlags(&sprite, columnX[column], rowY[row], columnScales[column], rowScales[row],
                                     colour, flags);
            queued = true;
        }
    }
    if (queued) {
        batch.Flush(false);
    }
}

void GetTiled9PartsSize(const Ostrel::Graphics::CSprite& sprite, int32_t& width, int32_t& height)
{
    const SFrameSizes sizes = ReadFrameSizes(sprite);
    const int64_t columns = TileCount(int64_t{width} - sizes.width[2] - sizes.width[0], sizes.width[1]);
    const int64_t rows = TileCount(int64_t{height} - sizes.height[6] - sizes.height[0], sizes.height[3]);
    width = ClampToInt32(sizes.width[1] * columns + sizes.width[2] + sizes.width[0]);
    height = ClampToInt32(sizes.height[3] * rows + sizes.height[6] + sizes.height[0]);
}

void GetMin9PartsSize(const Ostrel::Graphics::CSprite& sprite, int32_t& width, int32_t& height)
{
    const SFrameSizes sizes = ReadFrameSizes(sprite);
    width = std::max(width, sizes.width[0] + sizes.width[2]);
    height = std::max(height, sizes.height[0] + sizes.height[6]);
}
