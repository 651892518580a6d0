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

} // namespace OstrelTest
