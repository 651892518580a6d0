#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/DisplayMode.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"

namespace Ostrel::Graphics {
class IWindowApplication;
}

// The renderer driver table and the choice of a back end from it.
namespace Ostrel {

// Creates a back end on the application's two sides.
using GraphicsFactory = std::unique_ptr<Graphics::CGraphics> (*)(Graphics::IGraphicsApplication* application,
                                                                 Graphics::IWindowApplication* window);

// One row of the renderer driver table.
struct CGraphicsDriverEntry {
    int32_t id = 0;
    const char* shortName = "";
    const char* longName = "";
    GraphicsFactory create = nullptr;
    bool hardware = false;
    bool enabled = true;
};

inline constexpr int32_t GRAPHICS_DRIVER_D3D8 = 3;
inline constexpr int32_t GRAPHICS_DRIVER_OPENGL = 1;
inline constexpr int32_t GRAPHICS_DRIVER_SOFTWARE = 4;

// Direct3D 8, OpenGL, software emulation, in the order the automatic choice tries them.
std::span<const CGraphicsDriverEntry> GetGraphicsDriverTable() noexcept;

// Video memory {total, free} as a back end reports it; 0xFFFFFFFF when not reported.
using VideoMemoryReport = std::array<uint32_t, 2>;
inline constexpr uint32_t VIDEO_MEMORY_UNKNOWN = 0xFFFFFFFFu;

// The display size and game area of the mode: with keep aspect in full screen, a game narrower
// than the desktop is shown at the desktop's size with a centred game area; otherwise the display
// is the game size.
void ComputeGameArea(CDisplayMode& mode, bool keepAspect, int32_t desktopWidth, int32_t desktopHeight);

struct SGraphicsChoice {
    std::unique_ptr<Graphics::CGraphics> graphics;
    // Where the back end keeps reporting; it must live as long as the back end.
    std::unique_ptr<VideoMemoryReport> videoMemory;
};

struct SGraphicsChoiceRequest {
    // An index into the table, or -1 for the automatic choice.
    int requestedIndex = -1;
    CDisplayMode mode;
    uint32_t minimumVideoMemory = VIDEO_MEMORY_UNKNOWN;
    bool keepAspect = true;
    const char* caption = "";
};

// Tries the requested entry alone, or every enabled entry in table order; throws "Unable to init
// Graphics driver" when none starts.
SGraphicsChoice ChooseGraphicsBackEnd(std::span<const CGraphicsDriverEntry> table,
                                      const SGraphicsChoiceRequest& request,
                                      Graphics::IGraphicsApplication* application,
                                      Graphics::IWindowApplication* window);

} // namespace Ostrel
