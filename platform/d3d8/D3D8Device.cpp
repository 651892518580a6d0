#include "platform/d3d8/D3D8Device_local.h"
#include "platform/d3d8/D3D8Hooks_local.h"

#include "platform/SdlGlWindow.h"

#include <algorithm>
#include <cstring>

namespace D3D8Substitute {

namespace {

inline constexpr UINT kAvailableTextureMemory = 256u * 1024u * 1024u;
// Vertex and index buffers live in memory; larger requests are refused as out of memory.
inline constexpr UINT kMaxBufferBytes = 256u * 1024u * 1024u;

CDeviceChild& CountedOf(CSurface8& surface)
{
    return surface.GetCounted();
}

CDeviceChild& CountedOf(CDeviceChild& child)
{
    return child;
}

D3DMATRIX Identity()
{
    D3DMATRIX matrix{};
    for (int index = 0; index < 4; ++index) {
        matrix.m[index][index] = 1.0f;
    }
    return matrix;
}

DWORD FloatBits(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool IsInside(const RECT& rect, const CSurface8& surface)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<UINT>(rect.right) <= surface.GetWidth() && static_cast<UINT>(rect.bottom) <= surface.GetHeight();
}

} // namespace

CDevice8::CDevice8(HWND window, DWORD behaviorFlags) : m_window(window), m_behaviorFlags(behaviorFlags) {}

HRESULT CDevice8::Create(HWND window, DWORD behaviorFlags, D3DPRESENT_PARAMETERS& parameters,
                         IDirect3DDevice8** device)
{
    if (window == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    auto* created = new CDevice8(window, behaviorFlags);
    if (!created->m_gl.Load(*window)) {
        created->Release();
        return D3DERR_NOTAVAILABLE;
    }
    GLint textureUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &textureUnits);
    created->m_textureUnits = std::min<DWORD>(kStageCount, static_cast<DWORD>(std::max(textureUnits, 1)));
    // Stages without a texture sample opaque white, as Direct3D's do.
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &created->m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, created->m_whiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // One texel reads the same under every filter; the point filter spares the software
    // rasteriser the level-of-detail work of the default mipmapped filter on every pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    const HRESULT result = created->CreateSwapChain(parameters);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    created->ResetStates();
    *device = created;
    return D3D_OK;
}

CDevice8::~CDevice8()
{
    // A frame left unpresented: nothing will show it.
    m_pendingQuads.active = false;
    UnbindAll();
    ReleaseSwapChain();
    // Resources still held elsewhere lose their OpenGL objects now, while the context exists.
    std::vector<CDeviceChild*> children;
    children.swap(m_children);
    for (CDeviceChild* child : children) {
        child->Orphan();
    }
    if (m_whiteTexture != 0) {
        glDeleteTextures(1, &m_whiteTexture);
    }
    if (m_gl.BindFramebuffer != nullptr) {
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

void CDevice8::Register(CDeviceChild* child)
{
    m_children.push_back(child);
}

void CDevice8::Unregister(CDeviceChild* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

template <class Object>
void CDevice8::Rebind(Object*& slot, Object* object)
{
    if (slot == object) {
        return;
    }
    if (object != nullptr) {
        object->AddRef();
        ++CountedOf(*object).DeviceReferences();
    }
    Object* old = slot;
    slot = object;
    if (old != nullptr) {
        --CountedOf(*old).DeviceReferences();
        old->Release();
    }
}

void CDevice8::UnbindAll()
{
    for (CTexture8*& texture : m_textures) {
        Rebind(texture, static_cast<CTexture8*>(nullptr));
    }
    Rebind(m_streamSource, static_cast<CVertexBuffer8*>(nullptr));
    Rebind(m_indices, static_cast<CIndexBuffer8*>(nullptr));
    Rebind(m_renderTarget, static_cast<CSurface8*>(nullptr));
    Rebind(m_depthStencil, static_cast<CSurface8*>(nullptr));
}

void CDevice8::GetClientSize(int32_t& width, int32_t& height) const
{
    m_window->GetClientSize(width, height);
}

HRESULT CDevice8::CreateSwapChain(D3DPRESENT_PARAMETERS& parameters)
{
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    GetClientSize(clientWidth, clientHeight);
    D3DPRESENT_PARAMETERS filled = parameters;
    if (filled.Windowed) {
        filled.BackBufferWidth = filled.BackBufferWidth != 0 ? filled.BackBufferWidth : static_cast<UINT>(clientWidth);
        filled.BackBufferHeight =
            filled.BackBufferHeight != 0 ? filled.BackBufferHeight : static_cast<UINT>(clientHeight);
        if (filled.BackBufferFormat == D3DFMT_UNKNOWN) {
            filled.BackBufferFormat = D3DFMT_X8R8G8B8;
        }
    }
    filled.BackBufferCount = std::max(filled.BackBufferCount, 1u);
    const SFormatInfo* colour = FindFormat(filled.BackBufferFormat);
    const SFormatInfo* depth = FindFormat(filled.AutoDepthStencilFormat);
    if (filled.BackBufferWidth == 0 || filled.BackBufferHeight == 0 || filled.BackBufferWidth > 8192 ||
        filled.BackBufferHeight > 8192 || filled.BackBufferCount > 3 || colour == nullptr ||
        RenderableInternalFormat(colour->format) == 0 || filled.SwapEffect < D3DSWAPEFFECT_DISCARD ||
        filled.SwapEffect > D3DSWAPEFFECT_COPY_VSYNC ||
        (filled.EnableAutoDepthStencil && (depth == nullptr || !depth->depth))) {
        return D3DERR_INVALIDCALL;
    }
    m_backBuffer = new CSurface8(this, CSurface8::EStorage::GLColour, *colour, filled.BackBufferWidth,
                                 filled.BackBufferHeight, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    ++m_backBuffer->DeviceReferences();
    if (filled.EnableAutoDepthStencil) {
        m_autoDepthStencil = new CSurface8(this, CSurface8::EStorage::GLDepth, *depth, filled.BackBufferWidth,
                                           filled.BackBufferHeight, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT);
        ++m_autoDepthStencil->DeviceReferences();
    }
    if (!m_backBuffer->CreateStorage() || (m_autoDepthStencil != nullptr && !m_autoDepthStencil->CreateStorage())) {
        ReleaseSwapChain();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    parameters = filled;
    m_parameters = filled;
    const bool synchronised = filled.Windowed ? filled.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC
                                              : filled.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    m_window->SetSwapInterval(synchronised ? 1 : 0);
    Rebind(m_renderTarget, m_backBuffer);
    Rebind(m_depthStencil, m_autoDepthStencil);
    BindTargetFramebuffer();
    return D3D_OK;
}

void CDevice8::ReleaseSwapChain()
{
    for (CSurface8** owned : {&m_backBuffer, &m_autoDepthStencil}) {
        if (*owned != nullptr) {
            if (m_renderTarget == *owned) {
                Rebind(m_renderTarget, static_cast<CSurface8*>(nullptr));
            }
            if (m_depthStencil == *owned) {
                Rebind(m_depthStencil, static_cast<CSurface8*>(nullptr));
            }
            --(*owned)->DeviceReferences();
            (*owned)->Release();
            *owned = nullptr;
        }
    }
}

void CDevice8::ResetStates()
{
    FlushPendingQuads();
    std::fill(std::begin(m_renderStates), std::end(m_renderStates), 0);
    const std::pair<D3DRENDERSTATETYPE, DWORD> defaults[] = {
        {D3DRS_ZENABLE, m_autoDepthStencil != nullptr ? D3DZB_TRUE : D3DZB_FALSE},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ZWRITEENABLE, 1},
        {D3DRS_LASTPIXEL, 1},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_FOGEND, FloatBits(1.0f)},
        {D3DRS_FOGDENSITY, FloatBits(1.0f)},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_CLIPPING, 1},
        {D3DRS_LIGHTING, 1},
        {D3DRS_COLORVERTEX, 1},
        {D3DRS_LOCALVIEWER, 1},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_COLORWRITEENABLE, 0xF},
    };
    for (const auto& [state, value] : defaults) {
        m_renderStates[state] = value;
    }
    for (DWORD stage = 0; stage < kStageCount; ++stage) {
        DWORD* states = m_stageStates[stage];
        std::fill(states, states + kStageStateCount, 0);
        states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        states[D3DTSS_TEXCOORDINDEX] = stage;
        states[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        states[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        states[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        states[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        states[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        states[D3DTSS_MAXANISOTROPY] = 1;
        states[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        m_textureMatrices[stage] = Identity();
    }
    m_world = Identity();
    m_view = Identity();
    m_projection = Identity();
    m_material = {};
    m_lights.clear();
    m_vertexShader = 0;
    SetTargetViewport();
    MarkStateDirty();
}

void CDevice8::SetTargetViewport()
{
    m_viewport = {0, 0, m_renderTarget != nullptr ? m_renderTarget->GetWidth() : 0,
                  m_renderTarget != nullptr ? m_renderTarget->GetHeight() : 0, 0.0f, 1.0f};
    MarkStateDirty();
}

void CDevice8::BindTargetFramebuffer()
{
    FlushPendingQuads();
    if (m_renderTarget == nullptr) {
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_renderTarget->GetFramebuffer());
    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                 m_depthStencil != nullptr ? m_depthStencil->GetRenderbuffer() : 0);
}

void CDevice8::RestoreDrawFramebuffer()
{
    FlushPendingQuads();
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_renderTarget != nullptr ? m_renderTarget->GetFramebuffer() : 0);
}

HRESULT CDevice8::TestCooperativeLevel()
{
    SHooks& hooks = Hooks();
    if (hooks.lostChecks > 0) {
        --hooks.lostChecks;
        return D3DERR_DEVICELOST;
    }
    return hooks.needsReset ? D3DERR_DEVICENOTRESET : D3D_OK;
}

UINT CDevice8::GetAvailableTextureMem()
{
    return kAvailableTextureMemory;
}

HRESULT CDevice8::GetDeviceCaps(D3DCAPS8* caps)
{
    if (caps == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *caps = ReportedCaps();
    return D3D_OK;
}

HRESULT CDevice8::GetDisplayMode(D3DDISPLAYMODE* mode)
{
    if (mode == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    Ostrel::Platform::SDisplayModeInfo desktop;
    if (m_parameters.Windowed && Ostrel::Platform::CSdlGlWindow::ReadDesktopMode(desktop)) {
        *mode = {static_cast<UINT>(desktop.width), static_cast<UINT>(desktop.height),
                 static_cast<UINT>(desktop.refreshRate), desktop.bitsPerPixel <= 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    *mode = {m_parameters.BackBufferWidth, m_parameters.BackBufferHeight, m_parameters.FullScreen_RefreshRateInHz,
             m_parameters.BackBufferFormat};
    return D3D_OK;
}

HRESULT CDevice8::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters)
{
    if (parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *parameters = {D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window, m_behaviorFlags};
    return D3D_OK;
}

BOOL CDevice8::ShowCursor(BOOL show)
{
    // The device draws no cursor of its own; the window's cursor is the only one.
    const bool previous = m_cursorShown;
    m_cursorShown = show != 0;
    return previous ? 1 : 0;
}

HRESULT CDevice8::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    FlushPendingQuads();
    SHooks& hooks = Hooks();
    if (parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (hooks.lostChecks > 0) {
        return D3DERR_DEVICELOST;
    }
    if (hooks.failResets > 0) {
        --hooks.failResets;
        hooks.needsReset = true;
        return hooks.failResetResult;
    }
    for (CDeviceChild* child : m_children) {
        if (child->GetPool() == D3DPOOL_DEFAULT && child->GetOutsideReferences() > 0) {
            hooks.needsReset = true;
            return D3DERR_INVALIDCALL;
        }
    }
    m_inScene = false;
    UnbindAll();
    ReleaseSwapChain();
    const HRESULT result = CreateSwapChain(*parameters);
    if (FAILED(result)) {
        hooks.needsReset = true;
        return result;
    }
    ResetStates();
    hooks.needsReset = false;
    ++hooks.resets;
    return D3D_OK;
}

HRESULT CDevice8::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride, const RGNDATA*)
{
    FlushPendingQuads();
    SHooks& hooks = Hooks();
    D3D8Testing::SPresentCall call;
    call.hasSource = sourceRect != nullptr;
    call.source = sourceRect != nullptr ? *sourceRect : RECT{};
    call.hasDestination = destRect != nullptr;
    call.destination = destRect != nullptr ? *destRect : RECT{};
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    GetClientSize(clientWidth, clientHeight);
    const RECT source = sourceRect != nullptr ? *sourceRect
                                              : RECT{0, 0, static_cast<LONG>(m_parameters.BackBufferWidth),
                                                     static_cast<LONG>(m_parameters.BackBufferHeight)};
    const RECT destination = destRect != nullptr ? *destRect : RECT{0, 0, clientWidth, clientHeight};
    if (hooks.lostChecks > 0 || hooks.needsReset) {
        call.result = D3DERR_DEVICELOST;
    } else if (m_inScene || m_backBuffer == nullptr || !IsInside(source, *m_backBuffer) ||
               destination.left >= destination.right || destination.top >= destination.bottom ||
               (destWindowOverride != nullptr && destWindowOverride != m_window)) {
        call.result = D3DERR_INVALIDCALL;
    }
    if (hooks.recording) {
        hooks.presents.push_back(call);
    }
    if (FAILED(call.result)) {
        return call.result;
    }
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool coversClient =
        destination.left <= 0 && destination.top <= 0 && destination.right >= clientWidth && destination.bottom >= clientHeight;
    if (!coversClient) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The back buffer holds the top row first; the window's framebuffer counts rows from the bottom.
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_backBuffer->GetFramebuffer());
    const bool sameSize = source.right - source.left == destination.right - destination.left &&
                          source.bottom - source.top == destination.bottom - destination.top;
    m_gl.BlitFramebuffer(source.left, source.top, source.right, source.bottom, destination.left,
                         clientHeight - destination.top, destination.right, clientHeight - destination.bottom,
                         GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    m_window->SwapBuffers();
    RestoreDrawFramebuffer();
    MarkStateDirty();
    return D3D_OK;
}

HRESULT CDevice8::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface)
{
    if (surface == nullptr || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO || m_backBuffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    m_backBuffer->AddRef();
    *surface = m_backBuffer;
    return D3D_OK;
}

HRESULT CDevice8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture8** texture)
{
    const SFormatInfo* info = FindFormat(format);
    if (texture == nullptr || info == nullptr || !IsTextureFormatAvailable(format)) {
        return D3DERR_INVALIDCALL;
    }
    HRESULT result = D3D_OK;
    *texture = CTexture8::Create(this, width, height, levels, usage, *info, pool, result);
    return result;
}

HRESULT CDevice8::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer8** vertexBuffer)
{
    if (vertexBuffer == nullptr || length == 0 || pool > D3DPOOL_SYSTEMMEM) {
        return D3DERR_INVALIDCALL;
    }
    if (length > kMaxBufferBytes) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *vertexBuffer = new CVertexBuffer8(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT CDevice8::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer8** indexBuffer)
{
    if (indexBuffer == nullptr || length == 0 || pool > D3DPOOL_SYSTEMMEM ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    if (length > kMaxBufferBytes) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *indexBuffer = new CIndexBuffer8(this, length, usage, format, pool);
    return D3D_OK;
}

HRESULT CDevice8::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    const SFormatInfo* info = FindFormat(format);
    if (surface == nullptr || info == nullptr || !info->IsColour() || width == 0 || height == 0 || width > 8192 ||
        height > 8192) {
        return D3DERR_INVALIDCALL;
    }
    *surface = new CSurface8(this, CSurface8::EStorage::Memory, *info, width, height, 0, D3DPOOL_SYSTEMMEM);
    return D3D_OK;
}

HRESULT CDevice8::CopySurfaceRect(CSurface8& source, const RECT& rect, CSurface8& destination, const POINT& point)
{
    FlushPendingQuads();
    const RECT target{point.x, point.y, point.x + (rect.right - rect.left), point.y + (rect.bottom - rect.top)};
    if (!IsInside(rect, source) || !IsInside(target, destination)) {
        return D3DERR_INVALIDCALL;
    }
    const bool memoryCopy = source.GetStorage() == CSurface8::EStorage::Memory &&
                            destination.GetStorage() == CSurface8::EStorage::Memory &&
                            &source.GetFormat() == &destination.GetFormat();
    if (memoryCopy) {
        const SFormatInfo& format = source.GetFormat();
        const LONG alignment = format.IsCompressed() ? 4 : 1;
        if (rect.left % alignment != 0 || rect.top % alignment != 0 || point.x % alignment != 0 ||
            point.y % alignment != 0) {
            return D3DERR_INVALIDCALL;
        }
        const UINT rows = MemoryRows(format, static_cast<UINT>(rect.bottom - rect.top));
        const UINT rowBytes = RowPitch(format, static_cast<UINT>(rect.right - rect.left));
        const UINT firstSourceRow = MemoryRows(format, static_cast<UINT>(rect.top));
        const UINT firstTargetRow = MemoryRows(format, static_cast<UINT>(point.y));
        const UINT sourceColumn = RowPitch(format, static_cast<UINT>(rect.left));
        const UINT targetColumn = RowPitch(format, static_cast<UINT>(point.x));
        for (UINT row = 0; row < rows; ++row) {
            std::memcpy(destination.GetMemory().data() + size_t{destination.GetPitch()} * (firstTargetRow + row) +
                            targetColumn,
                        source.GetMemory().data() + size_t{source.GetPitch()} * (firstSourceRow + row) + sourceColumn,
                        rowBytes);
        }
        if (destination.GetContainer() != nullptr) {
            destination.GetContainer()->UploadLevel(destination.GetLevel());
        }
        return D3D_OK;
    }
    if (source.GetStorage() == CSurface8::EStorage::GLColour && destination.GetStorage() == CSurface8::EStorage::GLColour) {
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source.GetFramebuffer());
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.GetFramebuffer());
        m_gl.BlitFramebuffer(rect.left, rect.top, rect.right, rect.bottom, target.left, target.top, target.right,
                             target.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (source.GetFormat().hasAlpha && KeepsAlphaAtOne(destination.GetFormat().format)) {
            // The copy brought the source's alpha along; the destination keeps its alpha at one.
            glEnable(GL_SCISSOR_TEST);
            glScissor(target.left, target.top, target.right - target.left, target.bottom - target.top);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDisable(GL_SCISSOR_TEST);
        }
        RestoreDrawFramebuffer();
        MarkStateDirty();
        return D3D_OK;
    }
    // Between memory and rendered surfaces, or between colour formats: through D3DCOLOR pixels.
    std::vector<D3DCOLOR> colours;
    if (!source.ReadColours(rect, colours) || !destination.WriteColours(target, colours)) {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT CDevice8::CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT rectCount,
                            IDirect3DSurface8* destination, const POINT* destPoints)
{
    if (source == nullptr || destination == nullptr || source == destination) {
        return D3DERR_INVALIDCALL;
    }
    auto& from = *static_cast<CSurface8*>(source);
    auto& to = *static_cast<CSurface8*>(destination);
    if (from.GetDevice() != this || to.GetDevice() != this) {
        return D3DERR_INVALIDCALL;
    }
    const RECT whole{0, 0, static_cast<LONG>(from.GetWidth()), static_cast<LONG>(from.GetHeight())};
    const UINT count = sourceRects != nullptr && rectCount > 0 ? rectCount : 1;
    for (UINT index = 0; index < count; ++index) {
        const RECT rect = sourceRects != nullptr && rectCount > 0 ? sourceRects[index] : whole;
        const POINT point = destPoints != nullptr ? destPoints[index] : POINT{rect.left, rect.top};
        const HRESULT result = CopySurfaceRect(from, rect, to, point);
        if (FAILED(result)) {
            return result;
        }
    }
    return D3D_OK;
}

HRESULT CDevice8::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil)
{
    auto* target = renderTarget != nullptr ? static_cast<CSurface8*>(renderTarget) : m_renderTarget;
    auto* depth = static_cast<CSurface8*>(depthStencil);
    if (target == nullptr || target->GetDevice() != this || target->GetStorage() != CSurface8::EStorage::GLColour ||
        (depth != nullptr && (depth->GetDevice() != this || depth->GetStorage() != CSurface8::EStorage::GLDepth ||
                              depth->GetWidth() < target->GetWidth() || depth->GetHeight() < target->GetHeight()))) {
        return D3DERR_INVALIDCALL;
    }
    Rebind(m_renderTarget, target);
    Rebind(m_depthStencil, depth);
    BindTargetFramebuffer();
    SetTargetViewport();
    return D3D_OK;
}

HRESULT CDevice8::GetRenderTarget(IDirect3DSurface8** renderTarget)
{
    if (renderTarget == nullptr || m_renderTarget == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    m_renderTarget->AddRef();
    *renderTarget = m_renderTarget;
    return D3D_OK;
}

HRESULT CDevice8::GetDepthStencilSurface(IDirect3DSurface8** depthStencil)
{
    if (depthStencil == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *depthStencil = nullptr;
    if (m_depthStencil == nullptr) {
        return D3DERR_NOTFOUND;
    }
    m_depthStencil->AddRef();
    *depthStencil = m_depthStencil;
    return D3D_OK;
}

HRESULT CDevice8::BeginScene()
{
    if (m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = true;
    return D3D_OK;
}

HRESULT CDevice8::EndScene()
{
    if (!m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = false;
    FlushPendingQuads();
    glFlush();
    return D3D_OK;
}

HRESULT CDevice8::Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    FlushPendingQuads();
    const bool needsDepth = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0;
    if ((rectCount > 0 && rects == nullptr) || m_renderTarget == nullptr || (needsDepth && m_depthStencil == nullptr) ||
        (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0) {
        return D3DERR_INVALIDCALL;
    }
    GLbitfield mask = 0;
    mask |= (flags & D3DCLEAR_TARGET) != 0 ? GL_COLOR_BUFFER_BIT : 0;
    mask |= (flags & D3DCLEAR_ZBUFFER) != 0 ? GL_DEPTH_BUFFER_BIT : 0;
    mask |= (flags & D3DCLEAR_STENCIL) != 0 ? GL_STENCIL_BUFFER_BIT : 0;
    // Clears ignore the write masks, as Direct3D's do.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFF);
    const DWORD alpha = KeepsAlphaAtOne(m_renderTarget->GetFormat().format) ? 0xFFu : color >> 24;
    glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(alpha) / 255.0f);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glClearStencil(static_cast<GLint>(stencil));
    glEnable(GL_SCISSOR_TEST);
    const RECT viewport{static_cast<LONG>(m_viewport.X), static_cast<LONG>(m_viewport.Y),
                        static_cast<LONG>(m_viewport.X + m_viewport.Width),
                        static_cast<LONG>(m_viewport.Y + m_viewport.Height)};
    const DWORD count = rectCount > 0 ? rectCount : 1;
    for (DWORD index = 0; index < count; ++index) {
        RECT area = viewport;
        if (rectCount > 0) {
            area = {std::max(area.left, rects[index].x1), std::max(area.top, rects[index].y1),
                    std::min(area.right, rects[index].x2), std::min(area.bottom, rects[index].y2)};
        }
        if (area.left >= area.right || area.top >= area.bottom) {
            continue;
        }
        // Rows are stored top row first, so scissor rows are Direct3D's rows.
        glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
        glClear(mask);
    }
    glDisable(GL_SCISSOR_TEST);
    MarkStateDirty();
    return D3D_OK;
}

HRESULT CDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (matrix == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    D3DMATRIX* slot = nullptr;
    switch (state) {
    case D3DTS_WORLD:
        slot = &m_world;
        break;
    case D3DTS_VIEW:
        slot = &m_view;
        break;
    case D3DTS_PROJECTION:
        slot = &m_projection;
        break;
    default:
        if (state < D3DTS_TEXTURE0 || state > D3DTS_TEXTURE7) {
            return D3DERR_INVALIDCALL;
        }
        slot = &m_textureMatrices[state - D3DTS_TEXTURE0];
        break;
    }
    // The renderer sets its matrices again before every draw: an unchanged one changes no state,
    // and lets the draw join the one before it.
    if (std::memcmp(slot, matrix, sizeof(D3DMATRIX)) != 0) {
        MarkStateDirty();
        *slot = *matrix;
    }
    return D3D_OK;
}

HRESULT CDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (matrix == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    switch (state) {
    case D3DTS_WORLD:
        *matrix = m_world;
        return D3D_OK;
    case D3DTS_VIEW:
        *matrix = m_view;
        return D3D_OK;
    case D3DTS_PROJECTION:
        *matrix = m_projection;
        return D3D_OK;
    default:
        if (state < D3DTS_TEXTURE0 || state > D3DTS_TEXTURE7) {
            return D3DERR_INVALIDCALL;
        }
        *matrix = m_textureMatrices[state - D3DTS_TEXTURE0];
        return D3D_OK;
    }
}

HRESULT CDevice8::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (viewport == nullptr || m_renderTarget == nullptr || viewport->Width == 0 || viewport->Height == 0 ||
        uint64_t{viewport->X} + viewport->Width > m_renderTarget->GetWidth() ||
        uint64_t{viewport->Y} + viewport->Height > m_renderTarget->GetHeight() || !(viewport->MinZ >= 0.0f) ||
        !(viewport->MaxZ <= 1.0f) || viewport->MinZ > viewport->MaxZ) {
        return D3DERR_INVALIDCALL;
    }
    if (std::memcmp(&m_viewport, viewport, sizeof(D3DVIEWPORT8)) != 0) {
        MarkStateDirty();
        m_viewport = *viewport;
    }
    return D3D_OK;
}

HRESULT CDevice8::GetViewport(D3DVIEWPORT8* viewport)
{
    if (viewport == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT CDevice8::SetMaterial(const D3DMATERIAL8* material)
{
    if (material == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    m_material = *material;
    MarkStateDirty();
    return D3D_OK;
}

HRESULT CDevice8::GetMaterial(D3DMATERIAL8* material)
{
    if (material == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *material = m_material;
    return D3D_OK;
}

HRESULT CDevice8::SetLight(DWORD index, const D3DLIGHT8* light)
{
    if (light == nullptr || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) {
        return D3DERR_INVALIDCALL;
    }
    m_lights[index].light = *light;
    MarkStateDirty();
    return D3D_OK;
}

HRESULT CDevice8::GetLight(DWORD index, D3DLIGHT8* light)
{
    const auto found = m_lights.find(index);
    if (light == nullptr || found == m_lights.end()) {
        return D3DERR_INVALIDCALL;
    }
    *light = found->second.light;
    return D3D_OK;
}

HRESULT CDevice8::LightEnable(DWORD index, BOOL enable)
{
    auto found = m_lights.find(index);
    if (found == m_lights.end()) {
        // Direct3D's default light: white, directional, pointing along +z.
        SLightSlot slot;
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.Direction = {0.0f, 0.0f, 1.0f};
        found = m_lights.emplace(index, slot).first;
    }
    found->second.enabled = enable != 0;
    MarkStateDirty();
    return D3D_OK;
}

HRESULT CDevice8::GetLightEnable(DWORD index, BOOL* enable)
{
    const auto found = m_lights.find(index);
    if (enable == nullptr || found == m_lights.end()) {
        return D3DERR_INVALIDCALL;
    }
    *enable = found->second.enabled ? 1 : 0;
    return D3D_OK;
}

HRESULT CDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= kRenderStateCount) {
        return D3DERR_INVALIDCALL;
    }
    if (m_renderStates[state] != value) {
        MarkStateDirty();
        m_renderStates[state] = value;
    }
    return D3D_OK;
}

HRESULT CDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= kRenderStateCount || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_renderStates[state];
    return D3D_OK;
}

HRESULT CDevice8::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture)
{
    if (stage >= kStageCount || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = m_textures[stage];
    if (m_textures[stage] != nullptr) {
        m_textures[stage]->AddRef();
    }
    return D3D_OK;
}

HRESULT CDevice8::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    auto* own = texture != nullptr ? static_cast<CTexture8*>(static_cast<IDirect3DTexture8*>(texture)) : nullptr;
    if (stage >= kStageCount || (own != nullptr && own->GetOwner() != this)) {
        return D3DERR_INVALIDCALL;
    }
    if (m_textures[stage] != own) {
        MarkStateDirty();
        Rebind(m_textures[stage], own);
    }
    return D3D_OK;
}

HRESULT CDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kStageCount || type >= kStageStateCount || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_stageStates[stage][type];
    return D3D_OK;
}

HRESULT CDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kStageCount || type >= kStageStateCount) {
        return D3DERR_INVALIDCALL;
    }
    // Before the change: the held-back quads bind their texture coordinates by these states.
    if (m_stageStates[stage][type] != value) {
        MarkStateDirty();
        m_stageStates[stage][type] = value;
    }
    return D3D_OK;
}

HRESULT CDevice8::SetVertexShader(DWORD handle)
{
    const DWORD position = handle & D3DFVF_POSITION_MASK;
    if ((handle & 1) != 0 || (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) ||
        ((handle & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) > kStageCount) {
        return D3DERR_INVALIDCALL;
    }
    if (handle != m_vertexShader) {
        FlushPendingQuads();
    }
    m_vertexShader = handle;
    return D3D_OK;
}

HRESULT CDevice8::GetVertexShader(DWORD* handle)
{
    if (handle == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *handle = m_vertexShader;
    return D3D_OK;
}

HRESULT CDevice8::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData, UINT stride)
{
    auto* own = static_cast<CVertexBuffer8*>(streamData);
    if (streamNumber != 0 || (own != nullptr && own->GetOwner() != this) || stride > 256) {
        return D3DERR_INVALIDCALL;
    }
    if (own != m_streamSource || stride != m_streamStride) {
        FlushPendingQuads();
    }
    Rebind(m_streamSource, own);
    m_streamStride = stride;
    return D3D_OK;
}

HRESULT CDevice8::GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8** streamData, UINT* stride)
{
    if (streamNumber != 0 || streamData == nullptr || stride == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *streamData = m_streamSource;
    if (m_streamSource != nullptr) {
        m_streamSource->AddRef();
    }
    *stride = m_streamStride;
    return D3D_OK;
}

HRESULT CDevice8::SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex)
{
    auto* own = static_cast<CIndexBuffer8*>(indexData);
    if (own != nullptr && own->GetOwner() != this) {
        return D3DERR_INVALIDCALL;
    }
    // Only the index buffer matters to the held-back quads: they count their vertices from the
    // stream's start, so a new base vertex is what lets the next quads join them.
    if (own != m_indices) {
        FlushPendingQuads();
    }
    Rebind(m_indices, own);
    m_baseVertexIndex = baseVertexIndex;
    return D3D_OK;
}

HRESULT CDevice8::GetIndices(IDirect3DIndexBuffer8** indexData, UINT* baseVertexIndex)
{
    if (indexData == nullptr || baseVertexIndex == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *indexData = m_indices;
    if (m_indices != nullptr) {
        m_indices->AddRef();
    }
    *baseVertexIndex = m_baseVertexIndex;
    return D3D_OK;
}

} // namespace D3D8Substitute
