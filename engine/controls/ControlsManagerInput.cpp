#include <algorithm>
#include <cstring>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsManager.h"

namespace Ostrel::Controls {

namespace {

constexpr int32_t kShiftKeys[2] = {42, 54};
constexpr int32_t kAltKeys[2] = {56, 184};
constexpr int32_t kControlKeys[2] = {29, 157};

bool AnyDown(const uint8_t (&keys)[256], const int32_t (&codes)[2])
{
    return keys[codes[0]] != 0 || keys[codes[1]] != 0;
}

} // namespace

void CControlsManager::AppendKeyEvent(const SControlKeyEvent& event)
{
    if (m_keyEvents.size() >= KEY_EVENT_CAPACITY) {
        m_keyEvents.erase(m_keyEvents.begin(), m_keyEvents.end() - static_cast<std::ptrdiff_t>(KEY_EVENT_CAPACITY - 1));
    }
    m_keyEvents.push_back(event);
}

void CControlsManager::PollInput()
{
    if (m_application == nullptr) {
        return;
    }
    const SControlsInputState& application = m_application->GetControlsInput();
    if (m_firstPoll) {
        m_firstPoll = false;
        std::memcpy(m_input.keys, application.keys, sizeof(m_input.keys));
        std::memcpy(m_input.previousKeys, application.keys, sizeof(m_input.previousKeys));
        std::memcpy(m_input.buttons, application.buttons, sizeof(m_input.buttons));
        std::memcpy(m_input.previousButtons, application.previousButtons, sizeof(m_input.previousButtons));
        m_input.x = m_previousX = application.x;
        m_input.y = m_previousY = application.y;
        m_input.secondX = m_previousSecondX = application.secondX;
        m_input.secondY = m_previousSecondY = application.secondY;
        std::memset(m_keyDownEdges, 0, sizeof(m_keyDownEdges));
        std::memset(m_keyUpEdges, 0, sizeof(m_keyUpEdges));
        return;
    }
    std::memcpy(m_input.previousKeys, m_input.keys, sizeof(m_input.keys));
    std::memcpy(m_input.keys, application.keys, sizeof(m_input.keys));
    std::memcpy(m_input.buttons, application.buttons, sizeof(m_input.buttons));
    std::memcpy(m_input.previousButtons, application.previousButtons, sizeof(m_input.previousButtons));
    m_input.buttonEvents = application.buttonEvents;
    m_input.keyTransitions = application.keyTransitions;
    m_previousX = m_input.x;
    m_previousY = m_input.y;
    m_previousSecondX = m_input.secondX;
    m_previousSecondY = m_input.secondY;
    m_input.x = application.x;
    m_input.y = application.y;
    m_input.secondX = application.secondX;
    m_input.secondY = application.secondY;

    for (int code = 0; code < 256; ++code) {
        const bool now = application.keys[code] != 0;
        const bool before = application.previousKeys[code] != 0;
        m_keyDownEdges[code] = now && !before ? 1 : 0;
        m_keyUpEdges[code] = !now && before ? 1 : 0;
    }
    if (m_repeatKey >= 0 && m_repeatKey < 256 && m_keyUpEdges[m_repeatKey] != 0) {
        m_repeatKey = -1;
    }

    QueueKeyMessages();
    QueueMouseMessages();
    SetCursorPass();
}

void CControlsManager::QueueKeyMessages()
{
    CBaseControl* target = m_capture.get();
    if (target == nullptr) {
        target = m_focus.get();
    }
    if (target == nullptr) {
        target = m_activeWindow.get();
    }
    if (target == nullptr || m_keyEvents.empty()) {
        return;
    }
    int32_t flags = 0;
    flags |= AnyDown(m_input.keys, kShiftKeys) ? KeyFlagShift : 0;
    flags |= AnyDown(m_input.keys, kAltKeys) ? KeyFlagAlt : 0;
    flags |= AnyDown(m_input.keys, kControlKeys) ? KeyFlagCtrl : 0;
    static constexpr int32_t kTypes[3] = {MsgKeyDown, MsgKeyUp, MsgChar};
    for (const SControlKeyEvent& event : m_keyEvents) {
        if (event.kind < 0 || event.kind > 2) {
            continue;
        }
        CControlMessage& message = m_queue.emplace_back();
        message.type = kTypes[event.kind];
        if (event.kind == 2) {
            message.character = event.character;
        } else {
            message.key = event.keyCode;
        }
        message.flags = flags;
        message.target = target;
    }
    m_keyEvents.clear();
}

int32_t CControlsManager::MouseFlags(const uint8_t (&held)[3]) noexcept
{
    return (held[0] != 0 ? MouseFlagLeft : 0) | (held[1] != 0 ? MouseFlagRight : 0) |
           (held[2] != 0 ? MouseFlagMiddle : 0);
}

CBaseControl* CControlsManager::MouseTarget(CBaseControl* underPointer, bool inside) const
{
    if (CBaseControl* capture = m_capture.get()) {
        return capture;
    }
    if (!inside) {
        if (CBaseControl* active = m_activeWindow.get()) {
            return active;
        }
    }
    return underPointer;
}

CBaseControl* CControlsManager::QueueMouseMessage(int32_t clientType, int32_t windowType, CBaseControl* underPointer,
                                                  bool inside, const uint8_t (&held)[3])
{
    CBaseControl* target = MouseTarget(underPointer, inside);
    if (!CBaseControl::IsAlive(target)) {
        return nullptr;
    }
    const CRect window = target->GetScreenRect();
    const CRect client = target->DeflateWindowRect(window);
    const bool inClient = m_capture.get() != nullptr || client.Contains(m_input.x, m_input.y);
    CControlMessage& message = m_queue.emplace_back();
    message.type = inClient ? clientType : windowType;
    const CRect& origin = inClient && clientType != MsgLButtonUp && clientType != MsgRButtonUp &&
                                  clientType != MsgMButtonUp
                              ? client
                              : window;
    message.x = m_input.x - origin.left;
    message.y = m_input.y - origin.top;
    message.hit = target->HitTest(m_input.x - window.left, m_input.y - window.top);
    message.flags = MouseFlags(held);
    message.target = target;
    return target;
}

void CControlsManager::QueueMouseMessages()
{
    CBaseControl* underPointer = ControlFromPoint(m_input.x, m_input.y);
    if (!CBaseControl::IsAlive(underPointer)) {
        return;
    }
    const ref_ptr<CBaseControl> held(underPointer);
    const auto isInside = [this, underPointer]() {
        CBaseControl* active = m_activeWindow.get();
        return active == nullptr || underPointer->IsChildOf(active);
    };

    if (CBaseControl* capture = m_capture.get()) {
        SetHover(underPointer == capture ? underPointer : nullptr);
    } else {
        SetHover(isInside() ? underPointer : nullptr);
    }

    static constexpr int32_t kReleases[3][2] = {
        {MsgLButtonUp, MsgNcLButtonUp}, {MsgRButtonUp, MsgNcRButtonUp}, {MsgMButtonUp, MsgNcMButtonUp}};
    static constexpr int32_t kPresses[3][2] = {
        {MsgLButtonDown, MsgNcLButtonDown}, {MsgRButtonDown, MsgNcRButtonDown}, {MsgMButtonDown, MsgNcMButtonDown}};
    // Each press and release in the order it came, however short the click: a press and its
    // release between two polls make a click as well. The flags tell what is held after each.
    uint8_t buttons[3];
    std::memcpy(buttons, m_input.previousButtons, sizeof(buttons));
    for (const SControlButtonEvent& event : m_input.buttonEvents) {
        if (event.button < 0 || event.button >= 3) {
            continue;
        }
        const int button = event.button;
        buttons[button] = event.down ? 1 : 0;
        if (!event.down) {
            QueueMouseMessage(kReleases[button][0], kReleases[button][1], underPointer, isInside(), buttons);
            continue;
        }
        CBaseControl* target =
            QueueMouseMessage(kPresses[button][0], kPresses[button][1], underPointer, isInside(), buttons);
        if (target != nullptr && target->HasStyle(StyleToolTip) && m_hover.get() != target) {
            SetHover(target);
        }
    }
    if (m_input.x != m_previousX || m_input.y != m_previousY) {
        QueueMouseMessage(MsgMouseMove, MsgNcMouseMove, underPointer, isInside(), m_input.buttons);
    }
}

void CControlsManager::SetCursorPass()
{
    CBaseControl* underPointer = ControlFromPoint(m_input.x, m_input.y);
    ref_ptr<CBaseControl> current(CBaseControl::IsAlive(underPointer) ? underPointer : nullptr);
    while (current != nullptr) {
        const ref_ptr<CBaseControl> parent = current->GetParent();
        if (current->HasStyle(StyleVisible) && (parent == nullptr || parent->IsVisibleInTree())) {
            CControlMessage message;
            message.type = MsgSetCursor;
            if (SendControlMessage(current, message)) {
                return;
            }
        }
        current = parent;
    }
}

} // namespace Ostrel::Controls
