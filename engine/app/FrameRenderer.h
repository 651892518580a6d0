#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"

namespace Ostrel::Graphics {
class CGraphics;
}

// The renderer as the application frame drives it: the message pump, one scene per frame, the
// 2-D states, the display mode, coordinates, reports and the renderer's own delayed loaders. The
// renderer choice makes it over the chosen back end; tests put recording renderers in its place.
namespace Ostrel {

class IFrameRenderer {
public:
    virtual ~IFrameRenderer() = default;

    // Pumps the window's messages (sleeping for them while `wait` allows) and answers whether the
    // program must end: the window was closed or a quit request arrived.
    virtual bool ProcessMessages(bool wait) = 0;

    // Opens the frame's scene unless one is open, then starts the frame's dirty-rectangle map and
    // sprite queue afresh. False when the frame cannot be drawn.
    virtual bool BeginFrame() = 0;
    // The end-of-frame dirty-rectangle pass, the end of the scene and the flip.
    virtual void EndFrame() = 0;
    // The 2-D projection over the display, depth, lighting, fog and culling off, and alpha
    // blending with source alpha over inverse source alpha.
    virtual void SetupRenderStates2D() = 0;

    virtual CDisplayMode GetDisplayMode() const = 0;
    virtual bool ChangeVideoMode(const CDisplayMode& mode) = 0;
    virtual void ShowSystemCursor(bool show) = 0;

    // The loaders of the renderer's sprite-file, place-file and map-file managers, in this order.
    virtual void CollectDelayedLoaders(std::vector<ref_ptr<IDelayedLoader>>& loaders) = 0;

    // Client coordinates of the window to game coordinates.
    virtual void ClientToGame(int32_t clientX, int32_t clientY, int32_t& gameX, int32_t& gameY) const = 0;
    // The place-file, sprite-file and map-file managers' contents in the log, each in its section.
    virtual void ReportFileManagers() const = 0;
    virtual int GetDeviceObjectCount() const = 0;
    // The back end the GUI controls draw on; null for a renderer without one.
    virtual Graphics::CGraphics* GetGraphics() const noexcept = 0;

    // Gives back the sprite batch's and the line batch's buffers.
    virtual void ReleaseBatchBuffers() = 0;
    // Destroys the device and the window and unloads the driver; the object is deleted next.
    virtual void Shutdown() = 0;
};

} // namespace Ostrel
