#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/app/InputDrivers.h"

// The application's input holder: one state per device, refreshed once per update step, and the
// queue of key events the controls read.
namespace Ostrel {

// A press or a release of a mouse button (0 left, 1 right, 2 middle).
struct SMouseButtonEvent {
    int32_t button = 0;
    bool down = false;

    bool operator==(const SMouseButtonEvent&) const = default;
};

class CMouseState {
public:
    // Events that wait longer than this many for a poll lose the oldest; the poll still ends in
    // the driver's button state.
    static constexpr size_t BUTTON_EVENT_CAPACITY = 64;

    void SetDriver(std::unique_ptr<Input::CMouseDriver> driver) { m_driver = std::move(driver); }
    Input::CMouseDriver* GetDriver() const noexcept { return m_driver.get(); }
    void ShutdownDriver();

    void SetDisplaySize(int32_t width, int32_t height) noexcept;
    // Set: the position follows the window's messages and stays on the display; clear: the
    // system cursor is read instead and not limited.
    void SetClamp(bool clamp) noexcept { m_clamp = clamp; }
    bool IsClamped() const noexcept { return m_clamp; }

    // The window's button messages, kept in order until the next poll.
    void QueueButtonEvent(int32_t button, bool down);
    // Remembers the buttons, then takes the driver's movement, wheel and buttons, and this poll's
    // presses and releases: the queued ones in order, and for a driver that reports only its state
    // (or a queue that lost events) whatever else takes the buttons from the last state to this one.
    void Poll();

    int32_t GetX() const noexcept { return m_x; }
    int32_t GetY() const noexcept { return m_y; }
    int32_t GetDx() const noexcept { return m_dx; }
    int32_t GetDy() const noexcept { return m_dy; }
    int32_t GetWheel() const noexcept { return m_wheel; }
    int32_t GetWheelTotal() const noexcept { return m_wheelTotal; }
    int32_t GetWidth() const noexcept { return m_width; }
    int32_t GetHeight() const noexcept { return m_height; }
    bool IsButtonDown(int button) const noexcept { return InRange(button) && m_buttons[button] != 0; }
    bool WasButtonDown(int button) const noexcept { return InRange(button) && m_previousButtons[button] != 0; }
    // The presses and releases of the last poll, oldest first. A click shorter than the time
    // between two polls is a press and a release here although the button state shows neither.
    const std::vector<SMouseButtonEvent>& GetButtonEvents() const noexcept { return m_buttonEvents; }
    // A press (release) of the button among the last poll's events.
    bool WasPressed(int button) const noexcept { return HasEvent(button, true); }
    bool WasReleased(int button) const noexcept { return HasEvent(button, false); }

private:
    static bool InRange(int button) noexcept { return button >= 0 && button < 3; }
    bool HasEvent(int button, bool down) const noexcept;
    // Limits a coordinate to 0 .. size - 1; a display of size 0 or less keeps it at 0.
    static int32_t Clamp(int32_t value, int32_t size) noexcept;

    std::unique_ptr<Input::CMouseDriver> m_driver;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint8_t m_buttons[3] = {};
    uint8_t m_previousButtons[3] = {};
    bool m_clamp = true;
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_wheel = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_wheelTotal = 0;
    std::deque<SMouseButtonEvent> m_pendingButtonEvents;
    std::vector<SMouseButtonEvent> m_buttonEvents;
};

// A press or a release of a key, by key code.
struct SKeyTransition {
    int32_t code = 0;
    bool down = false;

    bool operator==(const SKeyTransition&) const = default;
};

class CKeyboardState {
public:
    // Transitions that wait longer than this many for a poll lose the oldest; the poll still ends
    // in the driver's key state.
    static constexpr size_t KEY_TRANSITION_CAPACITY = 64;

    void SetDriver(std::unique_ptr<Input::CKeyboardDriver> driver) { m_driver = std::move(driver); }
    Input::CKeyboardDriver* GetDriver() const noexcept { return m_driver.get(); }
    void ShutdownDriver();

    // The window's key messages, kept in order until the next poll; codes outside 0-255 are dropped.
    void QueueKeyTransition(int32_t code, bool down);
    // Previous keys := keys, then the driver writes the keys; this poll's presses and releases are
    // the queued ones in order (a repeated press of a held key is none), and for a driver that
    // reports only its state (or a queue that lost some) whatever else takes the keys from the
    // last state to this one.
    void Poll();

    bool IsKeyDown(int32_t code) const noexcept { return InRange(code) && m_keys[code] != 0; }
    bool WasKeyDown(int32_t code) const noexcept { return InRange(code) && m_previousKeys[code] != 0; }
    // The presses and releases of the last poll, oldest first. A tap shorter than the time between
    // two polls is a press and a release here although the key state shows neither.
    const std::vector<SKeyTransition>& GetKeyTransitions() const noexcept { return m_transitions; }
    // A press (release) of the key among the last poll's transitions.
    bool WasKeyPressed(int32_t code) const noexcept { return HasTransition(code, true); }
    bool WasKeyReleased(int32_t code) const noexcept { return HasTransition(code, false); }

private:
    static bool InRange(int32_t code) noexcept { return code >= 0 && code < 256; }
    bool HasTransition(int32_t code, bool down) const noexcept;

    std::unique_ptr<Input::CKeyboardDriver> m_driver;
    uint8_t m_keys[256] = {};
    uint8_t m_previousKeys[256] = {};
    std::deque<SKeyTransition> m_pendingTransitions;
    std::vector<SKeyTransition> m_transitions;
};

class CAccelerometerState {
public:
    void SetDriver(std::unique_ptr<Input::CAccelerometerDriver> driver) { m_driver = std::move(driver); }
    Input::CAccelerometerDriver* GetDriver() const noexcept { return m_driver.get(); }
    void ShutdownDriver();
    void Poll();

    const int32_t (&GetThree() const noexcept)[3] { return m_three; }
    const int32_t (&GetTwo() const noexcept)[2] { return m_two; }

private:
    std::unique_ptr<Input::CAccelerometerDriver> m_driver;
    int32_t m_three[3] = {};
    int32_t m_two[2] = {};
};

namespace Input {

// The touch screen: only its driver is fed; nothing polls it per step.
class CTouchScreen {
public:
    void SetDriver(std::unique_ptr<CTouchScreenDriver> driver) { m_driver = std::move(driver); }
    CTouchScreenDriver* GetDriver() const noexcept { return m_driver.get(); }
    void ShutdownDriver();
    void Poll() { if (m_driver != nullptr) { m_driver->Poll(m_touches); } }
    const std::vector<STouch>& GetTouches() const noexcept { return m_touches; }

private:
    std::unique_ptr<CTouchScreenDriver> m_driver;
    std::vector<STouch> m_touches;
};

} // namespace Input

// A key event of the controls' queue.
struct SKeyEvent {
    enum EKind : int32_t { KeyDown = 0, KeyUp = 1, Character = 2 };

    int32_t kind = KeyDown;
    int32_t keyCode = 0;
    char16_t character = 0;
};

class CInputManager {
public:
    // The queue keeps the newest events: before one is appended to a full queue, the oldest go.
    static constexpr size_t KEY_QUEUE_CAPACITY = 32;

    CMouseState& GetMouse() noexcept { return m_mouse; }
    CKeyboardState& GetKeyboard() noexcept { return m_keyboard; }
    Input::CTouchScreen& GetTouchScreen() noexcept { return m_touchScreen; }
    CAccelerometerState& GetAccelerometer() noexcept { return m_accelerometer; }

    // Once per update step: the mouse, the keyboard, the accelerometer.
    void PollInput();
    // Every driver's Shutdown, then the drivers are deleted.
    void ShutdownDrivers();

    // The window's messages, as engine key codes (-1 for a key without one).
    void OnKeyDown(int32_t code);
    void OnKeyUp(int32_t code);
    void OnChar(char16_t character);
    void OnMouseWheel(int32_t delta);
    void OnMouseButtonDown(int32_t button);
    void OnMouseButtonUp(int32_t button);
    void OnMouseMove(int32_t x, int32_t y);
    void OnTouch(const std::vector<Input::STouch>& touches);
    void OnAccelerometer(const int32_t (&values)[5]);

    const std::deque<SKeyEvent>& GetKeyQueue() const noexcept { return m_keyQueue; }
    // Hands the queued events to the reader and empties the queue.
    std::vector<SKeyEvent> TakeKeyEvents();

private:
    void AppendKeyEvent(const SKeyEvent& event);

    CMouseState m_mouse;
    CKeyboardState m_keyboard;
    Input::CTouchScreen m_touchScreen;
    CAccelerometerState m_accelerometer;
    std::deque<SKeyEvent> m_keyQueue;
};

} // namespace Ostrel
