#include "game/menu/ClipOff.h"
#include "game/menu/MenuImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/Color.h"
#include "engine/sdk/anim/AnimSprite.h"
#include "engine/sprite/SprFileRecords.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/NinePartSprite.h"
#include "game/menu/WidgetServices.h"

using Ostrel::Controls::CDrawContext;
using Ostrel::Controls::CRect;
using Ostrel::Graphics::CSprite;

namespace {

constexpr std::array<const char*, 8> kLocaleCodes = {"EN", "RU", "FR", "ES", "IT", "NL", "GE", "JP"};

void SetBlending(CDrawContext& context, bool on)
{
    if (on) {
        context.EnableBlending();
    } else {
        context.DisableBlending();
    }
}

} // namespace

bool HasSpriteFrame(const CSprite& sprite, int32_t frame) noexcept
{
    return frame >= 0 && frame < sprite.GetFrameCount();
}

void Draw3PartsScaled(CDrawContext& context, CSprite& sprite, const CRect& rect, int32_t first, uint32_t colour)
{
    const auto frameSize = [&sprite](int64_t frame, int& width, int& height) {
        width = 0;
        height = 0;
        if (frame <= INT32_MAX && HasSpriteFrame(sprite, static_cast<int32_t>(frame))) {
            sprite.GetFrameSize(width, height, static_cast<int32_t>(frame));
        }
    };
    int leftWidth = 0;
    int middleWidth = 0;
    int rightWidth = 0;
    int middleHeight = 0;
    int unused = 0;
    frameSize(first, leftWidth, unused);
    frameSize(int64_t{first} + 1, middleWidth, middleHeight);
    frameSize(int64_t{first} + 2, rightWidth, unused);
    // Every part takes its height from the middle frame's: without it nothing can be stretched.
    if (middleHeight <= 0) {
        return;
    }
    const float middle = static_cast<float>(rect.Width()) - static_cast<float>(leftWidth) - static_cast<float>(rightWidth);
    const float scaleY = static_cast<float>(rect.Height()) / static_cast<float>(middleHeight);
    const Ostrel::CColor tint(colour);
    Ostrel::Graphics::CSpriteBatch& batch = context.GetSpriteBatch();
    const float top = static_cast<float>(rect.top);
    float x = static_cast<float>(rect.left);
    if (HasSpriteFrame(sprite, first)) {
        sprite.SetFrameIndex(first);
        batch.AddSprite(&sprite, x, top, 1.0f, scaleY, tint);
    }
    x += static_cast<float>(leftWidth);
    if (middleWidth > 0) {
        const float scaleX = middle / static_cast<float>(middleWidth);
        if (scaleX > 0.0f) {
            sprite.SetFrameIndex(first + 1);
            batch.AddSprite(&sprite, x, top, scaleX, scaleY, tint);
            x += middle;
        }
    }
    if (first < INT32_MAX - 1 && HasSpriteFrame(sprite, first + 2)) {
        sprite.SetFrameIndex(first + 2);
        batch.AddSprite(&sprite, x, top, 1.0f, scaleY, tint);
    }
    context.Flush();
}

int32_t GetLocaleIndex(const Ostrel::CString& code)
{
    for (size_t index = 0; index < kLocaleCodes.size(); ++index) {
        if (std::strcmp(code.c_str(), kLocaleCodes[index]) == 0) {
            return static_cast<int32_t>(index);
        }
    }
    Ostrel::CLog::PrintLine("CKXLocaleManager::GetActiveLocaleIndex() : WARNING: Locale '%s' Not Defined", code.c_str());
    return 0;
}

int32_t GetActiveLocaleIndex()
{
    KXMenu::IWidgetServices* services = KXMenu::GetWidgetServices();
    return GetLocaleIndex(services != nullptr ? services->GetActiveLanguage() : Ostrel::CString("EN"));
}

void CMenuImage::PostCreate()
{
    CKXBaseControl<Ostrel::Controls::CImage>::PostCreate();
    if (Ostrel::Controls::CPlaceObject* object = GetPlaceObject()) {
        if (const CSprite* sprite = object->GetSprite()) {
            m_firstFrame = sprite->GetFrameIndex();
        }
    }
}

void CMenuImage::Draw(CDrawContext& context)
{
    Ostrel::Controls::CPlaceObject* object = GetPlaceObject();
    Ostrel::CString mode;
    if (object == nullptr || !Ostrel::Controls::ReadPlaceProperty(*object, VIEW_MODE_PROPERTY, mode)) {
        CKXBaseControl<Ostrel::Controls::CImage>::Draw(context);
        return;
    }
    SetBlending(context, GetPlaceFlag());
    CSprite* sprite = GetSprite();
    if (mode == "3_parts_scaled") {
        if (sprite != nullptr) {
            Draw3PartsScaled(context, *sprite, GetClientRect(), m_firstFrame, GetColour());
        }
    } else if (mode == "9_parts_scaled") {
        if (sprite != nullptr) {
            const CRect& client = GetClientRect();
            DrawScaled9PartsSprite(context.GetSpriteBatch(), *sprite, client.left, client.top, client.right,
                                   client.bottom, false, Ostrel::CColor(GetColour()));
            context.Flush();
        }
    } else {
        CKXBaseControl<Ostrel::Controls::CImage>::Draw(context);
    }
}

void CMenuImageColor::Draw(CDrawContext& context)
{
    CSprite* sprite = GetSprite();
    if (sprite == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    sprite->GetFrameSize(width, height, -1);
    // A frame without a size cannot be stretched over the window.
    if (width <= 0 || height <= 0) {
        return;
    }
    SetBlending(context, GetPlaceFlag());
    const CRect& window = GetWindowRect();
    context.GetSpriteBatch().AddSprite(sprite, 0, 0, static_cast<float>(window.Width()) / static_cast<float>(width),
                                       static_cast<float>(window.Height()) / static_cast<float>(height),
                                       Ostrel::CColor(GetColour()));
    context.Flush();
}

Ostrel::Controls::CBaseControl* CMenuTransparedImage::ControlFromPoint(int32_t /*x*/, int32_t /*y*/)
{
    return nullptr;
}

void CMenuLocaleImage::PostCreate()
{
    CSprite* sprite = GetSprite();
    if (sprite == nullptr) {
        return;
    }
    m_localeIndex = GetActiveLocaleIndex();
    const int32_t count = std::max(sprite->GetFrameCount(), 1);
    if (m_localeIndex >= count) {
        const Ostrel::CString name =
            sprite->GetRecord() != nullptr ? sprite->GetRecord()->GetDocumentSprite().m_name : Ostrel::CString();
        Ostrel::CLog::PrintLine("CMenuLocaleImage::PostCreate() : WARNING: Locale Index not found in Sprite '%s'",
                                name.c_str());
    }
    sprite->SetFrameIndex(m_localeIndex % count);
}

void CMenuScalableImage::Draw(CDrawContext& context)
{
    CSprite* sprite = GetSprite();
    if (sprite == nullptr) {
        return;
    }
    const CClipOff clipOff(context);
    context.EnableBlending();
    Draw3PartsScaled(context, *sprite, GetClientRect(), 0, GetColour());
}

void CMenuScalable9PImage::Draw(CDrawContext& context)
{
    CSprite* sprite = GetSprite();
    if (sprite == nullptr) {
        return;
    }
    const CClipOff clipOff(context);
    context.EnableBlending();
    const CRect& client = GetClientRect();
    DrawScaled9PartsSprite(context.GetSpriteBatch(), *sprite, client.left, client.top, client.right, client.bottom,
                           false, Ostrel::CColor(GetColour()));
    context.Flush();
}
