/*
 * Implements the Direct3D 8 entry point for a single adapter on top of SDL video, together with
 * the controls and readings that tests use. Direct3DCreate8 starts SDL's video subsystem and hands
 * out a CDirect3D8, which answers questions about modes, formats and capabilities and passes
 * device creation on to CDevice8. One process-wide SHooks record joins the two sides: the
 * D3D8Testing functions write failures and filters into it, and the creation and capability paths
 * consult it on each call.
 */
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Device_local.h"
#include "platform/d3d8/D3D8Hooks_local.h"
#include "platform/d3d8/D3D8Testing.h"

#include "platform/SdlGlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace D3D8Substitute {

namespace {

// Only two names come out of here: 15 or 16 bits become R5G6B5, 24 or 32 bits X8R8G8B8.
// IsBackBufferFormat accepts both, so a listed mode passes CheckDeviceType.
D3DFORMAT FormatOfBits(int32_t bitsPerPixel)
{
    return bitsPerPixel <= 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

D3DDISPLAYMODE ToDisplayMode(const Ostrel::Platform::SDisplayModeInfo& info)
{
    return {static_cast<UINT>(info.width), static_cast<UINT>(info.height), static_cast<UINT>(info.refreshRate),
            FormatOfBits(info.bitsPerPixel)};
}

// The modes of the first display in the formats Direct3D names them by.
std::vector<D3DDISPLAYMODE> ListModes()
{
    std::vector<D3DDISPLAYMODE> modes;
    Ostrel::Platform::SDisplayModeInfo info;
    // Indices run from 0 until the first read fails, so a display without readable modes gives an
    // empty list and a mode count of 0.
    for (int index = 0; Ostrel::Platform::CSdlGlWindow::ReadDisplayMode(index, info); ++index) {
        modes.push_back(ToDisplayMode(info));
    }
    return modes;
}

bool IsBackBufferFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

class CDirect3D8 final : public CCounted<IDirect3D8> {
public:
    CDirect3D8() = default;

    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* identifier) override
    {
        if (adapter != D3DADAPTER_DEFAULT || identifier == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *identifier = {};
        std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", "d3d8-opengl");
        std::snprintf(identifier->Description, sizeof identifier->Description, "Direct3D 8 over OpenGL (%s)",
                      SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "no video");
        identifier->DriverVersion = {0x00010000, 0x00080001};
        return D3D_OK;
    }

    UINT GetAdapterModeCount(UINT adapter) override
    {
        return adapter == D3DADAPTER_DEFAULT ? static_cast<UINT>(ListModes().size()) : 0;
    }

    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) override
    {
        // The list is read again on each call, so mode is checked against this fresh list and not
        // against an earlier GetAdapterModeCount.
        const std::vector<D3DDISPLAYMODE> modes = ListModes();
        if (adapter != D3DADAPTER_DEFAULT || displayMode == nullptr || mode >= modes.size()) {
            return D3DERR_INVALIDCALL;
        }
        *displayMode = modes[mode];
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        Ostrel::Platform::SDisplayModeInfo info;
        if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        if (!Ostrel::Platform::CSdlGlWindow::ReadDesktopMode(info)) {
            return D3DERR_NOTAVAILABLE;
        }
        *mode = ToDisplayMode(info);
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE checkType, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat, BOOL) override
    {
        if (adapter != D3DADAPTER_DEFAULT || checkType != D3DDEVTYPE_HAL) {
            return D3DERR_INVALIDCALL;
        }
        return IsBackBufferFormat(displayFormat) && IsBackBufferFormat(backBufferFormat) ? D3D_OK
                                                                                         : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT, DWORD usage, D3DRESOURCETYPE type,
                              D3DFORMAT checkFormat) override
    {
        if (adapter != D3DADAPTER_DEFAULT || deviceType != D3DDEVTYPE_HAL) {
            return D3DERR_INVALIDCALL;
        }
        const SFormatInfo* info = FindFormat(checkFormat);
        // The refusal test comes before usage and type are looked at, so a format refused by a
        // test is unavailable as texture, render target and depth buffer alike.
        if (info == nullptr || !IsTextureFormatAvailable(checkFormat)) {
            return D3DERR_NOTAVAILABLE;
        }
        if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0 || type == D3DRTYPE_SURFACE) {
            return info->depth || info->IsColour() ? D3D_OK : D3DERR_NOTAVAILABLE;
        }
        if ((usage & D3DUSAGE_RENDERTARGET) != 0) {
            return RenderableInternalFormat(checkFormat) != 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
        }
        return type == D3DRTYPE_TEXTURE && info->IsColour() ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT, D3DFORMAT renderTargetFormat,
                                   D3DFORMAT depthStencilFormat) override
    {
        if (adapter != D3DADAPTER_DEFAULT || deviceType != D3DDEVTYPE_HAL) {
            return D3DERR_INVALIDCALL;
        }
        const SFormatInfo* depth = FindFormat(depthStencilFormat);
        return RenderableInternalFormat(renderTargetFormat) != 0 && depth != nullptr && depth->depth
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* caps) override
    {
        if (adapter != D3DADAPTER_DEFAULT || deviceType != D3DDEVTYPE_HAL || caps == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *caps = ReportedCaps();
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentationParameters,
                         IDirect3DDevice8** returnedDeviceInterface) override
    {
        if (adapter != D3DADAPTER_DEFAULT || deviceType != D3DDEVTYPE_HAL || presentationParameters == nullptr ||
            returnedDeviceInterface == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *returnedDeviceInterface = nullptr;
        SHooks& hooks = Hooks();
        // The output is already null here, so a forced failure leaves the caller no stale pointer.
        // Only a call sharing a flag bit with failCreateFlags uses up the count: with a count of
        // 2, two matching calls fail, calls with other flags go through in between, and the third
        // matching call reaches CDevice8::Create.
        if (hooks.failCreateCount > 0 && (behaviorFlags & hooks.failCreateFlags) != 0) {
            --hooks.failCreateCount;
            return hooks.failCreateResult;
        }
        HWND window = presentationParameters->hDeviceWindow != nullptr ? presentationParameters->hDeviceWindow
                                                                       : focusWindow;
        return CDevice8::Create(window, behaviorFlags, *presentationParameters, returnedDeviceInterface);
    }

private:
    // Gives back the one SDL_InitSubSystem that Direct3DCreate8 made for this object. SDL counts
    // these calls, so video stays up while another holder still needs it.
    ~CDirect3D8() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

} // namespace

// The record is built on first use and handed out by reference, so a change made through it is
// seen by later readers.
SHooks& Hooks()
{
    static SHooks hooks;
    return hooks;
}

D3DCAPS8 DefaultCaps()
{
    // Value-initialised, so whatever is not set below reports 0, shader versions included.
    D3DCAPS8 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps.Caps2 = D3DCAPS2_CANRENDERWINDOWED | D3DCAPS2_CANMANAGERESOURCE | D3DCAPS2_DYNAMICTEXTURES;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                   D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_HWRASTERIZATION |
                   D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX;
    caps.ZCmpCaps = 0xFF;
    caps.AlphaCmpCaps = 0xFF;
    // These factors are common to both sides. The colour factors differ: a source factor reads the
    // destination's colour, a destination factor the source's.
    const DWORD blendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA |
                            D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA | D3DPBLENDCAPS_INVDESTALPHA;
    caps.SrcBlendCaps = blendCaps | D3DPBLENDCAPS_DESTCOLOR | D3DPBLENDCAPS_INVDESTCOLOR | D3DPBLENDCAPS_SRCALPHASAT;
    caps.DestBlendCaps = blendCaps | D3DPBLENDCAPS_SRCCOLOR | D3DPBLENDCAPS_INVSRCCOLOR;
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = 4096;
    caps.MaxAnisotropy = 1;
    caps.FVFCaps = kStageCount;
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                         D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X | D3DTEXOPCAPS_ADD |
                         D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_SUBTRACT | D3DTEXOPCAPS_BLENDDIFFUSEALPHA |
                         D3DTEXOPCAPS_BLENDTEXTUREALPHA | D3DTEXOPCAPS_BLENDCURRENTALPHA |
                         D3DTEXOPCAPS_DOTPRODUCT3;
    caps.MaxTextureBlendStages = kStageCount;
    caps.MaxSimultaneousTextures = kStageCount;
    caps.MaxActiveLights = kGLLightCount;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 256;
    return caps;
}

D3DCAPS8 ReportedCaps()
{
    // The filter edits a fresh copy, so its changes do not pile up over repeated calls, and
    // clearing the filter brings the defaults back.
    D3DCAPS8 caps = DefaultCaps();
    if (Hooks().capsFilter) {
        Hooks().capsFilter(caps);
    }
    return caps;
}

// Consults only the refused list, so a format the table does not know passes too;
// CheckDeviceFormat looks it up with FindFormat first.
bool IsTextureFormatAvailable(D3DFORMAT format)
{
    const std::vector<D3DFORMAT>& refused = Hooks().refusedFormats;
    return std::find(refused.begin(), refused.end(), format) == refused.end();
}

} // namespace D3D8Substitute

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    // SDL is started last, so the earlier refusals leave no start without its SDL_QuitSubSystem,
    // which comes only from the destructor of CDirect3D8.
    if (sdkVersion != D3D_SDK_VERSION || D3D8Substitute::Hooks().failDirect3DCreate ||
        SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    return new D3D8Substitute::CDirect3D8();
}

namespace D3D8Testing {

using D3D8Substitute::Hooks;

void ResetHooks()
{
    // Replacing the whole record puts failures, filters, refused formats and recorded calls back
    // to their defaults together. Recording is switched on afterwards because the assignment would
    // overwrite it.
    Hooks() = {};
    Hooks().recording = true;
}

void FailDirect3DCreate(bool fail)
{
    Hooks().failDirect3DCreate = fail;
}

// Arms failures for CreateDevice. A later call replaces the earlier setting instead of adding to
// it, and behaviorFlags of 0 matches nothing, because the flags are tested with a bitwise and.
void FailCreateDevice(DWORD behaviorFlags, UINT count, HRESULT result)
{
    Hooks().failCreateFlags = behaviorFlags;
    Hooks().failCreateCount = count;
    Hooks().failCreateResult = result;
}

void LoseDevice(UINT lostChecks)
{
    Hooks().lostChecks = lostChecks;
    Hooks().needsReset = true;
}

void FailResets(UINT count, HRESULT result)
{
    Hooks().failResets = count;
    Hooks().failResetResult = result;
}

void SetCapsFilter(std::function<void(D3DCAPS8&)> filter)
{
    Hooks().capsFilter = std::move(filter);
}

void RefuseFormat(D3DFORMAT format)
{
    Hooks().refusedFormats.push_back(format);
}

std::vector<SDrawCall> TakeDrawCalls()
{
    // The list is moved out and an empty one left behind, so a call returns only what was recorded
    // since the last one. TakeOpenGLDrawCount and TakePresentCalls work the same way.
    return std::exchange(Hooks().draws, {});
}

UINT TakeOpenGLDrawCount()
{
    return std::exchange(Hooks().glDraws, 0u);
}

std::vector<SPresentCall> TakePresentCalls()
{
    return std::exchange(Hooks().presents, {});
}

UINT GetResetCount()
{
    // Reading leaves the count as it is, unlike the Take functions, so a test compares two
    // readings or calls ResetHooks first.
    return Hooks().resets;
}

int GetLiveObjectCount()
{
    return D3D8Substitute::LiveObjectCount();
}

bool ReadSurface(IDirect3DSurface8* surface, std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height)
{
    if (surface == nullptr) {
        return false;
    }
    // The cast is unchecked: surface has to be one of the substitute's own CSurface8 objects, not
    // another implementation of the interface.
    auto* own = static_cast<D3D8Substitute::CSurface8*>(surface);
    width = own->GetWidth();
    height = own->GetHeight();
    // Right and bottom are exclusive, so the size itself covers the full surface. width and height
    // are already written here and stay so even when ReadColours fails.
    const RECT whole{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    return own->ReadColours(whole, pixels);
}

bool ReadBackBuffer(IDirect3DDevice8* device, std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height)
{
    IDirect3DSurface8* backBuffer = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        return false;
    }
    const bool read = ReadSurface(backBuffer, pixels, width, height);
    // GetBackBuffer hands out a counted reference, which is given back whether or not the read
    // succeeded.
    backBuffer->Release();
    return read;
}

} // namespace D3D8Testing
