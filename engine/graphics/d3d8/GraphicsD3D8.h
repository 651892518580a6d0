#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/foundation/Clock.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/WindowProcedure.h"
#include "engine/graphics/d3d8/DeviceObjectsD3D8.h"
#include "platform/d3d8/D3D8.h"

namespace Ostrel::Platform {
class CSdlGlWindow;
}

namespace Ostrel::Graphics {

// What the back end needs of the application layer that loads the platform libraries. Every entry
// may be left empty: the library then counts as present, video memory as unknown.
struct SD3D8DriverServices {
    // Takes and drops one use of the Direct3D 8 library.
    bool (*loadLibrary)() = nullptr;
    void (*freeLibrary)() = nullptr;
    // Total and free local video memory; false when they cannot be read.
    bool (*readVideoMemory)(uint32_t& total, uint32_t& free) = nullptr;
    // The symbolic name of a result code for the log.
    const char* (*resultName)(uint32_t code) = nullptr;
    void (*sleepMilliseconds)(uint32_t milliseconds) = nullptr;
};

// The Direct3D 8 back end: a hardware device on the default adapter that survives device loss and
// mode changes, every engine render state turned into device states, and a letterboxed present when
// the game is narrower than the desktop.
class CGraphics_D3D8 final : public IGraphicsDevice {
public:
    explicit CGraphics_D3D8(CGraphics& front, IWindowApplication* windowApplication = nullptr,
                            const SD3D8DriverServices& services = {});
    ~CGraphics_D3D8() override;

    bool SupportsLetterbox() const override { return true; }
    void SetCursorState(bool show, bool shownBefore, int cursorKind, bool inside) override;
    void SetCursorKind(int32_t kind) override { m_windowProcedure.SetCursorKind(kind); }
    bool IsSoftware() const override { return false; }
    void GetProjectionMatrix(CMatrix44& matrix) const override;
    void SetProjectionMatrix(const CMatrix44& matrix) override;
    void SetViewMatrix(const CMatrix34& matrix) override;
    void SetWorldMatrix(const CMatrix34& matrix) override;

    ref_ptr<CVertexBuffer> CreateVertexBuffer(int32_t vertexCount, int32_t stride, int32_t vertexFormat,
                                              bool dynamic) override;
    ref_ptr<CIndexBuffer> CreateIndexBuffer(int32_t indexKind, int32_t indexCount, int32_t usage) override;
    ref_ptr<CDeviceObject> CreatePixelShader(const char* source) override;
    ref_ptr<CDeviceObject> CreateVertexShader(const char* source) override;
    ref_ptr<CHardwareTexture> CreateHardwareTexture(const STextureDescription& description) override;
    ref_ptr<CRenderTarget> CreateRenderTarget(int32_t width, int32_t height, CTextureFormat* format) override;

    bool LoadDriver() override;
    void FreeDriver() override;
    bool Create(const char* caption, const CDisplayMode& mode) override;
    void Destroy() override;
    // False when the new mode could not be set and the previous one was restored.
    bool ChangeVideoMode(CDisplayMode mode) override;
    void gClear(int flags) override;
    void DrawPrimitives(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count,
                        CIndexBuffer* indexBuffer) override;
    bool gBeginScene() override;
    void gEndScene() override;
    void gFlipBuffers() override;
    void SetActiveRenderTarget(CRenderTarget* target) override;
    ref_ptr<CRenderTarget> GetActiveRenderTarget() override { return m_activeTarget; }
    ref_ptr<CRenderTarget> GetDefaultRenderTarget() override { return m_defaultTarget; }
    void SetTexture(int stage, CRenderTarget* target) override;
    void SetTextureAddress(int stage, int uMode, int vMode) override;
    void SetTextureFilter(int stage, int minFilter, int magFilter, int mipFilter, int keepMask) override;
    void SetCullMode(int mode) override;
    void SetBlendFactors(int source, int destination, int keepMask) override;
    void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) override;
    void SetDepthFunc(int compare) override;
    void SetColorMaterial(int source) override;
    void SetAlphaFunc(int compare, float reference) override;
    void SetShadeMode(int mode) override;
    void SetStencilWriteMask(uint32_t mask) override;
    void SetStencilOps(int fail, int depthFail, int pass) override;
    void SetStencilFunc(int compare, int reference, uint32_t mask) override;
    void SetTexCoordGen(int stage, int mode) override;
    void SetTextureMatrix(int stage, const CMatrix34& matrix) override;
    void SetTextureStageOp(int stage, int operation, bool color, int firstKind, const float* firstConstant,
                           int secondKind, const float* secondConstant) override;
    void SetLight(int index, const SLight& light) override;
    void SetMaterial(int face, const SMaterial& material) override;
    void SetFog(const SFog& fog) override;
    void SetPerspective(float width, float height, float nearPlane, float farPlane) override;
    void SetOrtho(float width, float height, float nearPlane, float farPlane) override;
    void SetOrtho2D(float width, float height, float nearPlane, float farPlane) override;
    void SetViewport(int x, int y, int width, int height) override;
    void SetAmbientColor(float red, float green, float blue, float ignored) override;
    void SetLocalViewer(bool on) override;
    void gSwitch(int switchId, bool on) override;

    // The two reserved pairs of the interface; always 0, 0.
    void GetReservedPair(int32_t& first, int32_t& second) const noexcept;
    void GetReservedPair2(int32_t& first, int32_t& second) const noexcept;

    // The presentation parameters of a display mode; a window takes the desktop's format.
    static void FillPresentParameters(D3DPRESENT_PARAMETERS& parameters, const CDisplayMode& mode,
                                      D3DFORMAT desktopFormat) noexcept;

    bool ProcessMessages(bool wait) override;
    // The clock whose base a device reset moves; the engine clock unless a test gives another.
    void SetClock(CSystemClock* clock) noexcept { m_clock = clock; }

    // What the device objects need of their graphics.
    IDirect3DDevice8* GetDevice() const noexcept { return m_device; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const noexcept { return m_presentParameters; }
    CRenderTarget_D3D8* GetActiveTargetD3D8() const noexcept { return m_activeTarget.get(); }
    CRenderTarget_D3D8* GetDefaultTargetD3D8() const noexcept { return m_defaultTarget.get(); }
    const char* ResultName(HRESULT result) const;
    int GetQuadCapacity() const noexcept { return m_quadCapacity; }
    IDirect3DIndexBuffer8* GetQuadIndexBuffer() const noexcept { return m_quadIndexBuffer; }

protected:
    void BindTextures(int stage, CTexture* texture) override;
    bool ReadDesktopMode(CVideoMode& desktop) override;
    bool ReadDisplayMode(int index, CVideoMode& mode) override;

private:
    class CWindowProcedure_D3D8 final : public CWindowProcedure {
    public:
        explicit CWindowProcedure_D3D8(CGraphics_D3D8& graphics)
            : CWindowProcedure(graphics.Front()), m_owner(graphics)
        {
        }

    protected:
        void Dispatch(const Platform::SWindowMessage& message) override;

    private:
        CGraphics_D3D8& m_owner;
    };

    bool CreateWindow(const char* caption);
    bool CreateDevice();
    void ReadDeviceCaps();
    void ReadVideoMemory();
    void LogDeviceInfo();
    void FindTextureFormats();
    bool CheckDriver();
    bool RunDeviceTest();
    void SetDefaultRenderStates();
    void EnsureQuadIndexCapacity();
    void ResizeQuadIndexBuffer();
    void ReleaseQuadIndexBuffer() noexcept;
    void ReleaseDevice();
    // AdjustVideoMode, with the game's own size where the system reports no desktop.
    void FitVideoMode(CDisplayMode& mode);
    // Places the window for the mode: full screen at the display size, or a window of that size.
    void ApplyWindowMode(const CDisplayMode& mode);
    // Both buffers black, so that the letterbox bars start black.
    void ClearBothBuffers();
    // What a reset or a mode change leaves to be re-created, in the order the objects depend on.
    void RestoreAfterReset();
    // The device reports it can be reset: true when it was and the frame may be drawn.
    bool ResetLostDevice();
    void MoveClockBase(int64_t sinceMicroseconds);
    int64_t ClockMicroseconds() const;
    void Sleep(uint32_t milliseconds) const;
    void SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix);
    // Device states, ignored while there is no device.
    void SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    void SetStageState(int stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);

    SD3D8DriverServices m_services;
    IWindowApplication* m_windowApplication;
    CWindowProcedure_D3D8 m_windowProcedure;
    std::unique_ptr<Platform::CSdlGlWindow> m_window;
    CSystemClock* m_clock;
    int32_t m_reservedPair[2] = {};
    int32_t m_reservedPair2[2] = {};
    D3DPRESENT_PARAMETERS m_presentParameters{};
    IDirect3D8* m_direct3D = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    D3DDISPLAYMODE m_desktopMode{};
    IDirect3DIndexBuffer8* m_quadIndexBuffer = nullptr;
    int m_quadCapacity = 0;
    bool m_libraryLoaded = false;
    static constexpr uint32_t kVideoMemoryUnknown = 0xFFFFFFFFu;
    uint32_t m_totalVideoMemory = kVideoMemoryUnknown;
    uint32_t m_freeVideoMemory = kVideoMemoryUnknown;
    // When frames began to be skipped for a lost device; that time is taken out of the clock.
    std::optional<int64_t> m_failureStart;
    ref_ptr<CRenderTarget_D3D8> m_defaultTarget;
    ref_ptr<CRenderTarget_D3D8> m_activeTarget;
};

} // namespace Ostrel::Graphics
