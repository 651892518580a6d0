#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8GL_local.h"
#include "platform/d3d8/D3D8Objects_local.h"

namespace D3D8Substitute {

inline constexpr DWORD kStageCount = 8;
inline constexpr DWORD kRenderStateCount = 256;
inline constexpr DWORD kStageStateCount = 32;
// OpenGL's fixed pipeline guarantees eight lights; Direct3D's other indices are kept but not lit.
inline constexpr DWORD kGLLightCount = 8;

// The capabilities of the substitute before any test filter.
D3DCAPS8 DefaultCaps();
// The capabilities as GetDeviceCaps reports them, the test filter applied.
D3DCAPS8 ReportedCaps();
// Whether a texture of that format can be created (and the test hooks have not refused it).
bool IsTextureFormatAvailable(D3DFORMAT format);

class CDevice8 final : public CCounted<IDirect3DDevice8> {
public:
    static HRESULT Create(HWND window, DWORD behaviorFlags, D3DPRESENT_PARAMETERS& parameters,
                          IDirect3DDevice8** device);

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const RGNDATA* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** vertexBuffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** indexBuffer) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;
    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT rectCount,
                      IDirect3DSurface8* destination, const POINT* destPoints) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT GetVertexShader(DWORD* handle) override;
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData, UINT stride) override;
    HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8** streamData, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** indexData, UINT* baseVertexIndex) override;

    // What the resources need of their device.
    void Register(CDeviceChild* child);
    void Unregister(CDeviceChild* child);
    const SGLFunctions& GL() const noexcept { return m_gl; }
    // Binds the framebuffer of the current render target again after a resource used another.
    void RestoreDrawFramebuffer();
    // The sampling parameters may have changed behind the draw state.
    void InvalidateState() noexcept { m_stateDirty = true; }
    // Draws the quads held back for joining; whatever changes OpenGL's state, the vertices or the
    // indices calls this first.
    void FlushPendingQuads();
    // The same when the held-back quads read bytes of the buffer in [offset, offset + size): the
    // sprite path writes each run's quads behind those already drawn, which leaves them alone.
    void FlushPendingQuadsReading(const CBuffer8& buffer, UINT offset, UINT size);

private:
    struct SLightSlot {
        D3DLIGHT8 light{};
        bool enabled = false;
    };

    CDevice8(HWND window, DWORD behaviorFlags);
    ~CDevice8() override;

    // Back buffer and automatic depth-stencil buffer of the presentation parameters.
    HRESULT CreateSwapChain(D3DPRESENT_PARAMETERS& parameters);
    void ReleaseSwapChain();
    void ResetStates();
    // Replaces a reference the device holds (a binding or its swap chain); null drops it.
    template <class Object>
    void Rebind(Object*& slot, Object* object);
    void UnbindAll();
    void SetTargetViewport();
    void BindTargetFramebuffer();
    void GetClientSize(int32_t& width, int32_t& height) const;
    HRESULT CopySurfaceRect(CSurface8& source, const RECT& rect, CSurface8& destination, const POINT& point);

    // Drawing (D3D8DeviceDraw.cpp).
    void ApplyState();
    void ApplyRenderStates(bool transformed);
    void ApplyLights(bool hasDiffuse);
    void ApplyStages();
    void ApplyTransforms(bool transformed);
    // Points OpenGL's arrays at the draw's vertices in memory.
    void BindVertexArrays(const uint8_t* vertices, UINT vertexCount);
    HRESULT CheckDrawable(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT& vertexCount) const;
    void CountOpenGLDraw();
    // Whether a quad-pattern draw from this absolute vertex can join the held-back one.
    bool JoinsPendingQuads(UINT firstVertex, UINT indexCount) const noexcept;
    // A state change: the held-back quads are drawn with the state they were queued under.
    void MarkStateDirty()
    {
        FlushPendingQuads();
        m_stateDirty = true;
    }
    void RecordDraw(D3DPRIMITIVETYPE type, bool indexed, UINT minIndex, UINT numVertices, UINT start,
                    UINT primitiveCount);

    HWND m_window;
    DWORD m_behaviorFlags;
    SGLFunctions m_gl;
    D3DPRESENT_PARAMETERS m_parameters{};
    std::vector<CDeviceChild*> m_children;
    CSurface8* m_backBuffer = nullptr;
    CSurface8* m_autoDepthStencil = nullptr;
    CSurface8* m_renderTarget = nullptr;
    CSurface8* m_depthStencil = nullptr;
    CTexture8* m_textures[kStageCount] = {};
    CVertexBuffer8* m_streamSource = nullptr;
    UINT m_streamStride = 0;
    CIndexBuffer8* m_indices = nullptr;
    UINT m_baseVertexIndex = 0;
    DWORD m_vertexShader = 0;
    bool m_inScene = false;
    bool m_cursorShown = true;
    DWORD m_renderStates[kRenderStateCount] = {};
    DWORD m_stageStates[kStageCount][kStageStateCount] = {};
    D3DMATRIX m_world{};
    D3DMATRIX m_view{};
    D3DMATRIX m_projection{};
    D3DMATRIX m_textureMatrices[kStageCount] = {};
    D3DVIEWPORT8 m_viewport{};
    D3DMATERIAL8 m_material{};
    std::map<DWORD, SLightSlot> m_lights;
    bool m_stateDirty = true;
    // Texture stages OpenGL's fixed pipeline has units for; later stages are not drawn.
    DWORD m_textureUnits = kStageCount;
    GLuint m_whiteTexture = 0;
    // The vertex format the OpenGL state was last applied for.
    DWORD m_appliedShader = 0xFFFFFFFF;
    // The vertices of an indexed draw in index order.
    std::vector<uint8_t> m_expandedVertices;
    // Pre-transformed vertices are rewritten here for OpenGL.
    std::vector<uint8_t> m_transformedVertices;
    // Quad-pattern draws that follow one another in the stream under unchanged state are drawn as
    // one: a frame of sprites flushes many short runs (a villager's layers, each mini-map dot), and
    // the software OpenGL driver's cost is mostly per draw. OpenGL draws a draw's triangles in
    // order, so the pixels are those of the separate draws. The state was applied when the first
    // draw came; the vertices are read when the quads are drawn.
    struct SPendingQuads {
        bool active = false;
        // The first vertex counted from the start of the stream, and the count.
        UINT firstVertex = 0;
        UINT vertexCount = 0;
        UINT indexCount = 0;
    };
    SPendingQuads m_pendingQuads;
};

} // namespace D3D8Substitute
