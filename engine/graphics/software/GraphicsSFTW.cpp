/*
 * Runs the software back end: it owns the window and a 32-bit back buffer in system memory, which
 * the default render target borrows. Create opens the window, makes the buffer and then the frame
 * comparison. In a frame, gBeginScene clears the dirty map, gEndScene completes it and marks a
 * present as pending, and gFlipBuffers merges the exposed areas into it and sends the resulting
 * rectangles to the window. ChangeVideoMode releases the device objects, switches the display,
 * makes a new buffer and restores the objects; Destroy undoes Create.
 */
#include "engine/graphics/software/GraphicsSFTW.h"

#include <new>
#include <string>

#include "engine/foundation/Clock.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/WindowModes.h"
#include "platform/SdlSoftwareWindow.h"

namespace Ostrel::Graphics {

namespace {

constexpr int kLogSectionLevel = 0;
// A back buffer of 2^26 pixels (256 MB) or more is refused rather than attempted.
constexpr int64_t kMaxBackBufferPixels = int64_t{1} << 26;
// Stages 0 to 3 are accepted; binding to another number is ignored and reading it gives null.
constexpr int kStageCount = 4;

void ReadOfferedModes(std::vector<Platform::SDisplayModeInfo>& offered)
{
    // Declared first so that it stays alive across all the mode reads below.
    const Platform::CSdlSoftwareWindow::CVideoUse video;
    offered.clear();
    Platform::SDisplayModeInfo info;
    for (int index = 0; Platform::CSdlSoftwareWindow::ReadDisplayMode(index, info); ++index) {
        offered.push_back(info);
    }
}

} // namespace

CGraphics_SFTW::CGraphics_SFTW(CGraphics& front, IWindowApplication* windowApplication)
    : IGraphicsDevice(front), m_windowApplication(windowApplication), m_windowProcedure(*this)
{
    // Vertex colours keep the bitmap order until the back buffer's order is known.
    SetNativeColorOrder(true);
    // The default target starts without pixels; InitBackBuffer lends it the back buffer. It lives
    // as long as the device, so the active target can fall back to it.
    m_pDefaultTarget = new CRenderTarget_SFTW(*this);
    m_pActiveTarget = m_pDefaultTarget;
}

CGraphics_SFTW::~CGraphics_SFTW()
{
    // Must come before the targets are released, because Destroy takes the back buffer away from
    // the default target. It returns early when there is no window, so the stages are released
    // here as well.
    Destroy();
    for (ref_ptr<CTexture>& stage : m_Textures) {
        stage.reset();
    }
    m_pActiveTarget.reset();
    m_pDefaultTarget.reset();
}

bool CGraphics_SFTW::ReadDesktopMode(CVideoMode& desktop)
{
    return ReadDesktopVideoMode(&Platform::CSdlSoftwareWindow::ReadDesktopMode, desktop);
}

bool CGraphics_SFTW::ReadDisplayMode(int index, CVideoMode& mode)
{
    return ReadIndexedVideoMode(&Platform::CSdlSoftwareWindow::ReadDisplayMode, index, mode);
}

bool CGraphics_SFTW::Create(const char* caption, const CDisplayMode& mode)
{
    CurrentDisplayMode() = mode;
    CurrentDisplayMode().forceFullscreen = false;
    CurrentDisplayMode().forceWindowed = false;
    {
        const Platform::CSdlSoftwareWindow::CVideoUse video;
        Front().FindVideoModes();
    }
    // The window takes its size from the display mode after this adjustment, not from the `mode`
    // passed in.
    Front().AdjustVideoMode(CurrentDisplayMode());
    const CDisplayMode& current = Front().GetDisplayMode();

    std::string error;
    m_window = Platform::CSdlSoftwareWindow::Create(caption, current.gameWidth, current.gameHeight, error,
                                                    m_forceStreamingTexture);
    if (m_window == nullptr) {
        CLog::PrintLine("CGraphics_SFTW::Create() : SDL_CreateWindow(...) : FAILED (%s)", error.c_str());
        return false;
    }
    m_window->SetTitle(caption);
    m_windowProcedure.Attach(m_window.get(), m_windowApplication);

    CLogSection section("CGraphics_SFTW::Create()", kLogSectionLevel);
    CLog::PrintLine("GetDC() : 0x%08x", static_cast<unsigned>(m_window->GetWindowId()));
    // The window exists at this point, but the back buffer and the frame comparison do not yet.
    if (Front().GetApplication() != nullptr) {
        Front().GetApplication()->OnGraphicsWindowReady();
    }
    // If this fails, the window stays open and false is returned. A later Destroy then closes the
    // window without calling OnGraphicsDestroy, since OnGraphicsCreate never ran.
    m_bCreated = InitSFTW();
    if (m_bCreated) {
        SetGraphicsCreated(true);
        m_frameCompare = std::make_unique<CFrameCompare>(Front());
        {
            CLogSection hook("CApplication::OnGraphicsCreate()", kLogSectionLevel);
            if (Front().GetApplication() != nullptr) {
                Front().GetApplication()->OnGraphicsCreate();
            }
        }
        // A refused fullscreen switch is only logged: the window is still shown and Create still
        // succeeds.
        if (current.fullscreen && !ApplyDisplay(current)) {
            CLog::PrintLine("Ostrel::Graphics::CGraphics_SFTW::Create()::ChangeDisplaySettings(...) : FAILED");
        }
        m_window->Show();
    }
    return m_window != nullptr && m_bCreated;
}

bool CGraphics_SFTW::InitSFTW()
{
    if (m_PresentMode == SoftwarePresentNone) {
        {
            CLogSection section("Ostrel::Graphics::CGraphics_SFTW::InitSFTW() : InitDDraw()", kLogSectionLevel);
            CLog::PrintLine("InitDDraw() : %s", "FAILED");
        }
        CLogSection section("Ostrel::Graphics::CGraphics_SFTW::InitSFTW() : InitGDI()", kLogSectionLevel);
        const bool ready = InitBackBuffer();
        CLog::PrintLine("InitGDI() : %s", ready ? "OK" : "FAILED");
        if (!ready) {
            return false;
        }
        // Set only once the back buffer exists; ChangeVideoMode refuses to work while the mode is
        // SoftwarePresentNone.
        m_PresentMode = SoftwarePresentWindowSurface;
    }
    // The window takes the buffer's bytes as blue, green, red: textures follow that order.
    SetNativeOrder(true);
    return true;
}

bool CGraphics_SFTW::InitBackBuffer()
{
    const int32_t width = Front().GetDisplayMode().gameWidth;
    const int32_t height = Front().GetDisplayMode().gameHeight;
    // The product is taken in 64 bits. 1920 x 1080 is 2,073,600 pixels and passes; 8192 x 8192 is
    // exactly 2^26 and is refused.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height >= kMaxBackBufferPixels) {
        CLog::PrintLine("CGraphics_SFTW::InitGDI() : CreateDIBSection(...) : FAILED");
        return false;
    }
    try {
        // The buffer starts zero-filled. Running out of memory is turned into a false result,
        // which ChangeVideoMode reports without giving up the device.
        m_backBuffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        CLog::PrintLine("CGraphics_SFTW::InitGDI() : CreateDIBSection(...) : FAILED");
        return false;
    }
    m_backBufferWidth = width;
    m_backBufferHeight = height;
    // The target holds a bare pointer into the vector, so whatever reallocates m_backBuffer must
    // lend the pixels again.
    m_pDefaultTarget->BorrowPixels(m_backBuffer.data(), width, height, width * 4);
    return true;
}

void CGraphics_SFTW::DoneBackBuffer() noexcept
{
    // The target gives up its pointer before the vector frees the storage, so it never points at
    // freed memory. clear() alone would keep the allocation, hence the shrink_to_fit below.
    m_pDefaultTarget->BorrowPixels(nullptr, 0, 0, 0);
    m_backBuffer.clear();
    m_backBuffer.shrink_to_fit();
    m_backBufferWidth = 0;
    m_backBufferHeight = 0;
}

bool CGraphics_SFTW::ResizeBuffer()
{
    // The old buffer goes first, so the two sizes are not held together. If the new one fails, the
    // device is left without a back buffer.
    DoneBackBuffer();
    return InitBackBuffer();
}

void CGraphics_SFTW::SetNativeOrder(bool native)
{
    // Remembered for textures created later, which CreateHardwareTexture sets up with it; the loop
    // below brings the existing ones over. Vertex colours take the opposite flag.
    m_bNativeOrder = native;
    SetNativeColorOrder(!native);
    for (int index = 0; index < Front().GetDeviceObjectCount(); ++index) {
        if (auto* texture = dynamic_cast<CHardwareTexture_SFTW*>(Front().GetDeviceObject(index))) {
            texture->SetWantedOrder(native);
        }
    }
}

bool CGraphics_SFTW::FindFullscreenMode(const CDisplayMode& mode,
                                        const std::vector<Platform::SDisplayModeInfo>& offered,
                                        Platform::SDisplayModeInfo& chosen)
{
    // The depth compared is 32 or 16, nothing between: 24 colour bits with 8 or 0 alpha bits ask
    // for 32, and 16 with 0 ask for 16.
    const int32_t depth = mode.colourBits + mode.alphaBits > 16 ? 32 : 16;
    const int32_t refreshLimit = mode.refreshRate;
    const Platform::SDisplayModeInfo* kept = nullptr;
    for (const Platform::SDisplayModeInfo& entry : offered) {
        if (entry.width != mode.gameWidth || entry.height != mode.gameHeight || entry.bitsPerPixel != depth) {
            continue;
        }
        // The first entry of the right size and depth is kept whatever its rate. A later one
        // replaces it only with a higher rate that is within the limit, where 0 means no limit.
        // With a limit of 75 and rates 60, 75, 100 in that order, 75 is chosen.
        if (kept == nullptr ||
            (entry.refreshRate > kept->refreshRate && (refreshLimit == 0 || entry.refreshRate <= refreshLimit))) {
            kept = &entry;
        }
    }
    if (kept == nullptr) {
        return false;
    }
    // Copied out because `kept` points into the caller's list. When nothing matches, `chosen` is
    // left as it was.
    chosen = *kept;
    return true;
}

bool CGraphics_SFTW::ApplyDisplay(const CDisplayMode& mode)
{
    if (m_window == nullptr) {
        return false;
    }
    if (!mode.fullscreen) {
        return m_window->SetWindowed(mode.gameWidth, mode.gameHeight);
    }
    std::vector<Platform::SDisplayModeInfo> offered;
    ReadOfferedModes(offered);
    // The chosen mode is stored in m_DevMode because Dispatch needs it again when a fullscreen
    // window is reactivated. When no offered mode matches, the window is not touched.
    return FindFullscreenMode(mode, offered, m_DevMode) && m_window->SetFullscreen(m_DevMode);
}

void CGraphics_SFTW::Destroy()
{
    // The window marks whether there is anything to undo, so a second call, such as the
    // destructor's after an explicit Destroy, does nothing.
    if (m_window == nullptr) {
        return;
    }
    CLogSection section("CGraphics_SFTW::Destroy()", kLogSectionLevel);
    // The application's hook runs first, while the window, the back buffer and the frame
    // comparison still exist.
    if (m_bCreated) {
        {
            CLogSection hook("CApplication::OnGraphicsDestroy()", kLogSectionLevel);
            if (Front().GetApplication() != nullptr) {
                Front().GetApplication()->OnGraphicsDestroy();
            }
        }
        if (Front().GetDisplayMode().fullscreen) {
            m_window->LeaveFullscreen();
        }
        m_frameCompare.reset();
        DoneBackBuffer();
        m_bCreated = false;
        SetGraphicsCreated(false);
    }
    {
        CLogSection windowSection("CGraphics_SFTW::WM_DESTROY()", kLogSectionLevel);
        // The window procedure was given a plain pointer to the window, so it is detached before
        // the window is destroyed.
        m_windowProcedure.Detach();
        m_window.reset();
    }
    // A bound texture would otherwise be kept alive by its stage reference.
    for (ref_ptr<CTexture>& stage : m_Textures) {
        stage.reset();
    }
}

bool CGraphics_SFTW::ChangeVideoMode(CDisplayMode mode)
{
    if (m_PresentMode == SoftwarePresentNone || m_window == nullptr) {
        return false;
    }
    bool result = true;
    // `mode` is a copy, so the adjustment does not reach the caller's value.
    Front().AdjustVideoMode(mode);
    CSystemClock& clock = GetSystemClock();
    const int64_t started = clock.IsStarted() ? clock.GetMicroseconds() : 0;

    // Released before the switch and restored at the end. Textures whose system bitmap has pixels
    // drop their converted ones and are converted again by Restore.
    Front().ReleaseDeviceObjects();
    // Copied by value, because the current mode is overwritten on the next line and may have to be
    // put back.
    const CDisplayMode previous = Front().GetDisplayMode();
    CurrentDisplayMode() = mode;
    if (!ApplyDisplay(mode)) {
        CLog::PrintLine("Ostrel::Graphics::CGraphics_SFTW::WindowProc()::ChangeDisplaySettings(...) : FAILED : "
                        "Trying to restore previous mode");
        // After a successful fallback the function carries on, since the device objects are
        // already released and still need a buffer and a restore; only the result tells the
        // caller. If the previous mode fails too, there is no display to go on with and an
        // exception is thrown.
        CurrentDisplayMode() = previous;
        result = false;
        if (!ApplyDisplay(previous)) {
            throw CException("Ostrel::Graphics::CGraphics_SFTW::WindowProc()::ChangeDisplaySettings(...) : FAILED");
        }
    }
    RenderStateCache().Invalidate();
    // Without a back buffer the default target has no pixels: drawing and presenting do nothing
    // until a later mode change succeeds.
    if (!ResizeBuffer()) {
        result = false;
    }
    if (m_frameCompare != nullptr) {
        m_frameCompare->ResetDirtyRects();
    }
    // Areas exposed under the old size mean nothing in the new buffer. With no present pending
    // either, gFlipBuffers does nothing until gEndScene has finished a frame in the new mode.
    m_PaintRects.clear();
    SetPresentPending(false);

    Front().RestoreDeviceObjects(true);
    Front().ReloadSprFiles();
    Front().RestoreDeviceObjects(false);
    if (clock.IsStarted()) {
        // The base moves by the time the change took: if it ran from 5,000,000 to 5,800,000
        // microseconds, by 800,000.
        clock.MoveBaseForward(clock.GetMicroseconds() - started);
    }
    return result;
}

void CGraphics_SFTW::gClear(int flags)
{
    // The clear is a quad of the sprite queue, compared and redrawn like every other quad.
    if (m_frameCompare != nullptr && Front().GetSpriteQueueCapacity() > 0) {
        m_frameCompare->FillClearQuad(flags);
    }
}

bool CGraphics_SFTW::gBeginScene()
{
    if (m_frameCompare != nullptr) {
        m_frameCompare->ClearDirtyMap();
    }
    return true;
}

void CGraphics_SFTW::gEndScene()
{
    if (m_frameCompare != nullptr) {
        m_frameCompare->FinishFrameDirtyRects();
    }
    SetPresentPending(true);
}

void CGraphics_SFTW::gFlipBuffers()
{
    // Nothing was drawn since creation or the last mode change.
    if (!Front().IsPresentPending()) {
        return;
    }
    m_flipRects.clear();
    const ref_ptr<CDirtyRects> dirtyRects = m_frameCompare != nullptr ? m_frameCompare->GetDirtyRects() : nullptr;
    if (dirtyRects != nullptr) {
        // The exposed areas go into the same cell map as the frame's changes, so a cell that is
        // both is extracted once. MarkRect takes left, right, top, bottom, not the order SRectF is
        // filled in.
        for (const SRectF& area : m_PaintRects) {
            dirtyRects->MarkRect(area.left, area.right, area.top, area.bottom);
        }
        // The range is far wider than a display needs, so the grid's size need not be known here:
        // ClipCellRect cuts it down, and nothing is extracted when no cell remains.
        SCellRect grid{-10000, 10000, -10000, 10000};
        if (dirtyRects->ClipCellRect(grid)) {
            dirtyRects->ExtractRectangles(grid, m_flipRects);
        }
    } else {
        // Without a dirty map the whole buffer is shown. SPixelRect is filled as left, right, top,
        // bottom.
        m_flipRects.push_back(SPixelRect{0, m_backBufferWidth, 0, m_backBufferHeight});
    }
    m_PaintRects.clear();
    PresentRects(m_flipRects);
}

void CGraphics_SFTW::PresentRects(const std::vector<SPixelRect>& rectangles)
{
    // Called also without dirty rectangles: after a size change the window shows the whole buffer.
    if (m_window == nullptr || GetBackBuffer() == nullptr) {
        return;
    }
    std::vector<Platform::SPresentRect> present;
    present.reserve(rectangles.size());
    for (const SPixelRect& rectangle : rectangles) {
        // The order changes here: SPresentRect is filled as left, top, right, bottom, so the
        // fields are passed by name and not copied as a block.
        present.push_back(Platform::SPresentRect{rectangle.left, rectangle.top, rectangle.right, rectangle.bottom});
    }
    m_window->Present(GetBackBuffer(), m_backBufferWidth, m_backBufferHeight, GetBackBufferPitch(), present.data(),
                      present.size());
}

void CGraphics_SFTW::OnPaint(const SRectF& area)
{
    m_PaintRects.push_back(area);
    // An inactive application draws no frames: the exposed area is shown from the back buffer now.
    if (!IsApplicationActive()) {
        gFlipBuffers();
    }
}

bool CGraphics_SFTW::IsApplicationActive() const
{
    // The application's own answer takes precedence; the window is asked only when there is no
    // application object.
    if (m_windowApplication != nullptr) {
        return m_windowApplication->IsActive();
    }
    return m_window != nullptr && m_window->IsActiveWindow();
}

void CGraphics_SFTW::SetActiveRenderTarget(CRenderTarget* target)
{
    // A null target, or one of another back end, gives null from the cast and selects the default
    // target, so the active target is not left empty.
    auto* softwareTarget = dynamic_cast<CRenderTarget_SFTW*>(target);
    m_pActiveTarget = softwareTarget != nullptr ? softwareTarget : m_pDefaultTarget.get();
}

void CGraphics_SFTW::SetTexture(int stage, CRenderTarget* /*target*/)
{
    // A render target cannot be read as a texture here: the stage is just emptied.
    if (stage >= 0 && stage < kStageCount) {
        m_Textures[stage].reset();
    }
}

void CGraphics_SFTW::BindTextures(int stage, CTexture* texture)
{
    if (stage >= 0 && stage < kStageCount) {
        m_Textures[stage] = texture;
    }
}

CTexture* CGraphics_SFTW::GetStageTexture(int stage) const noexcept
{
    return stage >= 0 && stage < kStageCount ? m_Textures[stage].get() : nullptr;
}

void CGraphics_SFTW::SetBlendFactors(int source, int destination, int keepMask)
{
    // Bit 0 of the mask keeps the source factor and bit 1 the destination: 0 sets both, 2 sets
    // only the source, 3 changes nothing.
    if ((keepMask & 1) == 0) {
        m_SrcBlend = source;
    }
    if ((keepMask & 2) == 0) {
        m_DestBlend = destination;
    }
}

void CGraphics_SFTW::gSwitch(int switchId, bool on)
{
    if (switchId == SwitchAlphaBlend) {
        m_bBlendEnabled = on;
    }
}

void CGraphics_SFTW::SetCursorState(bool show, bool /*shownBefore*/, int cursorKind, bool /*inside*/)
{
    if (m_window != nullptr) {
        m_window->SetCursor(cursorKind, show);
    }
}

bool CGraphics_SFTW::ProcessMessages(bool wait)
{
    return m_windowProcedure.ProcessMessages(wait);
}

void CGraphics_SFTW::CWindowProcedure_SFTW::Dispatch(const Platform::SWindowMessage& message)
{
    Platform::CSdlSoftwareWindow* window = m_owner.m_window.get();
    // Paint messages end here and are not passed to HandleMessage. The whole client area is queued
    // as exposed.
    if (message.type == Platform::EWindowMessage::Paint) {
        if (window != nullptr) {
            int32_t width = 0;
            int32_t height = 0;
            window->GetClientSize(width, height);
            m_owner.OnPaint(SRectF{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
        }
        return;
    }
    const bool fullscreen = m_owner.m_bCreated && m_owner.Front().GetDisplayMode().fullscreen && window != nullptr;
    if (message.type == Platform::EWindowMessage::Activate && fullscreen) {
        // Active means a non-zero first value together with a zero second one: (1, 0) is active,
        // while (1, 1) and (0, 0) are not.
        const bool active = message.first != 0 && message.second == 0;
        if (!active) {
            // On deactivation the message is handled before the window is minimised and the
            // display mode left, and the return keeps it from being handled twice. On activation
            // the order is reversed: the mode in m_DevMode is set and the window shown before the
            // message is handled.
            HandleMessage(message);
            window->Minimise();
            window->LeaveFullscreen();
            return;
        }
        if (!window->SetFullscreen(m_owner.m_DevMode)) {
            CLog::PrintLine("CGraphics_SFTW::WindowProc()::ChangeDisplaySettings(...) : FAILED");
        }
        window->Show();
    }
    HandleMessage(message);
}

ref_ptr<CVertexBuffer> CGraphics_SFTW::CreateVertexBuffer(int32_t vertexCount, int32_t stride, int32_t vertexFormat,
                                                          bool dynamic)
{
    return ref_ptr<CVertexBuffer>(new CVertexBuffer_SFTW(*this, vertexCount, stride, vertexFormat, dynamic));
}

ref_ptr<CIndexBuffer> CGraphics_SFTW::CreateIndexBuffer(int32_t indexKind, int32_t indexCount, int32_t usage)
{
    return ref_ptr<CIndexBuffer>(new CIndexBuffer_SFTW(*this, indexKind, indexCount, usage));
}

ref_ptr<CDeviceObject> CGraphics_SFTW::CreatePixelShader(const char* /*source*/)
{
    // The source text is ignored: the shader objects of this back end are empty.
    return ref_ptr<CDeviceObject>(new CPixelShader_SFTW(Front()));
}

ref_ptr<CDeviceObject> CGraphics_SFTW::CreateVertexShader(const char* /*source*/)
{
    return ref_ptr<CDeviceObject>(new CVertexShader_SFTW(Front()));
}

ref_ptr<CHardwareTexture> CGraphics_SFTW::CreateHardwareTexture(const STextureDescription& description)
{
    ref_ptr<CHardwareTexture_SFTW> texture = new CHardwareTexture_SFTW(*this);
    texture->SetDescription(description);
    // The new texture has no pixels yet, so this only records the order that Restore will apply.
    // Without it, a texture created after SetNativeOrder would stay in plain order.
    texture->SetWantedOrder(m_bNativeOrder);
    return texture;
}

ref_ptr<CRenderTarget> CGraphics_SFTW::CreateRenderTarget(int32_t width, int32_t height, CTextureFormat* format)
{
    ref_ptr<CRenderTarget_SFTW> target = new CRenderTarget_SFTW(*this);
    // A size of zero or less gives null; one of 2^30 pixels or more makes Create throw
    // std::bad_alloc, which passes through to the caller.
    if (!target->Create(width, height, format)) {
        return nullptr;
    }
    return target;
}

} // namespace Ostrel::Graphics
