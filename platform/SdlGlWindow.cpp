#include "platform/SdlGlWindow.h"

#include "platform/SdlWindowEvents.h"

#include <SDL.h>


namespace Ostrel::Platform {

namespace {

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
    window->m_focusless = IsFocuslessSdlVideoDriver();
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
    SSdlWindowEventContext context;
    context.windowId = SDL_GetWindowID(m_window);
    context.focusless = m_focusless;
    context.activeNow = IsActiveWindow();
    TranslateSdlEvent(*static_cast<const SDL_Event*>(data), context, m_messages);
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
            m_cursors[slot] = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(SdlSystemCursorOfKind(slot)));
        }
        if (m_cursors[slot] != nullptr) {
            SDL_SetCursor(m_cursors[slot]);
        }
    }
    // SDL hides the cursor only while it is over the window.
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace Ostrel::Platform
