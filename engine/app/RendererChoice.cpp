/*
 * Turns a choice request into a running back end. ChooseGraphicsBackEnd picks rows of the driver
 * table and hands each to TryGraphicsDriver, which loads the driver, configures it and creates the
 * window, with ComputeGameArea settling the display size just before that last step. The video
 * memory pair is shared between them: the back end gets a raw pointer to it, and the automatic
 * choice reads the free figure after a failed row to decide which later rows are still worth
 * trying.
 */
#include "engine/app/RendererChoice.h"

#include <cstddef>

#include "engine/app/D3D8BackEnd.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/graphics/software/GraphicsSFTW.h"

namespace Ostrel {

namespace {

template <typename BackEnd>
std::unique_ptr<Graphics::CGraphics> Create(Graphics::IGraphicsApplication* application,
                                            Graphics::IWindowApplication* window)
{
    return Graphics::MakeGraphics<BackEnd>(application, window);
}

// The order matters twice: the automatic choice walks the rows from the top, and a requested index
// is a position here, not an id. Index 0 is Direct3D 8 although its id is 3. The software row is
// the one with the hardware flag off, so a shortage of video memory does not rule it out.
constexpr CGraphicsDriverEntry kGraphicsDrivers[] = {
    {GRAPHICS_DRIVER_D3D8, "D3D8", "Direct3D 8", &CreateD3D8BackEnd, true, true},
    {GRAPHICS_DRIVER_OPENGL, "OpenGL", "OpenGL", &Create<Graphics::CGraphics_OGL>, true, true},
    {GRAPHICS_DRIVER_SOFTWARE, "SFTW", "Software Emulation", &Create<Graphics::CGraphics_SFTW>, false, true},
};

// Tries one entry; the back end on success, null after cleaning up a failure.
std::unique_ptr<Graphics::CGraphics> TryGraphicsDriver(const CGraphicsDriverEntry& entry, bool namedBySettings,
                                                       const SGraphicsChoiceRequest& request,
                                                       VideoMemoryReport& videoMemory,
                                                       Graphics::IGraphicsApplication* application,
                                                       Graphics::IWindowApplication* window)
{
    LogMessage("%s Init", entry.longName);
    // Cleared for each attempt, so that figures left by an earlier row are not taken for this
    // one's.
    videoMemory = {VIDEO_MEMORY_UNKNOWN, VIDEO_MEMORY_UNKNOWN};
    std::unique_ptr<Graphics::CGraphics> graphics = entry.create(application, window);
    if (graphics == nullptr || !graphics->LoadDriver()) {
        return nullptr;
    }
    // A driver named by the settings is set up as non-hardware whatever its row says; only the
    // automatic choice passes the row's flag on.
    graphics->SetHardwareDriver(namedBySettings ? false : entry.hardware);
    graphics->SetVideoMemoryReport(videoMemory.data());
    // VIDEO_MEMORY_UNKNOWN becomes -1 in this signed parameter.
    graphics->SetMinimumVideoMemory(static_cast<int32_t>(request.minimumVideoMemory));
    graphics->SetLetterboxAllowed(request.keepAspect);

    // A copy, because the request is shared by all attempts and the next row must start from the
    // mode as it was asked for.
    CDisplayMode mode = request.mode;
    // Until a desktop size is known the game's own size stands in for it. The two shapes are then
    // equal and ComputeGameArea falls through to the full game area.
    int32_t desktopWidth = mode.gameWidth;
    int32_t desktopHeight = mode.gameHeight;
    if (request.keepAspect && mode.fullscreen) {
        graphics->FindVideoModes();
        const Graphics::CVideoMode& desktop = graphics->GetDesktopMode();
        if (desktop.width > 0 && desktop.height > 0) {
            desktopWidth = desktop.width;
            desktopHeight = desktop.height;
        }
    }
    ComputeGameArea(mode, request.keepAspect, desktopWidth, desktopHeight);
    if (graphics->Create(request.caption, mode)) {
        return graphics;
    }
    // The window side is torn down before the driver is freed, and the report pointer is detached
    // before the object goes. The figures themselves stay in the array, where the caller still
    // reads them.
    graphics->Destroy();
    graphics->FreeDriver();
    graphics->SetVideoMemoryReport(nullptr);
    return nullptr;
}

} // namespace

std::span<const CGraphicsDriverEntry> GetGraphicsDriverTable() noexcept
{
    return kGraphicsDrivers;
}

void ComputeGameArea(CDisplayMode& mode, bool keepAspect, int32_t desktopWidth, int32_t desktopHeight)
{
    const int32_t gameWidth = mode.gameWidth;
    const int32_t gameHeight = mode.gameHeight;
    if (keepAspect && mode.fullscreen && gameWidth > 0 && gameHeight > 0 && desktopWidth > 0 && desktopHeight > 0) {
        const CAspectRatio game(gameWidth, gameHeight);
        const CAspectRatio desktop(desktopWidth, desktopHeight);
        // Compares width/height ratios by cross-multiplying, in 64 bits so that the products
        // cannot overflow. A 1920x1080 desktop with an 800x600 game gives 1920*600 = 1152000
        // against 1080*800 = 864000, so the desktop is wider and the game is centred. A 1280x1024
        // desktop gives 768000 against 819200 and takes the full area, as equal ratios do.
        if (static_cast<int64_t>(desktop.width) * game.height > static_cast<int64_t>(desktop.height) * game.width) {
            SetCentredGameArea(mode, desktopWidth, desktopHeight);
            mode.widescreen = true;
            return;
        }
    }
    SetFullGameArea(mode);
}

SGraphicsChoice ChooseGraphicsBackEnd(std::span<const CGraphicsDriverEntry> table,
                                      const SGraphicsChoiceRequest& request,
                                      Graphics::IGraphicsApplication* application,
                                      Graphics::IWindowApplication* window)
{
    SGraphicsChoice choice;
    choice.videoMemory =
        std::make_unique<VideoMemoryReport>(VideoMemoryReport{VIDEO_MEMORY_UNKNOWN, VIDEO_MEMORY_UNKNOWN});
    // A named row is tried even when its enabled flag is off, and no other row is tried after it.
    // An index past the end is logged and ends in the exception below.
    if (request.requestedIndex >= 0) {
        if (static_cast<size_t>(request.requestedIndex) < table.size()) {
            const CGraphicsDriverEntry& entry = table[static_cast<size_t>(request.requestedIndex)];
            choice.graphics = TryGraphicsDriver(entry, true, request, *choice.videoMemory, application, window);
        } else {
            LogError("WARNING: Renderer choice: there is no graphics driver %d", request.requestedIndex);
        }
    } else {
        bool shortOfVideoMemory = false;
        for (const CGraphicsDriverEntry& entry : table) {
            if (!entry.enabled || (entry.hardware && shortOfVideoMemory)) {
                continue;
            }
            choice.graphics = TryGraphicsDriver(entry, false, request, *choice.videoMemory, application, window);
            if (choice.graphics != nullptr) {
                    break;
            }
            const uint32_t freeMemory = (*choice.videoMemory)[1];
            // An unknown figure on either side proves nothing and leaves the flag alone. With 8 MB
            // free and a minimum of 16 MB, the remaining hardware rows are skipped.
            if (freeMemory != VIDEO_MEMORY_UNKNOWN && request.minimumVideoMemory != VIDEO_MEMORY_UNKNOWN &&
                freeMemory < request.minimumVideoMemory) {
                shortOfVideoMemory = true;
            }
        }
    }
    if (choice.graphics == nullptr) {
        throw CException("Unable to init Graphics driver");
    }
    return choice;
}

} // namespace Ostrel
