#pragma once

#include <cstdint>

// The messages a game window sends its owner, and what the owner may ask of the window. The window
// layer of a platform turns its own events into these; the renderer's window procedure handles them.
namespace Ostrel::Platform {

enum class EWindowMessage : int32_t {
    // first: 1 when the window became the active one; second: 1 when it is minimised.
    Activate,
    Paint,
    Close,
    // first: the platform's virtual key (Enter 13, Alt 18, ...); second: the engine key code, -1 when
    // the key has none.
    KeyDown,
    KeyUp,
    // first: one UTF-16 code unit.
    Character,
    // Enter pressed while Alt is held.
    AltEnter,
    // first, second: client coordinates.
    MouseMove,
    // first: 0 left, 1 right, 2 middle.
    ButtonDown,
    ButtonUp,
    // first: the wheel delta, 120 a notch, positive away from the user.
    MouseWheel,
    MouseLeave,
};

inline constexpr int32_t kVirtualKeyEnter = 13;
inline constexpr int32_t kVirtualKeyAlt = 18;

struct SWindowMessage {
    EWindowMessage type = EWindowMessage::Paint;
    int32_t first = 0;
    int32_t second = 0;
};

// The window as its message procedure uses it.
class IWindowHost {
public:
    // The next message: sleeps for one when `wait` is set, else answers false when none is waiting.
    virtual bool NextMessage(bool wait, SWindowMessage& message) = 0;
    virtual bool IsActiveWindow() const = 0;
    // The mouse position in client coordinates; false when the platform does not know it.
    virtual bool GetCursorClientPosition(int32_t& x, int32_t& y) const = 0;
    virtual void GetClientSize(int32_t& width, int32_t& height) const = 0;
    virtual void SetMouseCapture(bool captured) = 0;
    virtual bool HasMouseCapture() const = 0;
    // Keeps the cursor inside the client rectangle given (right and bottom inclusive); `confine` false
    // releases it.
    virtual void ConfineCursor(bool confine, int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // Shows the cursor of a kind (0..15) over the client area, or hides it there.
    virtual void SetCursor(int32_t kind, bool show) = 0;

protected:
    ~IWindowHost() = default;
};

} // namespace Ostrel::Platform
