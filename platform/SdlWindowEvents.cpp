#include "platform/SdlWindowEvents.h"

#include <SDL.h>

#include <cstring>

#include "platform/SdlInput.h"

namespace Ostrel::Platform {

namespace {

struct SKeyName {
    SDL_Scancode scancode;
    int32_t virtualKey;
    int32_t keyCode;
};

// Scan codes that are not letters or digits, with the virtual key and the engine (DirectInput) code.
constexpr SKeyName kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x1B, 0x01},    {SDL_SCANCODE_MINUS, 0xBD, 0x0C},
    {SDL_SCANCODE_EQUALS, 0xBB, 0x0D},    {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E},
    {SDL_SCANCODE_TAB, 0x09, 0x0F},       {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B}, {SDL_SCANCODE_RETURN, kVirtualKeyEnter, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x11, 0x1D},     {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28}, {SDL_SCANCODE_GRAVE, 0xC0, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x10, 0x2A},    {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B},
    {SDL_SCANCODE_COMMA, 0xBC, 0x33},     {SDL_SCANCODE_PERIOD, 0xBE, 0x34},
    {SDL_SCANCODE_SLASH, 0xBF, 0x35},     {SDL_SCANCODE_RSHIFT, 0x10, 0x2A},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37}, {SDL_SCANCODE_LALT, kVirtualKeyAlt, -1},
    {SDL_SCANCODE_SPACE, 0x20, 0x39},     {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46},
    {SDL_SCANCODE_KP_7, 0x67, 0x47},      {SDL_SCANCODE_KP_8, 0x68, 0x48},
    {SDL_SCANCODE_KP_9, 0x69, 0x49},      {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A},
    {SDL_SCANCODE_KP_4, 0x64, 0x4B},      {SDL_SCANCODE_KP_5, 0x65, 0x4C},
    {SDL_SCANCODE_KP_6, 0x66, 0x4D},      {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E},
    {SDL_SCANCODE_KP_1, 0x61, 0x4F},      {SDL_SCANCODE_KP_2, 0x62, 0x50},
    {SDL_SCANCODE_KP_3, 0x63, 0x51},      {SDL_SCANCODE_KP_0, 0x60, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53}, {SDL_SCANCODE_F11, 0x7A, 0x57},
    {SDL_SCANCODE_F12, 0x7B, 0x58},       {SDL_SCANCODE_KP_ENTER, kVirtualKeyEnter, 0x1C},
    {SDL_SCANCODE_RCTRL, 0x11, 0x1D},     {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0xB5},
    {SDL_SCANCODE_RALT, kVirtualKeyAlt, -1}, {SDL_SCANCODE_PAUSE, 0x13, 0xC5},
    {SDL_SCANCODE_HOME, 0x24, 0xC7},      {SDL_SCANCODE_UP, 0x26, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0x21, 0xC9},    {SDL_SCANCODE_LEFT, 0x25, 0xCB},
    {SDL_SCANCODE_RIGHT, 0x27, 0xCD},     {SDL_SCANCODE_END, 0x23, 0xCF},
    {SDL_SCANCODE_DOWN, 0x28, 0xD0},      {SDL_SCANCODE_PAGEDOWN, 0x22, 0xD1},
    {SDL_SCANCODE_INSERT, 0x2D, 0xD2},    {SDL_SCANCODE_DELETE, 0x2E, 0xD3},
};

// The engine codes of the letters follow the rows of the keyboard.
int32_t LetterKeyCode(char letter)
{
    static const char* const kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int32_t kRowStarts[] = {0x10, 0x1E, 0x2C};
    for (int row = 0; row < 3; ++row) {
        if (const char* found = std::strchr(kRows[row], letter)) {
            return kRowStarts[row] + static_cast<int32_t>(found - kRows[row]);
        }
    }
    return -1;
}

void NameKey(SDL_Scancode scancode, int32_t& virtualKey, int32_t& keyCode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        const char letter = static_cast<char>('A' + (scancode - SDL_SCANCODE_A));
        virtualKey = letter;
        keyCode = LetterKeyCode(letter);
        return;
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        const int index = scancode - SDL_SCANCODE_1;
        virtualKey = index == 9 ? '0' : '1' + index;
        keyCode = 0x02 + index;
        return;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        virtualKey = 0x70 + (scancode - SDL_SCANCODE_F1);
        keyCode = 0x3B + (scancode - SDL_SCANCODE_F1);
        return;
    }
    for (const SKeyName& key : kKeys) {
        if (key.scancode == scancode) {
            virtualKey = key.virtualKey;
            keyCode = key.keyCode;
            return;
        }
    }
    virtualKey = 0x1000 + scancode;
    keyCode = -1;
}

// UTF-8 text to UTF-16 code units.
template <typename Emit>
void ForEachUtf16Unit(const char* text, Emit emit)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes != 0) {
        uint32_t code = *bytes++;
        int trailing = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        code &= trailing == 3 ? 0x07u : trailing == 2 ? 0x0Fu : trailing == 1 ? 0x1Fu : 0x7Fu;
        for (; trailing > 0 && (*bytes & 0xC0) == 0x80; --trailing) {
            code = (code << 6) | (*bytes++ & 0x3Fu);
        }
        if (trailing != 0) {
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            emit(static_cast<int32_t>(0xD800 + (code >> 10)));
            emit(static_cast<int32_t>(0xDC00 + (code & 0x3FF)));
        } else {
            emit(static_cast<int32_t>(code));
        }
    }
}

void Post(std::deque<SWindowMessage>& messages, EWindowMessage type, int32_t first = 0, int32_t second = 0)
{
    messages.push_back(SWindowMessage{type, first, second});
}

void TranslateWindowEvent(uint8_t event, const SSdlWindowEventContext& context, std::deque<SWindowMessage>& messages)
{
    switch (event) {
    case SDL_WINDOWEVENT_SHOWN:
        if (context.focusless) {
            Post(messages, EWindowMessage::Activate, 1, 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(messages, EWindowMessage::Activate, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Post(messages, EWindowMessage::Activate, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    // A hidden window shows nothing either: the program stops drawing and waits, as when minimised.
    case SDL_WINDOWEVENT_HIDDEN:
        Post(messages, EWindowMessage::Activate, 1, 1);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (context.activeNow) {
            Post(messages, EWindowMessage::Activate, 1, 0);
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Post(messages, EWindowMessage::Paint);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        Post(messages, EWindowMessage::MouseLeave);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Post(messages, EWindowMessage::Close);
        break;
    default:
        break;
    }
}

} // namespace

void TranslateSdlEvent(const SDL_Event& event, const SSdlWindowEventContext& context,
                       std::deque<SWindowMessage>& messages)
{
    switch (event.type) {
    case SDL_QUIT:
        Post(messages, EWindowMessage::Close);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID == context.windowId) {
            TranslateWindowEvent(event.window.event, context, messages);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int32_t virtualKey = 0;
        int32_t keyCode = -1;
        NameKey(event.key.keysym.scancode, virtualKey, keyCode);
        if (event.type == SDL_KEYUP) {
            Post(messages, EWindowMessage::KeyUp, virtualKey, keyCode);
        } else if (virtualKey == kVirtualKeyEnter && (event.key.keysym.mod & KMOD_ALT) != 0) {
            if (event.key.repeat == 0) {
                Post(messages, EWindowMessage::AltEnter);
            }
        } else {
            Post(messages, EWindowMessage::KeyDown, virtualKey, keyCode);
            // SDL's text events never carry the control characters that edit controls act on.
            const bool controlDown = (event.key.keysym.mod & KMOD_CTRL) != 0;
            if (const char16_t control = ControlCharacterOfKey(virtualKey, controlDown); control != 0) {
                Post(messages, EWindowMessage::Character, control);
            }
        }
        break;
    }
    case SDL_TEXTINPUT:
        ForEachUtf16Unit(event.text.text, [&messages](int32_t unit) { Post(messages, EWindowMessage::Character, unit); });
        break;
    case SDL_MOUSEMOTION:
        Post(messages, EWindowMessage::MouseMove, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int32_t button = event.button.button == SDL_BUTTON_LEFT     ? 0
                               : event.button.button == SDL_BUTTON_RIGHT  ? 1
                               : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
        if (button >= 0) {
            Post(messages, event.type == SDL_MOUSEBUTTONDOWN ? EWindowMessage::ButtonDown : EWindowMessage::ButtonUp,
                 button);
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        Post(messages, EWindowMessage::MouseWheel,
             (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y) * 120);
        break;
    default:
        break;
    }
}

bool PostQuitEvent()
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_QUIT;
    return SDL_PushEvent(&event) == 1;
}

bool IsFocuslessSdlVideoDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

int SdlSystemCursorOfKind(int32_t kind)
{
    switch (kind) {
    case 2:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case 3:
        return SDL_SYSTEM_CURSOR_WAIT;
    case 4:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 6:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 7:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case 8:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case 9:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case 10:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case 11:
        return SDL_SYSTEM_CURSOR_NO;
    case 12:
        return SDL_SYSTEM_CURSOR_HAND;
    case 13:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

} // namespace Ostrel::Platform
