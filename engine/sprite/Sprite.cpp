/*
 * Holds a sprite's current frame and turns the indexes of a draw item into a piece and its
 * texture. A sprite drawn from a file has both m_file and m_record; a bare-texture sprite has
 * neither, and Unhook clears the two together, so an unhooked sprite then behaves like a bare one.
 * The frame setters write the default item's animation, which the size and composite queries read
 * back. ResolveFrame instead goes by the indexes of the item it is given.
 */
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cstdint>

#include "engine/foundation/Exception.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/TextureManager.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileRecords.h"

namespace Ostrel::Graphics {

CSprite::CSprite(CGraphics& graphics) : ISprite(true), m_graphics(&graphics)
{
    // Copies of the default item carry this pointer, so they lead back to this sprite.
    m_defaultItem.sprite = this;
    KeepDefaultItemAt(m_defaultItem);
}

std::unique_ptr<CSprite> CreateTextureSprite(CTexture& texture)
{
    CHardwareTexture* hardwareTexture = texture.GetHardwareTexture();
    if (hardwareTexture == nullptr || hardwareTexture->GetOwner() == nullptr) {
        throw CException("CreateTextureSprite: the texture has no hardware texture");
    }
    auto sprite = std::make_unique<CSprite>(*hardwareTexture->GetOwner());
    sprite->GetDefaultItem().texture = &texture;
    return sprite;
}

CSprite::CSprite(SprFile::CSprFile& file, SprFile::CSpriteRecord& record)
    : m_graphics(&file.GetGraphics()), m_file(&file), m_record(&record)
{
    m_defaultItem.sprite = this;
    KeepDefaultItemAt(m_defaultItem);
    SetResolvesEveryTexture(true);
}

CSprite::~CSprite()
{
    // After Unhook the record is null, so the destructor touches neither the record nor the file.
    if (m_record != nullptr) {
        // The record may have cached a different sprite, whose entry has to stay.
        if (m_record->GetCachedSprite() == this) {
            m_record->SetCachedSprite(nullptr);
        }
        m_file->RemoveLiveSprite(this);
    }
    m_defaultItem.texture.reset();
}

void CSprite::Unhook() noexcept
{
    m_file = nullptr;
    m_record = nullptr;
}

int CSprite::GetFrameCount() const noexcept
{
    return m_record != nullptr ? m_record->GetFrameCount() : 1;
}

void CSprite::SetFrameIndex(int index) noexcept
{
    const int count = GetFrameCount();
    // With 3 frames, 7 becomes 2 and -4 becomes 0.
    m_defaultItem.animation = count > 0 ? std::clamp(index, 0, count - 1) : -1;
}

void CSprite::SetFrameWrapped(int index) noexcept
{
    const int64_t count = GetFrameCount();
    if (count <= 0) {
        m_defaultItem.animation = -1;
        return;
    }
    // The remainder takes the sign of the index, hence the added count: with 4 frames, -1 gives
    // -1, then 3, and 6 gives 2. The sum is 64-bit, so it cannot overflow for an index and count
    // near the int limit.
    const int64_t wrapped = ((int64_t{index} % count) + count) % count;
    m_defaultItem.animation = static_cast<int>(wrapped);
}

const SprFile::CFrameRecord* CSprite::FindFrame(int frameIndex) const noexcept
{
    if (m_record == nullptr) {
        return nullptr;
    }
    // A negative index, such as the -1 of an unset frame, reads as frame 0; a record without
    // frames still yields null.
    const int index = std::max(frameIndex, 0);
    return index < m_record->GetFrameCount() ? &m_record->GetFrame(index) : nullptr;
}

const SprFile::CFramePiece* CSprite::FindPiece(int frameIndex, int pieceIndex) const noexcept
{
    const SprFile::CFrameRecord* frame = FindFrame(frameIndex);
    const int index = std::max(pieceIndex, 0);
    if (frame == nullptr || index >= frame->GetPieceCount()) {
        return nullptr;
    }
    return &frame->GetPiece(index);
}

void CSprite::GetFrameSize(int& width, int& height, int frameIndex) const noexcept
{
    width = 0;
    height = 0;
    if (m_record != nullptr) {
        const SprFile::CFrameRecord* frame =
            FindFrame(frameIndex < 0 ? std::max(m_defaultItem.animation, 0) : frameIndex);
        if (frame != nullptr) {
            width = frame->GetDocumentFrame().m_Width;
            height = frame->GetDocumentFrame().m_Height;
        }
        // A sprite with a record stops here even when the frame is missing, so its size stays 0 x
        // 0 and never comes from the default texture.
        return;
    }
    const CTexture* texture = m_defaultItem.texture.get();
    const CHardwareTexture* hardware = texture != nullptr ? texture->GetHardwareTexture() : nullptr;
    const CBitmap* bitmap = hardware != nullptr ? hardware->GetBitmap().get() : nullptr;
    if (bitmap != nullptr) {
        width = bitmap->GetWidth();
        height = bitmap->GetHeight();
    }
}

bool CSprite::IsComposite(const CSpriteDrawItem& item) const
{
    if (m_record == nullptr || m_file == nullptr) {
        return false;
    }
    if ((item.flags & kSpriteCompositeMask) != 0) {
        return true;
    }
    // Counts the pieces of the sprite's current frame, the same frame that DrawItem expands.
    const SprFile::CFrameRecord* frame = FindFrame(m_defaultItem.animation);
    return frame != nullptr && frame->GetPieceCount() > 1;
}

bool CSprite::ResolveFrame(CSpriteDrawItem& item) const
{
    if (m_record == nullptr || m_file == nullptr) {
        // Pushes leave the texture to this: a sprite whose file has gone draws its default's.
        item.SetTexture(m_defaultItem.texture.get());
        return true;
    }
    const SprFile::CFramePiece* piece = FindPiece(item.animation, item.frame);
    if (piece == nullptr) {
        item.texture.reset();
        return false;
    }
    const AnimSDK::CAnimFramePiece& documentPiece = piece->GetDocumentPiece();
    const int bitmapIndex = documentPiece.m_bitmapIndex;
    // A bitmap index outside the file's table clears the texture but does not decide the result:
    // the return value depends on the piece's alpha kind alone.
    if (bitmapIndex >= 0 && bitmapIndex < m_file->GetBitmapEntryCount()) {
        item.SetTexture(m_file->GetBitmapEntry(bitmapIndex).GetTexture().get());
    } else {
        item.texture.reset();
    }
    return documentPiece.m_alphaKind != 1;
}

} // namespace Ostrel::Graphics
