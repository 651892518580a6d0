#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

// The animated sprites of a sprite-file document: each sprite a list of frames in play order, each
// frame a set of rectangular pieces cut from the document's bitmaps.
namespace AnimSDK {

class CAnimBitmap;
class CAnimMaskRef;
class CSprFile;
struct CSprProfile;

class CAnimSprite {
public:
    class CAnimSpriteFrame;

    // Made by its document, which sets the name.
    explicit CAnimSprite(CSprFile& document);
    CAnimSprite(const CAnimSprite&) = delete;
    CAnimSprite& operator=(const CAnimSprite&) = delete;
    // Destroys the frames in order.
    virtual ~CAnimSprite();

    // A new empty frame at the end of the list.
    CAnimSpriteFrame& AddFrame();
    int GetFrameCount() const noexcept { return static_cast<int>(m_frames.size()); }
    CAnimSpriteFrame& GetFrame(int index) const { return *m_frames[static_cast<size_t>(index)]; }

    Ostrel::CString m_name;
    std::vector<std::unique_ptr<CAnimSpriteFrame>> m_frames;
    float m_frameRate = 15.0f;
    // Plays, 0 for endless.
    int32_t m_repeatCount = 0;
    bool m_reverse = false;
    bool m_pingPong = false;
    // The two texture options: bit 0 lets the pixels go once the texture holds them, bit 1 asks
    // for the first texture option of every bitmap the sprite uses.
    bool m_optionBit0 = true;
    bool m_optionBit1 = false;
    CSprProfile* m_profile;
    CSprFile* m_document;
};

// One rectangle of a bitmap placed in a frame.
struct CAnimFramePiece {
    // Source rectangle in the bitmap, pixels.
    int32_t m_top = 0;
    int32_t m_left = 0;
    int32_t m_bottom = 0;
    int32_t m_right = 0;
    // Position in the document's bitmap list; negative for none.
    int32_t m_bitmapIndex = -1;
    uint8_t m_flag = 0;
    // Position of the piece in the frame, and where it ends.
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_xEnd = 0;
    int32_t m_yEnd = 0;
    CAnimSprite::CAnimSpriteFrame* m_frame = nullptr;
    // 1 drawn with alpha blending, 0 nothing to draw, any other value opaque.
    int32_t m_alphaKind = 1;

    // Wrapping differences: rectangles of damaged files may be anything until they are clamped.
    int32_t GetWidth() const noexcept { return static_cast<int32_t>(int64_t{m_right} - m_left); }
    int32_t GetHeight() const noexcept { return static_cast<int32_t>(int64_t{m_bottom} - m_top); }
    // Sets where the piece ends from its position and its rectangle.
    void UpdateEnd() noexcept;
    // Keeps the source rectangle within an image of that size.
    void ClampToImage(int32_t width, int32_t height) noexcept;
};

class CAnimSprite::CAnimSpriteFrame {
public:
    // Empty: no name, no pieces, no mask, 0 x 0, and an empty bitmap of the sprite's document.
    explicit CAnimSpriteFrame(CAnimSprite& sprite);
    CAnimSpriteFrame(const CAnimSpriteFrame&) = delete;
    CAnimSpriteFrame& operator=(const CAnimSpriteFrame&) = delete;
    virtual ~CAnimSpriteFrame();

    CAnimSprite* m_sprite;
    Ostrel::CString m_name;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<CAnimFramePiece> m_pieces;
    // Null when the frame has no mask.
    CAnimMaskRef* m_mask = nullptr;
    Ostrel::ref_ptr<CAnimBitmap> m_bitmap;
};

} // namespace AnimSDK
