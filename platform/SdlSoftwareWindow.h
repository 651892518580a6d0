#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/SdlWindowShared.h"
#include "platform/WindowMessages.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

// The game window of the software renderer over SDL: the processor's back buffer is copied into the
// window's surface rectangle by rectangle, 1:1 at the client area's top-left corner. Where SDL gives
// the window no surface, a streaming texture shows the buffer instead.
namespace Ostrel::Platform {

// Pixel rectangle, right and bottom exclusive.
struct SPresentRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// What the window copied so far; tests and the log read it.
struct SPresentStats {
    // Presentations that copied at least one rectangle.
    int64_t presents = 0;
    int64_t rectangles = 0;
    int64_t pixels = 0;
    // The client area outside the back buffer was painted (once per size change).
    int64_t outsideClears = 0;
    bool streamingTexture = false;
};

class CSdlSoftwareWindow final : public CSdlWindowHost {
public:
    ~CSdlSoftwareWindow();

    // Starts SDL's video and opens a hidden window with a client area of that size. Null, with SDL's
    // reason in `error`, when either fails. `forceStreamingTexture` skips the window surface.
    static std::unique_ptr<CSdlSoftwareWindow> Create(const char* title, int32_t width, int32_t height,
                                                      std::string& error, bool forceStreamingTexture = false);

    // Keeps SDL's video running while it lives, so that a run of display-mode queries before the
    // window exists starts it once.
    class CVideoUse {
    public:
        CVideoUse();
        ~CVideoUse();
        CVideoUse(const CVideoUse&) = delete;
        CVideoUse& operator=(const CVideoUse&) = delete;

    private:
        bool m_started;
    };

    // The desktop mode and the index-th mode of the first display, also before any window exists;
    // false past the end.
    static bool ReadDesktopMode(SDisplayModeInfo& mode);
    static bool ReadDisplayMode(int index, SDisplayModeInfo& mode);

    void Show();
    // A window with that client size, or full screen in the display mode given.
    bool SetWindowed(int32_t width, int32_t height);
    bool SetFullscreen(const SDisplayModeInfo& mode);
    // Back to the desktop's own mode, the window minimised.
    void LeaveFullscreen();
    bool IsMinimised() const;

    // Copies the rectangles (clipped to the buffer and the client area) of a 32-bit top-down buffer,
    // bytes blue, green, red, unused, to the same place in the client area. After the client area or
    // the buffer changed size, the whole buffer is copied and the client area outside it cleared.
    // False when nothing could be shown (minimised, an empty client area, no surface).
    bool Present(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch, const SPresentRect* rectangles,
                 size_t count);
    const SPresentStats& GetPresentStats() const noexcept { return m_stats; }

    uint32_t GetWindowId() const;

private:
    CSdlSoftwareWindow() = default;

    bool PresentToSurface(SDL_Surface* source, const SPresentRect* rectangles, size_t count, bool whole);
    bool PresentToTexture(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                          const SPresentRect* rectangles, size_t count, bool whole);
    void CountRectangle(const SPresentRect& rectangle);

    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SPresentStats m_stats;
    // The sizes of the last presentation: a change repaints everything.
    int32_t m_shownClientWidth = -1;
    int32_t m_shownClientHeight = -1;
    int32_t m_shownBufferWidth = -1;
    int32_t m_shownBufferHeight = -1;
    bool m_useTexture = false;
    bool m_videoStarted = false;
};

} // namespace Ostrel::Platform
