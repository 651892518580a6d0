/*
 * Draws the objects of a place file's layers as sprites, by way of a sprite batch. A layer walks
 * its objects in order and passes each to its view; a sprite view picks its frame, works out its
 * rectangle and queues one transformed item, and a group passes the call on to its members. Offset
 * and opacity travel down as arguments, so nothing in the placed data changes. The batch's sort
 * mode is shared state: whoever changes it must first flush what was queued under the old mode and
 * restore it afterwards.
 */
#include "engine/place/PlaceDrawing.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceGlint.h"
#include "engine/sprite/Sprite.h"

namespace Ostrel::Graphics::PlaceFile {

uint32_t MakeSpriteFlags(bool tileX, bool tileY, bool flipX, bool flipY, bool flag4, int32_t blendKind) noexcept
{
    uint32_t flags = 0;
    if (tileX) {
        flags |= SpriteTileX;
    }
    if (tileY) {
        flags |= SpriteTileY;
    }
    // Set only when neither axis tiles; tiling on one axis is enough to leave it out.
    if (!tileX && !tileY) {
        flags |= SpriteFrameMode1;
    }
    if (flipX) {
        flags |= SpriteMirrorX;
    }
    if (flipY) {
        flags |= SpriteMirrorY;
    }
    if (flag4) {
        flags |= SpriteLinearFilter;
    }
    switch (blendKind) {
    case 0:
        flags |= SpriteBlendAlpha;
        break;
    case 1:
        flags |= SpriteBlendAlphaAdditive;
        break;
    case 2:
        flags |= SpriteBlendAdditive;
        break;
    case 3:
        flags |= SpriteBlendPremultiplied;
        break;
    case 4:
        flags |= SpriteBlendOpaque;
        break;
    // An unknown blend kind adds no blend bit and leaves the other flags as they are.
    default:
        break;
    }
    return flags;
}

// The pivot is a fraction of the scaled size, so the size comes first. With x 100, width 40, scale
// 2 and pivot 0.25, the width is 80 and left is 100 - 20 = 80. A negative scale gives a negative
// size, which is kept.
SPlaceSpriteRect GetPlaceSpriteRect(const PlaceSDK::CPlaceRect& placement) noexcept
{
    SPlaceSpriteRect rect;
    rect.width = placement.m_Width * placement.m_scaleX;
    rect.height = placement.m_Height * placement.m_scaleY;
    rect.left = placement.m_x - placement.m_pivotX * rect.width;
    rect.top = placement.m_y - placement.m_pivotY * rect.height;
    return rect;
}

namespace {

CColor ScaleAlpha(uint32_t color, float opacity) noexcept
{
    const uint32_t alpha = color >> 24;
    if (opacity == 1.0f && alpha == 255) {
        return CColor(color);
    }
    // Adding 0.5 before truncating rounds to nearest: alpha 255 at opacity 0.5 gives 128. The
    // clamp comes before the cast because converting an out-of-range float to an integer is
    // undefined; alpha 200 at opacity 2 ends at 255.
    const float scaled = std::trunc(static_cast<float>(alpha) * opacity + 0.5f);
    // NaN opacity counts as fully transparent.
    const uint32_t clamped = scaled >= 0.0f ? static_cast<uint32_t>(std::min(scaled, 255.0f)) : 0u;
    return CColor((color & 0x00FFFFFFu) | (clamped << 24));
}

} // namespace

bool AddPlaceSpriteItem(CSpriteBatch& batch, CSprite& sprite, const SPlaceSpriteRect& rect, float dx, float dy,
                        float opacity, const PlaceSDK::CPlaceSpriteObject& object)
{
    const PlaceSDK::CPlaceRect& placement = object.GetRect();
    int frameWidth = 0;
    int frameHeight = 0;
    sprite.GetFrameSize(frameWidth, frameHeight);
    const float sw = rect.width;
    const float sh = rect.height;
    // These values are divisors below, or would give an empty sprite. NaN passes the comparisons
    // with zero and is caught by the finite check further down.
    if (sw == 0.0f || sh == 0.0f || frameWidth <= 0 || frameHeight <= 0 ||
        (object.m_tileX && object.m_tileCountX == 0.0f) || (object.m_tileY && object.m_tileCountY == 0.0f)) {
        return false;
    }
    const float frameW = static_cast<float>(frameWidth);
    const float frameH = static_cast<float>(frameHeight);

    const float anchorX = placement.m_x + dx;
    const float anchorY = placement.m_y + dy;
    // rect.left lacks the offset while anchorX includes it, so the offset cancels out in position
    // and is added once more there. With x 100, dx 10, left 80 and width 80, the fraction is 30 /
    // 80 = 0.375 and position.x is 110 + 0.125 * 80 + 10 = 130, the centre of the shifted
    // rectangle.
    const float fractionX = (anchorX - rect.left) / sw;
    const float fractionY = (anchorY - rect.top) / sh;

    // Scale times source width equals the wanted width in both cases. For width 80 and a 32 pixel
    // frame, 2.5 tiles give scale 0.4 over 200 source pixels, and no tiling gives scale 2.5 over
    // 32.
    const float scaleX = object.m_tileX ? 1.0f / object.m_tileCountX : sw / frameW;
    const float width = object.m_tileX ? sw * object.m_tileCountX : frameW;
    const float scaleY = object.m_tileY ? 1.0f / object.m_tileCountY : sh / frameH;
    const float height = object.m_tileY ? sh * object.m_tileCountY : frameH;

    const Geometry::CVector2 position{anchorX + (0.5f - fractionX) * sw + dx, anchorY + (0.5f - fractionY) * sh + dy};
    // Rotation turns about the placement point, given relative to the centre: 110 - 130 = -20 in
    // the same example.
    const Geometry::CVector2 pivot{anchorX - position.x, anchorY - position.y};
    // The sprite offset is a fraction of the frame: 0.25 of 32 pixels starts at 8.
    const float sourceX = frameW * object.m_spriteOffsetX;
    const float sourceY = frameH * object.m_spriteOffsetY;

    const float fields[] = {position.x, position.y, pivot.x, pivot.y, scaleX, scaleY,
                            width, height, sourceX, sourceY, placement.m_angle};
    // One NaN or infinity rejects the whole item before anything reaches the batch.
    if (!std::all_of(std::begin(fields), std::end(fields), [](float value) { return std::isfinite(value); })) {
        return false;
    }
    const uint32_t flags = MakeSpriteFlags(object.m_tileX, object.m_tileY, object.m_flipX, object.m_flipY,
                                           object.m_bit1Switch, object.m_blendKind);
    batch.AddSpriteTransformed(&sprite, position, placement.m_angle, scaleX, scaleY, pivot, sourceX, sourceY, width,
                               height, ScaleAlpha(object.m_color, opacity), flags);
    return true;
}

// Draws the view's sprite at the caller's position, scale and colour, ignoring the placement's own
// rectangle, tiling, colour and hidden flag. The private batch is flushed before returning, so the
// sprite is not held back for later sorting.
bool DrawPlaceSpriteTransformed(CPlaceObject& object, float rotation, float scaleX, Geometry::CVector2 position,
                                float scaleY, CColor color)
{
    CSprite* sprite = object.GetSprite();
    if (sprite == nullptr) {
        return false;
    }
    int frameWidth = 0;
    int frameHeight = 0;
    sprite->GetFrameSize(frameWidth, frameHeight);
    const float fields[] = {rotation, scaleX, scaleY, position.x, position.y};
    if (frameWidth <= 0 || frameHeight <= 0 ||
        !std::all_of(std::begin(fields), std::end(fields), [](float value) { return std::isfinite(value); })) {
        return false;
    }
    // Objects of other kinds have no flip, filter or blend settings to read, so they use plain
    // alpha blending.
    uint32_t flags = MakeSpriteFlags(false, false, false, false, false, 0);
    if (object.GetObject()->GetKind() == PlaceSDK::PlaceObjectSprite) {
        const auto& placed = static_cast<const PlaceSDK::CPlaceSpriteObject&>(*object.GetObject());
        flags = MakeSpriteFlags(false, false, placed.m_flipX, placed.m_flipY, placed.m_bit1Switch, placed.m_blendKind);
    }
    CSpriteBatch batch(sprite->GetGraphics(), false);
    batch.AddSpriteTransformed(sprite, position, rotation, scaleX, scaleY, {0.0f, 0.0f}, 0.0f, 0.0f,
                               static_cast<float>(frameWidth), static_cast<float>(frameHeight), color, flags);
    batch.Flush(false);
    return true;
}

// ---- Layers ----

void CPlaceLayer::Draw(float dx, float dy, float opacity)
{
    if (m_placeFile == nullptr) {
        return;
    }
    CSpriteBatch batch(m_placeFile->GetGraphics(), true);
    DrawToBatch(batch, dx, dy, opacity);
    batch.Flush(batch.IsSorting());
}

void CPlaceLayer::DrawToBatch(CSpriteBatch& batch, float dx, float dy, float opacity)
{
    const bool remembered = batch.IsSorting();
    const bool layerSort = m_layer->m_sortedDrawing;
    // Sprites the caller has queued are flushed under their own mode before the switch, or they
    // would be drawn with this layer's ordering.
    if (layerSort != remembered) {
        batch.Flush(remembered);
        batch.SetSort(layerSort);
    }
    for (PlaceSDK::CPlaceObject* object : m_layer->GetObjects()) {
        DrawObject(batch, object, dx, dy, opacity);
    }
    // Emptying the batch here keeps this layer's sprites from being sorted together with those of
    // the next layer.
    batch.Flush(layerSort);
    if (batch.IsSorting() != remembered) {
        batch.Flush(batch.IsSorting());
        batch.SetSort(remembered);
    }
}

void CPlaceLayer::DrawObject(CSpriteBatch& batch, PlaceSDK::CPlaceObject* object, float dx, float dy, float opacity)
{
    CPlaceObject* view = CPlaceObject::ViewOf(object);
    if (view == nullptr || object->m_hidden) {
        return;
    }
    switch (object->GetKind()) {
    case PlaceSDK::PlaceObjectGroup:
        view->DrawToBatch(batch, dx, dy, false, opacity);
        break;
    case PlaceSDK::PlaceObjectGlint:
        // A glint is drawn directly and not through the batch, so sprites queued earlier must go
        // out first to stay beneath it. The hidden flag was tested above, hence force; opacity is
        // passed as 1, whatever the layer's value.
        batch.Flush(batch.IsSorting());
        view->Draw(dx, dy, true, 1.0f);
        break;
    case PlaceSDK::PlaceObjectSprite:
        if (view->GetSprite() != nullptr) {
            view->DrawToBatch(batch, dx, dy, false, opacity);
        }
        break;
    default:
        break;
    }
}

// ---- Objects ----

CPlaceFile* CPlaceObject::FindPlaceFile() const noexcept
{
    // Only the outermost object is asked for its layer, so a sprite inside nested groups climbs to
    // the top group first. A missing layer or view gives null.
    const PlaceSDK::CPlaceObject* top = m_object;
    while (top != nullptr && top->GetParent() != nullptr) {
        top = top->GetParent();
    }
    const CPlaceLayer* layer = top != nullptr ? CPlaceLayer::ViewOf(top->GetLayer()) : nullptr;
    return layer != nullptr ? layer->m_placeFile : nullptr;
}

void CPlaceSpriteObject::Draw(float dx, float dy, bool force, float opacity)
{
    if (m_sprite == nullptr) {
        return;
    }
    const CPlaceFile* placeFile = FindPlaceFile();
    // A sprite whose object has no place file falls back to its own renderer.
    CSpriteBatch batch(placeFile != nullptr ? placeFile->GetGraphics() : m_sprite->GetGraphics(), true);
    DrawToBatch(batch, dx, dy, force, opacity);
    batch.Flush(batch.IsSorting());
}

void CPlaceSpriteObject::DrawToBatch(CSpriteBatch& batch, float dx, float dy, bool force, float opacity)
{
    if ((!force && m_object->m_hidden) || m_sprite == nullptr) {
        return;
    }
    auto* object = static_cast<PlaceSDK::CPlaceSpriteObject*>(m_object);
    // The frame must be chosen before the item is built, because AddPlaceSpriteItem reads the
    // frame size from the sprite.
    SetFrameWrapped(object->GetFrameIndex());
    AddPlaceSpriteItem(batch, *m_sprite, GetPlaceSpriteRect(object->GetRect()), dx, dy, opacity, *object);
}

// Each member draws itself at once, so child order is drawing order. Force is handed down, so it
// also reveals hidden members.
void CPlaceGroupObject::Draw(float dx, float dy, bool force, float opacity)
{
    if (!force && m_object->m_hidden) {
        return;
    }
    for (PlaceSDK::CPlaceObject* member : m_object->GetChildren()) {
        if (CPlaceObject* view = ViewOf(member)) {
            view->Draw(dx, dy, force, opacity);
        }
    }
}

// Members go into the caller's batch without a flush, so the batch's current sort mode decides
// their final order.
void CPlaceGroupObject::DrawToBatch(CSpriteBatch& batch, float dx, float dy, bool force, float opacity)
{
    for (PlaceSDK::CPlaceObject* member : m_object->GetChildren()) {
        if (CPlaceObject* view = ViewOf(member)) {
            view->DrawToBatch(batch, dx, dy, force, opacity);
        }
    }
}

} // namespace Ostrel::Graphics::PlaceFile
