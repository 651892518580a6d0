#pragma once

#include <cstdint>

// The display mode that the application fills at start-up and the renderer fits to the system, and
// the reduced width-to-height ratio that display sizes carry.
namespace Ostrel {

// A width-to-height ratio reduced by the greatest common divisor; the height is at least 1 and the
// width keeps its sign.
class CAspectRatio {
public:
    CAspectRatio() noexcept = default;
    CAspectRatio(int32_t newWidth, int32_t newHeight) noexcept { Set(newWidth, newHeight); }

    void Set(int32_t newWidth, int32_t newHeight) noexcept;

    int32_t width = 0;
    int32_t height = 1;
};

bool operator==(const CAspectRatio& left, const CAspectRatio& right) noexcept;

// Every field is public: the application and the renderer each fill their part of the record.
class CDisplayMode {
public:
    int32_t windowX = 0;
    int32_t windowY = 0;
    int32_t gameWidth = 0;
    int32_t gameHeight = 0;
    int32_t colourBits = 0;
    int32_t alphaBits = 0;
    int32_t depthBits = 0;
    int32_t stencilBits = 0;
    int32_t refreshRate = 0;
    bool fullscreen = false;
    bool verticalSync = false;
    // A window is placed at the window position rather than at the origin or the centre.
    bool keepPosition = false;
    bool centre = true;
    bool hardwareAccelerationRequired = true;
    bool forceFullscreen = false;
    bool forceWindowed = false;
    // A full-screen window gets the topmost extended style.
    bool topmost = true;
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    // The rectangle of the display that shows the game's picture.
    int32_t gameAreaLeft = 0;
    int32_t gameAreaTop = 0;
    int32_t gameAreaRight = 0;
    int32_t gameAreaBottom = 0;
    // The game area is narrower than the display and centred in it.
    bool widescreen = false;
};

// The display is the game's size and the game area all of it. The widescreen flag is the caller's.
void SetFullGameArea(CDisplayMode& mode) noexcept;
// The display is the desktop; the game area is the game picture scaled to the desktop's height and
// centred across it, or the whole desktop for a game without height. The widescreen flag is the
// caller's.
void SetCentredGameArea(CDisplayMode& mode, int32_t desktopWidth, int32_t desktopHeight) noexcept;

} // namespace Ostrel
