#pragma once

#include <memory>

#include "engine/graphics/SpriteDrawItem.h"

// The drawable handle of one sprite of a sprite file, or of a bare texture. It carries the current
// frame and the default draw item that callers copy and adjust.
namespace Ostrel::Graphics {

class CGraphics;

namespace SprFile {
class CSprFile;
class CSpriteRecord;
class CFrameRecord;
struct CFramePiece;
} // namespace SprFile

class CTexture;

class CSprite : public ISprite {
public:
    // A sprite without a file and without a texture yet (CreateTextureSprite gives it one).
    explicit CSprite(CGraphics& graphics);
    // Made only by the file: SprFile::CSprFile::GetSprite and CreateSprite.
    CSprite(SprFile::CSprFile& file, SprFile::CSpriteRecord& record);
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;
    // Leaves the record's cache and the file's live sprites.
    virtual ~CSprite();

    CGraphics& GetGraphics() const noexcept { return *m_graphics; }
    // Null for a bare-texture sprite, and once the file has let go of the sprite.
    SprFile::CSprFile* GetFile() const noexcept { return m_file; }
    SprFile::CSpriteRecord* GetRecord() const noexcept { return m_record; }
    CSpriteDrawItem& GetDefaultItem() noexcept { return m_defaultItem; }
    const CSpriteDrawItem& GetDefaultItem() const noexcept override { return m_defaultItem; }

    // The file is going away: the sprite no longer refers to it or to its record.
    void Unhook() noexcept;

    // 1 for a bare-texture sprite; 0 for a record without frames.
    int GetFrameCount() const noexcept;
    int GetFrameIndex() const noexcept { return m_defaultItem.animation; }
    // Clamped to the frames; -1 when there are none.
    void SetFrameIndex(int index) noexcept;
    // Wrapped around the frames, negative indexes counting from the end; -1 when there are none.
    void SetFrameWrapped(int index) noexcept;
    // The canvas size of a frame (negative: the current one); 0 x 0 for a frame that does not exist
    // and for a bare-texture sprite without a texture bitmap.
    void GetFrameSize(int& width, int& height, int frameIndex = -1) const noexcept;

    // The frame and piece an item draws, or null when the sprite has no record or the indexes are
    // past the frames or pieces.
    const SprFile::CFrameRecord* FindFrame(int frameIndex) const noexcept;
    const SprFile::CFramePiece* FindPiece(int frameIndex, int pieceIndex) const noexcept;

    bool IsComposite(const CSpriteDrawItem& item) const final;
    bool ResolveFrame(CSpriteDrawItem& item) const final;
    bool EmitQuad(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad) const override;
    void DrawItem(CSpriteBatch& batch, const CSpriteDrawItem& item) override;
    // Expands a composite item into one item per visible piece and tile: queued in the batch, or
    // drawn at once without one.
    void DrawItem(CSpriteBatch* batch, const CSpriteDrawItem& item);
    // Draws one simple item at once, through the quad ring of the renderer (or into the frame's
    // record while dirty rectangles are tracked). The item's own sprite emits the quad.
    void DrawItemImmediate(const CSpriteDrawItem& item);
    // The default item at (x, y), drawn at once: a frame of several pieces piece by piece, any
    // other straight through the renderer.
    void DrawAt(float x, float y);
    // The default item at the origin, stretched over the game's canvas with one colour on every
    // corner: a one-texel sprite becomes a full-screen fade.
    void DrawWithColour(CColor colour);

private:
    // EmitQuad of a bare-texture item that is neither turned, skewed nor placed by a matrix.
    bool EmitBareAxisAligned(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad) const;
    // EmitQuad of every other item. Kept apart so that the bare path does not pay for its frame.
    bool EmitGeneralQuad(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad) const;

    CGraphics* m_graphics;
    SprFile::CSprFile* m_file = nullptr;
    SprFile::CSpriteRecord* m_record = nullptr;
    CSpriteDrawItem m_defaultItem;
    // 1 / the last width and height a bare-texture quad was built from: every such quad needs them,
    // and the texture's size rarely changes.
    mutable float m_reciprocalOf[2] = {1.0f, 1.0f};
    mutable float m_reciprocal[2] = {1.0f, 1.0f};
    // The bare sprite that fill tiles draw with; lives as long as the items that name it can.
    std::unique_ptr<CSprite> m_fillSprite;
};

// A sprite on the texture's graphics whose default item draws the whole texture. Throws
// CException "CreateTextureSprite: the texture has no hardware texture" for a texture that was
// given back, whose graphics is then unknown.
std::unique_ptr<CSprite> CreateTextureSprite(CTexture& texture);

// Draws the sprite's own item at once, outside any batch: centred on (x, y), turned by the angle
// (radians) about its centre, scaled, with one colour on all four corners. An item that sets no
// blending is alpha-blended. A frame of several pieces, or a tiling item, goes piece by piece.
void DrawSpriteTransformed(CSprite& sprite, float x, float y, float angle, float scaleX, float scaleY, CColor colour);

} // namespace Ostrel::Graphics
