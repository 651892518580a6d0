/*
 * Puts a chosen graphics back end behind the frame renderer interface, so callers drive frames
 * without knowing which back end runs. The constructor moves the choice into m_choice, and the
 * inline calls for display mode, cursor coordinates and device object count pass straight to its
 * graphics object. Those calls dereference it untested, so the choice must arrive with a graphics
 * object.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/app/FrameRenderer.h"
#include "engine/app/RendererChoice.h"
#include "engine/foundation/DisplayModeSearch.h"
#include "engine/graphics/Graphics.h"

namespace Ostrel {

// The frame's renderer over a chosen back end.
class CGraphicsFrameRenderer final : public IFrameRenderer {
public:
    explicit CGraphicsFrameRenderer(SGraphicsChoice choice) noexcept : m_choice(std::move(choice)) {}
    ~CGraphicsFrameRenderer() override;

    // The choice must hold a report: the pointer is dereferenced without a test.
    const VideoMemoryReport& GetVideoMemory() const noexcept { return *m_choice.videoMemory; }

    bool ProcessMessages(bool wait) override;
    bool BeginFrame() override;
    void EndFrame() override;
    void SetupRenderStates2D() override;
    CDisplayMode GetDisplayMode() const override { return m_choice.graphics->GetDisplayMode(); }
    bool ChangeVideoMode(const CDisplayMode& mode) override { return m_choice.graphics->ChangeVideoMode(mode); }
    void ShowSystemCursor(bool show) override;
    void ClientToGame(int32_t clientX, int32_t clientY, int32_t& gameX, int32_t& gameY) const override
    {
        m_choice.graphics->ClientToGame(clientX, clientY, gameX, gameY);
    }
    void ReportFileManagers() const override;
    int GetDeviceObjectCount() const override { return m_choice.graphics->GetDeviceObjectCount(); }
    // Gives a bare pointer while m_choice stays in charge of the object; callers must not delete
    // it.
    Graphics::CGraphics* GetGraphics() const noexcept override { return m_choice.graphics.get(); }
    void CollectDelayedLoaders(std::vector<ref_ptr<IDelayedLoader>>& loaders) override;
    void ReleaseBatchBuffers() override;
    void Shutdown() override;

private:
    SGraphicsChoice m_choice;
    bool m_shutDown = false;
    bool m_cursorShown = true;
};

// The back end's desktop size and reduced ratio, and which sizes its hardware offers, for the
// full-screen size search.
void DescribeDesktopOf(const Graphics::CGraphics& graphics, CFloatVideoModeContext& context);

} // namespace Ostrel
