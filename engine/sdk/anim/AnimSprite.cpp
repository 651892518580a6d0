#include "engine/sdk/anim/AnimSprite.h"

#include <algorithm>

#include "engine/sdk/anim/AnimBitmap.h"
#include "engine/sdk/anim/SprDocument.h"

namespace AnimSDK {

CAnimSprite::CAnimSprite(CSprFile& document)
    : m_Profile(document.GetProfileCount() > 0 ? &document.GetProfile(0) : nullptr), m_Document(&document)
{
}

CAnimSprite::~CAnimSprite()
{
    for (std::unique_ptr<CAnimSpriteFrame>& frame : m_Frames) {
        frame.reset();
    }
}

CAnimSprite::CAnimSpriteFrame& CAnimSprite::AddFrame()
{
    m_Frames.push_back(std::make_unique<CAnimSpriteFrame>(*this));
    return *m_Frames.back();
}

void CAnimFramePiece::UpdateEnd() noexcept
{
    m_XEnd = static_cast<int32_t>(int64_t{m_X} + GetWidth());
    m_YEnd = static_cast<int32_t>(int64_t{m_Y} + GetHeight());
}

void CAnimFramePiece::ClampToImage(int32_t width, int32_t height) noexcept
{
    const int32_t right = std::max(width, 0);
    const int32_t bottom = std::max(height, 0);
    m_Left = std::clamp(m_Left, 0, right);
    m_Right = std::clamp(m_Right, 0, right);
    m_Top = std::clamp(m_Top, 0, bottom);
    m_Bottom = std::clamp(m_Bottom, 0, bottom);
    UpdateEnd();
}

CAnimSprite::CAnimSpriteFrame::CAnimSpriteFrame(CAnimSprite& sprite)
    : m_Sprite(&sprite), m_Bitmap(new CAnimBitmap(sprite.m_Document))
{
}

CAnimSprite::CAnimSpriteFrame::~CAnimSpriteFrame() = default;

} // namespace AnimSDK
