/*
 * Draws text and images, and gives dialogs their keyboard focus handling. Static text translates
 * its style bits into text tool flags over an optional sprite background, and an image stretches
 * its own sprite or falls back to that of its place object. Panels mostly forward to the base
 * class, adding a name when created from a place object without text. A dialog gives focus to a
 * tab stop child as it is added, then lets key messages move the focus or click the default button
 * before the base class sees them.
 */
#include "engine/controls/StaticControls.h"

#include <algorithm>

#include "engine/controls/Button.h"
#include "engine/controls/ControlAttributes_local.h"
#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/Sprite.h"

namespace Ostrel::Controls {

namespace {

// "center" and "vcenter" are read and checked for their kind but set nothing.
constexpr SStyleKey kStaticKeys[] = {
    {"left", CStatic::StaticLeft}, {"right", CStatic::StaticRight},   {"top", CStatic::StaticTop},
    {"bottom", CStatic::StaticBottom}, {"center", 0},                 {"vcenter", 0},
    {"wordwrap", CStatic::StaticWordWrap},
};

constexpr int32_t kKeyTab = 15;
constexpr int32_t kKeyEnter = 28;
constexpr int32_t kKeyUp = 200;
// The slider compares the same message field with its own 203 and 205, so a change of key codes
// has to be made in both places.
constexpr int32_t kKeyLeft = 203;
constexpr int32_t kKeyRight = 205;
constexpr int32_t kKeyDown = 208;

// The sprite of a sprite place object, null for any other object or one without a sprite.
Graphics::CSprite* PlaceSprite(CPlaceObject* object)
{
    return object != nullptr ? object->GetSprite() : nullptr;
}

// A container made from a place object without a text of its own is named after the object.
CString TextOrObjectName(const CString& text, CPlaceObject* placeObject)
{
    return text.IsEmpty() && placeObject != nullptr ? GetPlaceObjectName(*placeObject) : text;
}

} // namespace

// --- Static text ---------------------------------------------------------------------------------------------------------

void CStatic::LoadAttributes()
{
    CBaseControl::LoadAttributes();
    if (CPlaceObject* object = GetPlaceObject()) {
        ReadStyleKeys(*this, *object, kStaticKeys);
    }
}

// Centring is the absence of side bits, which is why the "center" and "vcenter" keys need no bit
// of their own. A style with only StaticWordWrap gives TextVerticalCentre, TextWrap and
// TextAlignCentre; StaticBottom with StaticRight gives TextVerticalBottom and TextAlignRight.
uint32_t CStatic::TextFlagsOf(uint32_t style) noexcept
{
    uint32_t flags = 0;
    switch (style & (StaticTop | StaticBottom)) {
    case 0:
        flags = Graphics::TextVerticalCentre;
        break;
    case StaticBottom:
        flags = Graphics::TextVerticalBottom;
        break;
    // StaticTop, alone or together with StaticBottom, adds no vertical flag.
    default:
        break;
    }
    if ((style & StaticWordWrap) != 0) {
        flags |= Graphics::TextWrap;
    }
    switch (style & (StaticLeft | StaticRight | StaticJustify)) {
    case 0:
        flags |= Graphics::TextAlignCentre;
        break;
    case StaticRight:
        flags |= Graphics::TextAlignRight;
        break;
    case StaticJustify:
        flags |= Graphics::TextJustify;
        break;
    // StaticLeft alone, or any combination of these bits, adds no horizontal flag.
    default:
        break;
    }
    return flags;
}

void CStatic::DrawBackground(CDrawContext& context, float opacity)
{
    if (PlaceSprite(GetPlaceObject()) == nullptr) {
        return;
    }
    context.EnableBlending();
    // A negative frame leaves the place object on the frame it already shows. Otherwise the frame
    // must be set before the object is drawn.
    if (m_spriteFrame >= 0) {
        SetPlaceObjectFrame(*GetPlaceObject(), m_spriteFrame);
    }
    context.DrawPlaceObject(*GetPlaceObject(), opacity);
    context.Flush();
}

void CStatic::Draw(CDrawContext& context)
{
    // The background comes before the text checks, so a static without a font or text still shows
    // its sprite.
    DrawBackground(context, 1.0f);
    const ref_ptr<Graphics::CFont> font = GetFont();
    if (font == nullptr || GetText().IsEmpty()) {
        return;
    }
    Graphics::CTextTool& tool = context.GetTextTool();
    tool.SetFont(font.get());
    context.EnableBlending();
    const CRect& client = GetClientRect();
    DrawString(GetText(), tool, static_cast<float>(client.left), static_cast<float>(client.top),
               static_cast<float>(client.Width()), static_cast<float>(client.Height()), GetColour(),
               TextFlagsOf(GetStyle()));
    context.Flush();
}

bool CStatic::ProcessMessage(CControlMessage& message)
{
    // Gaining focus is answered here with false and does not reach the base class.
    if (message.type == MsgFocusGained) {
        return false;
    }
    return CBaseControl::ProcessMessage(message);
}

// Measures the text at a layout width and raises the result to the minimum size. With minimum 50
// and maximum 200 the layout width is 200; a measured width of 120.7 is cut to 120, and one of 30
// becomes 50. The maximum serves only as layout width and does not cap the result.
void CStatic::GetContentSize(int32_t& width, int32_t& height)
{
    int32_t layoutWidth = std::max(GetMinSizeX(), GetMaxSizeX());
    // Without a positive minimum or maximum the current window width is used for the layout.
    if (layoutWidth <= 0) {
        layoutWidth = GetWindowRect().Width();
    }
    float measuredWidth = 0.0f;
    float measuredHeight = 0.0f;
    MeasureText(static_cast<float>(layoutWidth), HasStyle(StaticWordWrap), measuredWidth, measuredHeight);
    width = std::max(GetMinSizeX(), static_cast<int32_t>(measuredWidth));
    height = std::max(GetMinSizeY(), static_cast<int32_t>(measuredHeight));
}

// --- Image ------------------------------------------------------------------------------------------------------------------

void CImage::Draw(CDrawContext& context)
{
    if (GetPlaceFlag()) {
        context.EnableBlending();
    } else {
        context.DisableBlending();
    }
    // An own sprite takes precedence: even if its frame has no size and nothing is drawn, the
    // place object is not tried.
    if (Graphics::CSprite* sprite = GetOwnSprite()) {
        int frameWidth = 0;
        int frameHeight = 0;
        sprite->GetFrameSize(frameWidth, frameHeight, -1);
        // A frame without a size has nothing to stretch.
        if (frameWidth > 0 && frameHeight > 0) {
            // A 50 x 50 frame in a 200 x 100 window is scaled by 4 across and 2 down; the aspect
            // ratio is not kept.
            const float scaleX = static_cast<float>(GetWindowRect().Width()) / static_cast<float>(frameWidth);
            const float scaleY = static_cast<float>(GetWindowRect().Height()) / static_cast<float>(frameHeight);
            context.GetSpriteBatch().AddSprite(sprite, 0, 0, scaleX, scaleY, CColor(GetColour()));
        }
    } else if (CPlaceObject* object = GetPlaceObject(); PlaceSprite(object) != nullptr) {
        if (object->GetObject()->m_color != GetColour()) {
            // The colour is written into the place object itself and stays there after the draw.
            object->GetObject()->m_color = GetColour();
        }
        // The top byte of the colour is the opacity: 0x80 is 128, or about 0.5.
        context.DrawPlaceObject(*object, static_cast<float>(GetColour() >> 24) * (1.0f / 255.0f));
    }
    context.Flush();
}

// Reports the frame's unscaled size, or 0 x 0 without a sprite. Unlike static text, the minimum
// size is not applied.
void CImage::GetContentSize(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    if (const Graphics::CSprite* sprite = GetSprite()) {
        int frameWidth = 0;
        int frameHeight = 0;
        sprite->GetFrameSize(frameWidth, frameHeight, -1);
        width = frameWidth;
        height = frameHeight;
    }
}

// --- Panel --------------------------------------------------------------------------------------------------------------------

void CPanel::Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width,
                    int32_t height, const CString& text, uint32_t style, int32_t id)
{
    CBaseControl::Create(manager, parent, x, y, width, height, text, style, id);
}

void CPanel::CreateFromPlaceObject(CControlsManager* manager, CBaseControl* parent, CPlaceObject* placeObject,
                                   CPlaceObject* container, const CString& text, uint32_t style, int32_t id)
{
    CBaseControl::CreateFromPlaceObject(manager, parent, placeObject, container,
                                        TextOrObjectName(text, placeObject), style, id);
}

bool CPanel::ProcessMessage(CControlMessage& message)
{
    return CBaseControl::ProcessMessage(message);
}

// --- Dialog -------------------------------------------------------------------------------------------------------------------

void CDialog::Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width,
                     int32_t height, const CString& text, uint32_t style, int32_t id)
{
    CBaseControl::Create(manager, parent, x, y, width, height, text, style, id);
}

void CDialog::CreateFromPlaceObject(CControlsManager* manager, CBaseControl* parent, CPlaceObject* placeObject,
                                    CPlaceObject* container, const CString& text, uint32_t style, int32_t id)
{
    CBaseControl::CreateFromPlaceObject(manager, parent, placeObject, container,
                                        TextOrObjectName(text, placeObject), style, id);
}

// The background is drawn at full opacity, blended or not by the place flag, and the children go
// on top. A dialog without a sprite still draws its children.
void CDialog::Draw(CDrawContext& context)
{
    context.EnableBlending();
    if (!GetPlaceFlag()) {
        context.DisableBlending();
    }
    if (PlaceSprite(GetPlaceObject()) != nullptr) {
        context.DrawPlaceObject(*GetPlaceObject(), 1.0f);
        context.Flush();
    }
    DrawChildren(context);
}

// The first match in child order wins, so the order of adding children can decide which button
// Enter clicks. The pointer is not owning; a caller that runs handlers has to hold its own
// reference.
CBaseControl* CDialog::GetDefaultButton() const
{
    for (const ref_ptr<CBaseControl>& child : GetChildren()) {
        if (child->HasStyle(StyleTabStop) && (child->GetDlgCode() & DLGC_DEFAULT_BUTTON) != 0) {
            return child.get();
        }
    }
    return nullptr;
}

// True means that the key was used and goes no further. On false ProcessMessage passes it to the
// base class.
bool CDialog::NavigateByKey(int32_t key, int32_t flags)
{
    CControlsManager* manager = GetManager();
    if (manager == nullptr) {
        return false;
    }
    CBaseControl* focus = manager->GetFocus();
    // Only a direct child counts; focus on a deeper descendant is treated as focus outside the
    // dialog.
    const bool focusIsChild = IsAlive(focus) && focus->GetParent().get() == this;
    CBaseControl* target = nullptr;
    switch (key) {
    case kKeyTab:
        // Tab continues from the focused child, or starts without an anchor when the focus is
        // elsewhere. Shift reverses the direction.
        if ((flags & KeyFlagShift) != 0) {
            target = focusIsChild ? GetPrevTabStop(focus, true) : GetPrevTabStop(nullptr, false);
        } else {
            target = focusIsChild ? GetNextTabStop(focus, true) : GetNextTabStop(nullptr, false);
        }
        break;
    case kKeyUp:
    case kKeyLeft:
    case kKeyRight:
    case kKeyDown:
        // Arrow keys search relative to the focused control, so without one among the children
        // there is nothing to start from.
        if (!focusIsChild) {
            return false;
        }
        target = key == kKeyUp     ? FindTabStopUp(focus)
                 : key == kKeyLeft ? FindTabStopLeft(focus)
                 : key == kKeyRight ? FindTabStopRight(focus)
                                    : FindTabStopDown(focus);
        break;
    case kKeyEnter: {
        // A control that takes Enter itself (a focused keyboard-click button) clicks on its own.
        if (IsAlive(focus) && (focus->GetDlgCode() & DLGC_DEFAULT_BUTTON) != 0) {
            return false;
        }
        // The cast gives null both when no default button was found and when the match is not a
        // CButton; either way Enter stays unused.
        auto* button = dynamic_cast<CButton*>(GetDefaultButton());
        if (button == nullptr || button->IsButtonInactive()) {
            return false;
        }
        // The click may run handlers that drop the button from the dialog, so this reference keeps
        // it alive until Click returns.
        const ref_ptr<CButton> held(button);
        button->Click();
        return true;
    }
    default:
        return false;
    }
    // A search that comes back to the focused control uses up the key without setting the focus
    // again; one that finds nothing leaves the key unused.
    if (target == nullptr || target == focus) {
        return target != nullptr;
    }
    manager->SetFocus(target);
    return true;
}

bool CDialog::ProcessMessage(CControlMessage& message)
{
    switch (message.type) {
    case MsgChildAdded: {
        CControlsManager* manager = GetManager();
        CBaseControl* child = message.control.get();
        CBaseControl* focus = manager != nullptr ? manager->GetFocus() : nullptr;
        const bool focusOutside = focus == nullptr || focus->GetParent().get() != this;
        // The first tab stop child takes the focus. Later ones then find it inside the dialog and
        // leave it there, unless it has moved elsewhere in between.
        if (manager != nullptr && focusOutside && IsAlive(child) && child->HasStyle(StyleTabStop)) {
            manager->SetFocus(child);
        }
        break;
    }
    // Both focus messages end here with opposite answers, and neither reaches the base class.
    case MsgFocusLost:
        return true;
    case MsgFocusGained:
        return false;
    case MsgKeyDown:
        if (NavigateByKey(message.key, message.flags)) {
            return true;
        }
        break;
    default:
        break;
    }
    return CBaseControl::ProcessMessage(message);
}

} // namespace Ostrel::Controls
