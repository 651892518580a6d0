#pragma once

#include <cstdint>

// Key codes of key messages (numbered like DirectInput scan codes) that the list and the menu read.
namespace Ostrel::Controls {

enum EControlKey : int32_t {
    ControlKeyEscape = 1,
    ControlKeyEnter = 28,
    ControlKeyHome = 199,
    ControlKeyUp = 200,
    ControlKeyPageUp = 201,
    ControlKeyLeft = 203,
    ControlKeyRight = 205,
    ControlKeyEnd = 207,
    ControlKeyDown = 208,
    ControlKeyPageDown = 209,
};

} // namespace Ostrel::Controls
