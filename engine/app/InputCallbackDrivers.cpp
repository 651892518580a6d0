/*
 * Gathers window messages between polls and hands over the result when the input states poll. Keys
 * and buttons are kept as plain down or up flags, so a short tap leaves no trace here and has to
 * come from the states' own event queues.
 */
#include "engine/app/InputCallbackDrivers.h"

#include <cstring>

#include "engine/app/Input.h"

namespace Ostrel::Drivers::Callback {

bool CKeyboard::Poll(uint8_t (&keys)[256])
{
    std::memcpy(keys, m_keys, sizeof(m_keys));
    return true;
}

void CKeyboard::OnKeyDown(int32_t code)
{
    if (code >= 0 && code < 256) {
        m_keys[code] = 1;
    }
}

void CKeyboard::OnKeyUp(int32_t code)
{
    if (code >= 0 && code < 256) {
        m_keys[code] = 0;
    }
}

bool CMouseDriverCallback::Init(const Input::CDriverParams& params)
{
    m_cursorPosition = params.cursorPosition;
    return true;
}

void CMouseDriverCallback::OnButtonUp(int32_t button)
{
    if (button >= 0 && button < 3) {
        m_buttons[button] = 0;
    }
}

void CMouseDriverCallback::OnButtonDown(int32_t button)
{
    if (button >= 0 && button < 3) {
        m_buttons[button] = 1;
    }
}

void CMouseDriverCallback::OnMove(int32_t x, int32_t y)
{
    if (m_state.IsClamped()) {
        m_lastX = x;
        m_lastY = y;
    }
}

bool CMouseDriverCallback::Poll(int32_t x, int32_t y, int32_t /*width*/, int32_t /*height*/,
                                Input::SMousePoll& result)
{
    result.wheel = m_wheelTotal;
    // Emptied so a turn is reported once: two deltas of 120 give 240 now and 0 next time.
    m_wheelTotal = 0;
    std::memcpy(result.buttons, m_buttons, sizeof(m_buttons));
    int32_t cursorX = m_lastX;
    int32_t cursorY = m_lastY;
    if (!m_state.IsClamped()) {
        // Without a readable cursor the position stays where it is.
        if (!m_cursorPosition || !m_cursorPosition(cursorX, cursorY)) {
            cursorX = x;
            cursorY = y;
        }
    }
    // The state adds this to its own position, so an absolute point must become a difference:
    // message x 130 with the state at 100 gives 30.
    result.dx = cursorX - x;
    result.dy = cursorY - y;
    return true;
}

} // namespace Ostrel::Drivers::Callback

namespace Ostrel::Drivers {

void CAccelerometerDriver_NoAccelerometer::Read(int32_t (&three)[3], int32_t (&two)[2])
{
    std::memset(three, 0, sizeof(three));
    std::memset(two, 0, sizeof(two));
}

} // namespace Ostrel::Drivers
