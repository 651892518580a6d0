#include "platform/SdlGlWindow.h"

#include "platform/LeakCheck.h"
#include "platform/SdlWindowEvents.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Ostrel::Platform {

namespace {

// The software OpenGL driver allocates and frees its vertex memory with every draw. glibc gives
// the top of its heap back to the kernel at each such free, so the next draw faults the pages in
// again, and every change of the mappings interrupts the driver's rasteriser threads. Freed memory
// is kept for reuse instead, once for the process.
void KeepFreedHeapForReuse()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 8 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
        return true;
    }();
    static_cast<void>(kept);
#endif
}

} // namespace

CSdlGlWindow::~CSdlGlWindow()
{
    FreeCursors();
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
    KeepFreedHeapForReuse();
    KeepLoadedLibrariesForLeakCheck();
    return window;
}

CSdlGlWindow::CVideoScope::CVideoScope() : m_started(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}

CSdlGlWindow::CVideoScope::~CVideoScope()
{
    if (m_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool CSdlGlWindow::ReadDesktopMode(SDisplayModeInfo& mode)
{
    return ReadSdlDesktopMode(mode);
}

bool CSdlGlWindow::ReadDisplayMode(int index, SDisplayModeInfo& mode)
{
    return ReadSdlDisplayMode(index, mode);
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

void CSdlGlWindow::Show()
{
    SDL_ShowWindow(m_window);
}

bool CSdlGlWindow::SetDisplay(bool fullscreen, int32_t width, int32_t height, int32_t bitsPerPixel,
                              int32_t refreshRate)
{
    if (!fullscreen) {
        SetSdlWindowed(m_window, width, height);
        // Some drivers make a new surface for the new size: the context follows it.
        return SDL_GL_MakeCurrent(m_window, m_context) == 0;
    }
    return EnterSdlFullscreen(m_window, width, height, bitsPerPixel, refreshRate) && SDL_GL_MakeCurrent(m_window, m_context) == 0;
}

} // namespace Ostrel::Platform
