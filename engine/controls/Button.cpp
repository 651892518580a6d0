/*
 * Turns mouse, keyboard and timer input into clicks of a push button, check box or radio button,
 * and draws its looks. The input handlers record the held state in m_pressed, take or release the
 * capture, and call Click, which updates the checked state and then notifies the parent and the
 * event. A plain button clicks on release, an auto-repeat button on press and then on each tick of
 * m_repeatTimer, which ProcessMessage receives. Draw picks one of four looks, from the sprite down
 * to the plain frame. Click runs outside handlers, so code that touches the button afterwards
 * first holds a reference to it.
 */
#include "engine/controls/Button.h"

#include <algorithm>

#include "engine/controls/ControlAttributes_local.h"
#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/controls/Timer.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/Sprite.h"

namespace Ostrel::Controls {

namespace {

// "default" comes after "keyboard_click", so it decides the keyboard-click bit when both are there.
constexpr SStyleKey kButtonKeys[] = {
    {"auto_repeat", CButton::ButtonAutoRepeat},
    {"radio", CButton::ButtonRadio},
    {"check", CButton::ButtonCheck},
    {"focus_on_hover", CButton::ButtonFocusOnHover},
    {"keyboard_click", CButton::ButtonKeyboardClick},
    {"wordwrap", CButton::ButtonWordWrap},
    {"default", CButton::ButtonDefault | CButton::ButtonKeyboardClick},
};

constexpr uint32_t kButtonFace = 0xFFC8D0D4u;
constexpr uint32_t kMarkCaptionColour = 0xFF000000u;
constexpr int32_t kCursorArrow = 1;
constexpr int32_t kCursorHand = 12;
// OnKeyUp compares these with key codes, while OnChar compares characters, so the two handlers
// name the same keys differently.
constexpr int32_t kKeyEnter = 28;
constexpr int32_t kKeySpace = 57;

} // namespace

CButton::~CButton() = default;

void CButton::LoadAttributes()
{
    CBaseControl::LoadAttributes();
    CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    ReadStyleKeys(*this, *object, kButtonKeys);
    uint32_t colour = 0;
    // This key fills all three colours, so it must be read before the disabled and hover keys,
    // which then replace only their own. Read later, it would wipe them out.
    if (ReadPlaceColour(*object, "text_color", colour)) {
        SetTextColours(colour, colour, colour);
    }
    ReadPlaceColour(*object, "disabled_color", m_disabledColour);
    ReadPlaceColour(*object, "hover_color", m_hoverColour);
}

// --- Clicking -------------------------------------------------------------------------------------------------------

void CButton::Click()
{
    const ref_ptr<CBaseControl> parent = GetParent();
    // Both bits are compared together: a button with radio and check both set matches neither
    // branch and keeps its checked state, but still sends its command and event.
    const uint32_t kind = GetStyle() & (ButtonRadio | ButtonCheck);
    if (kind == ButtonRadio) {
        if (parent != nullptr) {
            parent->CheckRadioInGroup(this);
        }
    } else if (kind == ButtonCheck) {
        // Only the checked bit changes, so no one is told of it.
        ModifyStyle(StyleChecked, GetStyle() ^ StyleChecked);
    }
    if (parent == nullptr) {
        return;
    }
    // The handlers may drop the last reference elsewhere; keep the button for the event.
    const ref_ptr<CButton> self(this);
    // The command goes out before the event, and both follow the state change, so a check box's
    // receivers already see the toggled state.
    SendCommandMessage(parent.get(), this, GetID(), 0);
    CEventControlParams params;
    m_onClick.Fire(self, params);
}

void CButton::Enable(bool enable)
{
    if (enable) {
        ModifyStyle(StyleDisabled, 0);
        return;
    }
    ModifyStyle(StyleDisabled, StyleDisabled);
    m_pressed = false;
    if (CControlsManager* manager = GetManager()) {
        // Focus and capture are cleared only when this button holds them; another control's stay
        // untouched.
        if (manager->GetFocus() == this) {
            manager->SetFocus(nullptr);
        }
        if (manager->GetCapture() == this) {
            manager->SetCaptureControl(nullptr);
        }
    }
}

void CButton::StopRepeat()
{
    if (m_repeatTimer == nullptr) {
        return;
    }
    // Moving the reference into a local detaches the timer from the button first and keeps it
    // alive until RemoveTimer has returned.
    const ref_ptr<CTimer> timer = std::move(m_repeatTimer);
    if (CControlsManager* manager = GetManager()) {
        manager->RemoveTimer(timer.get());
    }
}

// --- Mouse ------------------------------------------------------------------------------------------------------------

bool CButton::OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    if (IsButtonInactive()) {
        return true;
    }
    const ref_ptr<CButton> self(this);
    CControlsManager* manager = GetManager();
    if (HasStyle(ButtonAutoRepeat) && manager != nullptr) {
        // A timer may still be left from an earlier press that ended off the button, since
        // OnLButtonUp returns early there. It has to go before the new one takes its place.
        StopRepeat();
        // The first wait is the longer-term delay setting; ProcessMessage switches the timer to
        // the repeat interval at its first tick.
        m_repeatTimer = manager->AddTimer(this, manager->GetAutoRepeatDelay());
        Click();
    }
    SetCapture();
    m_pressed = true;
    CBaseControl::OnLButtonDown(x, y, flags, hit);
    return true;
}

bool CButton::OnMouseEnter()
{
    if (IsButtonInactive()) {
        return false;
    }
    CControlsManager* manager = GetManager();
    // Applies when the pointer returns during a held press before the next tick. It clicks at once
    // and restarts the timer at the repeat interval. After a tick that found the button not
    // hovered, the timer is gone and returning does not click.
    if (HasCapture() && m_repeatTimer != nullptr && manager != nullptr) {
        m_repeatTimer->SetPeriod(manager->GetAutoRepeatInterval());
        m_repeatTimer->Rearm();
        Click();
    }
    return false;
}

bool CButton::OnMouseLeave()
{
    if (IsButtonInactive()) {
        return false;
    }
    // While the button has the capture the press survives leaving, so coming back and releasing
    // still clicks.
    if (m_pressed && !HasCapture()) {
        m_pressed = false;
    }
    return true;
}

bool CButton::OnMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    if (IsButtonInactive()) {
        return false;
    }
    CControlsManager* manager = GetManager();
    // Hover moves the focus only while no control has the capture, so a drag or a held press does
    // not shift it. The target is whatever lies under the manager's pointer position, which need
    // not be this button.
    if (HasStyle(ButtonFocusOnHover) && manager != nullptr && manager->GetCapture() == nullptr) {
        if (CBaseControl* under = manager->ControlFromPoint(manager->GetPointerX(), manager->GetPointerY())) {
            manager->SetFocus(under);
        }
    }
    CBaseControl::OnMouseMove(x, y, flags, hit);
    return true;
}

bool CButton::OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    const ref_ptr<CButton> self(this);
    // The capture is released before any early return, so a release off the button or on an
    // inactive one cannot leave it held.
    if (HasCapture()) {
        ReleaseCapture();
    }
    // Releasing away from the button cancels the click. With m_pressed cleared, an active button's
    // repeat timer is dropped at its next tick.
    if (!IsMouseOver() || IsButtonInactive()) {
        m_pressed = false;
        return true;
    }
    if (m_pressed) {
        // An auto-repeat button has already clicked on the press, so clicking here too would count
        // once too often. m_pressed is still set during Click, so handlers see the button as
        // pressed.
        if (!HasStyle(ButtonAutoRepeat)) {
            Click();
        }
        m_pressed = false;
    }
    StopRepeat();
    CBaseControl::OnLButtonUp(x, y, flags, hit);
    return true;
}

bool CButton::OnSetCursor()
{
    // Only the button's own disabled bit matters here; a button inactive through an ancestor still
    // asks for the hand.
    if (CControlsManager* manager = GetManager()) {
        manager->SetCursorKind(HasStyle(StyleDisabled) ? kCursorArrow : kCursorHand);
    }
    return true;
}

// --- Keyboard -----------------------------------------------------------------------------------------------------------

bool CButton::OnChar(char16_t character, int32_t /*flags*/)
{
    if (!HasStyle(ButtonKeyboardClick) || IsButtonInactive()) {
        return false;
    }
    if (character != u'\r' && character != u' ') {
        return false;
    }
    m_pressed = true;
    // Marks the press as begun by a character, which OnKeyUp requires before it clicks. The
    // auto-repeat click below comes with each accepted character; no timer is started for the
    // keyboard.
    m_keyboardPress = true;
    if (CControlsManager* manager = GetManager()) {
        manager->SetCaptureControl(this);
    }
    if (HasStyle(ButtonAutoRepeat)) {
        Click();
    }
    return true;
}

bool CButton::OnKeyUp(int32_t key, int32_t /*flags*/)
{
    if (!HasStyle(ButtonKeyboardClick) || IsButtonInactive()) {
        return false;
    }
    // A key release without a character accepted here first, for example when the key went down in
    // another control, does not click. Either key ends the press, whichever began it.
    if ((key != kKeySpace && key != kKeyEnter) || !m_keyboardPress) {
        return false;
    }
    const ref_ptr<CButton> self(this);
    // Press and capture are cleared before Click, so handlers see the button released, unlike in
    // OnLButtonUp.
    m_keyboardPress = false;
    m_pressed = false;
    if (HasCapture()) {
        ReleaseCapture();
    }
    if (!HasStyle(ButtonAutoRepeat)) {
        Click();
    }
    return true;
}

int32_t CButton::GetDlgCode()
{
    // Tested first, so a check box that also has the keyboard-click bit still answers 0x240.
    if ((GetStyle() & (ButtonRadio | ButtonCheck)) != 0) {
        return 0x240;
    }
    return HasStyle(ButtonKeyboardClick | ButtonDefault) ? 0x210 : 0x220;
}

bool CButton::ProcessMessage(CControlMessage& message)
{
    // The timer holds its owner: a button destroyed while held must let go of it, or neither goes.
    if (message.type == MsgDestroy) {
        StopRepeat();
    }
    // The destroy cleanup above has to come before this return, or an inactive button would keep
    // its timer. Timer and create messages of an inactive button go to the base class.
    if (IsButtonInactive()) {
        return CBaseControl::ProcessMessage(message);
    }
    switch (message.type) {
    case MsgTimer:
        // Ticks of other timers, including one already replaced, go on to the base class.
        if (message.timer == nullptr || message.timer != m_repeatTimer.get()) {
            break;
        }
        if (IsHovered() && m_pressed) {
            const ref_ptr<CButton> self(this);
            Click();
            // A click handler may have stopped the repeat or detached the button, so both are
            // checked again after Click.
            if (m_repeatTimer != nullptr && GetManager() != nullptr) {
                m_repeatTimer->SetPeriod(GetManager()->GetAutoRepeatInterval());
            }
        } else {
            StopRepeat();
        }
        return true;
    case MsgCreate:
        // Replaces all three state colours, including any set before this message.
        SetTextColours(GetColour(), GetColour(), GetColour());
        return true;
    case MsgDestroy:
        return true;
    default:
        break;
    }
    return CBaseControl::ProcessMessage(message);
}

void CButton::GetContentSize(int32_t& width, int32_t& height)
{
    // Text is laid out in the larger of the window width and the maximum width. For a window of
    // 100 by 20, a maximum of 150 and text measuring 80.7 by 33.2, the layout width is 150 and the
    // result 80 by 33.
    const float layoutWidth = static_cast<float>(std::max(GetWindowRect().Width(), GetMaxSizeX()));
    float measuredWidth = 0.0f;
    float measuredHeight = 0.0f;
    MeasureText(layoutWidth, HasStyle(ButtonWordWrap), measuredWidth, measuredHeight);
    width = static_cast<int32_t>(measuredWidth);
    height = std::max(GetWindowRect().Height(), static_cast<int32_t>(measuredHeight));
}

// --- Drawing ----------------------------------------------------------------------------------------------------------

void CButton::DrawCaption(CDrawContext& context)
{
    context.EnableBlending();
    const ref_ptr<Graphics::CFont> font = GetFont();
    if (font != nullptr && !GetText().IsEmpty()) {
        Graphics::CTextTool& tool = context.GetTextTool();
        tool.SetFont(font.get());
        uint32_t colour = IsHovered() ? m_hoverColour : m_textColour;
        // Disabled is tested last so that it wins over hover.
        if (HasStyle(StyleDisabled)) {
            colour = m_disabledColour;
        }
        const CRect& client = GetClientRect();
        const CRect& padding = GetPadding();
        DrawString(GetText(), tool, static_cast<float>(padding.left), static_cast<float>(padding.top),
                   static_cast<float>(client.Width() - padding.left - padding.right),
                   static_cast<float>(client.Height() - padding.top - padding.bottom), colour,
                   Graphics::TextAlignCentre | Graphics::TextVerticalCentre);
    }
    context.Flush();
}

void CButton::DrawMarkLook(CDrawContext& context)
{
    const CRect& client = GetClientRect();
    context.FillRect(client.left, client.top, client.Width(), client.Height(), kButtonFace);
    context.EnableBlending();
    const ref_ptr<Graphics::CFont> font = GetFont();
    Graphics::CTextTool& tool = context.GetTextTool();
    if (font != nullptr) {
        tool.SetFont(font.get());
    }
    uint32_t state = 0;
    if (IsChecked()) {
        state |= CControlsDrawing::C_DFCS_CHECKED;
    }
    if (m_pressed) {
        state |= CControlsDrawing::C_DFCS_NOBACKGROUND;
    }
    if (IsRadio()) {
        state |= CControlsDrawing::C_DFCS_BUTTONRADIO;
    }
    CControlsDrawing* drawing = GetManager() != nullptr ? GetManager()->GetDrawing() : nullptr;
    CRect size;
    if (drawing != nullptr) {
        // With no context and the adjust flag, this call serves to measure: the mark's size is
        // read back from size. The second call, without the flag, draws it.
        drawing->DrawFrameControl(nullptr, size, CControlsDrawing::C_DFC_BUTTON,
                                  state | CControlsDrawing::C_DFCS_ADJUSTRECT);
    }
    const int32_t markWidth = size.right;
    const int32_t markHeight = size.bottom;
    const int32_t markTop = (client.bottom - markHeight - client.top) / 2;
    if (font != nullptr && !GetText().IsEmpty()) {
        // The gap after the mark is half its width. A mark 13 by 13 in a client area 20 high puts
        // the caption at x = 13 + 6 = 19 and the mark at y = (20 - 13) / 2 = 3.
        const int32_t captionX = markWidth + markWidth / 2;
        const int32_t captionY = (client.bottom - client.top - font->GetLineHeight()) / 2;
        DrawString(GetText(), tool, static_cast<float>(captionX), static_cast<float>(captionY), 0.0f, 0.0f,
                   kMarkCaptionColour, 0);
    }
    if (drawing != nullptr) {
        CRect mark{0, markTop, markWidth, markTop + markHeight};
        drawing->DrawFrameControl(&context, mark, CControlsDrawing::C_DFC_BUTTON, state);
    }
}

void CButton::Draw(CDrawContext& context)
{
    // The looks are tried in order of precedence: sprite, frame kind, mark, plain button. A frame
    // kind overrides the radio and check bits and draws no caption.
    if (DrawSpriteLook(context)) {
        return;
    }
    const CRect& client = GetClientRect();
    CControlsDrawing* drawing = GetManager() != nullptr ? GetManager()->GetDrawing() : nullptr;
    if (m_frameKind != 0) {
        if (drawing != nullptr) {
            // DrawFrameControl can write to the rectangle it is given, so it gets a copy of the
            // client area.
            CRect rect = client;
            const uint32_t state =
                static_cast<uint32_t>(m_frameState) | (m_pressed ? uint32_t{CControlsDrawing::C_DFCS_PUSHED} : 0u);
            drawing->DrawFrameControl(&context, rect, static_cast<uint32_t>(m_frameKind), state);
        }
    } else if ((GetStyle() & (ButtonRadio | ButtonCheck)) != 0) {
        DrawMarkLook(context);
    } else {
        if (drawing != nullptr) {
            drawing->DrawButtonFrame(context, client.left, client.top, client.right, client.bottom, m_pressed);
        }
        context.EnableBlending();
        DrawCaption(context);
    }
    context.Flush();
}

bool CButton::DrawSpriteLook(CDrawContext& context)
{
    CPlaceObject* object = GetPlaceObject();
    Graphics::CSprite* sprite = object != nullptr ? object->GetSprite() : nullptr;
    if (sprite == nullptr) {
        return false;
    }
    int32_t state = 0;
    if ((GetStyle() & (ButtonRadio | ButtonCheck)) != 0) {
        // A mark without its checked frame shows nothing at all.
        if (!IsChecked()) {
            return true;
        }
    } else {
        // Later tests override earlier ones: disabled beats pressed or checked, which beats mouse
        // over. A checked mark skips them all and uses frame 0.
        if (IsMouseOver()) {
            state = 1;
        }
        if (m_pressed || IsChecked()) {
            state = 2;
        }
        if (HasStyle(StyleDisabled)) {
            state = 3;
        }
    }
    // Sprites with too few frames fall back to frame 0. With three frames, a disabled button asks
    // for frame 3, and 3 >= 3 gives frame 0.
    if (state >= std::max(sprite->GetFrameCount(), 1)) {
        state = 0;
    }
    SetPlaceObjectFrame(*object, state);
    context.EnableBlending();
    context.DrawPlaceObject(*object, 1.0f);
    context.Flush();
    DrawCaption(context);
    return true;
}

} // namespace Ostrel::Controls
