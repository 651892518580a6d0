#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/foundation/DisplayMode.h"

// The game's supported display sizes and the full-screen size search that the renderer asks the
// application for while it fits the display mode.
namespace Ostrel {

// One supported display size with its reduced ratio.
struct CVideoModeSize {
    CVideoModeSize() = default;
    CVideoModeSize(int32_t sizeWidth, int32_t sizeHeight)
        : width(sizeWidth), height(sizeHeight), aspect(sizeWidth, sizeHeight)
    {
    }

    int32_t width = 0;
    int32_t height = 0;
    CAspectRatio aspect;
};

// Appends the size unless the list already holds it.
void AddVideoModeSize(std::vector<CVideoModeSize>& sizes, int32_t width, int32_t height);

// What the search needs of the application and the renderer.
struct CFloatVideoModeContext {
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    CAspectRatio desktopAspect;
    // The game's supported sizes, in the order they were added.
    std::vector<CVideoModeSize> supportedSizes;
    int32_t minimumCanvasWidth = 0;
    int32_t minimumCanvasHeight = 0;
    int32_t maximumCanvasWidth = 0;
    int32_t maximumCanvasHeight = 0;
    // Show a mode narrower than the desktop centred between side bars.
    bool keepAspect = true;
    // Whether the hardware offers a display mode of this size.
    std::function<bool(int32_t width, int32_t height)> hasHardwareMode;
};

// Chooses the game size of a full-screen mode: a multiple of the desktop's ratio between the
// canvas bounds, else the supported size nearest the desktop's ratio; then the display size, the
// game area and the widescreen flag. When the hardware offers no display mode of the chosen size,
// the game takes the desktop's size. A windowed mode is left alone. Throws CException "ERROR:
// Game's Supported Video Mode not defined!" when nothing fits and no size is supported.
void AdjustFloatVideoModes(CDisplayMode& mode, const CFloatVideoModeContext& context);

} // namespace Ostrel
