#pragma once

#include <functional>
#include <vector>

#include "platform/d3d8/D3D8Testing.h"

namespace D3D8Substitute {

// The process-wide state behind the test hooks, and the device-loss state they drive.
struct SHooks {
    bool failDirect3DCreate = false;
    DWORD failCreateFlags = 0;
    UINT failCreateCount = 0;
    HRESULT failCreateResult = D3DERR_NOTAVAILABLE;
    // TestCooperativeLevel answers lost for this many more calls.
    UINT lostChecks = 0;
    // Lost or after a failed reset: a reset is needed.
    bool needsReset = false;
    UINT failResets = 0;
    HRESULT failResetResult = D3DERR_INVALIDCALL;
    std::function<void(D3DCAPS8&)> capsFilter;
    std::vector<D3DFORMAT> refusedFormats;
    std::vector<D3D8Testing::SDrawCall> draws;
    std::vector<D3D8Testing::SPresentCall> presents;
    // OpenGL draw calls made, fewer than the draws when quads are joined.
    UINT glDraws = 0;
    UINT resets = 0;
    // Draws and presents are recorded only once a test has called ResetHooks.
    bool recording = false;
};

SHooks& Hooks();

} // namespace D3D8Substitute
