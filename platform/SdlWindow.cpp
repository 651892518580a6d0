#include "platform/SdlWindow.h"

#include <SDL.h>

#include <cstring>

namespace Ostrel::Platform {

namespace {

bool IsFocuslessVideoDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

} // namespace

CSdlWindow::~CSdlWindow()
{
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<CSdlWindow> CSdlWindow::Create(const char* title, int width, int height, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<CSdlWindow> window(new CSdlWindow);
    window->m_window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    if (window->m_window == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    window->m_focusless = IsFocuslessVideoDriver();
    return window;
}

bool CSdlWindow::PumpEvents(bool wait, IWindowEventSink& sink)
{
    while (!m_closeRequested) {
        SDL_Event event;
        const int received = wait && sink.MayWaitForEvents() ? SDL_WaitEvent(&event) : SDL_PollEvent(&event);
        if (received == 0) {
            return false;
        }
        if (event.type == SDL_QUIT) {
            m_closeRequested = true;
        } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(m_window)) {
            HandleWindowEvent(event.window.event, sink);
        }
    }
    return true;
}

void CSdlWindow::HandleWindowEvent(unsigned char event, IWindowEventSink& sink)
{
    switch (event) {
    case SDL_WINDOWEVENT_SHOWN:
        if (m_focusless) {
            sink.OnWindowActivate(true);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        sink.OnWindowActivate(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        sink.OnWindowActivate(false);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (m_focusless || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0) {
            sink.OnWindowActivate(true);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m_closeRequested = true;
        break;
    default:
        break;
    }
}

void CSdlWindow::Present()
{
    // Without a display the window's surface would be made through a software OpenGL renderer:
    // there is nothing to see, so nothing is drawn.
    if (m_focusless) {
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (surface == nullptr) {
        return;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(m_window);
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

} // namespace Ostrel::Platform
