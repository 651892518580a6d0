#pragma once

#include <cstdint>
#include <deque>

#include "platform/WindowMessages.h"

union SDL_Event;

// SDL's events of one game window turned into the window messages the renderer's window procedure
// handles: keys with their virtual keys and engine codes, text as UTF-16 units, the mouse, and the
// window's activation, exposure and closing.
namespace Ostrel::Platform {

struct SSdlWindowEventContext {
    uint32_t windowId = 0;
    // Drivers without a keyboard focus (offscreen, dummy) count a shown window as active.
    bool focusless = false;
    // Whether the window is the active one now (asked when it is restored).
    bool activeNow = false;
};

// Appends the messages of one event; events of other windows add nothing.
void TranslateSdlEvent(const SDL_Event& event, const SSdlWindowEventContext& context,
                       std::deque<SWindowMessage>& messages);

// Queues a quit request, as closing the window does; false when SDL's events are not running.
// Safe from any thread.
bool PostQuitEvent();

// True for SDL's video drivers that never give a window the keyboard focus.
bool IsFocuslessSdlVideoDriver();

// SDL's system cursor (SDL_SystemCursor) for a cursor kind.
int SdlSystemCursorOfKind(int32_t kind);

} // namespace Ostrel::Platform
