#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/WindowMessages.h"

struct SDL_Window;
struct SDL_Cursor;

// The game window with its OpenGL context over SDL: pixel format, context, swap, full screen, the
// display modes, the cursor, and SDL's events turned into window messages.
namespace Ostrel::Platform {

struct SGlWindowFormat {
    int32_t colourBits = 32;
    int32_t depthBits = 24;
    int32_t stencilBits = 0;
};

struct SDisplayModeInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t refreshRate = 0;
};

class CSdlGlWindow final : public IWindowHost {
public:
    CSdlGlWindow(const CSdlGlWindow&) = delete;
    CSdlGlWindow& operator=(const CSdlGlWindow&) = delete;
    ~CSdlGlWindow();

    // Starts SDL's video, opens a hidden window with a client area of that size and makes an OpenGL
    // 1.x context of the format current on it. Null, with SDL's reason in `error`, when any step fails.
    static std::unique_ptr<CSdlGlWindow> Create(const char* title, int32_t width, int32_t height,
                                                const SGlWindowFormat& format, std::string& error);

    // The desktop mode and the index-th mode of the first display; false past the end.
    static bool ReadDesktopMode(SDisplayModeInfo& mode);
    static bool ReadDisplayMode(int index, SDisplayModeInfo& mode);

    void* GetProcAddress(const char* name) const;
    void SwapBuffers();
    // False when the driver cannot set it.
    bool SetSwapInterval(int interval);
    void SetTitle(const char* title);
    void Show();
    // Full screen at the display size given, or a window with that client size.
    bool SetDisplay(bool fullscreen, int32_t width, int32_t height, int32_t refreshRate);
    void Minimise();

    bool NextMessage(bool wait, SWindowMessage& message) override;
    bool IsActiveWindow() const override;
    bool GetCursorClientPosition(int32_t& x, int32_t& y) const override;
    void GetClientSize(int32_t& width, int32_t& height) const override;
    void SetMouseCapture(bool captured) override;
    bool HasMouseCapture() const override { return m_captured; }
    void ConfineCursor(bool confine, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void SetCursor(int32_t kind, bool show) override;

private:
    CSdlGlWindow() = default;

    // Queues the messages of one SDL event.
    void TranslateEvent(const void* event);
    void Post(EWindowMessage type, int32_t first = 0, int32_t second = 0);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    SDL_Cursor* m_cursors[16] = {};
    std::deque<SWindowMessage> m_messages;
    // Drivers without a keyboard focus (offscreen, dummy) count a shown window as active.
    bool m_focusless = false;
    bool m_captured = false;
    bool m_videoStarted = false;
};

} // namespace Ostrel::Platform
