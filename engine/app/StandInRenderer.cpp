/*
 * Runs a bare window in the renderer's place: it pumps events, presents and paces frames, and
 * passes activation changes to the application. Create opens the window before it builds the
 * object, so a failure leaves no half-made renderer. Once Shutdown has dropped the window, pumping
 * and ending a frame skip the window work.
 */
#include "engine/app/StandInRenderer.h"

#include "engine/app/Application.h"
#include "platform/Time.h"

namespace Ostrel {

namespace {

// Integer division gives 16666 microseconds a frame.
constexpr int64_t kVerticalSyncMicroseconds = 1'000'000 / 60;

// Running this on its own result changes nothing, so Create and the constructor can both apply it.
CDisplayMode MakeWindowedMode(const CDisplayMode& requested)
{
    CDisplayMode mode = requested;
    mode.fullscreen = false;
    mode.widescreen = false;
    mode.displayWidth = mode.gameWidth;
    mode.displayHeight = mode.gameHeight;
    mode.gameAreaLeft = 0;
    mode.gameAreaTop = 0;
    mode.gameAreaRight = mode.gameWidth;
    mode.gameAreaBottom = mode.gameHeight;
    return mode;
}

} // namespace

CStandInRenderer::CStandInRenderer(CApplication& application, std::unique_ptr<Platform::CSdlWindow> window,
                                   const CDisplayMode& mode)
    : m_application(application), m_window(std::move(window)), m_mode(MakeWindowedMode(mode))
{
}

std::unique_ptr<CStandInRenderer> CStandInRenderer::Create(CApplication& application, const CDisplayMode& mode,
                                                           std::string& error)
{
    const CDisplayMode windowed = MakeWindowedMode(mode);
    std::unique_ptr<Platform::CSdlWindow> window = Platform::CSdlWindow::Create(
        application.GetWindowTitle().c_str(), windowed.gameWidth, windowed.gameHeight, error);
    if (window == nullptr) {
        return nullptr;
    }
    return std::make_unique<CStandInRenderer>(application, std::move(window), windowed);
}

bool CStandInRenderer::ProcessMessages(bool wait)
{
    // Comes before the window test, so the application is told of the pump even without a window.
    m_application.BeginMessagePump();
    if (m_window == nullptr) {
        return true;
    }
    return m_window->PumpEvents(wait, *this);
}

void CStandInRenderer::EndFrame()
{
    if (m_window == nullptr) {
        return;
    }
    m_window->Present();
    if (!m_mode.verticalSync) {
        return;
    }
    const int64_t now = Platform::GetMicrosecondsPrecise();
    const int64_t due = m_lastPresent + kVerticalSyncMicroseconds;
    if (now < due) {
        // Rounded down to whole milliseconds: 6666 microseconds left becomes a sleep of 6 ms.
        Platform::SleepMilliseconds(static_cast<uint32_t>((due - now) / 1000));
    }
    // Read again after the sleep, so the next frame is timed from the real wake-up and a late
    // frame builds up no debt.
    m_lastPresent = Platform::GetMicrosecondsPrecise();
}

void CStandInRenderer::OnWindowActivate(bool active)
{
    // Repeated notices of the same state stop here; OnActivate and Pause run on real changes only.
    if (active == m_application.IsActive()) {
        return;
    }
    m_application.OnActivate(active);
    m_application.Pause(!active);
}

bool CStandInRenderer::MayWaitForEvents()
{
    // Blocking is allowed only while the application is inactive and has no pause edge
    // outstanding.
    return !m_application.IsActive() && !m_application.HasPauseEnteredEdge();
}

} // namespace Ostrel
