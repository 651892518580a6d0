#pragma once

#include <cstdint>

#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/RefCounted.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/DisplayModeList.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/RenderStateCache.h"
#include "engine/reflection/Matrix.h"

// What a back end implements: the device and window operations the front (CGraphics) forwards to,
// the render-state device its cache drives and the display-mode source its list reads. A device
// belongs to one front for its whole life and reaches the shared state through it.
namespace Ostrel::Graphics {

class CGraphics;
class CRenderStateCache;
class CTexture;

class IGraphicsDevice : public IRenderStateDevice, public IDisplayModeSource {
public:
    explicit IGraphicsDevice(CGraphics& front) noexcept : m_front(front) {}
    IGraphicsDevice(const IGraphicsDevice&) = delete;
    IGraphicsDevice& operator=(const IGraphicsDevice&) = delete;
    virtual ~IGraphicsDevice() = default;

    CGraphics& Front() const noexcept { return m_front; }

    virtual bool SupportsLetterbox() const { return true; }
    virtual void OnActivateApp(bool /*active*/) {}
    virtual void SetCursorState(bool /*show*/, bool /*shownBefore*/, int /*cursorKind*/, bool /*inside*/) {}
    virtual void OnMouseMove(int /*x*/, int /*y*/) {}
    // The kind the system cursor takes whenever it is shown over the window; the window's own
    // cursor updates keep it.
    virtual void SetCursorKind(int32_t /*kind*/) {}
    // Only the software back end, which turns on dirty-rectangle tracking.
    virtual bool IsSoftware() const { return false; }
    virtual void GetProjectionMatrix(CMatrix44& matrix) const { matrix = CMatrix44{}; }
    virtual void SetProjectionMatrix(const CMatrix44& /*matrix*/) {}
    // Both keep the matrix in the front, where GetViewMatrix and GetWorldMatrix read it.
    virtual void SetViewMatrix(const CMatrix34& matrix);
    virtual void SetWorldMatrix(const CMatrix34& matrix);

    virtual ref_ptr<CVertexBuffer> CreateVertexBuffer(int32_t vertexCount, int32_t stride, int32_t vertexFormat,
                                                      bool dynamic) = 0;
    virtual ref_ptr<CIndexBuffer> CreateIndexBuffer(int32_t indexKind, int32_t indexCount, int32_t usage) = 0;
    virtual ref_ptr<CDeviceObject> CreatePixelShader(const char* source) = 0;
    virtual ref_ptr<CDeviceObject> CreateVertexShader(const char* source) = 0;
    virtual ref_ptr<CHardwareTexture> CreateHardwareTexture(const STextureDescription& description) = 0;
    virtual ref_ptr<CRenderTarget> CreateRenderTarget(int32_t width, int32_t height, CTextureFormat* format) = 0;

    // Handles the window's waiting messages (sleeping for them while `wait` allows) and answers
    // whether the program must end.
    virtual bool ProcessMessages(bool wait) = 0;
    virtual bool LoadDriver() = 0;
    virtual void FreeDriver() = 0;
    virtual bool Create(const char* caption, const CDisplayMode& mode) = 0;
    virtual void Destroy() = 0;
    virtual bool ChangeVideoMode(CDisplayMode mode) = 0;
    virtual void gClear(int flags) = 0;
    // First and count are in primitives; the back end applies the requested render states first.
    virtual void DrawPrimitives(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count,
                                CIndexBuffer* indexBuffer) = 0;
    // Restores a lost device first; false when the frame cannot be drawn.
    virtual bool gBeginScene() = 0;
    virtual void gEndScene() = 0;
    virtual void gFlipBuffers() = 0;
    virtual void SetActiveRenderTarget(CRenderTarget* target) = 0;
    virtual ref_ptr<CRenderTarget> GetActiveRenderTarget() = 0;
    virtual ref_ptr<CRenderTarget> GetDefaultRenderTarget() = 0;
    // Binds what was drawn into the target, so that it is sampled.
    virtual void SetTexture(int stage, CRenderTarget* target) = 0;
    // Binds the hardware texture of an engine texture (null: no texture) and requests point
    // filtering for the stage.
    virtual void BindTextures(int stage, CTexture* texture) = 0;
    virtual void SetTextureAddress(int stage, int uMode, int vMode) = 0;
    virtual void SetCullMode(int mode) = 0;
    virtual void SetFrontFace(int /*winding*/) {}
    virtual void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) = 0;
    virtual void SetDepthFunc(int compare) = 0;
    virtual void SetColorMaterial(int source) = 0;
    virtual void SetAlphaFunc(int compare, float reference) = 0;
    virtual void SetShadeMode(int mode) = 0;
    virtual void SetStencilWriteMask(uint32_t mask) = 0;
    virtual void SetStencilOps(int fail, int depthFail, int pass) = 0;
    virtual void SetStencilFunc(int compare, int reference, uint32_t mask) = 0;
    virtual void SetTexCoordGen(int stage, int mode) = 0;
    virtual void SetTextureMatrix(int stage, const CMatrix34& matrix) = 0;
    // A constant is four floats; null when the argument kind names none.
    virtual void SetTextureStageOp(int stage, int operation, bool color, int firstKind, const float* firstConstant,
                                   int secondKind, const float* secondConstant) = 0;
    virtual void SetLight(int index, const SLight& light) = 0;
    virtual void SetMaterial(int face, const SMaterial& material) = 0;
    virtual void SetFog(const SFog& fog) = 0;
    virtual void SetPerspective(float width, float height, float nearPlane, float farPlane) = 0;
    virtual void SetOrtho(float width, float height, float nearPlane, float farPlane) = 0;
    // Screen projection: origin at the top-left corner, y downwards.
    virtual void SetOrtho2D(float width, float height, float nearPlane, float farPlane) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void SetAmbientColor(float red, float green, float blue, float ignored) = 0;
    virtual void SetTwoSidedLighting(bool /*on*/) {}
    virtual void SetLocalViewer(bool on) = 0;
    // A texture's pixels are about to be uploaded anew or given up (null: any texture's): a back end
    // that holds back its draws with it draws what it holds first.
    virtual void OnTextureChanging(const CHardwareTexture* /*texture*/) {}

    // A back end without a list of the system's modes offers none.
    bool ReadDesktopMode(CVideoMode& /*desktop*/) override { return false; }
    bool ReadDisplayMode(int /*index*/, CVideoMode& /*mode*/) override { return false; }

protected:
    // The front's state that only its device changes.
    CDisplayMode& CurrentDisplayMode() const noexcept;
    CRenderStateCache& RenderStateCache() const noexcept;
    void SetNativeColorOrder(bool native) const noexcept;
    void SetGraphicsCreated(bool created) const noexcept;
    void SetPresentPending(bool pending) const noexcept;
    void SetThreeFrameRotation(bool on) const noexcept;
    // The display size turned by the application's orientation.
    void GetOrientedDisplaySize(int32_t& width, int32_t& height) const;

private:
    CGraphics& m_front;
};

} // namespace Ostrel::Graphics
