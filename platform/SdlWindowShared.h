#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "platform/WindowMessages.h"

struct SDL_Window;
struct SDL_Cursor;

// What the game windows over SDL (the OpenGL one and the software renderer's) do alike: the display
// modes, full screen, and the window host.
namespace Ostrel::Platform {

struct SDisplayModeInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t refreshRate = 0;
};

// The desktop mode and the index-th mode of the first display (SDL's video running); false past the
// end.
bool ReadSdlDesktopMode(SDisplayModeInfo& mode);

// Answers for the display's desktop mode in its place: tests stand the program on a desktop of the
// size they need, SDL's off-screen display having one of 1024 x 768 only. Null restores the
// display's own.
using DesktopModeHook = bool (*)(SDisplayModeInfo& mode);
void SetDesktopModeHook(DesktopModeHook hook);
bool ReadSdlDisplayMode(int index, SDisplayModeInfo& mode);

// The setting full screen takes: the first of that size and depth, replaced by a later one of a
// higher rate when that rate is not above the requested one (any rate when 0 is requested); -1 when
// no setting has that size and depth.
int ChooseDisplaySetting(std::span<const SDisplayModeInfo> settings, int32_t width, int32_t height,
                         int32_t bitsPerPixel, int32_t refreshRate);

// Full screen in the display mode ChooseDisplaySetting picks, or in the closest to that size and
// rate when none has that depth; the window at that size.
bool EnterSdlFullscreen(SDL_Window* window, int32_t width, int32_t height, int32_t bitsPerPixel,
                        int32_t refreshRate);
// Out of full screen at that size, centred on its display.
void SetSdlWindowed(SDL_Window* window, int32_t width, int32_t height);

// The window host of an SDL game window: its messages, activity, mouse, cursors and client area.
// The derived window makes and destroys the SDL window, and frees the cursors before SDL's video stops.
class CSdlWindowHost : public IWindowHost {
public:
    CSdlWindowHost(const CSdlWindowHost&) = delete;
    CSdlWindowHost& operator=(const CSdlWindowHost&) = delete;

    bool NextMessage(bool wait, SWindowMessage& message) override;
    bool IsActiveWindow() const override;
    bool GetCursorClientPosition(int32_t& x, int32_t& y) const override;
    void GetClientSize(int32_t& width, int32_t& height) const override;
    void SetMouseCapture(bool captured) override;
    bool HasMouseCapture() const override { return m_captured; }
    void ConfineCursor(bool confine, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void SetCursor(int32_t kind, bool show) override;

    void SetTitle(const char* title);
    void Minimise();

protected:
    CSdlWindowHost() = default;
    ~CSdlWindowHost() = default;

    void FreeCursors();

    SDL_Window* m_window = nullptr;
    // Drivers without a keyboard focus (offscreen, dummy) count a shown window as active until an
    // event says it lost the focus.
    bool m_focusless = false;
    bool m_focusLost = false;

private:
    SDL_Cursor* m_cursors[16] = {};
    std::deque<SWindowMessage> m_messages;
    bool m_captured = false;
};

} // namespace Ostrel::Platform
