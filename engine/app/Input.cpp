/*
 * Turns window messages and driver readings into a per-step view of mouse, keyboard and
 * accelerometer. Between polls the handlers pass each message to the device's driver and, for
 * buttons and keys, also queue it in the device state; key and character messages go to a separate
 * queue that TakeKeyEvents empties. PollInput then saves the last state, replays the queued
 * messages against it and reads the driver, adding whatever change the messages did not explain.
 * Without a driver the handlers drop their messages, so drivers have to be set before input
 * arrives.
 */
#include "engine/app/Input.h"

#include <algorithm>
#include <cstring>

namespace Ostrel {

void CMouseState::ShutdownDriver()
{
    // Shutdown runs before the driver is deleted, and the null pointer left behind makes a second
    // call do nothing.
    if (m_driver != nullptr) {
        m_driver->Shutdown();
        m_driver.reset();
    }
}

void CMouseState::SetDisplaySize(int32_t width, int32_t height) noexcept
{
    m_width = width;
    m_height = height;
}

int32_t CMouseState::Clamp(int32_t value, int32_t size) noexcept
{
    // A display of width 0 would give the range [0, -1].
    if (size <= 0) {
        return 0;
    }
    return std::clamp(value, 0, size - 1);
}

void CMouseState::QueueButtonEvent(int32_t button, bool down)
{
    if (!InRange(button)) {
        return;
    }
    // Makes room before the push, so the queue never exceeds 64 entries: the 65th event pushes out
    // the first.
    while (m_pendingButtonEvents.size() >= BUTTON_EVENT_CAPACITY) {
        m_pendingButtonEvents.pop_front();
    }
    m_pendingButtonEvents.push_back({button, down});
}

bool CMouseState::HasEvent(int button, bool down) const noexcept
{
    // Scans the whole list, so a quick click answers true for both the press and the release in
    // one poll.
    return std::any_of(m_buttonEvents.begin(), m_buttonEvents.end(), [&](const SMouseButtonEvent& event) {
        return event.button == button && event.down == down;
    });
}

void CMouseState::Poll()
{
    std::memcpy(m_previousButtons, m_buttons, sizeof(m_buttons));
    m_buttonEvents.clear();
    // Replayed from the last state: a message that changes nothing (a second press) is no event.
    uint8_t replayed[3];
    std::memcpy(replayed, m_buttons, sizeof(replayed));
    // A click between polls with button 0 up: the press takes replayed[0] from 0 to 1, the release
    // back to 0, and both are kept. Indexing needs no range test because QueueButtonEvent drops
    // other buttons.
    for (const SMouseButtonEvent& event : m_pendingButtonEvents) {
        const uint8_t state = event.down ? 1 : 0;
        if (replayed[event.button] != state) {
            replayed[event.button] = state;
            m_buttonEvents.push_back(event);
        }
    }
    m_pendingButtonEvents.clear();
    if (m_driver == nullptr) {
        return;
    }
    Input::SMousePoll result;
    if (!m_driver->Poll(m_x, m_y, m_width, m_height, result)) {
        return;
    }
    // With the replay at 0 and the driver at 1, a press is added. These come after the queued
    // events, in button order, since their real order is unknown.
    for (int button = 0; button < 3; ++button) {
        const uint8_t state = result.buttons[button] != 0 ? 1 : 0;
        if (replayed[button] != state) {
            m_buttonEvents.push_back({button, state != 0});
        }
    }
    int32_t newX = m_x + result.dx;
    int32_t newY = m_y + result.dy;
    if (m_clamp) {
        newX = Clamp(newX, m_width);
        newY = Clamp(newY, m_height);
    }
    // Taken after clamping, so it is the distance really moved: at x 790 on a width of 800, a
    // movement of 50 ends at 799 and m_dx is 9.
    m_dx = newX - m_x;
    m_dy = newY - m_y;
    m_x = newX;
    m_y = newY;
    m_wheel = result.wheel;
    m_wheelTotal += result.wheel;
    std::memcpy(m_buttons, result.buttons, sizeof(m_buttons));
}

void CKeyboardState::ShutdownDriver()
{
    if (m_driver != nullptr) {
        m_driver->Shutdown();
        m_driver.reset();
    }
}

void CKeyboardState::QueueKeyTransition(int32_t code, bool down)
{
    if (!InRange(code)) {
        return;
    }
    while (m_pendingTransitions.size() >= KEY_TRANSITION_CAPACITY) {
        m_pendingTransitions.pop_front();
    }
    m_pendingTransitions.push_back({code, down});
}

bool CKeyboardState::HasTransition(int32_t code, bool down) const noexcept
{
    return std::any_of(m_transitions.begin(), m_transitions.end(), [&](const SKeyTransition& transition) {
        return transition.code == code && transition.down == down;
    });
}

void CKeyboardState::Poll()
{
    // Must come before the driver's poll, which writes straight into m_keys and would wipe out the
    // state to compare with.
    std::memcpy(m_previousKeys, m_keys, sizeof(m_keys));
    m_transitions.clear();
    // Replayed from the last state: the auto-repeat's presses of a held key change nothing. A
    // driver may mark a held key with any non-zero value, so the replay keeps only down or up.
    uint8_t replayed[256];
    for (int32_t code = 0; code < 256; ++code) {
        replayed[code] = m_keys[code] != 0 ? 1 : 0;
    }
    for (const SKeyTransition& transition : m_pendingTransitions) {
        const uint8_t state = transition.down ? 1 : 0;
        if (replayed[transition.code] != state) {
            replayed[transition.code] = state;
            m_transitions.push_back(transition);
        }
    }
    m_pendingTransitions.clear();
    if (m_driver == nullptr) {
        return;
    }
    m_driver->Poll(m_keys);
    for (int32_t code = 0; code < 256; ++code) {
        const uint8_t state = m_keys[code] != 0 ? 1 : 0;
        if (replayed[code] != state) {
            m_transitions.push_back({code, state != 0});
        }
    }
}

void CAccelerometerState::ShutdownDriver()
{
    if (m_driver != nullptr) {
        m_driver->Shutdown();
        m_driver.reset();
    }
}

void CAccelerometerState::Poll()
{
    if (m_driver != nullptr) {
        m_driver->Read(m_three, m_two);
    }
}

void Input::CTouchScreen::ShutdownDriver()
{
    if (m_driver != nullptr) {
        m_driver->Shutdown();
        m_driver.reset();
    }
}

void CInputManager::PollInput()
{
    m_mouse.Poll();
    m_keyboard.Poll();
    m_accelerometer.Poll();
}

void CInputManager::ShutdownDrivers()
{
    m_mouse.ShutdownDriver();
    m_keyboard.ShutdownDriver();
    m_touchScreen.ShutdownDriver();
    m_accelerometer.ShutdownDriver();
}

void CInputManager::AppendKeyEvent(const SKeyEvent& event)
{
    while (m_keyQueue.size() >= KEY_QUEUE_CAPACITY) {
        m_keyQueue.pop_front();
    }
    m_keyQueue.push_back(event);
}

void CInputManager::OnKeyDown(int32_t code)
{
    if (Input::CKeyboardDriver* driver = m_keyboard.GetDriver()) {
        driver->OnKeyDown(code);
        // A code of -1 is dropped by QueueKeyTransition but still enters the key queue below.
        // Auto-repeat presses also enter that queue, while the keyboard poll filters them out of
        // the transitions.
        m_keyboard.QueueKeyTransition(code, true);
        AppendKeyEvent({SKeyEvent::KeyDown, code, 0});
    }
}

void CInputManager::OnKeyUp(int32_t code)
{
    if (Input::CKeyboardDriver* driver = m_keyboard.GetDriver()) {
        driver->OnKeyUp(code);
        m_keyboard.QueueKeyTransition(code, false);
        AppendKeyEvent({SKeyEvent::KeyUp, code, 0});
    }
}

void CInputManager::OnChar(char16_t character)
{
    if (m_keyboard.GetDriver() != nullptr) {
        // Characters carry key code 0 and touch neither the key state nor the transitions.
        AppendKeyEvent({SKeyEvent::Character, 0, character});
    }
}

void CInputManager::OnMouseWheel(int32_t delta)
{
    if (Input::CMouseDriver* driver = m_mouse.GetDriver()) {
        driver->OnWheel(delta);
    }
}

void CInputManager::OnMouseButtonDown(int32_t button)
{
    if (Input::CMouseDriver* driver = m_mouse.GetDriver()) {
        driver->OnButtonDown(button);
        m_mouse.QueueButtonEvent(button, true);
    }
}

void CInputManager::OnMouseButtonUp(int32_t button)
{
    if (Input::CMouseDriver* driver = m_mouse.GetDriver()) {
        driver->OnButtonUp(button);
        m_mouse.QueueButtonEvent(button, false);
    }
}

void CInputManager::OnMouseMove(int32_t x, int32_t y)
{
    if (Input::CMouseDriver* driver = m_mouse.GetDriver()) {
        driver->OnMove(x, y);
    }
}

void CInputManager::OnTouch(const std::vector<Input::STouch>& touches)
{
    if (Input::CTouchScreenDriver* driver = m_touchScreen.GetDriver()) {
        driver->OnTouch(touches);
    }
}

void CInputManager::OnAccelerometer(const int32_t (&values)[5])
{
    if (Input::CAccelerometerDriver* driver = m_accelerometer.GetDriver()) {
        driver->OnAccelerometer(values);
    }
}

std::vector<SKeyEvent> CInputManager::TakeKeyEvents()
{
    // Copies before clearing, so each event is handed out once; GetKeyQueue reads without
    // removing.
    std::vector<SKeyEvent> events(m_keyQueue.begin(), m_keyQueue.end());
    m_keyQueue.clear();
    return events;
}

} // namespace Ostrel
