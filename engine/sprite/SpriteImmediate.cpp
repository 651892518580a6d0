#include <cstring>

#include "engine/graphics/BufferedSprites.h"
#include "engine/graphics/Graphics.h"
#include "engine/sprite/Sprite.h"

// Drawing one item at once, outside the batches: each quad goes into the next slot of a ring in the
// renderer's quad vertex buffer, and the buffer is discarded only when the ring starts again, so the
// device never waits on a quad it is still drawing.
namespace Ostrel::Graphics {

namespace {

// Under dirty-rectangle tracking nothing is drawn now: the quad joins the frame's record with the
// blend state its flags ask for.
void RecordImmediate(CGraphics& graphics, CBufferedSpritesContainer& container, CSpriteDrawItem& item)
{
    CSpriteRenderingContextWithHashValue record;
    if (!item.sprite->EmitQuad(SSpriteQuadState(graphics), item, record.vertices)) {
        return;
    }
    item.PrepareRenderState(graphics.GetGlobalAlpha());
    if (graphics.GetDirtyRectTrackingKeepsRequests()) {
        graphics.SetTextures(0, item.texture.get());
    }
    graphics.ApplySpriteBlendFlags(item.flags);
    record.texture = item.texture;
    record.blend = graphics.GetTrackingBlendState();
    container.AddRecord(record);
    if ((item.flags & SpriteLinearFilter) != 0) {
        graphics.SetDefaultTextureFilter();
    }
}

} // namespace

void CSprite::DrawItemImmediate(const CSpriteDrawItem& source)
{
    CGraphics& graphics = *m_graphics;
    CSpriteDrawItem item = source;
    if (item.sprite == nullptr) {
        item.sprite = this;
    }
    const ref_ptr<CBufferedSpritesContainer> container = graphics.GetBufferedSpritesContainer();
    if (container) {
        RecordImmediate(graphics, *container, item);
        return;
    }
    CVertexBuffer* vertexBuffer = graphics.GetQuadVertexBuffer();
    const int ringQuads = graphics.GetQuadVertexCapacity() / kVerticesPerQuad;
    if (vertexBuffer == nullptr || ringQuads <= 0) {
        return;
    }
    SSpriteVertex quad[kVerticesPerQuad];
    if (!item.sprite->EmitQuad(SSpriteQuadState(graphics), item, quad)) {
        return;
    }
    item.PrepareRenderState(graphics.GetGlobalAlpha());
    graphics.SetTextures(0, item.texture.get());
    graphics.ApplySpriteBlendFlags(item.flags);

    int position = graphics.GetQuadVerticesWritten();
    // A batch may have left the position anywhere in the buffer; a quad always starts on a slot.
    if (position < 0 || position % kVerticesPerQuad != 0 || position / kVerticesPerQuad >= ringQuads) {
        position = 0;
    }
    void* locked = vertexBuffer->Lock(position * static_cast<int>(sizeof(SSpriteVertex)), kQuadBytes, position == 0);
    if (locked == nullptr) {
        return;
    }
    std::memcpy(locked, quad, sizeof(quad));
    vertexBuffer->Unlock();
    graphics.DrawPrimitives(PrimitiveQuadList, vertexBuffer, position / kVerticesPerQuad, 1, nullptr);
    if ((item.flags & SpriteLinearFilter) != 0) {
        graphics.SetDefaultTextureFilter();
    }
    position += kVerticesPerQuad;
    if (position / kVerticesPerQuad >= ringQuads) {
        position = 0;
    }
    graphics.SetQuadVerticesWritten(position);
}

void CSprite::DrawWithColour(CColor colour)
{
    const CDisplayMode& mode = m_graphics->GetDisplayMode();
    const int canvasWidth = mode.gameWidth > 0 ? mode.gameWidth : mode.displayWidth;
    const int canvasHeight = mode.gameHeight > 0 ? mode.gameHeight : mode.displayHeight;
    CSpriteDrawItem item = m_defaultItem;
    item.x = 0.0f;
    item.y = 0.0f;
    item.scaleX = static_cast<float>(canvasWidth);
    item.scaleY = static_cast<float>(canvasHeight);
    item.SetColor(colour);
    if ((item.flags & kSpriteBlendMask) == 0) {
        item.flags |= SpriteBlendAlpha;
    }
    if (IsComposite(item)) {
        DrawItem(nullptr, item);
    } else {
        DrawItemImmediate(item);
    }
}

} // namespace Ostrel::Graphics

namespace Ostrel::Graphics {

void CSprite::DrawAt(float x, float y)
{
    CSpriteDrawItem item = m_defaultItem;
    item.x = x;
    item.y = y;
    if (IsComposite(item)) {
        DrawItem(nullptr, item);
    } else {
        DrawItemImmediate(item);
    }
}

void DrawSpriteTransformed(CSprite& sprite, float x, float y, float angle, float scaleX, float scaleY, CColor colour)
{
    CSpriteDrawItem item = sprite.GetDefaultItem();
    item.x = x;
    item.y = y;
    item.angle = angle;
    item.scaleX = scaleX;
    item.scaleY = scaleY;
    item.SetColor(colour);
    item.centred = 1;
    if ((item.flags & kSpriteBlendMask) == 0) {
        item.flags |= SpriteBlendAlpha;
    }
    if (sprite.IsComposite(item)) {
        sprite.DrawItem(nullptr, item);
    } else {
        sprite.DrawItemImmediate(item);
    }
}

} // namespace Ostrel::Graphics
