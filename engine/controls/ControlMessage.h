#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

// One control message: the record every control receives through its ProcessMessage.
namespace Ostrel::Controls {

class CBaseControl;
class CTimer;

enum EControlMessage : int32_t {
    // Delivered in place of every message while a control tracks the mouse; savedType holds the real one.
    MsgTracking = 1,
    MsgCommand = 7,
    MsgNotify = 8,
    MsgTimer = 9,
    MsgShowToolTip = 10,
    MsgHideToolTip = 11,
    MsgCreate = 12,
    MsgDestroy = 13,
    MsgChildAdded = 14,
    MsgShow = 15,
    MsgHide = 16,
    MsgMouseMove = 18,
    MsgNcMouseMove = 19,
    MsgMouseEnter = 20,
    MsgMouseLeave = 21,
    MsgLButtonDown = 22,
    MsgLButtonUp = 23,
    MsgRButtonDown = 24,
    MsgRButtonUp = 25,
    MsgMButtonDown = 26,
    MsgMButtonUp = 27,
    MsgNcLButtonDown = 28,
    MsgNcLButtonUp = 29,
    MsgNcRButtonDown = 30,
    MsgNcRButtonUp = 31,
    MsgNcMButtonDown = 32,
    MsgNcMButtonUp = 33,
    MsgKeyDown = 35,
    MsgKeyUp = 36,
    MsgChar = 37,
    MsgCaptureReleased = 38,
    MsgCaptureSet = 39,
    MsgCaptureCancelled = 40,
    MsgFocusLost = 41,
    MsgFocusGained = 42,
    MsgSetCursor = 44,
};

class CControlMessage {
public:
    CControlMessage();
    CControlMessage(const CControlMessage& other);
    CControlMessage(CControlMessage&& other) noexcept;
    CControlMessage& operator=(const CControlMessage& other);
    CControlMessage& operator=(CControlMessage&& other) noexcept;
    ~CControlMessage();

    // Every number to 0, the references dropped, the text emptied.
    void Clear();

    int32_t type = 0;
    // Mouse messages: relative to the target's client rectangle for client presses and moves, to its
    // window rectangle otherwise.
    int32_t x = 0;
    int32_t y = 0;
    int32_t savedType = 0;
    char16_t character = 0;
    int32_t key = 0;
    // Key modifiers for key messages; held buttons for mouse messages.
    int32_t flags = 0;
    int32_t hit = 0;
    int32_t notifyCode = 0;
    int32_t senderId = 0;
    int32_t commandId = 0;
    int32_t commandParameter = 0;
    CTimer* timer = nullptr;
    // Sender, timer owner, tip owner, new child, new hover or capture holder: see the message numbers.
    weak_ref_ptr<CBaseControl> control;
    weak_ref_ptr<CReferenced> parameters;
    // Queued messages: the control they were built for.
    weak_ref_ptr<CBaseControl> target;
    CString text;
};

// Delivers the message unless the control is null or dead. While the control tracks the mouse the
// message arrives as its tracking type with the real type saved. The control is held for the whole
// delivery, so a handler may destroy it.
bool SendControlMessage(CBaseControl* control, CControlMessage& message);
inline bool SendControlMessage(const ref_ptr<CBaseControl>& control, CControlMessage& message)
{
    return SendControlMessage(control.get(), message);
}

// Message 7; id -1 means the sender's id.
bool SendCommandMessage(CBaseControl* target, CBaseControl* sender, int32_t id, int32_t parameter);
// Message 8.
bool SendNotifyMessage(CBaseControl* target, CBaseControl* sender, int32_t code);
bool SendNotifyMessageWithParams(CBaseControl* target, CBaseControl* sender, int32_t code, CReferenced* parameters);

} // namespace Ostrel::Controls
