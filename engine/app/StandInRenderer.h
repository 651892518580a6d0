#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/FrameRenderer.h"
#include "platform/SdlWindow.h"

namespace Ostrel {

class CApplication;

// Stands in for the renderer until the window layer and the back ends are part of the program:
// a plain window that can be closed and activated, shows an empty frame paced like a vertical
// sync, and keeps the display mode it was given (always as a window).
class CStandInRenderer final : public IFrameRenderer, private Platform::IWindowEventSink {
public:
    CStandInRenderer(CApplication& application, std::unique_ptr<Platform::CSdlWindow> window,
                     const CDisplayMode& mode);

    // Null, with the reason in `error`, when no window can be opened.
    static std::unique_ptr<CStandInRenderer> Create(CApplication& application, const CDisplayMode& mode,
                                                    std::string& error);

    bool ProcessMessages(bool wait) override;
    bool BeginFrame() override { return true; }
    void EndFrame() override;
    void SetupRenderStates2D() override {}
    CDisplayMode GetDisplayMode() const override { return m_mode; }
    // A plain window never goes full screen: it offers no desktop.
    // A plain window cannot change its mode.
    bool ChangeVideoMode(const CDisplayMode& /*mode*/) override { return false; }
    void ShowSystemCursor(bool /*show*/) override {}
    void CollectDelayedLoaders(std::vector<ref_ptr<IDelayedLoader>>& /*loaders*/) override {}
    void ReleaseBatchBuffers() override {}
    void Shutdown() override { m_window.reset(); }

private:
    void OnWindowActivate(bool active) override;
    bool MayWaitForEvents() override;

    CApplication& m_application;
    std::unique_ptr<Platform::CSdlWindow> m_window;
    CDisplayMode m_mode;
    int64_t m_lastPresent = 0;
};

} // namespace Ostrel
