#pragma once

#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/RefCounted.h"
#include "engine/image/PixelFormat.h"

// What the renderer needs of its neighbours: the application's hooks, and the sprite-file manager
// that reloads its images after a device reset. The application and the sprite library implement
// them; the renderer only calls.
namespace Ostrel::Graphics {

class CGraphics;
class CHardwareTexture;

// The application as the renderer sees it. Every hook does nothing unless the application fills it.
class IGraphicsApplication {
public:
    // May change the pixel format asked for before a texture format is chosen for it.
    virtual void OnTextureFormat(CPixelFormat& /*request*/, CHardwareTexture* /*texture*/) {}
    // One frame of the loading screen.
    virtual void DrawProgress(int /*total*/, int /*done*/) {}
    // The sprite files' images were reloaded after a device reset.
    virtual void OnSprFilesReloaded() {}
    // The back end's device and window exist.
    virtual bool OnGraphicsCreate() { return true; }
    virtual void OnGraphicsWindowReady() {}
    // The full-screen size search, over the desktop and display modes the back end has read: the
    // back end asks while it is being made, before the application holds it.
    virtual void AdjustFloatVideoModes(CDisplayMode& /*mode*/, const CGraphics& /*graphics*/) {}
    // The back end is about to release its device objects at shutdown.
    virtual void OnGraphicsDestroy() {}
    // Quarter turns of the screen, 0 to 3.
    virtual int GetOrientation() const { return 0; }

protected:
    ~IGraphicsApplication() = default;
};

// The graphics' sprite-file manager, as a device reset drives it.
class ISprFileReloader : public CReferenced {
public:
    using ProgressCallback = void (*)(void* context, int done);

    // Reloads the images of every sprite file whose reload flag equals the value, calling the callback
    // (when given) with the running count of images; answers the number reloaded.
    virtual int ReloadBitmaps(int flagValue, ProgressCallback callback, void* context) = 0;
    // The number of images of the sprite files whose reload flag is clear.
    virtual int CountReloadBitmaps() const = 0;
};

} // namespace Ostrel::Graphics
