#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/SdlWindowShared.h"
#include "platform/WindowMessages.h"

struct SDL_Window;

// The game window with its OpenGL context over SDL: pixel format, context, swap, full screen, the
// display modes, the cursor, and SDL's events turned into window messages.
namespace Ostrel::Platform {

struct SGlWindowFormat {
    int32_t colourBits = 32;
    int32_t depthBits = 24;
    int32_t stencilBits = 0;
};

class CSdlGlWindow final : public CSdlWindowHost {
public:
    ~CSdlGlWindow();

    // Starts SDL's video, opens a hidden window with a client area of that size and makes an OpenGL
    // 1.x context of the format current on it. Null, with SDL's reason in `error`, when any step fails.
    static std::unique_ptr<CSdlGlWindow> Create(const char* title, int32_t width, int32_t height,
                                                const SGlWindowFormat& format, std::string& error);

    // Keeps SDL's video running while it lives, so that the modes can be read before the window
    // exists.
    class CVideoScope {
    public:
        CVideoScope();
        ~CVideoScope();
        CVideoScope(const CVideoScope&) = delete;
        CVideoScope& operator=(const CVideoScope&) = delete;

    private:
        bool m_started;
    };

    // The desktop mode and the index-th mode of the first display (SDL's video running); false
    // past the end.
    static bool ReadDesktopMode(SDisplayModeInfo& mode);
    static bool ReadDisplayMode(int index, SDisplayModeInfo& mode);

    void* GetProcAddress(const char* name) const;
    void SwapBuffers();
    // False when the driver cannot set it.
    bool SetSwapInterval(int interval);
    void Show();
    // Full screen at the display size given, or a window with that client size.
    bool SetDisplay(bool fullscreen, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate);

private:
    CSdlGlWindow() = default;

    void* m_context = nullptr;
    bool m_videoStarted = false;
};

} // namespace Ostrel::Platform
