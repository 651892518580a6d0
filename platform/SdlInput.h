#pragma once

#include <cstdint>

// Keyboard and mouse facts the SDL event loop hands the engine in the form the window messages
// would have had: virtual keys and control characters.
namespace Ostrel::Platform {

// The virtual key a window message would carry for an SDL scan code, or -1 for none. Both Shift
// keys give the plain Shift key, both Control keys the plain Control key, both Alt keys the plain
// Alt key and keypad Enter the Enter key, as the messages do.
int32_t SdlScancodeToVirtualKey(int32_t scancode) noexcept;

// The control character a key press also types (Ctrl+A 1, Ctrl+C 3, Ctrl+V 22, Ctrl+X 24,
// Backspace 8, Tab 9, Enter 13, Escape 27), or 0 when it types none: SDL's text events never
// carry these.
char16_t ControlCharacterOfKey(int32_t virtualKey, bool controlDown) noexcept;

// The wheel movement of one notch in the window messages.
inline constexpr int32_t WHEEL_DELTA = 120;

// The system cursor in the client coordinates of the window that has the mouse focus; false when
// no window has it.
bool GetCursorClientPosition(int32_t& x, int32_t& y);

} // namespace Ostrel::Platform
