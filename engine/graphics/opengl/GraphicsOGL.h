#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/foundation/Clock.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/WindowProcedure.h"
#include "engine/graphics/opengl/DeviceObjectsOGL.h"
#include "engine/graphics/opengl/GLExtensions_local.h"
#include "engine/graphics/opengl/KeptFrameOGL.h"

namespace Ostrel::Platform {
class CSdlGlWindow;
}

namespace Ostrel::Graphics {

// The OpenGL back end: the fixed-function pipeline of OpenGL 1.3 on the game window, with
// multitexture, compressed textures and frame-buffer objects when the driver offers them.
class CGraphics_OGL final : public IGraphicsDevice {
public:
    explicit CGraphics_OGL(CGraphics& front, IWindowApplication* windowApplication = nullptr);
    ~CGraphics_OGL() override;

    bool SupportsLetterbox() const override { return false; }
    void SetCursorState(bool show, bool shownBefore, int cursorKind, bool inside) override;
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

    bool LoadDriver() override { return true; }
    void FreeDriver() override {}
    bool Create(const char* caption, const CDisplayMode& mode) override;
    void Destroy() override;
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
    void SetFrontFace(int winding) override;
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
    void SetTwoSidedLighting(bool on) override;
    void SetLocalViewer(bool on) override;
    void gSwitch(int switchId, bool on) override;

    bool ProcessMessages(bool wait) override;
    void SetCursorKind(int32_t kind) override { m_windowProcedure.SetCursorKind(kind); }
    CWindowProcedure& GetWindowProcedure() noexcept { return m_windowProcedure; }
    Platform::CSdlGlWindow* GetWindow() const noexcept { return m_window.get(); }
    // The clock whose base a mode change moves; the engine clock unless a test gives another.
    void SetClock(CSystemClock* clock) noexcept { m_clock = clock; }

    // What the device objects need of their graphics.
    const OpenGL::SGLExtensions& GetExtensions() const noexcept { return m_extensions; }
    uint32_t GetCurrentFramebuffer() const noexcept { return m_currentFramebuffer; }
    void SetCurrentFramebuffer(uint32_t framebuffer) noexcept { m_currentFramebuffer = framebuffer; }
    int32_t GetMaxTextureSize() const noexcept { return m_maxTextureSize; }
    // Selects the texture stage for the calls that follow, when the driver has more than one.
    void SelectStage(int stage) const;

    // Keeps each frame in a frame buffer and redraws only what changed (CKeptFrame_OGL), where the
    // driver allows it; off by default. Before Create or at any time between frames.
    void SetKeepFrames(bool keep);
    // Whether the kept frame may be the window's own back buffer where that keeps its pixels across
    // a swap (the default); off, the kept frame always copies through its frame buffer.
    void SetKeptFrameTrustsWindow(bool trust);
    // The kept frame while it is in use, or null.
    const CKeptFrame_OGL* GetKeptFrame() const noexcept { return m_keptFrame.get(); }
    // A texture's pixels are about to be uploaded or given up: what was recorded with the old ones is
    // drawn with them first.
    void OnTextureChanging(const CHardwareTexture* texture) override;

protected:
    void BindTextures(int stage, CTexture* texture) override;
    bool ReadDesktopMode(CVideoMode& desktop) override;
    bool ReadDisplayMode(int index, CVideoMode& mode) override;

private:
    class CWindowProcedure_OGL final : public CWindowProcedure {
    public:
        explicit CWindowProcedure_OGL(CGraphics_OGL& graphics)
            : CWindowProcedure(graphics.Front()), m_owner(graphics)
        {
        }

    protected:
        void Dispatch(const Platform::SWindowMessage& message) override;

    private:
        CGraphics_OGL& m_owner;
    };

    void LoadExtensions();
    void InitFormatsAndState();
    bool CheckDriver();
    // Makes, locks and fills the kinds of device objects a frame needs; false when any fails.
    bool TestGL();
    // Binds a GL texture (or none) to a stage.
    void BindStageTexture(int stage, uint32_t textureName);
    void ApplyTargetFlip(float height);
    void LoadModelView();
    // Releases the context and the window; the device objects first when the graphics exists.
    void TearDown();
    void ApplyDisplay(const CDisplayMode& mode);
    // Makes or ends the kept frame for the current mode.
    void UpdateKeptFrame();
    void DropKeptFrame();
    // Whether the frame's quads are being recorded for the kept frame (not replayed).
    bool IsRecordingFrame() const noexcept;
    // A list of line segments recorded for the kept frame instead of drawn; false for any other draw,
    // which the records cannot hold.
    bool RecordLines(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count, CIndexBuffer* indexBuffer);
    // A device change that the records cannot hold: the kept frame draws what it recorded so far and
    // the frame whole. The noted kinds count only when their values differ from the last ones.
    void BeforeDirectChange();
    // One kind for each device state; the setters of one state share it.
    enum EDirectState : int {
        DirectProjection,
        DirectView,
        DirectWorld,
        DirectTextureAddress,
        DirectCull,
        DirectFrontFace,
        DirectColorMask,
        DirectDepthFunc,
        DirectColorMaterial,
        DirectAlphaFunc,
        DirectShadeMode,
        DirectStencilMask,
        DirectStencilOps,
        DirectStencilFunc,
        DirectTexCoordGen,
        DirectViewport,
        DirectAmbient,
        DirectTwoSided,
        DirectLocalViewer,
    };
    void NoteDirectState(int kind, const float* values, size_t count);
    void NoteDirectState(int kind, std::initializer_list<float> values)
    {
        NoteDirectState(kind, values.begin(), values.size());
    }

    IWindowApplication* m_windowApplication;
    CWindowProcedure_OGL m_windowProcedure;
    std::unique_ptr<Platform::CSdlGlWindow> m_window;
    CSystemClock* m_clock;
    OpenGL::SGLExtensions m_extensions;
    uint32_t m_currentFramebuffer = 0;
    uint32_t m_frontFace;
    int32_t m_maxTextureSize = 0;
    bool m_stageTextureOff[4] = {true, true, true, true};
    ref_ptr<CRenderTarget_OGL> m_defaultTarget;
    ref_ptr<CRenderTarget_OGL> m_activeTarget;
    bool m_keepFrames = false;
    bool m_keptFrameTrustsWindow = true;
    std::unique_ptr<CKeptFrame_OGL> m_keptFrame;
    std::vector<std::vector<float>> m_directStates;
};

} // namespace Ostrel::Graphics
