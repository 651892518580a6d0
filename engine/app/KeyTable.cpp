#include "engine/app/KeyTable.h"

#include <array>
#include <cstddef>

namespace Ostrel {

namespace {

struct SKeyPair {
    int32_t scanCode;
    int32_t virtualKey;
};

// Applied in this order: the later of two pairs with the same key code wins the way back, so left
// Control maps back to the left-Control virtual key while the plain Control key maps to it too.
constexpr SKeyPair kKeyPairs[] = {
    {0x01, 0x1B}, // Escape
    {0x02, '1'}, {0x03, '2'}, {0x04, '3'}, {0x05, '4'}, {0x06, '5'},
    {0x07, '6'}, {0x08, '7'}, {0x09, '8'}, {0x0A, '9'}, {0x0B, '0'},
    {0x0C, 0xBD}, // minus
    {0x0D, 0xBB}, // equals / plus
    {0x0E, 0x08}, // Backspace
    {0x0F, 0x09}, // Tab
    {0x10, 'Q'}, {0x11, 'W'}, {0x12, 'E'}, {0x13, 'R'}, {0x14, 'T'},
    {0x15, 'Y'}, {0x16, 'U'}, {0x17, 'I'}, {0x18, 'O'}, {0x19, 'P'},
    {0x1A, 0xDB}, // [
    {0x1B, 0xDD}, // ]
    {0x1C, 0x0D}, // Enter
    {0x1D, 0x11}, // Control
    {0x1D, 0xA2}, // left Control
    {0x1E, 'A'}, {0x1F, 'S'}, {0x20, 'D'}, {0x21, 'F'}, {0x22, 'G'},
    {0x23, 'H'}, {0x24, 'J'}, {0x25, 'K'}, {0x26, 'L'},
    {0x27, 0xBA}, // ;
    {0x28, 0xDE}, // '
    {0x29, 0xC0}, // `
    {0x2A, 0x10}, // Shift
    {0x2B, 0xDC}, // backslash
    {0x2C, 'Z'}, {0x2D, 'X'}, {0x2E, 'C'}, {0x2F, 'V'}, {0x30, 'B'},
    {0x31, 'N'}, {0x32, 'M'},
    {0x33, 0xBC}, // ,
    {0x34, 0xBE}, // .
    {0x35, 0xBF}, // /
    {0x36, 0xA1}, // right Shift
    {0x37, 0x6A}, // keypad *
    {0x38, 0xA4}, // left Alt
    {0x39, 0x20}, // Space
    {0x3A, 0x14}, // Caps Lock
    {0x3B, 0x70}, {0x3C, 0x71}, {0x3D, 0x72}, {0x3E, 0x73}, {0x3F, 0x74},
    {0x40, 0x75}, {0x41, 0x76}, {0x42, 0x77}, {0x43, 0x78}, {0x44, 0x79}, // F1-F10
    {0x45, 0x90}, // Num Lock
    {0x46, 0x91}, // Scroll Lock
    {0x47, 0x67}, {0x48, 0x68}, {0x49, 0x69}, // keypad 7-9
    {0x4A, 0x6D}, // keypad -
    {0x4B, 0x64}, {0x4C, 0x65}, {0x4D, 0x66}, // keypad 4-6
    {0x4E, 0x6B}, // keypad +
    {0x4F, 0x61}, {0x50, 0x62}, {0x51, 0x63}, {0x52, 0x60}, // keypad 1-3, 0
    {0x53, 0x6E}, // keypad .
    {0x57, 0x7A}, {0x58, 0x7B}, {0x64, 0x7C}, {0x65, 0x7D}, {0x66, 0x7E}, // F11-F15
    {0x9D, 0xA3}, // right Control
    {0xB5, 0x6F}, // keypad /
    {0xB7, 0x2C}, // Print Screen
    {0xB8, 0xA5}, // right Alt
    {0xC5, 0x13}, // Pause
    {0xC7, 0x24}, // Home
    {0xC8, 0x26}, // Up
    {0xC9, 0x21}, // Page Up
    {0xCB, 0x25}, // Left
    {0xCD, 0x27}, // Right
    {0xCF, 0x23}, // End
    {0xD0, 0x28}, // Down
    {0xD1, 0x22}, // Page Down
    {0xD2, 0x2D}, // Insert
    {0xD3, 0x2E}, // Delete
    {0xDB, 0x5B}, // left Windows
    {0xDC, 0x5C}, // right Windows
    {0xDD, 0x5D}, // Applications
};
static_assert(std::size(kKeyPairs) == 107);

struct SKeyMaps {
    std::array<int32_t, 256> scanCodeOfVirtualKey;
    std::array<int32_t, 256> virtualKeyOfScanCode;
};

constexpr SKeyMaps BuildKeyMaps()
{
    SKeyMaps maps{};
    maps.scanCodeOfVirtualKey.fill(-1);
    maps.virtualKeyOfScanCode.fill(-1);
    for (const SKeyPair& pair : kKeyPairs) {
        maps.virtualKeyOfScanCode[static_cast<std::size_t>(pair.scanCode)] = pair.virtualKey;
        maps.scanCodeOfVirtualKey[static_cast<std::size_t>(pair.virtualKey)] = pair.scanCode;
    }
    return maps;
}

constexpr SKeyMaps kKeyMaps = BuildKeyMaps();

} // namespace

int32_t VirtualKeyToScanCode(int32_t virtualKey) noexcept
{
    if (virtualKey < 0 || virtualKey > 255) {
        return -1;
    }
    return kKeyMaps.scanCodeOfVirtualKey[static_cast<std::size_t>(virtualKey)];
}

int32_t ScanCodeToVirtualKey(int32_t scanCode) noexcept
{
    if (scanCode < 0 || scanCode > 255) {
        return -1;
    }
    return kKeyMaps.virtualKeyOfScanCode[static_cast<std::size_t>(scanCode)];
}

} // namespace Ostrel
