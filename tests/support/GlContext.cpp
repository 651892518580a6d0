#include "tests/support/GlContext.h"

#include "platform/LeakCheck.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace OstrelTest {

namespace {

std::string ProbeGlContext()
{
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps allocations for the life of the process once loaded.
    __lsan::ScopedDisabler driverAllocations;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return std::string("SDL video: ") + SDL_GetError();
    }
    std::string reason;
    SDL_Window* window = SDL_CreateWindow("GL probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        reason = std::string("window: ") + SDL_GetError();
    } else {
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            reason = std::string("context: ") + SDL_GetError();
        } else {
            Ostrel::Platform::KeepLoadedLibrariesForLeakCheck();
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return reason;
}

} // namespace

const std::string& GlContextUnavailable()
{
    static const std::string reason = ProbeGlContext();
    return reason;
}

} // namespace OstrelTest
