#include "platform/SdlGlWindow.h"

#include "platform/SdlInput.h"

#include <SDL.h>

#include <cstring>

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

bool IsFocuslessVideoDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

SDL_SystemCursor SystemCursorOfKind(int32_t kind)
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

bool ToModeInfo(int result, const SDL_DisplayMode& sdlMode, SDisplayModeInfo& mode)
{
    if (result != 0) {
        return false;
    }
    mode.width = sdlMode.w;
    mode.height = sdlMode.h;
    mode.bitsPerPixel = static_cast<int32_t>(SDL_BITSPERPIXEL(sdlMode.format));
    if (mode.bitsPerPixel == 24 && SDL_BYTESPERPIXEL(sdlMode.format) == 4) {
        mode.bitsPerPixel = 32;
    }
    mode.refreshRate = sdlMode.refresh_rate;
    return true;
}

} // namespace

CSdlGlWindow::~CSdlGlWindow()
{
    for (SDL_Cursor* cursor : m_cursors) {
        if (cursor != nullptr) {
            SDL_FreeCursor(cursor);
        }
    }
    if (m_context != nullptr) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<CSdlGlWindow> CSdlGlWindow::Create(const char* title, int32_t width, int32_t height,
                                                   const SGlWindowFormat& format, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<CSdlGlWindow> window(new CSdlGlWindow);
    window->m_videoStarted = true;
    // The fixed-function pipeline: a compatibility context, whatever version the driver gives.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const int channelBits = format.colourBits == 16 ? 5 : 8;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.colourBits == 16 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    window->m_window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window->m_window == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    window->m_context = SDL_GL_CreateContext(window->m_window);
    if (window->m_context == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    window->m_focusless = IsFocuslessVideoDriver();
    return window;
}

bool CSdlGlWindow::ReadDesktopMode(SDisplayModeInfo& mode)
{
    SDL_DisplayMode sdlMode{};
    return ToModeInfo(SDL_GetDesktopDisplayMode(0, &sdlMode), sdlMode, mode);
}

bool CSdlGlWindow::ReadDisplayMode(int index, SDisplayModeInfo& mode)
{
    if (index < 0 || index >= SDL_GetNumDisplayModes(0)) {
        return false;
    }
    SDL_DisplayMode sdlMode{};
    return ToModeInfo(SDL_GetDisplayMode(0, index, &sdlMode), sdlMode, mode);
}

void* CSdlGlWindow::GetProcAddress(const char* name) const
{
    return SDL_GL_GetProcAddress(name);
}

void CSdlGlWindow::SwapBuffers()
{
    SDL_GL_SwapWindow(m_window);
}

bool CSdlGlWindow::SetSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void CSdlGlWindow::SetTitle(const char* title)
{
    SDL_SetWindowTitle(m_window, title != nullptr ? title : "");
}

void CSdlGlWindow::Show()
{
    SDL_ShowWindow(m_window);
}

bool CSdlGlWindow::SetDisplay(bool fullscreen, int32_t width, int32_t height, int32_t refreshRate)
{
    if (!fullscreen) {
        SDL_SetWindowFullscreen(m_window, 0);
        SDL_SetWindowSize(m_window, width, height);
        // Some drivers make a new surface for the new size: the context follows it.
        return SDL_GL_MakeCurrent(m_window, m_context) == 0;
    }
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    wanted.refresh_rate = refreshRate;
    SDL_DisplayMode closest{};
    if (SDL_GetClosestDisplayMode(0, &wanted, &closest) == nullptr || SDL_SetWindowDisplayMode(m_window, &closest) != 0) {
        return false;
    }
    SDL_SetWindowSize(m_window, width, height);
    return SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) == 0 && SDL_GL_MakeCurrent(m_window, m_context) == 0;
}

void CSdlGlWindow::Minimise()
{
    SDL_MinimizeWindow(m_window);
}

void CSdlGlWindow::Post(EWindowMessage type, int32_t first, int32_t second)
{
    m_messages.push_back(SWindowMessage{type, first, second});
}

bool CSdlGlWindow::NextMessage(bool wait, SWindowMessage& message)
{
    while (m_messages.empty()) {
        SDL_Event event;
        if ((wait ? SDL_WaitEvent(&event) : SDL_PollEvent(&event)) == 0) {
            return false;
        }
        TranslateEvent(&event);
    }
    message = m_messages.front();
    m_messages.pop_front();
    return true;
}

void CSdlGlWindow::TranslateEvent(const void* data)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(data);
    const Uint32 windowId = SDL_GetWindowID(m_window);
    switch (event.type) {
    case SDL_QUIT:
        Post(EWindowMessage::Close);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID == windowId) {
            TranslateWindowEvent(event.window.event);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int32_t virtualKey = 0;
        int32_t keyCode = -1;
        NameKey(event.key.keysym.scancode, virtualKey, keyCode);
        if (event.type == SDL_KEYUP) {
            Post(EWindowMessage::KeyUp, virtualKey, keyCode);
        } else if (virtualKey == kVirtualKeyEnter && (event.key.keysym.mod & KMOD_ALT) != 0) {
            if (event.key.repeat == 0) {
                Post(EWindowMessage::AltEnter);
            }
        } else {
            Post(EWindowMessage::KeyDown, virtualKey, keyCode);
            // SDL's text events never carry the control characters that edit controls act on.
            const bool controlDown = (event.key.keysym.mod & KMOD_CTRL) != 0;
            if (const char16_t control = ControlCharacterOfKey(virtualKey, controlDown); control != 0) {
                Post(EWindowMessage::Character, control);
            }
        }
        break;
    }
    case SDL_TEXTINPUT:
        ForEachUtf16Unit(event.text.text, [this](int32_t unit) { Post(EWindowMessage::Character, unit); });
        break;
    case SDL_MOUSEMOTION:
        Post(EWindowMessage::MouseMove, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int32_t button = event.button.button == SDL_BUTTON_LEFT    ? 0
                               : event.button.button == SDL_BUTTON_RIGHT ? 1
                               : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
        if (button >= 0) {
            Post(event.type == SDL_MOUSEBUTTONDOWN ? EWindowMessage::ButtonDown : EWindowMessage::ButtonUp, button);
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        Post(EWindowMessage::MouseWheel,
             (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y) * 120);
        break;
    default:
        break;
    }
}

void CSdlGlWindow::TranslateWindowEvent(unsigned char event)
{
    switch (event) {
    case SDL_WINDOWEVENT_SHOWN:
        if (m_focusless) {
            Post(EWindowMessage::Activate, 1, 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(EWindowMessage::Activate, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Post(EWindowMessage::Activate, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(EWindowMessage::Activate, 1, 1);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (IsActiveWindow()) {
            Post(EWindowMessage::Activate, 1, 0);
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Post(EWindowMessage::Paint);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        Post(EWindowMessage::MouseLeave);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Post(EWindowMessage::Close);
        break;
    default:
        break;
    }
}

bool CSdlGlWindow::IsActiveWindow() const
{
    const Uint32 flags = SDL_GetWindowFlags(m_window);
    if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
        return false;
    }
    return m_focusless || (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool CSdlGlWindow::GetCursorClientPosition(int32_t& x, int32_t& y) const
{
    if (SDL_GetMouseFocus() != m_window) {
        return false;
    }
    int mouseX = 0;
    int mouseY = 0;
    SDL_GetMouseState(&mouseX, &mouseY);
    x = mouseX;
    y = mouseY;
    return true;
}

void CSdlGlWindow::GetClientSize(int32_t& width, int32_t& height) const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    width = w;
    height = h;
}

void CSdlGlWindow::SetMouseCapture(bool captured)
{
    SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
    m_captured = captured;
}

void CSdlGlWindow::ConfineCursor(bool confine, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!confine) {
        SDL_SetWindowMouseRect(m_window, nullptr);
        return;
    }
    const SDL_Rect rect{left, top, right - left + 1, bottom - top + 1};
    SDL_SetWindowMouseRect(m_window, &rect);
}

void CSdlGlWindow::SetCursor(int32_t kind, bool show)
{
    const int32_t slot = kind >= 0 && kind < 16 ? kind : 0;
    if (show) {
        if (m_cursors[slot] == nullptr) {
            m_cursors[slot] = SDL_CreateSystemCursor(SystemCursorOfKind(slot));
        }
        if (m_cursors[slot] != nullptr) {
            SDL_SetCursor(m_cursors[slot]);
        }
    }
    // SDL hides the cursor only while it is over the window.
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace Ostrel::Platform
