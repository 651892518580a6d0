#include "engine/app/GraphicsFrameRenderer.h"

#include "engine/app/ManagerReport_local.h"
#include "engine/graphics/GraphicsTypes.h"

namespace Ostrel {

CGraphicsFrameRenderer::~CGraphicsFrameRenderer()
{
    Shutdown();
}

bool CGraphicsFrameRenderer::ProcessMessages(bool wait)
{
    return m_choice.graphics->ProcessMessages(wait);
}

bool CGraphicsFrameRenderer::BeginFrame()
{
    Graphics::CGraphics& graphics = *m_choice.graphics;
    if (!graphics.IsSceneBegun()) {
        if (!graphics.gBeginScene()) {
            return false;
        }
        graphics.SetSceneBegun(true);
    }
    graphics.SetQuadVerticesWritten(0);
    return true;
}

void CGraphicsFrameRenderer::EndFrame()
{
    Graphics::CGraphics& graphics = *m_choice.graphics;
    if (graphics.IsSceneBegun()) {
        graphics.gEndScene();
        graphics.SetSceneBegun(false);
    }
    graphics.gFlipBuffers();
}

void CGraphicsFrameRenderer::SetupRenderStates2D()
{
    Graphics::CGraphics& graphics = *m_choice.graphics;
    const CDisplayMode& mode = graphics.GetDisplayMode();
    graphics.SetOrtho2D(static_cast<float>(mode.displayWidth), static_cast<float>(mode.displayHeight), -1.0f, 1.0f);
    graphics.RequestSwitch(Graphics::SwitchLighting, false);
    graphics.RequestSwitch(Graphics::SwitchDepthTest, false);
    graphics.RequestSwitch(Graphics::SwitchDepthWrite, false);
    graphics.SetCullMode(Graphics::CullNone);
    graphics.RequestSwitch(Graphics::SwitchAlphaBlend, false);
    graphics.SetAlphaBlendFactors();
}

void DescribeDesktopOf(const Graphics::CGraphics& graphics, CFloatVideoModeContext& context)
{
    const Graphics::CVideoMode& desktop = graphics.GetDesktopMode();
    context.desktopWidth = desktop.width;
    context.desktopHeight = desktop.height;
    context.desktopAspect = CAspectRatio(desktop.width, desktop.height);
    const std::vector<Graphics::CVideoMode>& modes = graphics.GetVideoModes();
    context.hasHardwareMode = [&modes](int32_t width, int32_t height) {
        for (const Graphics::CVideoMode& mode : modes) {
            if (mode.width == width && mode.height == height) {
                return true;
            }
        }
        return false;
    };
}

void CGraphicsFrameRenderer::ShowSystemCursor(bool show)
{
    m_choice.graphics->SetCursorState(show, m_cursorShown, 1, true);
    m_cursorShown = show;
}

void CGraphicsFrameRenderer::CollectDelayedLoaders(std::vector<ref_ptr<IDelayedLoader>>& loaders)
{
    Graphics::CGraphics& graphics = *m_choice.graphics;
    // Each manager makes a loader over the files it deferred; the loading screen runs them in
    // this order.
    CReferenced* const managers[] = {graphics.GetSprFileManager().get(), graphics.GetPlaceFileManager().get(),
                                     graphics.GetMapFileManager().get()};
    for (CReferenced* manager : managers) {
        if (auto* source = dynamic_cast<IDelayedLoaderSource*>(manager)) {
            if (ref_ptr<IDelayedLoader> loader = source->CreateDelayedLoader()) {
                loaders.push_back(std::move(loader));
            }
        }
    }
}

void CGraphicsFrameRenderer::ReportFileManagers() const
{
    const Graphics::CGraphics& graphics = *m_choice.graphics;
    ReportManagerSection("PlaceFileManager", graphics.GetPlaceFileManager().get());
    ReportManagerSection("SprFileManager", graphics.GetSprFileManager().get());
    ReportManagerSection("MapFileManager", graphics.GetMapFileManager().get());
}

void CGraphicsFrameRenderer::ReleaseBatchBuffers()
{
    m_choice.graphics->ReleaseSpriteQueue();
}

void CGraphicsFrameRenderer::Shutdown()
{
    if (m_shutDown || m_choice.graphics == nullptr) {
        return;
    }
    m_shutDown = true;
    m_choice.graphics->Destroy();
    m_choice.graphics->FreeDriver();
    m_choice.graphics->SetVideoMemoryReport(nullptr);
}

} // namespace Ostrel
