#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/RefCounted.h"
#include "engine/graphics/BufferedSprites.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/DirtyRectTracking.h"
#include "engine/graphics/DisplayModeList.h"
#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/GraphicsServices.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/PrimitiveBatch.h"
#include "engine/graphics/RenderStateCache.h"
#include "engine/graphics/SpriteDrawItem.h"
#include "engine/graphics/SpriteQueue.h"
#include "engine/graphics/TextureFormat.h"
#include "engine/graphics/TextureFormatList.h"
#include "engine/graphics/TextureManager.h"
#include "engine/image/PixelFormat.h"
#include "engine/reflection/Color.h"
#include "engine/reflection/Matrix.h"

// The renderer every drawing subsystem talks to. The application creates one front with the device of
// the back end it chose and keeps it for the whole run. The front holds the parts the back ends
// share, each a class of its own: the render-state cache, the sprite queue, dirty-rectangle tracking,
// the display-mode list and the texture-format list; besides them it holds the line batch, the file
// managers and the texture manager, and the device objects released and restored around a device
// reset. It owns its device (IGraphicsDevice, what a back end implements) and passes the device
// operations on to it.
namespace Ostrel::Graphics {

// Each component times 255.5, truncated and limited to 0..255 (NaN counts as 0); the first in the
// low byte.
CColor PackFloatColor(const float components[4]) noexcept;

class CGraphics {
public:
    // Makes the front's device; it is given the front it belongs to.
    using DeviceFactory = std::function<std::unique_ptr<IGraphicsDevice>(CGraphics& front)>;

    // Throws "CGraphics : no device" when the factory makes none.
    CGraphics(IGraphicsApplication* application, const DeviceFactory& makeDevice);
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;
    virtual ~CGraphics();

    // --- The device ---------------------------------------------------------------------------------

    IGraphicsDevice& Device() const noexcept { return *m_device; }

    bool SupportsLetterbox() const { return m_device->SupportsLetterbox(); }
    void OnActivateApp(bool active) { m_device->OnActivateApp(active); }
    void SetCursorState(bool show, bool shownBefore, int cursorKind, bool inside)
    {
        m_device->SetCursorState(show, shownBefore, cursorKind, inside);
    }
    void OnMouseMove(int x, int y) { m_device->OnMouseMove(x, y); }
    // The kind the system cursor takes whenever it is shown over the window; the window's own
    // cursor updates keep it.
    void SetCursorKind(int32_t kind) { m_device->SetCursorKind(kind); }
    // Only the software back end, which turns on dirty-rectangle tracking.
    bool IsSoftware() const { return m_device->IsSoftware(); }
    void GetProjectionMatrix(CMatrix44& matrix) const { m_device->GetProjectionMatrix(matrix); }
    void SetProjectionMatrix(const CMatrix44& matrix) { m_device->SetProjectionMatrix(matrix); }
    void SetViewMatrix(const CMatrix34& matrix) { m_device->SetViewMatrix(matrix); }
    void SetWorldMatrix(const CMatrix34& matrix) { m_device->SetWorldMatrix(matrix); }
    ref_ptr<CVertexBuffer> CreateVertexBuffer(int32_t vertexCount, int32_t stride, int32_t vertexFormat, bool dynamic)
    {
        return m_device->CreateVertexBuffer(vertexCount, stride, vertexFormat, dynamic);
    }
    ref_ptr<CIndexBuffer> CreateIndexBuffer(int32_t indexKind, int32_t indexCount, int32_t usage)
    {
        return m_device->CreateIndexBuffer(indexKind, indexCount, usage);
    }
    ref_ptr<CDeviceObject> CreatePixelShader(const char* source) { return m_device->CreatePixelShader(source); }
    ref_ptr<CDeviceObject> CreateVertexShader(const char* source) { return m_device->CreateVertexShader(source); }
    ref_ptr<CHardwareTexture> CreateHardwareTexture(const STextureDescription& description)
    {
        return m_device->CreateHardwareTexture(description);
    }
    ref_ptr<CRenderTarget> CreateRenderTarget(int32_t width, int32_t height, CTextureFormat* format)
    {
        return m_device->CreateRenderTarget(width, height, format);
    }
    // Handles the window's waiting messages (sleeping for them while `wait` allows) and answers
    // whether the program must end.
    bool ProcessMessages(bool wait) { return m_device->ProcessMessages(wait); }
    bool LoadDriver() { return m_device->LoadDriver(); }
    void FreeDriver() { m_device->FreeDriver(); }
    bool Create(const char* caption, const CDisplayMode& mode) { return m_device->Create(caption, mode); }
    void Destroy() { m_device->Destroy(); }
    bool ChangeVideoMode(CDisplayMode mode) { return m_device->ChangeVideoMode(mode); }
    void gClear(int flags) { m_device->gClear(flags); }
    // First and count are in primitives; the back end applies the requested render states first.
    void DrawPrimitives(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count, CIndexBuffer* indexBuffer)
    {
        m_device->DrawPrimitives(primitiveType, vertexBuffer, first, count, indexBuffer);
    }
    // Restores a lost device first; false when the frame cannot be drawn.
    bool gBeginScene() { return m_device->gBeginScene(); }
    void gEndScene() { m_device->gEndScene(); }
    void gFlipBuffers() { m_device->gFlipBuffers(); }
    void SetActiveRenderTarget(CRenderTarget* target) { m_device->SetActiveRenderTarget(target); }
    ref_ptr<CRenderTarget> GetActiveRenderTarget() { return m_device->GetActiveRenderTarget(); }
    ref_ptr<CRenderTarget> GetDefaultRenderTarget() { return m_device->GetDefaultRenderTarget(); }
    // Binds what was drawn into the target, so that it is sampled.
    void SetTexture(int stage, CRenderTarget* target) { m_device->SetTexture(stage, target); }
    void SetTextureAddress(int stage, int uMode, int vMode) { m_device->SetTextureAddress(stage, uMode, vMode); }
    void SetCullMode(int mode) { m_device->SetCullMode(mode); }
    void SetFrontFace(int winding) { m_device->SetFrontFace(winding); }
    void SetColorWriteMask(bool red, bool green, bool blue, bool alpha)
    {
        m_device->SetColorWriteMask(red, green, blue, alpha);
    }
    void SetDepthFunc(int compare) { m_device->SetDepthFunc(compare); }
    void SetColorMaterial(int source) { m_device->SetColorMaterial(source); }
    void SetAlphaFunc(int compare, float reference) { m_device->SetAlphaFunc(compare, reference); }
    void SetShadeMode(int mode) { m_device->SetShadeMode(mode); }
    void SetStencilWriteMask(uint32_t mask) { m_device->SetStencilWriteMask(mask); }
    void SetStencilOps(int fail, int depthFail, int pass) { m_device->SetStencilOps(fail, depthFail, pass); }
    void SetStencilFunc(int compare, int reference, uint32_t mask)
    {
        m_device->SetStencilFunc(compare, reference, mask);
    }
    void SetTexCoordGen(int stage, int mode) { m_device->SetTexCoordGen(stage, mode); }
    void SetTextureMatrix(int stage, const CMatrix34& matrix) { m_device->SetTextureMatrix(stage, matrix); }
    // A constant is four floats; null when the argument kind names none.
    void SetTextureStageOp(int stage, int operation, bool color, int firstKind, const float* firstConstant,
                           int secondKind, const float* secondConstant)
    {
        m_device->SetTextureStageOp(stage, operation, color, firstKind, firstConstant, secondKind, secondConstant);
    }
    void SetLight(int index, const SLight& light) { m_device->SetLight(index, light); }
    void SetMaterial(int face, const SMaterial& material) { m_device->SetMaterial(face, material); }
    void SetFog(const SFog& fog) { m_device->SetFog(fog); }
    void SetPerspective(float width, float height, float nearPlane, float farPlane)
    {
        m_device->SetPerspective(width, height, nearPlane, farPlane);
    }
    void SetOrtho(float width, float height, float nearPlane, float farPlane)
    {
        m_device->SetOrtho(width, height, nearPlane, farPlane);
    }
    // Screen projection: origin at the top-left corner, y downwards.
    void SetOrtho2D(float width, float height, float nearPlane, float farPlane)
    {
        m_device->SetOrtho2D(width, height, nearPlane, farPlane);
    }
    void SetViewport(int x, int y, int width, int height) { m_device->SetViewport(x, y, width, height); }
    void SetAmbientColor(float red, float green, float blue, float ignored)
    {
        m_device->SetAmbientColor(red, green, blue, ignored);
    }
    void SetTwoSidedLighting(bool on) { m_device->SetTwoSidedLighting(on); }
    void SetLocalViewer(bool on) { m_device->SetLocalViewer(on); }
    void gSwitch(int switchId, bool on) { m_device->gSwitch(switchId, on); }
    // keepMask bit 0 leaves the source, bit 1 the destination unchanged.
    void SetBlendFactors(int source, int destination, int keepMask)
    {
        m_device->SetBlendFactors(source, destination, keepMask);
    }
    // keepMask bit 0 leaves min, bit 1 mag, bit 2 mip unchanged.
    void SetTextureFilter(int stage, int minFilter, int magFilter, int mipFilter, int keepMask)
    {
        m_device->SetTextureFilter(stage, minFilter, magFilter, mipFilter, keepMask);
    }

    // Binds an engine texture (null or one given back disables texturing for the stage).
    void SetTextures(int stage, CTexture* texture);

    // --- Render-state requests ----------------------------------------------------------------------

    // Requests the blend factors of the next draw (under tracking, the factors recorded with quads).
    void SetBlendFunc(int source, int destination);
    // Point filtering on a display that scales the game becomes linear. Stage 0 is cached unless
    // tracking is on; other stages are set at once.
    void RequestTextureFilter(int stage, int minFilter, int magFilter, int mipFilter = kMipFilterNone);
    // Requests an on/off switch for the next draw.
    void RequestSwitch(int switchId, bool on);
    // Sends the requests that differ from what the back end has; nothing under tracking.
    void ApplyRenderStates(bool withSwitchesAndBlend);
    // Blend and filter of a sprite's flag bits: 0x04 linear filtering, then the first of 0x80
    // (blending off), 0x08, 0x10, 0x40, 0x20.
    void ApplySpriteBlendFlags(uint32_t flags);
    // Point filtering when the game is shown at its own size, else linear.
    void SetDefaultTextureFilter();
    // Alpha blending on with source alpha and inverse source alpha, global alpha 1.
    void SetNormalAlphaBlend();
    void SetAlphaBlendFactors() { SetBlendFunc(BlendSrcAlpha, BlendInvSrcAlpha); }

    // --- Sprite transform -----------------------------------------------------------------------------

    void SetTransform(const CMatrix23& transform);
    const CMatrix23& GetTransform() const noexcept { return m_transform; }
    const CMatrix23& GetInverseTransform() const noexcept { return m_inverseTransform; }
    bool IsTransformIdentity() const noexcept { return m_transformIdentity; }
    bool IsTransformAxisAligned() const noexcept { return m_transformAxisAligned; }
    // The visible area in drawing coordinates: the back buffer, taken back through the scale and
    // translation of the inverse transform when there is one. Empty while no display size is known.
    SRectF GetViewRect() const noexcept
    {
        // Every sprite quad culls against it: kept inline.
        const float width = static_cast<float>(m_displayMode.displayWidth > 0 ? m_displayMode.displayWidth : 0);
        const float height = static_cast<float>(m_displayMode.displayHeight > 0 ? m_displayMode.displayHeight : 0);
        if (m_transformIdentity) {
            return SRectF{0.0f, 0.0f, width, height};
        }
        const auto& inverse = m_inverseTransform.m;
        return SRectF{inverse[0][2], inverse[1][2], inverse[0][2] + width * inverse[0][0],
                      inverse[1][2] + height * inverse[1][1]};
    }
    // Sprites wholly outside the view are dropped while culling is switched on (the default) and the
    // transform keeps the axes (the identity or a positive axis-aligned scale).
    void SetViewCulling(bool on) noexcept { m_viewCulling = on; }
    bool IsViewCullingOn() const noexcept
    {
        return m_viewCulling && (m_transformIdentity || m_transformAxisAligned);
    }

    // --- Sprite quads and lines -----------------------------------------------------------------------

    // The dynamic quad vertex buffer (1024 vertices, restored early) and its staging array.
    void CreateQuadVertexBuffer();
    // The 256-item queue the sprite batches share.
    void CreateSpriteQueue();
    void ReleaseSpriteQueue();
    CVertexBuffer* GetQuadVertexBuffer() const noexcept { return m_spriteQueue.GetQuadVertexBuffer(); }
    int GetQuadVertexCapacity() const noexcept { return m_spriteQueue.GetQuadVertexCapacity(); }
    // Vertices written into the quad vertex buffer since it was last discarded; the application sets
    // it to 0 when a frame begins.
    int GetQuadVerticesWritten() const noexcept { return m_spriteQueue.GetQuadVerticesWritten(); }
    void SetQuadVerticesWritten(int count) noexcept { m_spriteQueue.SetQuadVerticesWritten(count); }
    int GetQueuedSpriteCount() const noexcept { return m_spriteQueue.GetCount(); }
    int GetSpriteQueueCapacity() const noexcept { return m_spriteQueue.GetCapacity(); }
    // The item at a queue position (0 to the queued count - 1).
    const CSpriteDrawItem& GetQueuedSprite(int index) const { return m_spriteQueue.GetItem(index); }
    CSpriteQueue& GetSpriteQueue() noexcept { return m_spriteQueue; }
    CLineBatch& GetLineBatch() noexcept { return m_lineBatch; }

    // Draws a run of sprite quads, or under tracking records them with the stage-0 texture.
    void DrawBufferedQuads(CVertexBuffer* vertexBuffer, int firstQuad, int quadCount, CIndexBuffer* indexBuffer);

    // --- Dirty-rectangle tracking ---------------------------------------------------------------------

    // `keepsRequests`: see CDirtyRectTracking::Enable.
    void EnableDirtyRects(bool keepsRequests = false) { m_dirtyRects.Enable(keepsRequests); }
    void DisableDirtyRects() noexcept { m_dirtyRects.Disable(); }
    bool IsTracking() const noexcept { return m_dirtyRects.IsOn(); }
    // Tracking that takes the render-state requests over from the cache (the software renderer's).
    bool IsTrackingStates() const noexcept { return m_dirtyRects.IsOn() && !m_dirtyRects.KeepsRequests(); }
    bool GetDirtyRectTrackingKeepsRequests() const noexcept { return m_dirtyRects.IsOn() && m_dirtyRects.KeepsRequests(); }
    // Forgets the quads recorded so far (a new mode or device draws everything anew).
    void ClearBufferedSprites() noexcept { m_dirtyRects.Clear(); }
    // The current frame's container, or null.
    ref_ptr<CBufferedSpritesContainer> GetBufferedSpritesContainer() const { return m_dirtyRects.GetCurrent(); }
    // The container the current frame is compared with, or null.
    ref_ptr<CBufferedSpritesContainer> GetPreviousSpritesContainer() const { return m_dirtyRects.GetPrevious(); }
    // The next frame's container, by the back end's rotation (CDirtyRectTracking::Rotate).
    void RotateSpriteContainers() noexcept { m_dirtyRects.Rotate(m_threeFrameRotation); }
    // The state the next quads are recorded with: the tracker's blend state, or the cache's requests
    // when the tracking keeps them.
    SQuadBlendState GetTrackingBlendState() const noexcept
    {
        return m_dirtyRects.KeepsRequests() ? GetRequestedQuadState() : m_dirtyRects.GetBlendState();
    }
    // The render-state cache's requests packed into a record's state, and put back from one.
    SQuadBlendState GetRequestedQuadState() const noexcept;
    void RequestQuadState(const SQuadBlendState& state) noexcept;
    // While the cache sends its requests to the device: the device calls made then are the cache's.
    bool IsApplyingRenderStates() const noexcept { return m_applyingRenderStates; }

    // --- Device objects ---------------------------------------------------------------------------

    void ReleaseDeviceObjects();
    void RestoreDeviceObjects(bool early);
    int GetDeviceObjectCount() const noexcept { return static_cast<int>(m_deviceObjects.size()); }
    CDeviceObject* GetDeviceObject(int index) const noexcept { return m_deviceObjects[index]; }
    // After a device reset: the sprite files whose reload flag is set, then the others (with the
    // loading screen when asked for), then the application's hook.
    void ReloadSprFiles();

    // --- Display modes and texture formats ----------------------------------------------------------

    // Fills the display-mode list and the desktop mode once.
    void FindVideoModes() { m_displayModes.Find(*m_device); }
    // Makes the next FindVideoModes read the modes and the desktop again.
    void ForgetVideoModes() noexcept { m_displayModes.Forget(); }
    // Writes the desktop mode and the sorted mode list to the log.
    void LogVideoModes() { m_displayModes.Log(); }
    // Fits the mode to the desktop and the modes offered: fullscreen, letterbox, depth, refresh rate.
    // Throws for a game size of 0 or less.
    void AdjustVideoMode(CDisplayMode& mode);
    SWindowPlacement ComputeWindowRect(const CDisplayMode& mode) const;
    // Client coordinates to game coordinates.
    void ClientToGame(int32_t clientX, int32_t clientY, int32_t& gameX, int32_t& gameY) const;
    // Asks the back end for a game of another size, in a window; a size below 1 is kept.
    bool ChangeResolution(int width, int height);
    void ResetViewport();

    void AddTextureFormat(ref_ptr<CTextureFormat> format) { m_textureFormats.Add(std::move(format)); }
    void ClearTextureFormats() noexcept { m_textureFormats.Clear(); }
    int GetTextureFormatCount() const noexcept { return m_textureFormats.GetCount(); }
    // The format at the index, or null.
    ref_ptr<CTextureFormat> GetTextureFormat(int index) const { return m_textureFormats.Get(index); }
    void LogTextureFormats() const { m_textureFormats.Log(); }
    // The application may change the request first; the choice is logged. Throws "ERROR: Could not
    // adjust right texture format!" when no format fits.
    int AdjustTextureFormat(const CPixelFormat& request, int windowBitsPerPixel, int alphaBits,
                            CHardwareTexture* texture);
    int FindTextureFormat(const CPixelFormat& request, int windowBitsPerPixel, int alphaBits) const
    {
        return m_textureFormats.Find(request, windowBitsPerPixel, alphaBits);
    }

    const std::vector<CVideoMode>& GetVideoModes() const noexcept { return m_displayModes.GetModes(); }
    const CVideoMode& GetDesktopMode() const noexcept { return m_displayModes.GetDesktop(); }
    const CDisplayMode& GetDisplayMode() const noexcept { return m_displayMode; }

    // --- Owned services --------------------------------------------------------------------------

    // The sprite library gives the graphics its file managers once it exists.
    void SetFileManagers(ref_ptr<ISprFileReloader> sprFiles, ref_ptr<CReferenced> placeFiles,
                         ref_ptr<CReferenced> mapFiles);
    ref_ptr<ISprFileReloader> GetSprFileManager() const { return m_sprFileManager; }
    ref_ptr<CReferenced> GetPlaceFileManager() const { return m_placeFileManager; }
    ref_ptr<CReferenced> GetMapFileManager() const { return m_mapFileManager; }
    ref_ptr<CTextureManager> GetTextureManager() const { return m_textureManager; }
    IGraphicsApplication* GetApplication() const noexcept { return m_application; }

    // --- Plain state --------------------------------------------------------------------------------

    float GetGlobalAlpha() const noexcept { return m_globalAlpha; }
    void SetGlobalAlpha(float alpha) noexcept { m_globalAlpha = alpha; }
    bool IsSceneBegun() const noexcept { return m_sceneBegun; }
    void SetSceneBegun(bool begun) noexcept { m_sceneBegun = begun; }
    bool HasNativeColorOrder() const noexcept { return m_nativeColorOrder; }
    bool IsGraphicsCreated() const noexcept { return m_graphicsCreated; }
    bool IsPresentPending() const noexcept { return m_presentPending; }
    bool IsThreeFrameRotation() const noexcept { return m_threeFrameRotation; }
    bool IsLetterboxAllowed() const noexcept { return m_letterboxAllowed; }
    void SetLetterboxAllowed(bool allowed) noexcept { m_letterboxAllowed = allowed; }
    bool IsHardwareDriver() const noexcept { return m_hardwareDriver; }
    void SetHardwareDriver(bool hardware) noexcept { m_hardwareDriver = hardware; }
    int32_t GetMinimumVideoMemory() const noexcept { return m_minimumVideoMemory; }
    void SetMinimumVideoMemory(int32_t bytes) noexcept { m_minimumVideoMemory = bytes; }
    bool IsLoadingProgressOnReload() const noexcept { return m_loadingProgressOnReload; }
    void SetLoadingProgressOnReload(bool on) noexcept { m_loadingProgressOnReload = on; }
    const CMatrix34& GetWorldMatrix() const noexcept { return m_worldMatrix; }
    const CMatrix34& GetViewMatrix() const noexcept { return m_viewMatrix; }
    const float* GetClearColor() const noexcept { return m_clearColor; }
    void SetClearColor(float red, float green, float blue, float alpha) noexcept;

    // Where the back end reports total and free video memory ({total, free}, 0xFFFFFFFF when not
    // reported); none unless the application sets it.
    void SetVideoMemoryReport(uint32_t* report) noexcept { m_videoMemoryReport = report; }
    void SetTotalVideoMemory(uint32_t bytes) noexcept;
    void SetFreeVideoMemory(uint32_t bytes) noexcept;

protected:
    CDisplayMode& CurrentDisplayMode() noexcept { return m_displayMode; }
    CRenderStateCache& RenderStateCache() noexcept { return m_renderStates; }
    void SetNativeColorOrder(bool native) noexcept { m_nativeColorOrder = native; }
    void SetGraphicsCreated(bool created) noexcept { m_graphicsCreated = created; }
    void SetPresentPending(bool pending) noexcept { m_presentPending = pending; }
    void SetThreeFrameRotation(bool on) noexcept { m_threeFrameRotation = on; }
    // The display size turned by the application's orientation.
    void GetOrientedDisplaySize(int32_t& width, int32_t& height) const;

private:
    friend class CDeviceObject;
    // The device changes the state the protected members above reach.
    friend class IGraphicsDevice;

    void RegisterDeviceObject(CDeviceObject* object);
    void UnregisterDeviceObject(CDeviceObject* object) noexcept;
    template <typename Action>
    void ForEachDeviceObject(Action action);
    void LogFinalVideoMode(const CDisplayMode& mode) const;

    IGraphicsApplication* m_application;
    CLineBatch m_lineBatch;
    CSpriteQueue m_spriteQueue;

    bool m_sceneBegun = false;
    float m_globalAlpha = 1.0f;
    uint32_t* m_videoMemoryReport = nullptr;
    bool m_hardwareDriver = false;
    int32_t m_minimumVideoMemory = -1;
    CMatrix23 m_transform;
    CMatrix23 m_inverseTransform;
    bool m_transformIdentity = true;
    bool m_transformAxisAligned = true;
    bool m_viewCulling = true;
    bool m_loadingProgressOnReload = false;
    bool m_letterboxAllowed = true;
    bool m_threeFrameRotation = false;
    bool m_applyingRenderStates = false;

    ref_ptr<ISprFileReloader> m_sprFileManager;
    ref_ptr<CReferenced> m_placeFileManager;
    ref_ptr<CReferenced> m_mapFileManager;
    CDirtyRectTracking m_dirtyRects;

    bool m_graphicsCreated = false;
    bool m_presentPending = false;
    bool m_nativeColorOrder = false;
    CMatrix34 m_worldMatrix;
    CMatrix34 m_viewMatrix;
    ref_ptr<CTextureManager> m_textureManager;
    CDisplayMode m_displayMode;
    std::vector<CDeviceObject*> m_deviceObjects;
    float m_clearColor[4] = {};
    CRenderStateCache m_renderStates;
    // The texture DrawBufferedQuads records its quads with under tracking.
    weak_ref_ptr<CTexture> m_stageZeroTexture;
    CTextureFormatList m_textureFormats;
    CDisplayModeList m_displayModes;
    // Set for the front's whole life, its own destructor included: the device's shutdown reaches
    // back through the front.
    std::unique_ptr<IGraphicsDevice> m_device;
};

// A front with a device of the given kind, made from the front and the arguments.
template <typename TDevice, typename... Args>
std::unique_ptr<CGraphics> MakeGraphics(IGraphicsApplication* application, Args&&... args)
{
    return std::make_unique<CGraphics>(application, [&](CGraphics& front) -> std::unique_ptr<IGraphicsDevice> {
        return std::make_unique<TDevice>(front, std::forward<Args>(args)...);
    });
}

} // namespace Ostrel::Graphics
