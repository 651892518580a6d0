/*
 * Draws through a Direct3D 8 device and rebuilds its resources when the device is lost or the mode
 * changes. A frame runs gBeginScene, the draws, gEndScene and gFlipBuffers; gEndScene marks a
 * present as pending and gFlipBuffers presents nothing without that mark. ResetLostDevice and
 * ChangeVideoMode share one sequence: release the device objects and the quad index buffer, reset
 * the device, then call RestoreAfterReset. Time spent in resets and failed scenes is handed to
 * MoveClockBase. Quad lists are drawn as triangles through one shared index buffer, while other
 * primitives go through MapPrimitive.
 */
#include <cstring>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/d3d8/D3D8Mapping.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"
#include "platform/Time.h"

// The frame of the Direct3D 8 back end: clearing and drawing, the scene with the recovery of a lost
// device, the present, mode changes, and the device objects the back end hands out.
namespace Ostrel::Graphics {

using namespace Direct3D8;

namespace {

// Quads the shared index buffer is grown to hold. 2048 quads use vertices 0 to 8191, which fit
// 16-bit indices; beyond 16384 quads an index would wrap.
constexpr int kQuadCapacityTarget = 2048;
constexpr int kIndicesPerQuad = 6;
constexpr uint32_t kLostDeviceSleep = 100;

// The vertices (or indices) a draw of `count` primitives of the type reads.
int64_t ElementsOf(D3DPRIMITIVETYPE type, int count) noexcept
{
    // Widening to 64 bits comes before the arithmetic, so a large count cannot overflow. Strips
    // and fans take the default: the first triangle needs three vertices and each further one adds
    // one, so 5 triangles read 7.
    switch (type) {
    case D3DPT_POINTLIST:
        return count;
    case D3DPT_LINELIST:
        return static_cast<int64_t>(count) * 2;
    case D3DPT_LINESTRIP:
        return static_cast<int64_t>(count) + 1;
    case D3DPT_TRIANGLELIST:
        return static_cast<int64_t>(count) * 3;
    default:
        return static_cast<int64_t>(count) + 2;
    }
}

} // namespace

int64_t CGraphics_D3D8::ClockMicroseconds() const
{
    // Without a clock the reading is 0, and MoveClockBase then does nothing, so callers need no
    // check of their own.
    return m_clock != nullptr ? m_clock->GetMicroseconds() : 0;
}

void CGraphics_D3D8::MoveClockBase(int64_t sinceMicroseconds)
{
    // The base moves by the time passed since the given reading: 5,000,000 then and 5,300,000 now
    // move it by 300,000.
    if (m_clock != nullptr && m_clock->IsStarted()) {
        m_clock->MoveBaseForward(m_clock->GetMicroseconds() - sinceMicroseconds);
    }
}

void CGraphics_D3D8::Sleep(uint32_t milliseconds) const
{
    if (m_services.sleepMilliseconds != nullptr) {
        m_services.sleepMilliseconds(milliseconds);
    } else {
        Platform::SleepMilliseconds(milliseconds);
    }
}

void CGraphics_D3D8::gClear(int flags)
{
    DWORD clear = 0;
    clear |= (flags & ClearColor) != 0 ? D3DCLEAR_TARGET : 0;
    clear |= (flags & ClearDepth) != 0 ? D3DCLEAR_ZBUFFER : 0;
    clear |= (flags & ClearStencil) != 0 ? D3DCLEAR_STENCIL : 0;
    // Returns before the device check, so a call that asks for nothing does not throw even without
    // a device.
    if (clear == 0) {
        return;
    }
    const float* colour = Front().GetClearColor();
    if (m_device == nullptr ||
        FAILED(m_device->Clear(0, nullptr, clear, PackColor(colour[0], colour[1], colour[2], colour[3]), 1.0f, 0))) {
        throw CException("D3D8gClear: FAILED");
    }
}

void CGraphics_D3D8::DrawPrimitives(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count,
                                   CIndexBuffer* indexBuffer)
{
    // Comes before the checks, so render states are applied even if the draw itself is then
    // dropped.
    Front().ApplyRenderStates(true);
    auto* vertices = dynamic_cast<CVertexBuffer_D3D8*>(vertexBuffer);
    if (m_device == nullptr || vertices == nullptr || vertices->GetBuffer() == nullptr || count <= 0 || first < 0) {
        return;
    }
    // Direct3D 8 selects a fixed vertex format through SetVertexShader, which takes an FVF code as
    // well as a shader handle.
    m_device->SetVertexShader(GetFVF(vertices->GetVertexFormat()));
    m_device->SetStreamSource(0, vertices->GetBuffer(), static_cast<UINT>(vertices->GetStride()));
    if (primitiveType == PrimitiveQuadList) {
        // A draw past the end of the buffer would read outside its memory.
        if ((static_cast<int64_t>(first) + count) * 4 > vertices->GetVertexCount() || m_quadIndexBuffer == nullptr) {
            LogError("WARNING: DrawPrimitives(%d, %d, %d) leaves the buffer", primitiveType, first, count);
            return;
        }
        // The shared buffer covers m_quadCapacity quads, so a longer draw is cut into pieces. Each
        // piece starts at index 0 and reaches its own vertices through the base vertex, which
        // Direct3D 8 takes in SetIndices and not in the draw call. A piece of 10 quads names 40
        // vertices and 20 triangles.
        SplitQuadDraws(first, count, m_quadCapacity, [this](const SQuadDraw& draw) {
            m_device->SetIndices(m_quadIndexBuffer, static_cast<UINT>(draw.baseVertex));
            m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(draw.quads) * 4, 0,
                                           static_cast<UINT>(draw.quads) * 2);
        });
        return;
    }
    const SPrimitive primitive = MapPrimitive(primitiveType, first);
    if (primitive.type == 0) {
        return;
    }
    if (primitive.untextured) {
        m_device->SetTexture(0, nullptr);
    }
    auto* indices = dynamic_cast<CIndexBuffer_D3D8*>(indexBuffer);
    // The first element counts indices when there is an index buffer and vertices when there is
    // none, so the limit comes from the buffer that is walked. A triangle list of 4 starting at 6
    // needs 18 elements.
    const int64_t available = indices != nullptr ? indices->GetIndexCount() : vertices->GetVertexCount();
    if (primitive.firstVertex + ElementsOf(primitive.type, count) > available) {
        LogError("WARNING: DrawPrimitives(%d, %d, %d) leaves the buffer", primitiveType, first, count);
        return;
    }
    if (indices != nullptr) {
        m_device->SetIndices(indices->GetBuffer(), 0);
        m_device->DrawIndexedPrimitive(primitive.type, 0, static_cast<UINT>(vertices->GetVertexCount()),
                                       static_cast<UINT>(primitive.firstVertex), static_cast<UINT>(count));
    } else {
        m_device->DrawPrimitive(primitive.type, static_cast<UINT>(primitive.firstVertex), static_cast<UINT>(count));
    }
}

bool CGraphics_D3D8::gBeginScene()
{
    if (m_device == nullptr) {
        return false;
    }
    // Read before any sleep or reset, so that a failure is timed from its beginning.
    const int64_t now = ClockMicroseconds();
    bool drawable = true;
    const HRESULT level = m_device->TestCooperativeLevel();
    // A lost device cannot be reset yet, so the frame is given up after a short sleep.
    // D3DERR_DEVICENOTRESET means that it is back and waits for a Reset.
    if (level == D3DERR_DEVICELOST) {
        Sleep(kLostDeviceSleep);
        drawable = false;
    } else if (level == D3DERR_DEVICENOTRESET) {
        drawable = ResetLostDevice();
    }
    if (drawable && m_device->BeginScene() != D3D_OK) {
        drawable = false;
    }
    if (!drawable) {
        // Later failures in a row leave the first time in place, so the gap is measured from its
        // start. The optional tells "no failure" from a failure at time 0.
        if (!m_failureStart) {
            m_failureStart = now;
        }
        return false;
    }
    if (m_failureStart) {
        MoveClockBase(*m_failureStart);
        m_failureStart.reset();
    }
    const CDisplayMode& mode = Front().GetDisplayMode();
    if (mode.fullscreen && mode.widescreen) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    }
    return true;
}

// Answers whether the device was reset. On failure the device objects stay released, and a later
// gBeginScene tries again.
bool CGraphics_D3D8::ResetLostDevice()
{
    const int64_t start = ClockMicroseconds();
    // Reset fails while a resource in D3DPOOL_DEFAULT still exists, and the quad index buffer is
    // one, so the releases come first.
    Front().ReleaseDeviceObjects();
    ReleaseQuadIndexBuffer();
    if (!Front().GetDisplayMode().fullscreen &&
        SUCCEEDED(m_direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &m_desktopMode))) {
        m_presentParameters.BackBufferFormat = m_desktopMode.Format;
        // The desktop may have changed while the device was lost.
        Front().ForgetVideoModes();
        Front().FindVideoModes();
    }
    if (FAILED(m_device->Reset(&m_presentParameters))) {
        Sleep(kLostDeviceSleep);
        return false;
    }
    m_windowProcedure.UpdateCursor();
    SetThreeFrameRotation(Front().GetDisplayMode().fullscreen);
    Front().ClearBufferedSprites();
    // The new back buffer holds no finished frame, so nothing is to be presented before the next
    // gEndScene.
    SetPresentPending(false);
    if (Front().GetDisplayMode().fullscreen && Front().GetDisplayMode().widescreen) {
        ClearBothBuffers();
    }
    RestoreAfterReset();
    MoveClockBase(start);
    return true;
}

void CGraphics_D3D8::RestoreAfterReset()
{
    // A reset leaves the device drawing into the back buffer.
    m_activeTarget = m_defaultTarget;
    Front().RestoreDeviceObjects(true);
    // The buffer was released before the reset and is built again for the same m_quadCapacity.
    ResizeQuadIndexBuffer();
    // Reset puts the device back to Direct3D's default states, so cached values no longer describe
    // it. This has to precede SetDefaultRenderStates, or a state could be taken as already set and
    // be skipped.
    RenderStateCache().Invalidate();
    SetDefaultRenderStates();
    Front().ReloadSprFiles();
    Front().RestoreDeviceObjects(false);
}

void CGraphics_D3D8::ClearBothBuffers()
{
    // A present brings up the other buffer, so one pass would leave that one with its old picture.
    // In widescreen gFlipBuffers writes the game area alone, and the borders would keep showing
    // it.
    for (int buffer = 0; buffer < 2; ++buffer) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

void CGraphics_D3D8::gEndScene()
{
    if (m_device != nullptr) {
        m_device->EndScene();
    }
    SetPresentPending(true);
}

void CGraphics_D3D8::gFlipBuffers()
{
    if (!Front().IsPresentPending() || m_device == nullptr) {
        return;
    }
    const CDisplayMode& mode = Front().GetDisplayMode();
    // The game's picture lies in the top left gameWidth by gameHeight pixels and is stretched to
    // the game area. A lost device is noticed by TestCooperativeLevel in the next gBeginScene, not
    // here.
    if (mode.widescreen) {
        const RECT source{0, 0, mode.gameWidth, mode.gameHeight};
        const RECT destination{mode.gameAreaLeft, mode.gameAreaTop, mode.gameAreaRight, mode.gameAreaBottom};
        m_device->Present(&source, &destination, nullptr, nullptr);
    } else {
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

// Returns true when the new mode is in place or recorded, false when the device refused it and the
// previous mode came back, and throws when neither could be set.
bool CGraphics_D3D8::ChangeVideoMode(CDisplayMode mode)
{
    const bool wasWindowed = !Front().GetDisplayMode().fullscreen;
    FitVideoMode(mode);
    if (m_device == nullptr) {
        CurrentDisplayMode() = mode;
        return true;
    }
    const int64_t start = ClockMicroseconds();
    Front().ReleaseDeviceObjects();
    ReleaseQuadIndexBuffer();
    // Has to be a copy, because the next line overwrites the current mode and the fallback below
    // needs the old one.
    const CDisplayMode previous = Front().GetDisplayMode();
    CurrentDisplayMode() = mode;
    ApplyWindowMode(mode);
    FillPresentParameters(m_presentParameters, mode, m_desktopMode.Format);
    bool answer = true;
    HRESULT result = m_device->Reset(&m_presentParameters);
    if (FAILED(result)) {
        LogError("D3D8ChangeVideoMode::Reset() : FAILED : %s : Trying to restore previous mode", ResultName(result));
        CurrentDisplayMode() = previous;
        answer = false;
        // Window and present parameters were already changed for the refused mode, so both go back
        // before the second Reset.
        ApplyWindowMode(previous);
        FillPresentParameters(m_presentParameters, previous, m_desktopMode.Format);
        result = m_device->Reset(&m_presentParameters);
        if (FAILED(result)) {
            ThrowException("D3D8ChangeVideoMode::Reset() FAILED: %s", ResultName(result));
        }
    }
    const CDisplayMode& current = Front().GetDisplayMode();
    ApplyWindowMode(current);
    // True when the change crossed between window and fullscreen: windowed before and fullscreen
    // now compares true with true, windowed to windowed true with false.
    if (wasWindowed == current.fullscreen) {
        m_windowProcedure.UpdateCursor();
    }
    SetThreeFrameRotation(current.fullscreen);
    Front().ClearBufferedSprites();
    SetPresentPending(false);
    if (current.fullscreen && current.widescreen) {
        ClearBothBuffers();
    }
    RestoreAfterReset();
    MoveClockBase(start);
    return answer;
}

void CGraphics_D3D8::EnsureQuadIndexCapacity()
{
    if (m_quadCapacity >= kQuadCapacityTarget) {
        return;
    }
    // Doubles from the present capacity, or from 1: 1, 2, 4 and so on to 1024, which is below
    // 2047, then 2048, where the loop ends.
    int capacity = m_quadCapacity == 0 ? 1 : m_quadCapacity;
    while (capacity < kQuadCapacityTarget - 1) {
        capacity *= 2;
    }
    // Set before the buffer is made, since ResizeQuadIndexBuffer takes its size from it.
    m_quadCapacity = capacity;
    ReleaseQuadIndexBuffer();
    ResizeQuadIndexBuffer();
}

void CGraphics_D3D8::ResizeQuadIndexBuffer()
{
    ReleaseQuadIndexBuffer();
    const UINT bytes = static_cast<UINT>(m_quadCapacity) * kIndicesPerQuad * sizeof(WORD);
    if (FAILED(m_device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                           &m_quadIndexBuffer))) {
        m_quadIndexBuffer = nullptr;
        throw CException("D3D8::ResizeQuadIndexBuffer() : FAILED");
    }
    BYTE* data = nullptr;
    if (FAILED(m_quadIndexBuffer->Lock(0, bytes, &data, 0)) || data == nullptr) {
        // Released before the throw, so that m_quadIndexBuffer does not point at a buffer without
        // indices.
        ReleaseQuadIndexBuffer();
        throw CException("D3D8::ResizeQuadIndexBuffer() : Lock(...) : FAILED");
    }
    auto* indices = reinterpret_cast<WORD*>(data);
    // Splits a quad along the diagonal from corner 0 to corner 2, with both triangles turning the
    // same way. Quad 1 becomes 4, 6, 7 and 4, 5, 6.
    for (int quad = 0; quad < m_quadCapacity; ++quad) {
        const auto first = static_cast<WORD>(quad * 4);
        const WORD pattern[kIndicesPerQuad] = {first,
                                               static_cast<WORD>(first + 2),
                                               static_cast<WORD>(first + 3),
                                               first,
                                               static_cast<WORD>(first + 1),
                                               static_cast<WORD>(first + 2)};
        std::memcpy(indices + quad * kIndicesPerQuad, pattern, sizeof(pattern));
    }
    m_quadIndexBuffer->Unlock();
}

void CGraphics_D3D8::ReleaseQuadIndexBuffer() noexcept
{
    if (m_quadIndexBuffer != nullptr) {
        m_quadIndexBuffer->Release();
        // Cleared so that a second release does nothing and DrawPrimitives can tell that the
        // buffer is missing.
        m_quadIndexBuffer = nullptr;
    }
}

void CGraphics_D3D8::SetActiveRenderTarget(CRenderTarget* target)
{
    auto* d3dTarget = dynamic_cast<CRenderTarget_D3D8*>(target);
    // Null, or a target of another back end, selects the default target, which must exist by then.
    if (d3dTarget == nullptr) {
        d3dTarget = m_defaultTarget.get();
    }
    d3dTarget->SetActive();
    m_activeTarget = d3dTarget;
}

void CGraphics_D3D8::SetTexture(int stage, CRenderTarget* target)
{
    const auto* d3dTarget = dynamic_cast<const CRenderTarget_D3D8*>(target);
    if (m_device != nullptr) {
        m_device->SetTexture(static_cast<DWORD>(stage), d3dTarget != nullptr ? d3dTarget->GetTexture() : nullptr);
    }
}

void CGraphics_D3D8::BindTextures(int stage, CTexture* texture)
{
    if (m_device == nullptr) {
        return;
    }
    const auto* hardware =
        texture != nullptr ? dynamic_cast<const CHardwareTexture_D3D8*>(texture->GetHardwareTexture()) : nullptr;
    // A texture without a Direct3D object unbinds the stage, so the one bound before does not show
    // in its place.
    if (hardware != nullptr && hardware->GetTexture() != nullptr) {
        m_device->SetTexture(static_cast<DWORD>(stage), hardware->GetTexture());
        Front().RequestTextureFilter(stage, FilterPoint, FilterPoint);
    } else {
        m_device->SetTexture(static_cast<DWORD>(stage), nullptr);
    }
}

ref_ptr<CVertexBuffer> CGraphics_D3D8::CreateVertexBuffer(int32_t vertexCount, int32_t stride, int32_t vertexFormat,
                                                          bool dynamic)
{
    return ref_ptr<CVertexBuffer>(new CVertexBuffer_D3D8(*this, vertexCount, stride, vertexFormat, dynamic));
}

ref_ptr<CIndexBuffer> CGraphics_D3D8::CreateIndexBuffer(int32_t indexKind, int32_t indexCount, int32_t usage)
{
    return ref_ptr<CIndexBuffer>(new CIndexBuffer_D3D8(*this, indexKind, indexCount, usage));
}

ref_ptr<CDeviceObject> CGraphics_D3D8::CreatePixelShader(const char* /*source*/)
{
    return ref_ptr<CDeviceObject>(new CPixelShader(Front()));
}

ref_ptr<CDeviceObject> CGraphics_D3D8::CreateVertexShader(const char* /*source*/)
{
    return ref_ptr<CDeviceObject>(new CVertexShader(Front()));
}

ref_ptr<CHardwareTexture> CGraphics_D3D8::CreateHardwareTexture(const STextureDescription& description)
{
    ref_ptr<CHardwareTexture_D3D8> texture = new CHardwareTexture_D3D8(*this);
    // Callers must be ready for null: a description the texture refuses is logged and no object is
    // handed out.
    if (!texture->SetDescription(description)) {
        LogError("D3D8CreateHardwareTexture() : FAILED");
        return nullptr;
    }
    return texture;
}

ref_ptr<CRenderTarget> CGraphics_D3D8::CreateRenderTarget(int32_t width, int32_t height, CTextureFormat* format)
{
    ref_ptr<CRenderTarget_D3D8> target = new CRenderTarget_D3D8(*this);
    target->Create(width, height, format);
    return target;
}

} // namespace Ostrel::Graphics
