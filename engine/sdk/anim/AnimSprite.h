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
    int GetFrameCount() const noexcept { return static_cast<int>(m_Frames.size()); }
    CAnimSpriteFrame& GetFrame(int index) const { return *m_Frames[static_cast<size_t>(index)]; }

    Ostrel::CString m_Name;
    std::vector<std::unique_ptr<CAnimSpriteFrame>> m_Frames;
    float m_FrameRate = 15.0f;
    // Plays, 0 for endless.
    int32_t m_RepeatCount = 0;
    bool m_Reverse = false;
    bool m_PingPong = false;
    // The two texture options: bit 0 lets the pixels go once the texture holds them, bit 1 asks
    // for the first texture option of every bitmap the sprite uses.
    bool m_OptionBit0 = true;
    bool m_OptionBit1 = false;
    CSprProfile* m_Profile;
    CSprFile* m_Document;
};

// One rectangle of a bitmap placed in a frame.
struct CAnimFramePiece {
    // Source rectangle in the bitmap, pixels.
    int32_t m_Top = 0;
    int32_t m_Left = 0;
    int32_t m_Bottom = 0;
    int32_t m_Right = 0;
    // Position in the document's bitmap list; negative for none.
    int32_t m_BitmapIndex = -1;
    uint8_t m_Flag = 0;
    // Position of the piece in the frame, and where it ends.
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_XEnd = 0;
    int32_t m_YEnd = 0;
    CAnimSprite::CAnimSpriteFrame* m_Frame = nullptr;
    // 1 drawn with alpha blending, 0 nothing to draw, any other value opaque.
    int32_t m_AlphaKind = 1;

    // Wrapping differences: rectangles of damaged files may be anything until they are clamped.
    int32_t GetWidth() const noexcept { return static_cast<int32_t>(int64_t{m_Right} - m_Left); }
    int32_t GetHeight() const noexcept { return static_cast<int32_t>(int64_t{m_Bottom} - m_Top); }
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

    CAnimSprite* m_Sprite;
    Ostrel::CString m_Name;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<CAnimFramePiece> m_Pieces;
    // Null when the frame has no mask.
    CAnimMaskRef* m_Mask = nullptr;
    Ostrel::ref_ptr<CAnimBitmap> m_Bitmap;
};

} // namespace AnimSDK
