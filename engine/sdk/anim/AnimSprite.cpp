/*
 * Builds sprites and frames that point back to their owners, and keeps the end of each piece in
 * step with its position and source rectangle.
 */
#include "engine/sdk/anim/AnimSprite.h"

#include <algorithm>

#include "engine/sdk/anim/AnimBitmap.h"
#include "engine/sdk/anim/SprDocument.h"

namespace AnimSDK {

CAnimSprite::CAnimSprite(CSprFile& document)
    : m_profile(document.GetProfileCount() > 0 ? &document.GetProfile(0) : nullptr), m_document(&document)
{
}

CAnimSprite::~CAnimSprite()
{
    for (std::unique_ptr<CAnimSpriteFrame>& frame : m_frames) {
        frame.reset();
    }
}

CAnimSprite::CAnimSpriteFrame& CAnimSprite::AddFrame()
{
    m_frames.push_back(std::make_unique<CAnimSpriteFrame>(*this));
    return *m_frames.back();
}

void CAnimFramePiece::UpdateEnd() noexcept
{
    // The sum is made in 64 bits and then narrowed, so m_x 2147483647 plus width 1 wraps to
    // -2147483648 instead of overflowing a signed int.
    m_xEnd = static_cast<int32_t>(int64_t{m_x} + GetWidth());
    m_yEnd = static_cast<int32_t>(int64_t{m_y} + GetHeight());
}

void CAnimFramePiece::ClampToImage(int32_t width, int32_t height) noexcept
{
    // Negative sizes become 0, because std::clamp needs a lower bound that is not above the upper.
    const int32_t right = std::max(width, 0);
    const int32_t bottom = std::max(height, 0);
    m_left = std::clamp(m_left, 0, right);
    m_right = std::clamp(m_right, 0, right);
    m_top = std::clamp(m_top, 0, bottom);
    m_bottom = std::clamp(m_bottom, 0, bottom);
    UpdateEnd();
}

CAnimSprite::CAnimSpriteFrame::CAnimSpriteFrame(CAnimSprite& sprite)
    : m_sprite(&sprite), m_bitmap(new CAnimBitmap(sprite.m_document))
{
}

CAnimSprite::CAnimSpriteFrame::~CAnimSpriteFrame() = default;

} // namespace AnimSDK
