#pragma once

#include <functional>
#include <vector>

#include "platform/d3d8/D3D8.h"

// Hooks that let tests drive the Direct3D 8 substitute into the situations a real device meets:
// device loss, failing resets and creations, missing capabilities and formats. They also record
// the draw and present calls and read surfaces back. The hooks are process-wide and act on every
// device; ResetHooks() returns to a healthy device and starts recording draws and presents (a
// program that never calls it records nothing).
namespace D3D8Testing {

void ResetHooks();

// Direct3DCreate8 answers null.
void FailDirect3DCreate(bool fail);
// CreateDevice refuses `count` times any request whose behaviour flags include one of `behaviorFlags`
// (e.g. D3DCREATE_HARDWARE_VERTEXPROCESSING), answering `result`.
void FailCreateDevice(DWORD behaviorFlags, UINT count, HRESULT result = D3DERR_NOTAVAILABLE);

// Every device is lost now: TestCooperativeLevel answers D3DERR_DEVICELOST for the next
// `lostChecks` calls (Present answers it too), then D3DERR_DEVICENOTRESET until a Reset succeeds.
void LoseDevice(UINT lostChecks = 1);
// The next `count` calls of Reset fail with `result` and leave the device needing a reset.
void FailResets(UINT count, HRESULT result = D3DERR_INVALIDCALL);

// Edits the capabilities that GetDeviceCaps reports (both the Direct3D object's and the device's),
// e.g. clearing D3DPBLENDCAPS_SRCALPHA from SrcBlendCaps or D3DCAPS2_CANRENDERWINDOWED from Caps2.
void SetCapsFilter(std::function<void(D3DCAPS8&)> filter);
// CheckDeviceFormat answers D3DERR_NOTAVAILABLE for this format.
void RefuseFormat(D3DFORMAT format);

struct SDrawCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    bool indexed = false;
    // Indexed draws: the base vertex of SetIndices, then DrawIndexedPrimitive's arguments.
    UINT baseVertexIndex = 0;
    UINT minIndex = 0;
    UINT numVertices = 0;
    // The first index, or for DrawPrimitive the first vertex.
    UINT start = 0;
    UINT primitiveCount = 0;
};
// The draws since the last call (or ResetHooks), oldest first.
std::vector<SDrawCall> TakeDrawCalls();
// The OpenGL draw calls that the draws since the last call (or ResetHooks) made: consecutive quad
// draws under one state are joined into one.
UINT TakeOpenGLDrawCount();

struct SPresentCall {
    bool hasSource = false;
    RECT source{};
    bool hasDestination = false;
    RECT destination{};
    HRESULT result = D3D_OK;
};
std::vector<SPresentCall> TakePresentCalls();

// Successful Reset calls since ResetHooks.
UINT GetResetCount();

// How many Direct3D objects of any kind (interfaces, devices, resources, surfaces) are alive.
int GetLiveObjectCount();

// The surface's pixels as D3DCOLOR (0xAARRGGBB) values, top row first; alpha is 0xFF in formats
// without alpha. False for compressed and depth formats.
bool ReadSurface(IDirect3DSurface8* surface, std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height);
// The device's back buffer, as ReadSurface does.
bool ReadBackBuffer(IDirect3DDevice8* device, std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height);

} // namespace D3D8Testing
