#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/app/FrameRenderer.h"

namespace ScreenTest {

// The window point the renderer maps onto the game point: the smallest one on each axis, found
// through the renderer's own mapping, so that a window scaled or barred is clicked right too.
// Without a renderer or a window the game point is taken as it is.
inline void GameToClient(const Ostrel::IFrameRenderer* renderer, SDL_Window* window, int gameX, int gameY,
                         int& clientX, int& clientY)
{
    clientX = gameX;
    clientY = gameY;
    if (renderer == nullptr || window == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const auto search = [&](int target, int size, bool horizontal) {
        int low = 0;
        int high = size - 1;
        while (low < high) {
            const int middle = (low + high) / 2;
            int32_t x = 0;
            int32_t y = 0;
            renderer->ClientToGame(horizontal ? middle : 0, horizontal ? 0 : middle, x, y);
            if ((horizontal ? x : y) < target) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    };
    clientX = search(gameX, width, true);
    clientY = search(gameY, height, false);
}

} // namespace ScreenTest
