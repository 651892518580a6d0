#include <algorithm>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsManager.h"

namespace Ostrel::Controls {

namespace {

uint32_t CaptionButtonState(int32_t hit)
{
    switch (hit) {
    case HitCaptionButton3:
        return StateCaptionButton3;
    case HitCaptionButton4:
        return StateCaptionButton4;
    case HitCaptionButton5:
        return StateCaptionButton5;
    default:
        return 0;
    }
}

} // namespace

// --- Sending ---------------------------------------------------------------------------------------------------

CControlMessage::CControlMessage()
{
    Clear();
}

CControlMessage::CControlMessage(const CControlMessage& other) = default;
CControlMessage::CControlMessage(CControlMessage&& other) noexcept = default;
CControlMessage& CControlMessage::operator=(const CControlMessage& other) = default;
CControlMessage& CControlMessage::operator=(CControlMessage&& other) noexcept = default;
CControlMessage::~CControlMessage() = default;

void CControlMessage::Clear()
{
    type = 0;
    x = 0;
    y = 0;
    savedType = 0;
    character = 0;
    key = 0;
    flags = 0;
    hit = 0;
    notifyCode = 0;
    senderId = 0;
    commandId = 0;
    commandParameter = 0;
    timer = nullptr;
    control.reset();
    parameters.reset();
    target.reset();
    text = CString();
}

bool SendControlMessage(CBaseControl* control, CControlMessage& message)
{
    if (!CBaseControl::IsAlive(control)) {
        return false;
    }
    const ref_ptr<CBaseControl> held(control);
    const int32_t trackingType = control->GetTrackingType();
    if (trackingType == 0) {
        return control->ProcessMessage(message);
    }
    const int32_t type = message.type;
    message.type = trackingType;
    message.savedType = type;
    const bool handled = control->ProcessMessage(message);
    message.type = type;
    message.savedType = 0;
    return handled;
}

bool SendCommandMessage(CBaseControl* target, CBaseControl* sender, int32_t id, int32_t parameter)
{
    CControlMessage message;
    message.type = MsgCommand;
    message.commandId = id == -1 && sender != nullptr ? sender->GetID() : id;
    message.control = sender;
    message.commandParameter = parameter;
    return SendControlMessage(target, message);
}

bool SendNotifyMessageWithParams(CBaseControl* target, CBaseControl* sender, int32_t code, CReferenced* parameters)
{
    CControlMessage message;
    message.type = MsgNotify;
    message.notifyCode = code;
    message.senderId = sender != nullptr ? sender->GetID() : 0;
    message.control = sender;
    message.parameters = parameters;
    return SendControlMessage(target, message);
}

bool SendNotifyMessage(CBaseControl* target, CBaseControl* sender, int32_t code)
{
    return SendNotifyMessageWithParams(target, sender, code, nullptr);
}

// --- The message switch ----------------------------------------------------------------------------------------

bool CBaseControl::PassToParent(CControlMessage& message)
{
    if (HasCapture() && message.type != MsgShowToolTip && message.type != MsgHideToolTip) {
        return true;
    }
    const ref_ptr<CBaseControl> parent = GetParent();
    return parent == nullptr || parent->ProcessMessage(message);
}

bool CBaseControl::ProcessMessage(CControlMessage& message)
{
    if (message.type == MsgTracking) {
        Track(message);
        return true;
    }
    if (message.type == MsgNotify) {
        if (OnNotify(message.notifyCode, message.control.get(), message.parameters.get())) {
            return true;
        }
        const ref_ptr<CBaseControl> parent = GetParent();
        return parent == nullptr || parent->ProcessMessage(message);
    }
    if (message.type == MsgTimer && HasStyle(StyleToolTip) && m_manager != nullptr && message.timer != nullptr &&
        message.timer == m_manager->GetToolTipTimer() && (m_state & StateToolTipShown) == 0) {
        message.type = MsgShowToolTip;
        m_state |= StateToolTipShown;
        m_manager->RemoveToolTipTimer();
    }
    if (DispatchMessage(message)) {
        return true;
    }
    if (message.type == MsgNcLButtonDown) {
        StartTracking(message);
        if (HasCapture()) {
            return true;
        }
    }
    return PassToParent(message);
}

bool CBaseControl::DispatchMessage(CControlMessage& message)
{
    switch (message.type) {
    case MsgCommand:
        return OnCommand(message.commandId, message.control.get());
    case MsgTimer:
        return OnTimer(message.timer);
    case MsgShowToolTip:
        return OnShowToolTip(message.text, message.control.get());
    case MsgHideToolTip:
        return OnHideToolTip(message.control.get());
    case MsgCreate:
        return OnCreate();
    case MsgDestroy:
        return OnDestroy();
    case MsgChildAdded:
        return OnChildAdded(message.control.get());
    case MsgShow:
        return OnShow();
    case MsgHide:
        return OnHide();
    case MsgMouseMove:
        return OnMouseMove(message.x, message.y, message.flags, message.hit);
    case MsgNcMouseMove:
        return OnNcMouseMove(message.x, message.y, message.flags, message.hit);
    case MsgMouseEnter:
        return OnMouseEnter();
    case MsgMouseLeave:
        return OnMouseLeave();
    case MsgLButtonDown:
        return OnLButtonDown(message.x, message.y, message.flags, message.hit);
    case MsgLButtonUp:
        return OnLButtonUp(message.x, message.y, message.flags, message.hit);
    case MsgRButtonDown:
        return OnRButtonDown(message.x, message.y, message.flags, message.hit);
    case MsgRButtonUp:
        return OnRButtonUp(message.x, message.y, message.flags, message.hit);
    case MsgMButtonDown:
        return OnMButtonDown(message.x, message.y, message.flags, message.hit);
    case MsgMButtonUp:
        return OnMButtonUp(message.x, message.y, message.flags, message.hit);
    case MsgNcLButtonDown:
        return OnNcLButtonDown(message.x, message.y, message.flags, message.hit);
    case MsgNcLButtonUp:
        return OnNcLButtonUp(message.x, message.y, message.flags, message.hit);
    case MsgNcRButtonDown:
        return OnNcRButtonDown(message.x, message.y, message.flags, message.hit);
    case MsgNcRButtonUp:
        return OnNcRButtonUp(message.x, message.y, message.flags, message.hit);
    case MsgNcMButtonDown:
        return OnNcMButtonDown(message.x, message.y, message.flags, message.hit);
    case MsgNcMButtonUp:
        return OnNcMButtonUp(message.x, message.y, message.flags, message.hit);
    case MsgKeyDown:
        return OnKeyDown(message.key, message.flags);
    case MsgKeyUp:
        return OnKeyUp(message.key, message.flags);
    case MsgChar:
        switch (message.character) {
        case 22:
            return OnPaste();
        case 3:
            return OnCopy();
        case 24:
            return OnCut();
        case 1:
            return OnSelectAll();
        default:
            return OnChar(message.character, message.flags);
        }
    case MsgCaptureReleased:
        return OnCaptureReleased();
    case MsgCaptureSet:
        OnCaptureSet(message.control.get());
        return true;
    case MsgCaptureCancelled:
        return OnCaptureCancelled();
    case MsgFocusLost:
        if (m_manager != nullptr) {
            m_manager->SetKeyboardTarget(nullptr);
        }
        return true;
    case MsgFocusGained:
        if (m_manager != nullptr) {
            m_manager->SetKeyboardTarget(this);
        }
        return true;
    case MsgSetCursor:
        return OnSetCursor();
    default:
        return false;
    }
}

// --- Default handlers: the events --------------------------------------------------------------------------------

bool CBaseControl::FireMouseEvent(CMouseControlEvent& event, int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    CMouseEventControlParams params(x, y, hit, flags);
    return event.Fire(ref_ptr<CBaseControl>(this), params);
}

bool CBaseControl::OnSetCursor()
{
    CEventControlParams params;
    return m_onSetCursor.Fire(ref_ptr<CBaseControl>(this), params);
}

bool CBaseControl::OnShow()
{
    CEventControlParams params;
    m_onShow.Fire(ref_ptr<CBaseControl>(this), params);
    return true;
}

bool CBaseControl::OnHide()
{
    CEventControlParams params;
    m_onHide.Fire(ref_ptr<CBaseControl>(this), params);
    return true;
}

bool CBaseControl::OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onLButtonDown, x, y, flags, hit);
}

bool CBaseControl::OnRButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onRButtonDown, x, y, flags, hit);
}

bool CBaseControl::OnMButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onMButtonDown, x, y, flags, hit);
}

bool CBaseControl::OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onLButtonUp, x, y, flags, hit);
}

bool CBaseControl::OnRButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onRButtonUp, x, y, flags, hit);
}

bool CBaseControl::OnMButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onMButtonUp, x, y, flags, hit);
}

bool CBaseControl::OnNcLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onNcLButtonDown, x, y, flags, hit);
}

bool CBaseControl::OnNcRButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onNcRButtonDown, x, y, flags, hit);
}

bool CBaseControl::OnNcMButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onNcMButtonDown, x, y, flags, hit);
}

bool CBaseControl::OnNcLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onNcLButtonUp, x, y, flags, hit);
}

bool CBaseControl::OnNcRButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onNcRButtonUp, x, y, flags, hit);
}

bool CBaseControl::OnNcMButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return FireMouseEvent(m_onNcMButtonUp, x, y, flags, hit);
}


bool CBaseControl::OnMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    FireMouseEvent(m_onMouseMove, x, y, flags, hit);
    return true;
}

bool CBaseControl::OnNcMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    FireMouseEvent(m_onNcMouseMove, x, y, flags, hit);
    return true;
}

// --- Move and resize by mouse ------------------------------------------------------------------------------------

void CBaseControl::StartTracking(const CControlMessage& message)
{
    if (m_manager == nullptr) {
        return;
    }
    SControlTrackingState& tracking = m_manager->GetTrackingState();
    m_state = 0;
    tracking.moving = false;
    tracking.resizing = false;
    static constexpr int32_t kDirections[8][2] = {{-1, 0}, {1, 0},  {0, -1}, {-1, -1},
                                                  {1, -1}, {0, 1}, {-1, 1}, {1, 1}};
    const int32_t hit = message.hit;
    if (hit == HitCaption) {
        tracking.moving = true;
        tracking.startX = message.x;
        tracking.startY = message.y;
    } else if (hit >= HitCaptionButton3 && hit <= HitCaptionButton5) {
        m_state = CaptionButtonState(hit);
    } else if (hit >= HitLeft && hit <= HitBottomRight) {
        tracking.directionX = kDirections[hit - HitLeft][0];
        tracking.directionY = kDirections[hit - HitLeft][1];
        tracking.startX = message.x;
        tracking.startY = message.y;
        tracking.resizing = true;
        tracking.limits = SMinMaxInfo{};
        GetMinMaxInfo(tracking.limits);
        tracking.startRect = m_windowRect;
        const CRect startClient = DeflateWindowRect(tracking.startRect);
        OnEnterSizeMove(startClient.Width(), startClient.Height());
    }
    tracking.pressedButton = m_state;
    if (m_state != 0 || tracking.moving || tracking.resizing) {
        m_manager->SetCaptureControl(this);
        m_trackingType = MsgTracking;
    }
}

void CBaseControl::Track(const CControlMessage& message)
{
    if (m_manager == nullptr) {
        return;
    }
    SControlTrackingState& tracking = m_manager->GetTrackingState();
    if (message.savedType == MsgMouseMove) {
        if (tracking.moving) {
            const int32_t dx = message.x - tracking.startX + m_frameMarginLeft;
            const int32_t dy = message.y - tracking.startY + m_frameMarginTop;
            SetRect(m_windowRect.Offset(dx, dy));
        } else if (tracking.resizing) {
            CRect rect = tracking.startRect;
            const int32_t amountX = tracking.directionX == 0
                                        ? 0
                                        : m_windowRect.left - tracking.startRect.left - tracking.startX +
                                              m_frameMarginLeft + message.x;
            const int32_t amountY = tracking.directionY == 0
                                        ? 0
                                        : m_windowRect.top - tracking.startRect.top - tracking.startY +
                                              m_frameMarginTop + message.y;
            (tracking.directionX < 0 ? rect.left : rect.right) += amountX;
            (tracking.directionY < 0 ? rect.top : rect.bottom) += amountY;
            const CRect client = DeflateWindowRect(rect);
            int32_t width = std::max(client.Width(), tracking.limits.minimumX);
            width = std::min(width, tracking.limits.maximumX);
            int32_t height = std::max(client.Height(), tracking.limits.minimumY);
            height = std::min(height, tracking.limits.maximumY);
            OnSizing(width, height);
            SetRect(InflateClientRect({client.left, client.top, client.left + width, client.top + height}));
        } else {
            const uint32_t over = CaptionButtonState(message.hit);
            m_state = over == tracking.pressedButton ? over : 0;
        }
    } else if (message.savedType == MsgLButtonUp) {
        if (tracking.resizing) {
            const CRect client = DeflateWindowRect(m_windowRect);
            OnExitSizeMove(client.Width(), client.Height());
        }
        m_state = 0;
        tracking.moving = false;
        tracking.resizing = false;
        m_manager->ReleaseCapture();
        m_trackingType = 0;
    }
}

} // namespace Ostrel::Controls
