#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The driver interfaces behind the input states. A driver is polled once per update step; the
// callback drivers are fed by the window's messages between polls.
namespace Ostrel::Input {

// What a driver is created with. The cursor query gives the system cursor in the game window's
// client coordinates; false when it cannot be read.
class CDriverParams {
public:
    virtual ~CDriverParams() = default;

    std::function<bool(int32_t& x, int32_t& y)> cursorPosition;
    // DirectInput drivers only: take the device exclusively.
    bool exclusive = false;
};

class CKeyboardDriver {
public:
    virtual ~CKeyboardDriver() = default;

    virtual bool Init(const CDriverParams& params) = 0;
    virtual void Shutdown() = 0;
    virtual void Acquire() = 0;
    virtual void Unacquire() = 0;
    // Writes 1 for each key code that is down, 0 otherwise.
    virtual bool Poll(uint8_t (&keys)[256]) = 0;
    virtual void OnKeyDown(int32_t code) = 0;
    virtual void OnKeyUp(int32_t code) = 0;
};

// What a mouse poll reports.
struct SMousePoll {
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t wheel = 0;
    uint8_t buttons[3] = {};
};

class CMouseDriver {
public:
    virtual ~CMouseDriver() = default;

    virtual bool Init(const CDriverParams& params) = 0;
    virtual void Shutdown() = 0;
    virtual void Acquire() = 0;
    virtual void Unacquire() = 0;
    // The movement from the state's position (x, y) on a display of that size.
    virtual bool Poll(int32_t x, int32_t y, int32_t width, int32_t height, SMousePoll& result) = 0;
    virtual void OnWheel(int32_t delta) = 0;
    // Buttons: 0 left, 1 right, 2 middle.
    virtual void OnButtonUp(int32_t button) = 0;
    virtual void OnButtonDown(int32_t button) = 0;
    virtual void OnMove(int32_t x, int32_t y) = 0;
};

struct STouch {
    int32_t id = 0;
    int32_t x = 0;
    int32_t y = 0;
};

class CTouchScreenDriver {
public:
    virtual ~CTouchScreenDriver() = default;

    virtual void Poll(std::vector<STouch>& touches) = 0;
    virtual void OnTouch(const std::vector<STouch>& touches) = 0;
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
};

class CAccelerometerDriver {
public:
    virtual ~CAccelerometerDriver() = default;

    virtual void Read(int32_t (&three)[3], int32_t (&two)[2]) = 0;
    virtual void OnAccelerometer(const int32_t (&values)[5]) = 0;
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
};

} // namespace Ostrel::Input
