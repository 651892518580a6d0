/*
 * Turns one draw item into four textured, coloured vertices, or returns false when there is
 * nothing to draw; after false the vertex array may be partly written and must not be used.
 * EmitQuad sends plain items of sprites without a record down a short path and the rest to the
 * general builder. Both paths work out the size and texture range first, then place the corners in
 * the item's own coordinates, drop empty quads, and end in FinishQuad, which clips, colours and at
 * last moves the corners into the view. They share a cache of size reciprocals in the sprite, so
 * even these const methods write to it.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/Graphics.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SprFileRecords.h"

// One draw item becomes the four vertices of a textured quad: top-left, top-right, bottom-right,
// bottom-left.
namespace Ostrel::Graphics {

namespace {

// The piece is the part that has texture and the frame is the box it sits in, both in unscaled
// pixels. The defaults give an item without a bitmap a 1 by 1 quad, so its scale is then its size:
// scaleX 800 draws 800 wide.
struct SQuadSource {
    float pieceWidth = 1.0f;
    float pieceHeight = 1.0f;
    float frameWidth = 1.0f;
    float frameHeight = 1.0f;
    float leftU = 0.0f;
    float topV = 0.0f;
    // Texture units per pixel; pixel distances are multiplied by these to become texture
    // coordinates.
    float inverseWidth = 1.0f;
    float inverseHeight = 1.0f;
    // Distance from the frame's left and top edges to the piece as it will be drawn, before
    // scaling.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

bool IsFinite(float value) noexcept
{
    return std::isfinite(value);
}

// Exchanges bits 0-7 with bits 16-23 and leaves the other two bytes alone: 0x11223344 becomes
// 0x11443322.
uint32_t SwapRedBlue(uint32_t color) noexcept
{
    return ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu) | (color & 0xFF00FF00u);
}

// Cuts one axis of a piece placed at an offset inside its frame to the item's source offset;
// false when no pixel is left.
bool CropAxis(float& start, float& extent, float& shift, float offset, float pieceExtent, float frameExtent,
              bool flipped)
{
    // The gap left before the piece must be taken while start is still measured from the frame.
    // With a 20 pixel piece at offset 10 in a 64 pixel frame and start 0, the shift is 10, start
    // becomes -10, and the extent of 64 shrinks to 54 before start returns to 0.
    shift = std::max(offset - start, 0.0f);
    start -= offset;
    if (start >= pieceExtent) {
        return false;
    }
    if (start < 0.0f) {
        extent += start;
        // The window ends before the piece begins. An extent of exactly 0 passes here and is
        // refused by the caller's size check.
        if (extent < 0.0f) {
            return false;
        }
        start = 0.0f;
    }
    // Mirroring swaps the gaps on the two sides: in the 64 pixel frame the piece at 10 leaves 64 -
    // 20 - 10 = 34 pixels on its right, which become the gap on its left.
    if (flipped) {
        shift = std::max(frameExtent - pieceExtent - offset, 0.0f);
    }
    return true;
}

// Cuts the quad to clipRect, given as x, y, width and height. It works from corners 0 and 2 alone
// and divides by the distance between them, so the builders must already have refused quads whose
// opposite edges coincide.
void ClipToRect(const CSpriteDrawItem& item, SSpriteVertex* quad, bool& visible)
{
    const float left = item.clipRect[0];
    const float top = item.clipRect[1];
    const float right = left + item.clipRect[2];
    const float bottom = top + item.clipRect[3];
    SSpriteVertex& topLeft = quad[0];
    SSpriteVertex& bottomRight = quad[2];
    // The comparisons are strict, so a quad that only touches the rectangle's edge stays visible
    // and is cut to zero width or height.
    if (topLeft.x > right || topLeft.y > bottom || left > bottomRight.x || top > bottomRight.y) {
        visible = false;
        return;
    }
    // Texture change per pixel, taken before an edge moves. For x from 0 to 100 and u from 0 to 1,
    // du is 0.01, and a cut at x 25 sets u to 0.25. On a mirrored quad du is negative, and the
    // same cut gives 0.75.
    const float du = (bottomRight.u - topLeft.u) / (bottomRight.x - topLeft.x);
    const float dv = (bottomRight.v - topLeft.v) / (bottomRight.y - topLeft.y);
    if (topLeft.x < left) {
        topLeft.u += (left - topLeft.x) * du;
        topLeft.x = left;
    }
    if (topLeft.y < top) {
        topLeft.v += (top - topLeft.y) * dv;
        topLeft.y = top;
    }
    if (bottomRight.x > right) {
        bottomRight.u -= (bottomRight.x - right) * du;
        bottomRight.x = right;
    }
    if (bottomRight.y > bottom) {
        bottomRight.v -= (bottomRight.y - bottom) * dv;
        bottomRight.y = bottom;
    }
    // The other two corners borrow their coordinates from the two that were cut.
    quad[1].x = bottomRight.x;
    quad[1].y = topLeft.y;
    quad[1].u = bottomRight.u;
    quad[1].v = topLeft.v;
    quad[3].x = topLeft.x;
    quad[3].y = bottomRight.y;
    quad[3].u = topLeft.u;
    quad[3].v = bottomRight.v;
}

// Places a turned quad by its centre. item.centred is not consulted: with no frame box, the
// piece's centre lands on the item position plus the pivot.
void PlaceRotated(const CSpriteDrawItem& item, const SQuadSource& source, SSpriteVertex* quad)
{
    const float c = std::cos(item.angle);
    const float s = std::sin(item.angle);
    float qx = 0.0f;
    float qy = 0.0f;
    // With a frame box, q runs from the piece's centre to the pivot, so an off-centre piece swings
    // round the pivot with its frame. A 20 pixel piece at offset 10 in a 64 pixel frame has its
    // centre at 10 - 32 + 10 = -12 from the frame's centre.
    if (item.frameBox != 0) {
        qx = item.pivotX - (source.pieceWidth / 2 - source.frameWidth / 2 + source.offsetX) * item.scaleX;
        qy = item.pivotY - (source.pieceHeight / 2 - source.frameHeight / 2 + source.offsetY) * item.scaleY;
    }
    const float centreX = item.x + item.pivotX - (qx * c - qy * s);
    const float centreY = item.y + item.pivotY - (qx * s + qy * c);
    // Each corner is a half-size vector turned by the angle; as y grows downward, a positive angle
    // turns clockwise.
    const float hw = item.scaleX * source.pieceWidth / 2;
    const float hh = item.scaleY * source.pieceHeight / 2;
    quad[0].x = centreX + (-hw * c + hh * s);
    quad[0].y = centreY + (-hw * s - hh * c);
    quad[1].x = centreX + (hw * c + hh * s);
    quad[1].y = centreY + (hw * s - hh * c);
    quad[2].x = centreX + (hw * c - hh * s);
    quad[2].y = centreY + (hw * s + hh * c);
    quad[3].x = centreX + (-hw * c - hh * s);
    quad[3].y = centreY + (-hw * s + hh * c);
}

void PlaceAxisAligned(const CSpriteDrawItem& item, const SQuadSource& source, SSpriteVertex* quad)
{
    const float pw = source.pieceWidth;
    const float ph = source.pieceHeight;
    // Here the matrix does the whole placement: the frame is centred on the item position
    // unscaled, then two rows of three values map each corner. Neither the item's scale nor
    // SpriteSnap is applied.
    if (item.centred != 0 && (item.flags & SpriteUseMatrix) != 0) {
        const float ax = item.x - (source.frameWidth / 2 - source.offsetX);
        const float ay = item.y - (source.frameHeight / 2 - source.offsetY);
        const float points[4][2] = {{ax, ay}, {ax + pw, ay}, {ax + pw, ay + ph}, {ax, ay + ph}};
        const float* m = item.matrix;
        for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
            quad[corner].x = m[0] * points[corner][0] + m[1] * points[corner][1] + m[2];
            quad[corner].y = m[3] * points[corner][0] + m[4] * points[corner][1] + m[5];
        }
        return;
    }
    float x0 = item.x + source.offsetX * item.scaleX;
    float y0 = item.y + source.offsetY * item.scaleY;
    // Centring uses the frame, not the piece, so pieces of different sizes keep their place in it.
    // At x 100 and scale 2, a 20 pixel piece at offset 10 in a 64 pixel frame runs from 100 - (32
    // - 10) * 2 = 56 to 96.
    if (item.centred != 0) {
        x0 = item.x - (source.frameWidth / 2 - source.offsetX) * item.scaleX;
        y0 = item.y - (source.frameHeight / 2 - source.offsetY) * item.scaleY;
    }
    float x1 = x0 + pw * item.scaleX;
    float y1 = y0 + ph * item.scaleY;
    // Both edges are rounded rather than the origin and the size, so quads that share an edge
    // still meet. A thin quad can collapse, as 10.1 to 10.4 gives 10 and 10, and the builders then
    // drop it.
    if ((item.flags & SpriteSnap) != 0) {
        x0 = std::floor(x0 + 0.5f);
        y0 = std::floor(y0 + 0.5f);
        x1 = std::floor(x1 + 0.5f);
        y1 = std::floor(y1 + 0.5f);
    }
    quad[0].x = x0;
    quad[0].y = y0;
    quad[1].x = x1;
    quad[1].y = y0;
    quad[2].x = x1;
    quad[2].y = y1;
    quad[3].x = x0;
    quad[3].y = y1;
}

// A quad with no corner inside the view, tested on its top edge and its left and right sides as the
// axis-aligned paths lay them out; only while the state culls.
bool IsOutsideView(const SSpriteQuadState& state, const CSpriteDrawItem& item, const SSpriteVertex* quad)
{
    if (!state.cull) {
        return false;
    }
    const SRectF& view = state.view;
    // The corners do not hold the translation yet, so the view is moved back by it instead. With a
    // view of 0 to 800 and a translation of 50, the test range is -50 to 750.
    const float left = view.left - item.translationX;
    const float right = view.right - item.translationX;
    const float top = view.top - item.translationY;
    const float bottom = view.bottom - item.translationY;
    const SSpriteVertex& topLeft = quad[0];
    const SSpriteVertex& topRight = quad[1];
    const SSpriteVertex& bottomRight = quad[2];
    // A negative scale can put the left corner to the right of the right one, hence the min and
    // max.
    return left > std::max(topLeft.x, topRight.x) || std::min(topLeft.x, topRight.x) > right ||
           top > std::max(topLeft.y, bottomRight.y) || std::min(topLeft.y, bottomRight.y) > bottom;
}

// The renderer's view transform takes every corner, offset included, to the back buffer.
void PlaceInView(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad)
{
    if (state.transformIdentity) {
        if (item.translationX != 0.0f || item.translationY != 0.0f) {
            for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
                quad[corner].x += item.translationX;
                quad[corner].y += item.translationY;
            }
        }
        return;
    }
    // The transform is read only when it is not the identity. The translation is added first, so
    // the transform scales and turns it too.
    const auto& m = state.transform->m;
    for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
        const float x = quad[corner].x + item.translationX;
        const float y = quad[corner].y + item.translationY;
        quad[corner].x = m[0][0] * x + m[0][1] * y + m[0][2];
        quad[corner].y = m[1][0] * x + m[1][1] * y + m[1][2];
    }
}

// Shears down first and then across, which is where the kx * ky term comes from. With the pivot at
// 0 and both tangents 1, the point (10, 0) goes to (20, 10). The pivot is subtracted straight from
// the corners, so it is in their coordinates here.
void ApplySkew(const CSpriteDrawItem& item, SSpriteVertex* quad)
{
    const float kx = std::tan(item.skewX);
    const float ky = std::tan(item.skewY);
    for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
        // Both results need the old x and y, so they are copied before either is overwritten.
        const float x = quad[corner].x;
        const float y = quad[corner].y;
        quad[corner].x = x + (x - item.pivotX) * kx * ky + (y - item.pivotY) * kx;
        quad[corner].y = y + (x - item.pivotX) * ky;
    }
}

void ApplyColors(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad)
{
    // Item corners are top-left, top-right, bottom-left, bottom-right; vertices run round the quad.
    const uint32_t colors[4] = {item.colors[0].value, item.colors[1].value, item.colors[3].value,
                                item.colors[2].value};
    const float globalAlpha = state.globalAlpha;
    const bool native = state.nativeColorOrder;
    // With full alpha and the native byte order the item's colours go through untouched.
    if (native && globalAlpha == 1.0f) {
        for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
            quad[corner].color = colors[corner];
        }
        return;
    }
    const int alphaScale = state.alphaScale;
    for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
        uint32_t color = colors[corner];
        if (!native) {
            color = SwapRedBlue(color);
        }
        if (globalAlpha != 1.0f) {
            // An alphaScale of 256 would leave alpha unchanged; 128 takes 255 to 32640 >> 8 = 127.
            // The swap above does not move the alpha byte, so this holds for both colour orders.
            const uint32_t alpha = ((color >> 24) * static_cast<uint32_t>(alphaScale)) >> 8;
            color = (color & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
        }
        quad[corner].color = color;
    }
}

// The last steps of both builders: an axis-aligned quad is cut to the item's clip rectangle, then a
// quad still visible takes its colours and its place in the view.
bool FinishQuad(const SSpriteQuadState& state, const CSpriteDrawItem& item, bool axisAligned, bool visible,
                SSpriteVertex* quad)
{
    // The clip rectangle is in the item's coordinates, before translation and view transform, so
    // the cut must come before PlaceInView. Colours are set after it, so a gradient spans what is
    // left of the quad.
    if (axisAligned && item.clip != 0) {
        ClipToRect(item, quad, visible);
    }
    if (!visible) {
        return false;
    }
    ApplyColors(state, item, quad);
    PlaceInView(state, item, quad);
    return true;
}

} // namespace

// The general builder below with everything a sprite without a record, turn, skew or matrix cannot
// need taken out; every value is computed as it computes it.
bool CSprite::EmitBareAxisAligned(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad) const
{
    float pieceWidth = 1.0f;
    float pieceHeight = 1.0f;
    const CHardwareTexture* hardware = item.texture != nullptr ? item.texture->GetHardwareTexture() : nullptr;
    const CBitmap* bitmap = hardware != nullptr ? hardware->GetBitmap().get() : nullptr;
    if (bitmap != nullptr && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0) {
        pieceWidth = static_cast<float>(bitmap->GetWidth());
        pieceHeight = static_cast<float>(bitmap->GetHeight());
    }
    // The division is repeated only when the size changes. The size and its reciprocal must be
    // updated together, because EmitGeneralQuad reads the same pair; the size is 1 or a positive
    // bitmap side, so it is never 0.
    if (pieceWidth != m_reciprocalOf[0]) {
        m_reciprocalOf[0] = pieceWidth;
        m_reciprocal[0] = 1.0f / pieceWidth;
    }
    if (pieceHeight != m_reciprocalOf[1]) {
        m_reciprocalOf[1] = pieceHeight;
        m_reciprocal[1] = 1.0f / pieceHeight;
    }
    const float inverseWidth = m_reciprocal[0];
    const float inverseHeight = m_reciprocal[1];
    // The piece is the whole frame, so a frame-box offset is always 0.
    const float offset = 0.0f;
    float frameWidth = pieceWidth;
    float frameHeight = pieceHeight;

    const float s = item.sourceX;
    const float t = item.sourceY;
    const float w = item.width;
    const float h = item.height;
    float leftU = 0.0f;
    float topV = 0.0f;
    if (s != 0.0f || t != 0.0f) {
        leftU += s * inverseWidth;
        topV += t * inverseHeight;
    }
    // A negative width or height means the whole bitmap. The reciprocals still belong to the full
    // bitmap: in one 256 wide, sourceX 64 and width 32 give u from 0.25 to 0.375.
    if (w >= 0.0f && h >= 0.0f) {
        pieceWidth = frameWidth = w;
        pieceHeight = frameHeight = h;
    }
    if (pieceWidth <= 0.0f || pieceHeight <= 0.0f) {
        return false;
    }
    float rightU = leftU + pieceWidth * inverseWidth;
    float bottomV = topV + pieceHeight * inverseHeight;
    // Mirroring only exchanges texture coordinates; the corners stay in order.
    if ((item.flags & SpriteMirrorX) != 0) {
        std::swap(leftU, rightU);
    }
    if ((item.flags & SpriteMirrorY) != 0) {
        std::swap(topV, bottomV);
    }

    float x0 = item.x + offset * item.scaleX;
    float y0 = item.y + offset * item.scaleY;
    if (item.centred != 0) {
        x0 = item.x - (frameWidth / 2 - offset) * item.scaleX;
        y0 = item.y - (frameHeight / 2 - offset) * item.scaleY;
    }
    float x1 = x0 + pieceWidth * item.scaleX;
    float y1 = y0 + pieceHeight * item.scaleY;
    if ((item.flags & SpriteSnap) != 0) {
        x0 = std::floor(x0 + 0.5f);
        y0 = std::floor(y0 + 0.5f);
        x1 = std::floor(x1 + 0.5f);
        y1 = std::floor(y1 + 0.5f);
    }
    // The colour is 0 only until ApplyColors fills it in.
    quad[0] = {x0, y0, 0.0f, 0, leftU, topV};
    quad[1] = {x1, y0, 0.0f, 0, rightU, topV};
    quad[2] = {x1, y1, 0.0f, 0, rightU, bottomV};
    quad[3] = {x0, y1, 0.0f, 0, leftU, bottomV};
    if (IsOutsideView(state, item, quad)) {
        return false;
    }
    // Snapping, a zero scale or a vast coordinate can make edges equal or values not finite. Equal
    // edges must stop here because ClipToRect divides by their distance.
    if (!IsFinite(x0) || !IsFinite(y0) || !IsFinite(x1) || !IsFinite(y1) || x0 == x1 || y0 == y1) {
        return false;
    }
    return FinishQuad(state, item, true, true, quad);
}

bool CSprite::EmitQuad(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad) const
{
    // This test must name each feature the short path leaves out; one added only to the general
    // builder would be ignored for such items. The matrix flag counts only together with centred,
    // as in PlaceAxisAligned.
    if (m_record == nullptr && item.angle == 0.0f && item.skewX == 0.0f && item.skewY == 0.0f &&
        (item.centred == 0 || (item.flags & SpriteUseMatrix) == 0)) {
        return EmitBareAxisAligned(state, item, quad);
    }
    return EmitGeneralQuad(state, item, quad);
}

// Handles records, frame boxes, rotation, skew and matrices. Keeping it out of line leaves
// EmitQuad small for the common short path.
[[gnu::noinline]] bool CSprite::EmitGeneralQuad(const SSpriteQuadState& state, const CSpriteDrawItem& item,
                                                SSpriteVertex* quad) const
{
    SQuadSource source;
    const bool hasRecord = m_record != nullptr;
    float pieceOffsetX = 0.0f;
    float pieceOffsetY = 0.0f;
    if (hasRecord) {
        const SprFile::CFrameRecord* frame = FindFrame(item.animation);
        const SprFile::CFramePiece* piece = FindPiece(item.animation, item.frame);
        // An animation or frame number that finds no record draws nothing.
        if (frame == nullptr || piece == nullptr) {
            return false;
        }
        const AnimSDK::CAnimFramePiece& documentPiece = piece->GetDocumentPiece();
        if (documentPiece.m_alphaKind == 0) {
            return false;
        }
        source.pieceWidth = static_cast<float>(documentPiece.GetWidth());
        source.pieceHeight = static_cast<float>(documentPiece.GetHeight());
        // A record's piece brings its own texture origin and reciprocals, so the sprite's cache is
        // not touched on this branch.
        source.leftU = piece->leftU;
        source.topV = piece->topV;
        source.inverseWidth = piece->inverseWidth;
        source.inverseHeight = piece->inverseHeight;
        source.frameWidth = static_cast<float>(frame->GetDocumentFrame().m_Width);
        source.frameHeight = static_cast<float>(frame->GetDocumentFrame().m_Height);
        pieceOffsetX = static_cast<float>(documentPiece.m_x);
        pieceOffsetY = static_cast<float>(documentPiece.m_y);
    } else {
        const CHardwareTexture* hardware =
            item.texture != nullptr ? item.texture->GetHardwareTexture() : nullptr;
        const CBitmap* bitmap = hardware != nullptr ? hardware->GetBitmap().get() : nullptr;
        if (bitmap != nullptr && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0) {
            source.pieceWidth = source.frameWidth = static_cast<float>(bitmap->GetWidth());
            source.pieceHeight = source.frameHeight = static_cast<float>(bitmap->GetHeight());
        }
        // The same cache as in EmitBareAxisAligned: index 0 holds the width, index 1 the height.
        for (int axis = 0; axis < 2; ++axis) {
            const float side = axis == 0 ? source.pieceWidth : source.pieceHeight;
            if (side != m_reciprocalOf[axis]) {
                m_reciprocalOf[axis] = side;
                m_reciprocal[axis] = 1.0f / side;
            }
        }
        source.inverseWidth = m_reciprocal[0];
        source.inverseHeight = m_reciprocal[1];
    }

    const bool flipX = (item.flags & SpriteMirrorX) != 0;
    const bool flipY = (item.flags & SpriteMirrorY) != 0;
    float s = item.sourceX;
    float t = item.sourceY;
    float w = item.width;
    float h = item.height;
    // Stays true while the item's width and height may still replace the piece's size; cropping
    // below uses them up and clears it.
    bool natural = true;
    if (hasRecord && item.frameBox != 0 && (pieceOffsetX != 0.0f || pieceOffsetY != 0.0f)) {
        // Without a size of its own the item shows the whole frame; with one, that size becomes
        // the frame used for mirroring and centring.
        if (w < 0.0f || h < 0.0f) {
            w = source.frameWidth;
            h = source.frameHeight;
        } else {
            source.frameWidth = w;
            source.frameHeight = h;
        }
        // On return s and t count from the piece's corner instead of the frame's, and
        // source.offsetX and offsetY hold the gap before the piece.
        if (!CropAxis(s, w, source.offsetX, pieceOffsetX, source.pieceWidth, source.frameWidth, flipX) ||
            !CropAxis(t, h, source.offsetY, pieceOffsetY, source.pieceHeight, source.frameHeight, flipY)) {
            return false;
        }
        natural = false;
        if (w + s < source.pieceWidth) {
            source.pieceWidth -= s;
        }
        source.pieceWidth = std::min(source.pieceWidth, w);
        if (h + t < source.pieceHeight) {
            source.pieceHeight -= t;
        }
        source.pieceHeight = std::min(source.pieceHeight, h);
    } else if (item.frameBox != 0) {
        // A piece at the frame's corner moves to the far side when mirrored: 20 pixels in a frame
        // of 64 get offset 44. Without a record, piece and frame are the same size and this gives
        // 0.
        source.offsetX = flipX ? source.frameWidth - source.pieceWidth : 0.0f;
        source.offsetY = flipY ? source.frameHeight - source.pieceHeight : 0.0f;
    }
    if (s != 0.0f || t != 0.0f) {
        source.leftU += s * source.inverseWidth;
        source.topV += t * source.inverseHeight;
    }
    if (natural && w >= 0.0f && h >= 0.0f) {
        source.pieceWidth = source.frameWidth = w;
        source.pieceHeight = source.frameHeight = h;
    }
    if (source.pieceWidth <= 0.0f || source.pieceHeight <= 0.0f) {
        return false;
    }

    float leftU = source.leftU;
    float rightU = source.leftU + source.pieceWidth * source.inverseWidth;
    float topV = source.topV;
    float bottomV = source.topV + source.pieceHeight * source.inverseHeight;
    if (flipX) {
        std::swap(leftU, rightU);
    }
    if (flipY) {
        std::swap(topV, bottomV);
    }
    const float uvs[4][2] = {{leftU, topV}, {rightU, topV}, {rightU, bottomV}, {leftU, bottomV}};
    for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
        quad[corner].z = 0.0f;
        quad[corner].u = uvs[corner][0];
        quad[corner].v = uvs[corner][1];
    }

    const bool axisAligned = item.angle == 0.0f;
    bool visible = true;
    if (axisAligned) {
        PlaceAxisAligned(item, source, quad);
        // Only quads laid out from x0, y0, x1 and y1 are tested against the view, since
        // IsOutsideView reads just three corners; matrix and rotated quads skip it.
        const bool matrixMode = item.centred != 0 && (item.flags & SpriteUseMatrix) != 0;
        if (!matrixMode) {
            visible = !IsOutsideView(state, item, quad);
        }
    } else {
        PlaceRotated(item, source, quad);
    }
    if (!visible) {
        return false;
    }
    if (item.skewX != 0.0f || item.skewY != 0.0f) {
        ApplySkew(item, quad);
    }
    for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
        if (!IsFinite(quad[corner].x) || !IsFinite(quad[corner].y)) {
            return false;
        }
    }
    // Only for unrotated quads: a square turned by 45 degrees has corners 0 and 2 at the same x
    // and is still worth drawing.
    if (axisAligned && (quad[0].x == quad[2].x || quad[0].y == quad[2].y)) {
        return false;
    }
    return FinishQuad(state, item, axisAligned, visible, quad);
}

} // namespace Ostrel::Graphics
