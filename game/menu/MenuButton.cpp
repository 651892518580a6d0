#include "game/menu/ClipOff.h"
#include "game/menu/MenuButton.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/image/ColorHSL.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/Color.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuImage.h"
#include "game/menu/WidgetServices.h"

using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CDrawContext;
using Ostrel::Controls::CRect;
using Ostrel::Graphics::CSprite;

namespace {

constexpr uint32_t kButtonKindBits = Ostrel::Controls::CButton::ButtonRadio | Ostrel::Controls::CButton::ButtonCheck;
// A guard against layouts that ask for more tiles than any screen holds.
constexpr int32_t kMaxTiles = 4096;

int32_t FrameWidth(const CSprite& sprite, int32_t frame)
{
    if (!HasSpriteFrame(sprite, frame)) {
        return 0;
    }
    int width = 0;
    int height = 0;
    sprite.GetFrameSize(width, height, frame);
    return std::max(width, 0);
}

int32_t FrameHeight(const CSprite& sprite, int32_t frame)
{
    if (!HasSpriteFrame(sprite, frame)) {
        return 0;
    }
    int width = 0;
    int height = 0;
    sprite.GetFrameSize(width, height, frame);
    return std::max(height, 0);
}

// The layout object as a sprite object with a sprite; throws for another kind of object.
Ostrel::Graphics::PlaceFile::CPlaceSpriteObject* LayoutSpriteObject(CBaseControl& control)
{
    Ostrel::Controls::CPlaceObject* object = control.GetPlaceObject();
    return object != nullptr ? object->AsSpriteObject() : nullptr;
}

// Sets a control's layout sprite to a frame kept inside its frames.
void ShowClampedFrame(Ostrel::Controls::CPlaceObject& object, int32_t frame)
{
    if (const CSprite* sprite = object.GetSprite()) {
        const int32_t count = std::max(sprite->GetFrameCount(), 1);
        Ostrel::Controls::SetPlaceObjectFrame(object, std::clamp(frame, 0, count - 1));
    }
}

void DrawLayoutObject(CDrawContext& context, Ostrel::Controls::CPlaceObject& object, uint32_t colour)
{
    object.GetObject()->m_color = colour;
    context.EnableBlending();
    context.DrawPlaceObject(object, 1.0f);
    context.Flush();
}

} // namespace

bool CMenuButton::OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    KXMenu::PlayWidgetSound(KXMenu::IWidgetServices::SOUND_BUTTON_CLICK);
    return CKXBaseControl<Ostrel::Controls::CButton>::OnLButtonDown(x, y, flags, hit);
}

bool CMenuButton::OnMouseEnter()
{
    if (!IsDisabledInTree() && IsVisibleInTree()) {
        KXMenu::PlayWidgetSound(KXMenu::IWidgetServices::SOUND_BUTTON_HOVER);
    }
    return CKXBaseControl<Ostrel::Controls::CButton>::OnMouseEnter();
}

bool CMenuButton::IsDisabledInTree() const
{
    for (const CBaseControl* current = this; current != nullptr;) {
        if (current->HasStyle(Ostrel::Controls::StyleDisabled)) {
            return true;
        }
        const Ostrel::ref_ptr<CBaseControl> parent = current->GetParent();
        current = CBaseControl::IsAlive(parent.get()) ? parent.get() : nullptr;
    }
    return false;
}

bool CMenuButton::IsHighlighted() const
{
    const Ostrel::ref_ptr<CMenuControlFlicker> flicker = GetFlicker();
    if (flicker != nullptr && flicker->IsOn()) {
        return true;
    }
    return IsHovered();
}

int32_t CMenuButton::GetPushState(bool checkedCounts) const
{
    if (HasStyle(Ostrel::Controls::StyleDisabled)) {
        return 3;
    }
    if (IsPressed() || (checkedCounts && IsChecked())) {
        return 2;
    }
    return IsHighlighted() ? 1 : 0;
}

int32_t CMenuButton::GetVisualState() const
{
    if ((GetStyle() & kButtonKindBits) != 0) {
        return IsChecked() ? 0 : -1;
    }
    return GetPushState(true);
}

void CMenuButton::Draw(CDrawContext& context)
{
    Ostrel::Graphics::PlaceFile::CPlaceSpriteObject* spriteObject = LayoutSpriteObject(*this);
    if (spriteObject == nullptr) {
        // Made in code, or laid out without a picture: the engine button's own face and caption, so
        // that it still reads as a button, then the children.
        CKXBaseControl<Ostrel::Controls::CButton>::Draw(context);
        DrawChildren(context);
        return;
    }
    const CSprite* sprite = GetPlaceObject()->GetSprite();
    const int32_t count = std::max(sprite->GetFrameCount(), 1);
    int32_t frame = GetVisualState();
    if (frame >= count) {
        frame = 0;
    }
    // The unchecked mark's -1 wraps to the last frame.
    Ostrel::Controls::SetPlaceObjectFrame(*GetPlaceObject(), frame < 0 ? count - 1 : frame);
    DrawLayoutObject(context, *GetPlaceObject(), GetColour());
    DrawCaption(context);
    DrawChildren(context);
}

bool CMenuLevelButton::OnKeyUp(int32_t /*key*/, int32_t /*flags*/)
{
    return false;
}

void CMenuCheckButton::PostCreate()
{
    CMenuButton::PostCreate();
    ModifyStyle(ButtonCheck, ButtonCheck);
}

int32_t CMenuCheckButton::GetVisualState() const
{
    return (IsChecked() ? 2 : 0) + (IsHighlighted() ? 1 : 0);
}

void CMenuCheckButton::Draw(CDrawContext& context)
{
    Ostrel::Controls::CPlaceObject* object = GetPlaceObject();
    if (object == nullptr || object->GetObject()->GetKind() != PlaceSDK::PlaceObjectSprite ||
        object->GetSprite() == nullptr) {
        return;
    }
    ShowClampedFrame(*object, GetVisualState());
    DrawLayoutObject(context, *object, GetColour());
}

void CMenuStaticButton::PostCreate()
{
    CMenuButton::PostCreate();
    const uint32_t normal = GetTextColour();
    float rgb[3] = {static_cast<float>(normal & 0xFFu) / 255.0f, static_cast<float>((normal >> 8) & 0xFFu) / 255.0f,
                    static_cast<float>((normal >> 16) & 0xFFu) / 255.0f};
    float hue = 0.0f;
    float lightness = 0.0f;
    float saturation = 0.0f;
    Ostrel::RGBToHSL(rgb, hue, lightness, saturation);
    Ostrel::HSLToRGB(rgb, hue + 0.05f, lightness + 0.05f, saturation);
    const auto channel = [](float value) {
        return static_cast<uint32_t>(std::clamp(std::lround(value * 255.0f), 0L, 255L));
    };
    const uint32_t hover =
        channel(rgb[0]) | (channel(rgb[1]) << 8) | (channel(rgb[2]) << 16) | (normal & 0xFF000000u);
    SetTextColours(normal, hover, GetDisabledColour());
}

void CMenuStaticButton::Draw(CDrawContext& context)
{
    DrawCaption(context);
}

void CMenuScaledButton::PostCreate()
{
    CMenuButton::PostCreate();
    if (const CSprite* sprite = GetSprite()) {
        SetSizeLimits(FrameWidth(*sprite, 0) + FrameWidth(*sprite, 2), FrameHeight(*sprite, 0), GetMaxSizeX(),
                      GetMaxSizeY());
    }
}

void CMenuScaledButton::Draw(CDrawContext& context)
{
    CSprite* sprite = GetSprite();
    if (sprite != nullptr) {
        context.EnableBlending();
        const CClipOff clipOff(context);
        const int32_t first = (3 * GetPushState(true)) % std::max(sprite->GetFrameCount(), 1);
        Draw3PartsScaled(context, *sprite, GetClientRect(), first, 0xFFFFFFFFu);
        context.Flush();
    }
    DrawCaption(context);
}

void CMenuTiledButton::OnMoving(CRect& rect)
{
    const CSprite* sprite = GetSprite();
    // Creation asks with an empty rectangle for the frame around the client area: the button has
    // none, whatever its tiles.
    if (sprite == nullptr || rect == CRect{}) {
        return;
    }
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    if (!GetText().IsEmpty()) {
        MeasureText(0.0f, false, textWidth, textHeight);
    }
    const int32_t wanted = std::max(rect.Width(), static_cast<int32_t>(std::clamp(textWidth, 0.0f, 65536.0f)));
    const int32_t left = FrameWidth(*sprite, 0);
    const int32_t middle = FrameWidth(*sprite, 1);
    const int32_t right = FrameWidth(*sprite, 2);
    const int32_t height = FrameHeight(*sprite, 0);
    int64_t total = int64_t{left} + right;
    if (total < wanted && middle > 0) {
        const int64_t tiles = std::min<int64_t>((wanted - total + middle - 1) / middle, kMaxTiles);
        total += tiles * middle;
    }
    const int32_t newLeft = static_cast<int32_t>((int64_t{rect.left} + rect.right) / 2 - total / 2);
    const int32_t newTop = static_cast<int32_t>((int64_t{rect.top} + rect.bottom) / 2 - height / 2);
    rect = CRect{newLeft, newTop, static_cast<int32_t>(newLeft + total), newTop + height};
}

void CMenuTiledButton::Draw(CDrawContext& context)
{
    CSprite* sprite = GetSprite();
    if (sprite != nullptr) {
        context.EnableBlending();
        const int32_t first = 3 * GetPushState(false);
        const int32_t left = FrameWidth(*sprite, first);
        const int32_t middle = FrameWidth(*sprite, first + 1);
        const int32_t right = FrameWidth(*sprite, first + 2);
        const CRect& client = GetClientRect();
        const int64_t span = int64_t{client.Width()} - right - left;
        // A middle tile without width covers nothing, so there are none of them.
        const int32_t count = middle > 0 ? static_cast<int32_t>(std::clamp<int64_t>(span / middle, -kMaxTiles, kMaxTiles)) : 0;
        int32_t x = static_cast<int32_t>((int64_t{client.left} + client.right) / 2 -
                                         (int64_t{left} + int64_t{middle} * count + right) / 2);
        const int32_t y = client.top;
        Ostrel::Graphics::CSpriteBatch& batch = context.GetSpriteBatch();
        const Ostrel::CColor white(0xFFFFFFFFu);
        if (HasSpriteFrame(*sprite, first)) {
            sprite->SetFrameIndex(first);
            batch.AddSprite(sprite, x, y, 1.0f, 1.0f, white);
        }
        x += left;
        if (HasSpriteFrame(*sprite, first + 1)) {
            sprite->SetFrameIndex(first + 1);
            for (int32_t tile = 0; tile < count; ++tile) {
                batch.AddSprite(sprite, x + tile * middle, y, 1.0f, 1.0f, white);
            }
        }
        x += std::max(count, 0) * middle;
        if (HasSpriteFrame(*sprite, first + 2)) {
            sprite->SetFrameIndex(first + 2);
            batch.AddSprite(sprite, x, y, 1.0f, 1.0f, white);
        }
        context.Flush();
    }
    DrawCaption(context);
}

void CMenuImageButton::Draw(CDrawContext& context)
{
    CMenuButton::Draw(context);
    if (m_image == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    m_image->GetFrameSize(width, height, -1);
    const CRect& window = GetWindowRect();
    const float centreX = (static_cast<float>(window.left) + static_cast<float>(window.right)) * 0.5f;
    const float centreY = (static_cast<float>(window.top) + static_cast<float>(window.bottom)) * 0.5f;
    // The window rectangle is in the parent's coordinates; the drawing starts at the client origin.
    const int32_t x = static_cast<int32_t>(std::floor(centreX - static_cast<float>(width / 2) + 0.5f)) - window.left;
    const int32_t y = static_cast<int32_t>(std::floor(centreY - static_cast<float>(height / 2) + 0.5f)) - window.top;
    const float alpha = std::isnan(m_imageAlpha) ? 0.0f : std::clamp(m_imageAlpha, 0.0f, 1.0f);
    const uint32_t alphaByte = static_cast<uint32_t>(alpha * 255.0f) & 0xFFu;
    context.EnableBlending();
    context.GetSpriteBatch().AddSprite(m_image, x, y, 1.0f, 1.0f, Ostrel::CColor((alphaByte << 24) | 0x00FFFFFFu));
    context.Flush();
}

void CMenuGlintButton::Draw(CDrawContext& /*context*/)
{
    if (HasStyle(Ostrel::Controls::StyleDisabled) || !(m_always || IsHighlighted())) {
        return;
    }
    if (KXMenu::IWidgetServices* services = KXMenu::GetWidgetServices()) {
        const CRect screen = GetScreenRect();
        services->PlayEffect(EFFECT_FILE, EMITTER,
                             (static_cast<float>(screen.left) + static_cast<float>(screen.right)) * 0.5f,
                             (static_cast<float>(screen.top) + static_cast<float>(screen.bottom)) * 0.5f);
    }
}

void CMenuGroupButton::PostBuild()
{
    CMenuButton::PostBuild();
    CreateGroupChildren();
    for (const Ostrel::ref_ptr<CBaseControl>& child : GetChildren()) {
        child->ModifyStyle(Ostrel::Controls::StyleTransparent, Ostrel::Controls::StyleTransparent);
        if (child->GetSprite() != nullptr) {
            m_items.push_back(child);
        }
    }
}

bool CMenuGroupButton::OnDestroy()
{
    m_items.clear();
    return true;
}

bool CMenuGroupButton::OnCommand(int32_t /*id*/, CBaseControl* /*sender*/)
{
    const Ostrel::ref_ptr<CBaseControl> parent = GetParent();
    if (CBaseControl::IsAlive(parent.get())) {
        Ostrel::Controls::SendCommandMessage(parent.get(), this, -1, 0);
    }
    return true;
}

void CMenuGroupButton::Draw(CDrawContext& context)
{
    const int32_t state = GetVisualState();
    for (const Ostrel::ref_ptr<CBaseControl>& item : m_items) {
        Ostrel::Controls::CPlaceObject* object = item->GetPlaceObject();
        if (object != nullptr && object->GetObject()->GetKind() == PlaceSDK::PlaceObjectSprite) {
            ShowClampedFrame(*object, state);
        }
    }
    DrawChildren(context);
}
