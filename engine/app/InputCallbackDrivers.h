#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/app/InputDrivers.h"

// The drivers fed by the window's messages, the empty accelerometer, and the touch screen.
namespace Ostrel {
class CMouseState;
}

namespace Ostrel::Drivers::Callback {

class CKeyboard final : public Input::CKeyboardDriver {
public:
    bool Init(const Input::CDriverParams& /*params*/) override { return true; }
    void Shutdown() override {}
    void Acquire() override {}
    void Unacquire() override {}
    bool Poll(uint8_t (&keys)[256]) override;
    // Codes outside 0-255 (-1 for a key without a code) are ignored.
    void OnKeyDown(int32_t code) override;
    void OnKeyUp(int32_t code) override;

private:
    uint8_t m_keys[256] = {};
};

class CMouseDriverCallback final : public Input::CMouseDriver {
public:
    explicit CMouseDriverCallback(const CMouseState& state) noexcept : m_state(state) {}

    bool Init(const Input::CDriverParams& params) override;
    void Shutdown() override {}
    void Acquire() override {}
    void Unacquire() override {}
    bool Poll(int32_t x, int32_t y, int32_t width, int32_t height, Input::SMousePoll& result) override;
    void OnWheel(int32_t delta) override { m_wheelTotal += delta; }
    void OnButtonUp(int32_t button) override;
    void OnButtonDown(int32_t button) override;
    void OnMove(int32_t x, int32_t y) override;

private:
    const CMouseState& m_state;
    uint8_t m_buttons[3] = {};
    int32_t m_wheelTotal = 0;
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    std::function<bool(int32_t& x, int32_t& y)> m_cursorPosition;
};

// Keeps the last touch list it was given.
class CTouchScreen final : public Input::CTouchScreenDriver {
public:
    void Poll(std::vector<Input::STouch>& touches) override { touches = m_touches; }
    void OnTouch(const std::vector<Input::STouch>& touches) override { m_touches = touches; }
    bool Init() override { return true; }
    void Shutdown() override {}

private:
    std::vector<Input::STouch> m_touches;
};

} // namespace Ostrel::Drivers::Callback

namespace Ostrel::Drivers {

// Reads zeros and ignores every event.
class CAccelerometerDriver_NoAccelerometer final : public Input::CAccelerometerDriver {
public:
    void Read(int32_t (&three)[3], int32_t (&two)[2]) override;
    void OnAccelerometer(const int32_t (& /*values*/)[5]) override {}
    bool Init() override { return true; }
    void Shutdown() override {}
};

} // namespace Ostrel::Drivers
