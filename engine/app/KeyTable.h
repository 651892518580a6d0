#pragma once

#include <cstdint>

// The engine's key codes are DirectInput key codes (0-255). Window messages carry the platform's
// virtual keys, which this table turns into key codes and back.
namespace Ostrel {

// The key code of a virtual key, or -1 when the key has none (the plain Alt key, keypad Enter).
int32_t VirtualKeyToScanCode(int32_t virtualKey) noexcept;
// The virtual key of a key code, or -1 when the code has none.
int32_t ScanCodeToVirtualKey(int32_t scanCode) noexcept;

} // namespace Ostrel
