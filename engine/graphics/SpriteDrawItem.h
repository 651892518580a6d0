#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/TextureManager.h"
#include "engine/reflection/Color.h"
#include "engine/reflection/Geometry.h"
#include "engine/reflection/Matrix.h"

// Every drawing subsystem describes its quads as draw items and pushes them through a sprite batch
// into the renderer's one queue.
namespace Ostrel::Graphics {

class CGraphics;
class CSpriteBatch;
struct CSpriteDrawItem;

// Flag bits of a draw item.
enum ESpriteFlags : uint32_t {
    SpriteMirrorX = 0x1,
    SpriteMirrorY = 0x2,
    // Linear filtering for this item; the default filter comes back after its run.
    SpriteLinearFilter = 0x4,
    SpriteBlendAlpha = 0x8,
    SpriteBlendAdditive = 0x10,
    SpriteBlendPremultiplied = 0x20,
    SpriteBlendAlphaAdditive = 0x40,
    SpriteBlendOpaque = 0x80,
    SpriteFrameMode1 = 0x100,
    SpriteFrameMode2 = 0x200,
    SpriteTileX = 0x400,
    SpriteTileY = 0x800,
    SpriteSnap = 0x1000,
    SpriteUseMatrix = 0x80000000u,
};
inline constexpr uint32_t kSpriteBlendMask = 0xF8;
// Items of one run share their texture and these bits.
inline constexpr uint32_t kSpriteRunMask = 0xFC;
inline constexpr uint32_t kSpriteCompositeMask = 0xF00;

// The renderer state that every quad of a draw is built against, read once for the whole flush
// instead of once a quad. It holds for as long as the renderer's view, transform, global alpha and
// colour order stay as they were.
struct SSpriteQuadState {
    explicit SSpriteQuadState(const CGraphics& renderer) noexcept;

    const CGraphics& graphics;
    // The view in drawing coordinates; cull is false while culling is off or no view is known.
    SRectF view;
    bool cull = false;
    bool transformIdentity = true;
    const CMatrix23* transform = nullptr;
    bool nativeColorOrder = true;
    // The global alpha, 1 when it is not finite, and the scale it puts on a vertex alpha.
    float globalAlpha = 1.0f;
    int alphaScale = 256;
};

// What the sprite queue needs of a sprite. The sprite library's sprites implement it; the queue
// holds plain pointers, so a sprite outlives the items that name it.
class ISprite {
public:
    // The item that every push copies before it sets its own fields.
    virtual const CSpriteDrawItem& GetDefaultItem() const = 0;
    // Whether the item must be expanded into simple items before it is queued.
    virtual bool IsComposite(const CSpriteDrawItem& item) const = 0;
    // Sets the item's texture to that of the frame it draws (none when the frame names none) and
    // answers whether that frame's image is fully opaque (always for a sprite on a bare texture).
    virtual bool ResolveFrame(CSpriteDrawItem& item) const = 0;
    // Writes the item's quad into four vertices; false when the item is clipped away or shows nothing.
    virtual bool EmitQuad(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad) const = 0;
    // Expands a composite item into simple items pushed through the batch.
    virtual void DrawItem(CSpriteBatch& batch, const CSpriteDrawItem& item) = 0;

    // A sprite that is one whole texture: never composite, and its frame is the default item's
    // texture, fully opaque. The queue skips the virtual calls that would only say so.
    bool IsBareTexture() const noexcept { return m_bareTexture; }
    // GetDefaultItem without the virtual call, for a sprite that keeps its default item in place.
    inline const CSpriteDrawItem& GetPushedItem() const;
    // Whether ResolveFrame sets the texture of every item it is given: a push then leaves the
    // slot's texture to be replaced at flush, and keeps the reference it may already hold.
    bool ResolvesEveryTexture() const noexcept { return m_resolvesEveryTexture; }

protected:
    ISprite() = default;
    explicit ISprite(bool bareTexture) noexcept : m_bareTexture(bareTexture) {}
    ~ISprite() = default;

    // The item stays where it is for the sprite's life, and GetDefaultItem answers it.
    void KeepDefaultItemAt(const CSpriteDrawItem& item) noexcept { m_defaultItem = &item; }
    // Only for a sprite that is not a bare texture (the queue skips a bare sprite's ResolveFrame).
    void SetResolvesEveryTexture(bool resolves) noexcept { m_resolvesEveryTexture = resolves && !m_bareTexture; }

private:
    const CSpriteDrawItem* m_defaultItem = nullptr;
    bool m_bareTexture = false;
    bool m_resolvesEveryTexture = false;
};

// The plain fields of a draw item. Pushes copy a sprite's default item for every draw, so these
// are kept trivially copyable and move as one block.
struct SSpriteDrawFields {
    uint8_t reserved = 0;
    // Frame list of the sprite, and frame in it; negatives count as 0.
    int32_t animation = 0;
    int32_t frame = -1;
    float x = 0.0f;
    float y = 0.0f;
    // Offset into the frame (tiling scroll).
    float sourceX = 0.0f;
    float sourceY = 0.0f;
    // Negative: the frame's own size.
    float width = -1.0f;
    float height = -1.0f;
    float angle = 0.0f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float skewX = 0.0f;
    float skewY = 0.0f;
    // Added to the corners last; the batch offset is added here at flush.
    float translationX = 0.0f;
    float translationY = 0.0f;
    // {m00, m01, m02, m10, m11, m12}, used with SpriteUseMatrix.
    float matrix[6] = {};
    uint8_t clip = 0;
    uint8_t frameBox = 1;
    // x, y, width, height.
    float clipRect[4] = {0.0f, 0.0f, -1.0f, -1.0f};
    uint32_t flags = 0;
    // The position names the centre of the drawn frame.
    uint8_t centred = 0;
    // Top-left, top-right, bottom-left, bottom-right.
    CColor colors[4] = {CColor(0xFFFFFFFFu), CColor(0xFFFFFFFFu), CColor(0xFFFFFFFFu), CColor(0xFFFFFFFFu)};
};

static_assert(std::is_trivially_copyable_v<SSpriteDrawFields>);

// One queued sprite draw, and the default draw of every sprite.
struct CSpriteDrawItem : SSpriteDrawFields {
    ISprite* sprite = nullptr;
    // The texture of the current frame; filled in at flush.
    ref_ptr<CTexture> texture;

    CSpriteDrawItem() = default;
    CSpriteDrawItem(const CSpriteDrawItem&) = default;
    CSpriteDrawItem(CSpriteDrawItem&&) noexcept = default;
    CSpriteDrawItem& operator=(CSpriteDrawItem&&) noexcept = default;
    // A queue slot mostly takes the same sprite's item again: the texture reference is touched only
    // when it changes.
    CSpriteDrawItem& operator=(const CSpriteDrawItem& other) noexcept
    {
        static_cast<SSpriteDrawFields&>(*this) = other;
        sprite = other.sprite;
        if (texture.get() != other.texture.get()) {
            texture = other.texture;
        }
        return *this;
    }
    ~CSpriteDrawItem() = default;

    // Every field but the texture, which stays as the slot holds it.
    void CopyAllButTexture(const CSpriteDrawItem& other) noexcept
    {
        static_cast<SSpriteDrawFields&>(*this) = other;
        sprite = other.sprite;
    }
    // For ResolveFrame: the reference is touched only when the texture changes.
    void SetTexture(CTexture* frameTexture) noexcept
    {
        if (texture.get() != frameTexture) {
            texture = frameTexture;
        }
    }

    void SetColor(CColor color) noexcept
    {
        for (CColor& corner : colors) {
            corner = color;
        }
    }

    bool IsComposite() const
    {
        return sprite != nullptr && !sprite->IsBareTexture() && sprite->IsComposite(*this);
    }

    // The base item placed by its centre: copies the base and sets these fields, the colour on all
    // four corners and the centre flag.
    static void SetTransformed(const CSpriteDrawItem& base, CSpriteDrawItem& item, Geometry::CVector2 position,
                               float angle, float scaleX, float scaleY, Geometry::CVector2 pivot, float sourceX,
                               float sourceY, float width, float height, CColor color, uint32_t flags);

    // Resolves the item's texture and blending for drawing: an alpha-blended item that draws an
    // opaque frame fully opaque at global alpha 1 is drawn with blending off. A flush runs it on
    // every item, so it stays inline.
    void PrepareRenderState(float globalAlpha)
    {
        const bool frameOpaque = sprite == nullptr || sprite->IsBareTexture() || sprite->ResolveFrame(*this);
        if ((flags & kSpriteBlendMask) != SpriteBlendAlpha || !frameOpaque || globalAlpha != 1.0f) {
            return;
        }
        // Every corner's alpha is 0xFF exactly when their bitwise and is.
        const uint32_t alphas = colors[0].value & colors[1].value & colors[2].value & colors[3].value;
        if ((alphas >> 24) == 0xFFu) {
            flags = (flags & ~0x78u) | SpriteBlendOpaque;
        }
    }
};

inline const CSpriteDrawItem& ISprite::GetPushedItem() const
{
    return m_defaultItem != nullptr ? *m_defaultItem : GetDefaultItem();
}

} // namespace Ostrel::Graphics
