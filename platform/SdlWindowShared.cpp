/*
 * Picks display modes, moves an SDL window into and out of full screen, and turns SDL's events
 * into window messages. For full screen the first display's modes are gathered into a list,
 * ChooseDisplaySetting picks an index from it, and that index goes back to SDL. NextMessage pulls
 * events until TranslateSdlEvent has queued a message, and on the way updates the focus flag that
 * IsActiveWindow reads.
 */
#include "platform/SdlWindowShared.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/SdlWindowEvents.h"

namespace Ostrel::Platform {

namespace {

// While set, it answers ReadSdlDesktopMode only; EnterSdlFullscreen asks SDL itself for the
// desktop size.
DesktopModeHook g_desktopModeHook = nullptr;

// Takes the SDL call's result, so both mode readers share one failure path; on failure mode keeps
// its old contents.
bool ToModeInfo(int result, const SDL_DisplayMode& sdlMode, SDisplayModeInfo& mode)
{
    if (result != 0) {
        return false;
    }
    mode.width = sdlMode.w;
    mode.height = sdlMode.h;
    mode.bitsPerPixel = static_cast<int32_t>(SDL_BITSPERPIXEL(sdlMode.format));
    // A format with 24 colour bits stored in 4 bytes, such as SDL_PIXELFORMAT_RGB888, counts as
    // 32, so a request for 32 bits can match it. Formats packed into 3 bytes stay 24.
    if (mode.bitsPerPixel == 24 && SDL_BYTESPERPIXEL(sdlMode.format) == 4) {
        mode.bitsPerPixel = 32;
    }
    mode.refreshRate = sdlMode.refresh_rate;
    return true;
}

} // namespace

void SetDesktopModeHook(DesktopModeHook hook)
{
    g_desktopModeHook = hook;
}

bool ReadSdlDesktopMode(SDisplayModeInfo& mode)
{
    if (g_desktopModeHook != nullptr) {
        return g_desktopModeHook(mode);
    }
    SDL_DisplayMode sdlMode{};
    return ToModeInfo(SDL_GetDesktopDisplayMode(0, &sdlMode), sdlMode, mode);
}

bool ReadSdlDisplayMode(int index, SDisplayModeInfo& mode)
{
    // SDL gives a negative count on failure, so every index is refused then as well.
    if (index < 0 || index >= SDL_GetNumDisplayModes(0)) {
        return false;
    }
    SDL_DisplayMode sdlMode{};
    return ToModeInfo(SDL_GetDisplayMode(0, index, &sdlMode), sdlMode, mode);
}

int ChooseDisplaySetting(std::span<const SDisplayModeInfo> settings, int32_t width, int32_t height,
                         int32_t bitsPerPixel, int32_t refreshRate)
{
    int chosen = -1;
    for (size_t index = 0; index < settings.size(); ++index) {
        const SDisplayModeInfo& setting = settings[index];
        if (setting.width != width || setting.height != height || setting.bitsPerPixel != bitsPerPixel) {
            continue;
        }
        // The first match is taken whatever its rate. With rates 60, 75 and 144 in that order and
        // 100 requested, 60 is taken, 75 replaces it and 144 is refused; with 0 requested, 144
        // wins. Of equal rates the earlier entry stays.
        if (chosen < 0 || (setting.refreshRate > settings[static_cast<size_t>(chosen)].refreshRate &&
                           (refreshRate == 0 || setting.refreshRate <= refreshRate))) {
            chosen = static_cast<int>(index);
        }
    }
    return chosen;
}

bool EnterSdlFullscreen(SDL_Window* window, int32_t width, int32_t height, int32_t bitsPerPixel,
                        int32_t refreshRate)
{
    std::vector<SDisplayModeInfo> settings;
    SDisplayModeInfo setting;
    // Reading stops at the first failure, so the list has no gaps and a position in it is also
    // SDL's mode index. The lookup of the chosen mode below depends on that.
    while (ReadSdlDisplayMode(static_cast<int>(settings.size()), setting)) {
        settings.push_back(setting);
    }
    const int chosen = ChooseDisplaySetting(settings, width, height, bitsPerPixel, refreshRate);
    SDL_DisplayMode mode{};
    if (chosen >= 0) {
        if (SDL_GetDisplayMode(0, chosen, &mode) != 0) {
            return false;
        }
    } else {
        // The requested depth plays no part here: the format stays 0, which leaves it to SDL. The
        // result is null when every mode is too small.
        SDL_DisplayMode wanted{};
        wanted.w = width;
        wanted.h = height;
        wanted.refresh_rate = refreshRate;
        if (SDL_GetClosestDisplayMode(0, &wanted, &mode) == nullptr) {
            return false;
        }
    }
    if (SDL_SetWindowDisplayMode(window, &mode) != 0) {
        return false;
    }
    // The window is put over the display first: without a window manager to honour the full-screen
    // request (or on a display whose mode cannot change) it otherwise keeps its windowed place and
    // reaches past the display's edge.
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) == 0) {
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
    }
    SDL_SetWindowSize(window, width, height);
    // A size the desktop already has needs no mode change.
    SDL_DisplayMode desktop{};
    // Compares the picked mode, not the requested size. On a 1920 x 1080 desktop a 1920 x 1080
    // mode gives desktop full screen, while 1280 x 720 switches the display. If the desktop mode
    // cannot be read, the switching kind is used.
    const bool desktopSize = SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w == mode.w &&
                             desktop.h == mode.h;
    return SDL_SetWindowFullscreen(window, desktopSize ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN) == 0;
}

void SetSdlWindowed(SDL_Window* window, int32_t width, int32_t height)
{
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, width, height);
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    // Centring comes after the resize because SDL works out the centred position from the window's
    // current size.
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void CSdlWindowHost::SetTitle(const char* title)
{
    SDL_SetWindowTitle(m_window, title != nullptr ? title : "");
}

void CSdlWindowHost::Minimise()
{
    SDL_MinimizeWindow(m_window);
}

bool CSdlWindowHost::NextMessage(bool wait, SWindowMessage& message)
{
    // One event may add no message or several. The loop goes on past events that add none, and
    // surplus messages wait in the queue for later calls, which then read no event.
    while (m_messages.empty()) {
        SDL_Event event;
        if ((wait ? SDL_WaitEvent(&event) : SDL_PollEvent(&event)) == 0) {
            return false;
        }
        SSdlWindowEventContext context;
        context.windowId = SDL_GetWindowID(m_window);
        // The focus flag is updated before IsActiveWindow is asked below, so the context already
        // reflects this event. Focus changes of other windows leave it alone.
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == context.windowId) {
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                m_focusLost = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                m_focusLost = false;
            }
        }
        context.focusless = m_focusless;
        context.activeNow = IsActiveWindow();
        TranslateSdlEvent(event, context, m_messages);
    }
    message = m_messages.front();
    m_messages.pop_front();
    return true;
}

bool CSdlWindowHost::IsActiveWindow() const
{
    const Uint32 flags = SDL_GetWindowFlags(m_window);
    // A minimised or hidden window is inactive even on a driver without a keyboard focus.
    if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
        return false;
    }
    return (m_focusless && !m_focusLost) || (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool CSdlWindowHost::GetCursorClientPosition(int32_t& x, int32_t& y) const
{
    // SDL's mouse position is relative to the window under the mouse, so it is only meaningful
    // here while that is this window. Otherwise x and y stay untouched.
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

void CSdlWindowHost::GetClientSize(int32_t& width, int32_t& height) const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    width = w;
    height = h;
}

void CSdlWindowHost::SetMouseCapture(bool captured)
{
    SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
    m_captured = captured;
}

void CSdlWindowHost::ConfineCursor(bool confine, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!confine) {
        SDL_SetWindowMouseRect(m_window, nullptr);
        return;
    }
    // The right and bottom edges are inclusive, hence the + 1: left 0 and right 639 give a width
    // of 640.
    const SDL_Rect rect{left, top, right - left + 1, bottom - top + 1};
    SDL_SetWindowMouseRect(m_window, &rect);
}

void CSdlWindowHost::SetCursor(int32_t kind, bool show)
{
    // Kinds outside 0 to 15 use slot 0, which keeps the index inside m_cursors.
    const int32_t slot = kind >= 0 && kind < 16 ? kind : 0;
    if (show) {
        // Each cursor is made on first showing and kept for reuse. If SDL cannot make it, the
        // current cursor stays and the next call tries again.
        if (m_cursors[slot] == nullptr) {
            m_cursors[slot] = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(SdlSystemCursorOfKind(slot)));
        }
        if (m_cursors[slot] != nullptr) {
            SDL_SetCursor(m_cursors[slot]);
        }
    }
    // SDL hides the cursor only while it is over the window.
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void CSdlWindowHost::FreeCursors()
{
    for (SDL_Cursor*& cursor : m_cursors) {
        if (cursor != nullptr) {
            SDL_FreeCursor(cursor);
            // Cleared so that a second call frees nothing twice and SetCursor can make the cursor
            // anew.
            cursor = nullptr;
        }
    }
}

} // namespace Ostrel::Platform
