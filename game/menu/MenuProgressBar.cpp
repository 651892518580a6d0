#include "game/menu/MenuProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/DrawContext.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/Color.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuImage.h"

using Ostrel::Controls::CDrawContext;
using Ostrel::Graphics::CSprite;

namespace {

constexpr uint32_t kTiled = 0x400u | 0x800u;
constexpr uint32_t kSnapped = 0x1000u;

CSprite* LayoutSprite(Ostrel::Controls::CBaseControl& control)
{
    Ostrel::Controls::CPlaceObject* object = control.GetPlaceObject();
    if (object == nullptr || object->GetObject()->GetKind() != PlaceSDK::PlaceObjectSprite) {
        return nullptr;
    }
    return control.GetSprite();
}

bool FrameSize(const CSprite& sprite, int32_t frame, int& width, int& height)
{
    width = 0;
    height = 0;
    if (!HasSpriteFrame(sprite, frame)) {
        return false;
    }
    sprite.GetFrameSize(width, height, frame);
    return width > 0 && height > 0;
}

} // namespace

void CMenuProgressBar::SetPosition(float position)
{
    fraction = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
    SetValue(static_cast<int32_t>(std::lround(fraction * static_cast<float>(RANGE))));
}

float CMenuProgressBar::DrawnFraction() const noexcept
{
    return std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
}

bool CMenuProgressBar::SwitchBlending(CDrawContext& context) const
{
    Ostrel::Controls::CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return false;
    }
    // The layout's opaque objects draw without blending.
    if (object->GetObject()->m_flagBit2) {
        context.DisableBlending();
    } else {
        context.EnableBlending();
    }
    return true;
}

void CMenuProgressBar::LoadAttributes()
{
    if (!m_skipAttributes) {
        CKXBaseControl<Ostrel::Controls::CProgressBar>::LoadAttributes();
    }
}

void CMenuProgressBar::Draw(CDrawContext& context)
{
    if (!HasStyle(Ostrel::Controls::StyleVisible) || !SwitchBlending(context)) {
        return;
    }
    CSprite* sprite = LayoutSprite(*this);
    if (sprite == nullptr) {
        return;
    }
    const Ostrel::Controls::CRect& client = GetClientRect();
    const auto filled = static_cast<int32_t>(static_cast<float>(client.Width()) * DrawnFraction());
    context.GetSpriteBatch().AddSpriteSized(sprite, 0, 0, filled, client.Height(), kTiled);
    context.Flush();
}

void CMenuProgressBar::CreateAtPlaceObject(Ostrel::Controls::CControlsManager* manager,
                                           Ostrel::Controls::CBaseControl* parent,
                                           Ostrel::Controls::CPlaceObject* placeObject,
                                           Ostrel::Controls::CPlaceObject* container, const Ostrel::CString& text,
                                           uint32_t style, int32_t id)
{
    const uint32_t colour = GetColour();
    m_skipAttributes = true;
    CreateFromPlaceObject(manager, parent, placeObject, container, text, style, id);
    m_skipAttributes = false;
    SetColour(colour);
}

void CMenuTwoFrameBar::Draw(CDrawContext& context)
{
    CSprite* sprite = LayoutSprite(*this);
    int emptyWidth = 0;
    int emptyHeight = 0;
    // Both pictures are scaled by frame 0's size: without one there is nothing to scale by.
    if (sprite == nullptr || !FrameSize(*sprite, 0, emptyWidth, emptyHeight)) {
        return;
    }
    const Ostrel::Controls::CRect& client = GetClientRect();
    const auto fill = static_cast<int32_t>(DrawnFraction() * static_cast<float>(emptyWidth));
    const float scaleX = static_cast<float>(client.Width()) / static_cast<float>(emptyWidth);
    const float scaleY = static_cast<float>(client.Height()) / static_cast<float>(emptyHeight);
    SwitchBlending(context);
    Ostrel::Graphics::CSpriteBatch& batch = context.GetSpriteBatch();
    if (HasSpriteFrame(*sprite, 1)) {
        sprite->SetFrameIndex(1);
        batch.AddSpriteScaledSized(sprite, 0.0f, scaleX, scaleY, 0, std::min(fill, emptyWidth), emptyHeight);
    }
    sprite->SetFrameIndex(0);
    batch.AddSpriteScaledSized(sprite, static_cast<float>(fill) * scaleX, scaleX, scaleY, fill, emptyWidth - fill,
                               emptyHeight);
    context.Flush();
}

void CMenuScalebleProgressBar::PostCreate()
{
    CMenuProgressBar::PostCreate();
    if (Ostrel::Controls::CPlaceObject* object = GetPlaceObject()) {
        object->AsSpriteObject();
        m_baseFrame = static_cast<PlaceSDK::CPlaceSpriteObject*>(object->GetObject())->GetFrameIndex();
    }
}

void CMenuScalebleProgressBar::Draw(CDrawContext& context)
{
    CSprite* sprite = LayoutSprite(*this);
    if (sprite == nullptr || m_baseFrame < 0 || m_baseFrame > INT32_MAX - 2) {
        return;
    }
    int leftWidth = 0;
    int height = 0;
    int middleWidth = 0;
    int rightWidth = 0;
    int unused = 0;
    const bool hasLeft = FrameSize(*sprite, m_baseFrame, leftWidth, height);
    const bool hasMiddle = FrameSize(*sprite, m_baseFrame + 1, middleWidth, unused);
    const bool hasRight = FrameSize(*sprite, m_baseFrame + 2, rightWidth, unused);
    const auto fill = static_cast<int32_t>(static_cast<float>(GetClientRect().Width()) * DrawnFraction());
    SwitchBlending(context);
    Ostrel::Graphics::CSpriteBatch& batch = context.GetSpriteBatch();
    const Ostrel::CColor white(0xFFFFFFFFu);
    if (fill > leftWidth + rightWidth) {
        if (hasLeft) {
            sprite->SetFrameIndex(m_baseFrame);
            batch.AddSprite(sprite, 0, 0, 1.0f, 1.0f, white);
        }
        if (hasMiddle) {
            sprite->SetFrameIndex(m_baseFrame + 1);
            batch.AddSpriteWithFlags(sprite, leftWidth, 0,
                                     static_cast<float>(fill - leftWidth - rightWidth) / static_cast<float>(middleWidth),
                                     1.0f, white, kSnapped);
        }
        if (hasRight) {
            sprite->SetFrameIndex(m_baseFrame + 2);
            batch.AddSprite(sprite, fill - rightWidth, 0, 1.0f, 1.0f, white);
        }
    } else {
        const float half = static_cast<float>(fill) * 0.5f;
        // The outer parts of the caps, never more of a cap than it has.
        const int32_t left = std::min(static_cast<int32_t>(std::ceil(half)), leftWidth);
        const int32_t right = std::min(static_cast<int32_t>(half), rightWidth);
        if (hasLeft && left > 0) {
            sprite->SetFrameIndex(m_baseFrame);
            batch.AddSpriteOffsetX(sprite, 0, 0, left, height);
        }
        if (hasRight && right > 0) {
            sprite->SetFrameIndex(m_baseFrame + 2);
            batch.AddSpriteOffsetX(sprite, left, rightWidth - right, right, height);
        }
    }
    context.Flush();
}
