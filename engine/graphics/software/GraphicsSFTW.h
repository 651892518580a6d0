#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/RefCounted.h"
#include "engine/graphics/FrameCompare.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/WindowProcedure.h"
#include "engine/graphics/software/DeviceObjectsSFTW.h"
#include "platform/SdlWindowShared.h"

namespace Ostrel::Platform {
class CSdlSoftwareWindow;
} // namespace Ostrel::Platform

namespace Ostrel::Graphics {

// Presentation modes of the software back end.
enum ESoftwarePresentMode : int32_t {
    SoftwarePresentNone = -1,
    SoftwarePresentWindowSurface = 0,
};

// The renderer back end that needs no graphics hardware: the processor draws into a 32-bit back
// buffer in system memory (bytes blue, green, red, unused; rows top-down, pitch width x 4), and at the
// end of a frame only the 64 x 48 cells that changed are copied 1:1 to the window's top-left corner.
class CGraphics_SFTW final : public IGraphicsDevice {
public:
    explicit CGraphics_SFTW(CGraphics& front, IWindowApplication* windowApplication = nullptr);
    ~CGraphics_SFTW() override;

    bool SupportsLetterbox() const override { return false; }
    void SetCursorState(bool show, bool shownBefore, int cursorKind, bool inside) override;
    bool IsSoftware() const override { return true; }

    ref_ptr<CVertexBuffer> CreateVertexBuffer(int32_t vertexCount, int32_t stride, int32_t vertexFormat,
                                              bool dynamic) override;
    ref_ptr<CIndexBuffer> CreateIndexBuffer(int32_t indexKind, int32_t indexCount, int32_t usage) override;
    ref_ptr<CDeviceObject> CreatePixelShader(const char* source) override;
    ref_ptr<CDeviceObject> CreateVertexShader(const char* source) override;
    ref_ptr<CHardwareTexture> CreateHardwareTexture(const STextureDescription& description) override;
    ref_ptr<CRenderTarget> CreateRenderTarget(int32_t width, int32_t height, CTextureFormat* format) override;

    bool LoadDriver() override { return true; }
    void FreeDriver() override {}
    bool Create(const char* caption, const CDisplayMode& mode) override;
    void Destroy() override;
    bool ChangeVideoMode(CDisplayMode mode) override;
    void gClear(int flags) override;
    // Defined with the rasterisers.
    void DrawPrimitives(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count,
                        CIndexBuffer* indexBuffer) override;
    bool gBeginScene() override;
    void gEndScene() override;
    void gFlipBuffers() override;
    void SetActiveRenderTarget(CRenderTarget* target) override;
    ref_ptr<CRenderTarget> GetActiveRenderTarget() override { return m_pActiveTarget; }
    ref_ptr<CRenderTarget> GetDefaultRenderTarget() override { return m_pDefaultTarget; }
    void SetTexture(int stage, CRenderTarget* target) override;
    void SetTextureAddress(int /*stage*/, int /*uMode*/, int /*vMode*/) override {}
    void SetTextureFilter(int /*stage*/, int /*minFilter*/, int /*magFilter*/, int /*mipFilter*/,
                          int /*keepMask*/) override
    {
    }
    void SetCullMode(int /*mode*/) override {}
    void SetBlendFactors(int source, int destination, int keepMask) override;
    void SetColorWriteMask(bool /*red*/, bool /*green*/, bool /*blue*/, bool /*alpha*/) override {}
    void SetDepthFunc(int /*compare*/) override {}
    void SetColorMaterial(int /*source*/) override {}
    void SetAlphaFunc(int /*compare*/, float /*reference*/) override {}
    void SetShadeMode(int /*mode*/) override {}
    void SetStencilWriteMask(uint32_t /*mask*/) override {}
    void SetStencilOps(int /*fail*/, int /*depthFail*/, int /*pass*/) override {}
    void SetStencilFunc(int /*compare*/, int /*reference*/, uint32_t /*mask*/) override {}
    void SetTexCoordGen(int /*stage*/, int /*mode*/) override {}
    void SetTextureMatrix(int /*stage*/, const CMatrix34& /*matrix*/) override {}
    void SetTextureStageOp(int /*stage*/, int /*operation*/, bool /*color*/, int /*firstKind*/,
                           const float* /*firstConstant*/, int /*secondKind*/,
                           const float* /*secondConstant*/) override
    {
    }
    void SetLight(int /*index*/, const SLight& /*light*/) override {}
    void SetMaterial(int /*face*/, const SMaterial& /*material*/) override {}
    void SetFog(const SFog& /*fog*/) override {}
    void SetPerspective(float /*width*/, float /*height*/, float /*nearPlane*/, float /*farPlane*/) override {}
    void SetOrtho(float /*width*/, float /*height*/, float /*nearPlane*/, float /*farPlane*/) override {}
    void SetOrtho2D(float /*width*/, float /*height*/, float /*nearPlane*/, float /*farPlane*/) override {}
    void SetViewport(int /*x*/, int /*y*/, int /*width*/, int /*height*/) override {}
    void SetAmbientColor(float /*red*/, float /*green*/, float /*blue*/, float /*ignored*/) override {}
    void SetLocalViewer(bool /*on*/) override {}
    void gSwitch(int switchId, bool on) override;

    bool ProcessMessages(bool wait) override;
    void SetCursorKind(int32_t kind) override { m_windowProcedure.SetCursorKind(kind); }
    CWindowProcedure& GetWindowProcedure() noexcept { return m_windowProcedure; }
    Platform::CSdlSoftwareWindow* GetWindow() const noexcept { return m_window.get(); }
    // The dirty-cell tracker of the frames; null before Create and after Destroy.
    CFrameCompare* GetFrameCompare() const noexcept { return m_frameCompare.get(); }

    // A window area that must be shown again: it is marked dirty and presented at the next flip, at
    // once while the application is inactive.
    void OnPaint(const SRectF& area);

    // The full-screen mode of the display for the game mode: the wanted size and depth (32 when the
    // colour bits exceed 16, else 16); of several refresh rates the highest within the mode's rate (0:
    // no limit), the first offered when none is. False when the display offers no such mode.
    static bool FindFullscreenMode(const CDisplayMode& mode, const std::vector<Platform::SDisplayModeInfo>& offered,
                                   Platform::SDisplayModeInfo& chosen);

    // Shows frames through a streaming texture instead of the window's surface; before Create.
    void SetForceStreamingTexture(bool force) noexcept { m_forceStreamingTexture = force; }

    bool IsCreated() const noexcept { return m_bCreated; }
    int32_t GetPresentMode() const noexcept { return m_PresentMode; }
    bool IsNativeOrder() const noexcept { return m_bNativeOrder; }
    // Red in bits 16-23 of every texture and of the back buffer when set.
    void SetNativeOrder(bool native);
    // The back buffer: width x height pixels, pitch width x 4 bytes; null before Create and while a
    // mode change could not make one.
    const uint8_t* GetBackBuffer() const noexcept { return m_backBuffer.empty() ? nullptr : m_backBuffer.data(); }
    int32_t GetBackBufferWidth() const noexcept { return m_backBufferWidth; }
    int32_t GetBackBufferHeight() const noexcept { return m_backBufferHeight; }
    int32_t GetBackBufferPitch() const noexcept { return m_backBufferWidth * 4; }

    // What the rasterisers read.
    CRenderTarget_SFTW* GetActiveTarget() const noexcept { return m_pActiveTarget.get(); }
    bool IsBlendEnabled() const noexcept { return m_bBlendEnabled; }
    int32_t GetSrcBlend() const noexcept { return m_SrcBlend; }
    int32_t GetDestBlend() const noexcept { return m_DestBlend; }
    // The texture bound to a stage (0..3), or null.
    CTexture* GetStageTexture(int stage) const noexcept;

protected:
    void BindTextures(int stage, CTexture* texture) override;
    bool ReadDesktopMode(CVideoMode& desktop) override;
    bool ReadDisplayMode(int index, CVideoMode& mode) override;

private:
    class CWindowProcedure_SFTW final : public CWindowProcedure {
    public:
        explicit CWindowProcedure_SFTW(CGraphics_SFTW& graphics)
            : CWindowProcedure(graphics.Front()), m_owner(graphics)
        {
        }

    protected:
        void Dispatch(const Platform::SWindowMessage& message) override;

    private:
        CGraphics_SFTW& m_owner;
    };

    bool InitSFTW();
    // Makes the back buffer for the current game size and hands it to the default target.
    bool InitBackBuffer();
    void DoneBackBuffer() noexcept;
    bool ResizeBuffer();
    // The window for the mode: full screen in the display mode FindFullscreenMode picks, or a window
    // of the game size.
    bool ApplyDisplay(const CDisplayMode& mode);
    void PresentRects(const std::vector<SPixelRect>& rectangles);
    bool IsApplicationActive() const;

    IWindowApplication* m_windowApplication;
    CWindowProcedure_SFTW m_windowProcedure;
    std::unique_ptr<Platform::CSdlSoftwareWindow> m_window;
    std::unique_ptr<CFrameCompare> m_frameCompare;

    int32_t m_PresentMode = SoftwarePresentNone;
    bool m_bCreated = false;
    bool m_bBlendEnabled = false;
    int32_t m_SrcBlend = BlendSrcAlpha;
    int32_t m_DestBlend = BlendInvSrcAlpha;
    bool m_bNativeOrder = false;
    // Window areas waiting to be marked dirty at the next flip.
    std::vector<SRectF> m_PaintRects;
    ref_ptr<CRenderTarget_SFTW> m_pDefaultTarget;
    ref_ptr<CRenderTarget_SFTW> m_pActiveTarget;
    // Counted, so that a texture released while bound is never read after it died.
    ref_ptr<CTexture> m_Textures[4];
    std::vector<uint8_t> m_backBuffer;
    int32_t m_backBufferWidth = 0;
    int32_t m_backBufferHeight = 0;
    std::vector<SPixelRect> m_flipRects;
    bool m_forceStreamingTexture = false;
    // The display mode chosen for full screen.
    Platform::SDisplayModeInfo m_DevMode;
};

} // namespace Ostrel::Graphics
