#pragma once

#include <SDL.h>

#include <cstdint>

namespace OstrelTest {

// A motion, or a left-button press or release, at the window point.
inline SDL_Event MakeMouseEvent(uint32_t type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

// The mouse event pushed into SDL's queue for the program's window, as a player's mouse makes it.
inline void PushMouse(uint32_t type, int x, int y)
{
    SDL_Event event = MakeMouseEvent(type, x, y);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    event.button.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

// A key's press or release pushed into SDL's queue for the program's window.
inline void PushKey(uint32_t type, SDL_Scancode scancode)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    event.key.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

} // namespace OstrelTest
