/*
 * Brings a Direct3D 8 device and its window up and takes them down again. Create settles the
 * display mode, makes the window, then lets CreateDevice choose presentation parameters, open the
 * device and test it before the application is told. The current display mode is shared state: a
 * step may alter it, and later steps read it back, so their order matters. A device that fails its
 * checks is undone by ReleaseDevice while the window stays until Destroy. Destroy runs the other
 * way, from the application's hook through the device objects and the device to the window.
 */
#include "engine/graphics/d3d8/GraphicsD3D8.h"

#include <string>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/WindowModes.h"
#include "engine/image/Bitmap.h"
#include "platform/SdlGlWindow.h"

namespace Ostrel::Graphics {

namespace {

constexpr int kLogSectionLevel = 2;
// Direct3D 8 numbers its texture stages 0 to 7.
constexpr int kTextureStages = 8;

struct SFormatCandidate {
    D3DFORMAT format;
    // -1 for a plain format, else the DXT variant (0 = DXT1).
    int32_t dxtVariant;
    // Red, green, blue and alpha, in that order; a zero alpha mask means the format stores no
    // alpha. DXT rows leave masks and bit count empty because MakeFormat does not read them.
    uint32_t masks[4];
    int32_t bitsPerPixel;
};

// The formats a device may sample, in the order the format choice prefers them.
constexpr SFormatCandidate kFormatCandidates[] = {
    {D3DFMT_DXT1, 0, {}, 0},
    {D3DFMT_DXT2, 1, {}, 0},
    {D3DFMT_DXT3, 2, {}, 0},
    {D3DFMT_DXT4, 3, {}, 0},
    {D3DFMT_DXT5, 4, {}, 0},
    {D3DFMT_A4R4G4B4, -1, {0x0F00, 0x00F0, 0x000F, 0xF000}, 16},
    {D3DFMT_A8R8G8B8, -1, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 32},
    {D3DFMT_X8R8G8B8, -1, {0xFF0000, 0xFF00, 0xFF, 0}, 32},
    {D3DFMT_R8G8B8, -1, {0xFF0000, 0xFF00, 0xFF, 0}, 24},
    {D3DFMT_R5G6B5, -1, {0xF800, 0x07E0, 0x001F, 0}, 16},
    {D3DFMT_A1R5G5B5, -1, {0x7C00, 0x03E0, 0x001F, 0x8000}, 16},
};

ref_ptr<CTextureFormat> MakeFormat(const SFormatCandidate& candidate)
{
    CPixelFormat format;
    if (candidate.dxtVariant >= 0) {
        format = MakeDXTPixelFormat(candidate.dxtVariant);
    } else {
        format.SetFromMasks(candidate.masks[0], candidate.masks[1], candidate.masks[2], candidate.masks[3]);
        // The masks alone do not settle the size: X8R8G8B8 and R8G8B8 have the same four masks and
        // differ only in 32 against 24 bits.
        format.m_BitsPerPixel = candidate.bitsPerPixel;
    }
    return ref_ptr<CTextureFormat>(new CTextureFormat_D3D8(format, candidate.format));
}

// One required capability: the member pointer picks the caps word, the bit is looked up in it, and
// the text becomes the exception message when the bit is clear. A new requirement is therefore one
// more table row, with no change to CheckDriver.
struct SCapCheck {
    DWORD D3DCAPS8::*field;
    DWORD bit;
    const char* failure;
};

// What every frame of the game needs of the device's blending and texture stages.
constexpr SCapCheck kCapChecks[] = {
    {&D3DCAPS8::SrcBlendCaps, D3DPBLENDCAPS_ZERO, "Checking for SrcBlendCaps : ZERO : FAILED"},
    {&D3DCAPS8::SrcBlendCaps, D3DPBLENDCAPS_ONE, "Checking for SrcBlendCaps : ONE : FAILED"},
    {&D3DCAPS8::SrcBlendCaps, D3DPBLENDCAPS_SRCALPHA, "Checking for SrcBlendCaps : SRCALPHA : FAILED"},
    {&D3DCAPS8::DestBlendCaps, D3DPBLENDCAPS_ZERO, "Checking for DestBlendCaps : ZERO : FAILED"},
    {&D3DCAPS8::DestBlendCaps, D3DPBLENDCAPS_ONE, "Checking for DestBlendCaps : ONE : FAILED"},
    {&D3DCAPS8::DestBlendCaps, D3DPBLENDCAPS_INVSRCALPHA, "Checking for DestBlendCaps : INVSRCALPHA : FAILED"},
    {&D3DCAPS8::TextureOpCaps, D3DTEXOPCAPS_MODULATE, "Checking for TextureOpCaps : MODULATE : FAILED"},
};

} // namespace

// Makes neither window nor device. The base class is built first, so the window procedure can
// already ask for Front(). The default target object exists from here on, which lets ReleaseDevice
// use it without a null check; its surfaces come later, from CreateDefault.
CGraphics_D3D8::CGraphics_D3D8(CGraphics& front, IWindowApplication* windowApplication,
                               const SD3D8DriverServices& services)
    : IGraphicsDevice(front), m_services(services), m_windowApplication(windowApplication),
      m_windowProcedure(*this), m_clock(&GetSystemClock())
{
    // Direct3D reads a vertex colour as 0xAARRGGBB.
    SetNativeColorOrder(false);
    m_defaultTarget = new CRenderTarget_D3D8(*this);
    m_activeTarget = m_defaultTarget;
}

CGraphics_D3D8::~CGraphics_D3D8()
{
    // Destroy has to come before the targets are dropped, because ReleaseDevice calls into
    // m_defaultTarget.
    Destroy();
    m_activeTarget.reset();
    m_defaultTarget.reset();
}

const char* CGraphics_D3D8::ResultName(HRESULT result) const
{
    return m_services.resultName != nullptr ? m_services.resultName(static_cast<uint32_t>(result))
                                            : "Unknown HRESULT";
}

void CGraphics_D3D8::GetReservedPair(int32_t& first, int32_t& second) const noexcept
{
    first = m_reservedPair[0];
    second = m_reservedPair[1];
}

void CGraphics_D3D8::GetReservedPair2(int32_t& first, int32_t& second) const noexcept
{
    first = m_reservedPair2[0];
    second = m_reservedPair2[1];
}

// Takes at most one use of the library: once loaded, further calls return true without asking the
// service again. A failed load leaves the flag clear, so the next call tries anew.
bool CGraphics_D3D8::LoadDriver()
{
    if (m_libraryLoaded) {
        return true;
    }
    m_libraryLoaded = m_services.loadLibrary == nullptr || m_services.loadLibrary();
    return m_libraryLoaded;
}

// Gives back the one use LoadDriver took. The flag is cleared even without a callback, and a
// second call in a row releases nothing.
void CGraphics_D3D8::FreeDriver()
{
    if (m_libraryLoaded && m_services.freeLibrary != nullptr) {
        m_services.freeLibrary();
    }
    m_libraryLoaded = false;
}

bool CGraphics_D3D8::ReadDesktopMode(CVideoMode& desktop)
{
    return ReadDesktopVideoMode(&Platform::CSdlGlWindow::ReadDesktopMode, desktop);
}

bool CGraphics_D3D8::ReadDisplayMode(int index, CVideoMode& mode)
{
    return ReadIndexedVideoMode(&Platform::CSdlGlWindow::ReadDisplayMode, index, mode);
}

void CGraphics_D3D8::FillPresentParameters(D3DPRESENT_PARAMETERS& parameters, const CDisplayMode& mode,
                                           D3DFORMAT desktopFormat) noexcept
{
    parameters = D3DPRESENT_PARAMETERS{};
    // Negative sizes become 0 before the cast, since -1 as a UINT would ask for 4294967295 pixels.
    parameters.BackBufferWidth = static_cast<UINT>(mode.displayWidth > 0 ? mode.displayWidth : 0);
    parameters.BackBufferHeight = static_cast<UINT>(mode.displayHeight > 0 ? mode.displayHeight : 0);
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.hDeviceWindow = nullptr;
    parameters.Flags = 0;
    // Direct3D 8 accepts only the default rate for a window. The mode's own refresh rate is passed
    // to the window in ApplyWindowMode instead.
    parameters.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    parameters.Windowed = mode.fullscreen ? 0 : 1;
    // Only the COPY effect lets Present take source and destination rectangles, which a
    // letterboxed picture needs. COPY in turn allows no more than one back buffer, so the count
    // above must stay 1.
    parameters.SwapEffect = mode.widescreen ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
    // Direct3D 8 cannot convert colours when presenting to a window, so the mode's bit depths
    // count only in full screen. There, 16 colour bits without alpha give R5G6B5, while 24 colour
    // bits, or 16 with any alpha, give X8R8G8B8.
    if (!mode.fullscreen) {
        parameters.BackBufferFormat = desktopFormat;
    } else if (mode.alphaBits != 0 || mode.colourBits > 16) {
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    } else {
        parameters.BackBufferFormat = D3DFMT_R5G6B5;
    }
    // Stencil outranks depth: 16 depth bits with 8 stencil bits give D24S8, 16 without stencil
    // give D16, and 24 or 32 without stencil give D24X8. With both at 0 the device gets no
    // automatic depth buffer.
    if (mode.depthBits != 0 || mode.stencilBits != 0) {
        parameters.EnableAutoDepthStencil = 1;
        parameters.AutoDepthStencilFormat = mode.stencilBits != 0 ? D3DFMT_D24S8
                                            : mode.depthBits == 16 ? D3DFMT_D16
                                                                   : D3DFMT_D24X8;
    }
    // Direct3D 8 requires the default interval for a window, so turning vertical sync off takes
    // effect only in full screen.
    parameters.FullScreen_PresentationInterval =
        mode.fullscreen && !mode.verticalSync ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT;
}

// Returns true only when both window and device exist. If the device fails, the window is kept and
// the application's OnGraphicsCreate is not called; Destroy then removes the window alone.
bool CGraphics_D3D8::Create(const char* caption, const CDisplayMode& mode)
{
    // Stored before anything else, because the fitting, the window and the device all work from
    // the current mode rather than from the argument.
    CurrentDisplayMode() = mode;
    {
        // The scope ends at the closing brace, after the modes are listed and the mode is fitted
        // but before the window is created.
        const Platform::CSdlGlWindow::CVideoScope video;
        Front().FindVideoModes();
        FitVideoMode(CurrentDisplayMode());
    }
    if (!CreateWindow(caption)) {
        return false;
    }
    bool created = false;
    {
        CLogSection section("Initializing Direct3D8", kLogSectionLevel);
        created = CreateDevice();
    }
    // Set before the hook, so the application already finds the graphics marked as created.
    // Destroy reads the same flag to decide whether there is a device to take down.
    SetGraphicsCreated(created);
    if (created) {
        {
            CLogSection section("Application : OnGraphicsCreate", kLogSectionLevel);
            if (Front().GetApplication() != nullptr) {
                Front().GetApplication()->OnGraphicsCreate();
            }
        }
        m_windowProcedure.UpdateCursor();
        // Shown after the hook returns, so whatever the application loads there is done first.
        m_window->Show();
    }
    return m_window != nullptr && created;
}

bool CGraphics_D3D8::CreateWindow(const char* caption)
{
    const CDisplayMode& mode = Front().GetDisplayMode();
    const Platform::SGlWindowFormat format = GlWindowFormatOf(mode);
    std::string error;
    m_window = Platform::CSdlGlWindow::Create(caption, mode.displayWidth, mode.displayHeight, format, error);
    if (m_window == nullptr) {
        LogError("Direct3D8 Rendering Class : CreateWindow(...) : FAILED (%s)", error.c_str());
        return false;
    }
    // The procedure gets a raw pointer while m_window keeps ownership, which is why Destroy
    // detaches it before resetting the window.
    m_windowProcedure.Attach(m_window.get(), m_windowApplication);
    if (Front().GetApplication() != nullptr) {
        // Runs before CreateDevice, so the application must not create device objects in this
        // hook.
        Front().GetApplication()->OnGraphicsWindowReady();
    }
    ApplyWindowMode(mode);
    return true;
}

// One missing dimension replaces both. With a 640x480 game and a 0x0 display, the display becomes
// 640x480 and the game area runs from (0, 0) to (640, 480). Clearing widescreen also keeps
// FillPresentParameters from choosing the letterbox swap effect.
void CGraphics_D3D8::FitVideoMode(CDisplayMode& mode)
{
    Front().AdjustVideoMode(mode);
    // A display without a desktop mode (a headless driver) leaves no display size: show the game at
    // its own size.
    if (mode.displayWidth <= 0 || mode.displayHeight <= 0) {
        mode.displayWidth = mode.gameWidth;
        mode.displayHeight = mode.gameHeight;
        mode.widescreen = false;
        mode.gameAreaLeft = 0;
        mode.gameAreaTop = 0;
        mode.gameAreaRight = mode.gameWidth;
        mode.gameAreaBottom = mode.gameHeight;
    }
}

// A refused mode is logged and not reported to the caller, so creation carries on with the window
// as it is. The depth passed is the sum of colour and alpha bits, such as 24 + 8 = 32.
void CGraphics_D3D8::ApplyWindowMode(const CDisplayMode& mode)
{
    if (m_window != nullptr &&
        !m_window->SetDisplay(mode.fullscreen, mode.displayWidth, mode.displayHeight, mode.colourBits + mode.alphaBits,
                              mode.refreshRate)) {
        LogError("WARNING: D3D8 : the window cannot take the mode %dx%d %s", mode.displayWidth, mode.displayHeight,
                 mode.fullscreen ? "Fullscreen" : "Windowed");
    }
}

// Steps up to the device calls need only m_direct3D; those after them need m_device. Every failure
// leaves both pointers null, and CException does not leave this method once the device exists and
// the guarded steps run.
bool CGraphics_D3D8::CreateDevice()
{
    LogDetailText("Initialize Direct3D: ");
    m_direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (m_direct3D == nullptr) {
        LogDetailLineNoTime("FAILED");
        return false;
    }
    LogDetailLineNoTime("OK");
    if (FAILED(m_direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &m_desktopMode))) {
        // The format is still needed when the query fails, as a window's back buffer takes it.
        m_desktopMode = D3DDISPLAYMODE{};
        m_desktopMode.Format = D3DFMT_X8R8G8B8;
    }
    // Must precede FillPresentParameters: a device that cannot draw in a window changes the
    // current mode, and the parameters are computed from that mode.
    ReadDeviceCaps();
    FillPresentParameters(m_presentParameters, Front().GetDisplayMode(), m_desktopMode.Format);
    HRESULT result = m_direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window.get(),
                                              D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_presentParameters, &m_device);
    if (FAILED(result)) {
        LogWriteLine("Error : D3DCREATE_HARDWARE_VERTEXPROCESSING : %s", ResultName(result));
        // Second attempt with the same parameters; only vertex processing moves to the CPU,
        // rasterising stays on the hardware device.
        result = m_direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window.get(),
                                          D3DCREATE_SOFTWARE_VERTEXPROCESSING, &m_presentParameters, &m_device);
    }
    LogWriteLine("D3D8::CreateDevice() : %s", ResultName(result));
    if (FAILED(result)) {
        m_device = nullptr;
        LogWriteLine("m_pd3d->Release() : %d", static_cast<int>(m_direct3D->Release()));
        m_direct3D = nullptr;
        return false;
    }
    // CheckDriver judges what these steps gather: the free memory read here and the format list
    // filled below. Moving it ahead of them would test unknown memory and an empty or outdated
    // list.
    ReadVideoMemory();
    LogDeviceInfo();
    FindTextureFormats();
    Front().LogTextureFormats();
    if (Front().IsHardwareDriver() && !CheckDriver()) {
        ReleaseDevice();
        return false;
    }
    try {
        EnsureQuadIndexCapacity();
        SetDefaultRenderStates();
        if (!RunDeviceTest()) {
            ReleaseDevice();
            return false;
        }
        m_defaultTarget->CreateDefault();
    } catch (const CException& exception) {
        // The application tries the next driver: a device that fails here is as good as none.
        LogError("%s", exception.What());
        ReleaseDevice();
        return false;
    }
    const CDisplayMode& mode = Front().GetDisplayMode();
    if (mode.fullscreen && mode.widescreen) {
        ClearBothBuffers();
    }
    return true;
}

void CGraphics_D3D8::ReadDeviceCaps()
{
    D3DCAPS8 caps{};
    // Unreadable caps change nothing: the mode keeps its forceFullscreen value and creation goes
    // on.
    if (FAILED(m_direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps))) {
        return;
    }
    {
        CLogSection section("Device Caps", kLogSectionLevel);
        LogWriteLine("DevCaps : 0x%08x", caps.DevCaps);
        LogWriteLine("RasterCaps : 0x%08x", caps.RasterCaps);
        LogWriteLine("MaxTextureWidth : %d", static_cast<int>(caps.MaxTextureWidth));
        LogWriteLine("MaxTextureHeight : %d", static_cast<int>(caps.MaxTextureHeight));
        LogWriteLine("MaxTextureRepeat : %d", static_cast<int>(caps.MaxTextureRepeat));
    }
    CDisplayMode& mode = CurrentDisplayMode();
    if ((caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED) == 0) {
        mode.forceFullscreen = true;
        // The window was already placed for the windowed mode, so it has to be fitted and placed
        // again. A mode that is already full screen needs neither.
        if (!mode.fullscreen) {
            FitVideoMode(mode);
            ApplyWindowMode(mode);
        }
    } else {
        // The mode came from the caller and may carry the flag from an earlier device.
        mode.forceFullscreen = false;
    }
}

// When the service is absent or fails, the members keep their values, at first
// kVideoMemoryUnknown, and CheckDriver then skips its memory test.
void CGraphics_D3D8::ReadVideoMemory()
{
    CLogSection section("Video memory determination", 1);
    uint32_t total = 0;
    uint32_t free = 0;
    if (m_services.readVideoMemory != nullptr && m_services.readVideoMemory(total, free)) {
        Front().SetTotalVideoMemory(total);
        Front().SetFreeVideoMemory(free);
        m_totalVideoMemory = total;
        m_freeVideoMemory = free;
        LogMessage("Total Video Memory (local) : %u", total);
        LogMessage("Free Video Memory (local) : %u", free);
    }
}

void CGraphics_D3D8::LogDeviceInfo()
{
    CLogSection section("Device Info", kLogSectionLevel);
    D3DADAPTER_IDENTIFIER8 identifier{};
    if (SUCCEEDED(m_direct3D->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DENUM_NO_WHQL_LEVEL, &identifier))) {
        // Forces a terminator into the last byte, so that %s cannot read past the array even if
        // the driver filled it completely.
        identifier.Description[sizeof(identifier.Description) - 1] = '\0';
        identifier.Driver[sizeof(identifier.Driver) - 1] = '\0';
        CLogSection adapter("Adapter Identifier", kLogSectionLevel);
        LogWriteLine("Description : %s", identifier.Description);
        LogWriteLine("VendorId : 0x%08x", identifier.VendorId);
        LogWriteLine("Driver : %s", identifier.Driver);
        // The 64-bit version is printed as two halves, high part first: 0x00060000 and 0x0001000A
        // appear as 0x000600000001000a.
        LogWriteLine("DriverVersion : 0x%08x%08x", static_cast<uint32_t>(identifier.DriverVersion.HighPart),
                     identifier.DriverVersion.LowPart);
        LogWriteLine("Revision : %d", static_cast<int>(identifier.Revision));
        LogWriteLine("DeviceId : 0x%08x", identifier.DeviceId);
        LogWriteLine("DeviceIdentifier : 0x%08x", identifier.DeviceIdentifier.Data1);
        LogWriteLine("SubSysId : 0x%08x", identifier.SubSysId);
        LogWriteLine("WHQLLevel : %d", static_cast<int>(identifier.WHQLLevel));
    }
    LogWriteLine("Avail. Texture Mem: %u", m_device->GetAvailableTextureMem());
}

// Keeps the table's order, so the front end's list holds the accepted formats in order of
// preference. Support is asked for relative to the back buffer format, hence m_presentParameters
// must be filled first.
void CGraphics_D3D8::FindTextureFormats()
{
    // Without this, creating a device again would append the same formats a second time.
    Front().ClearTextureFormats();
    for (const SFormatCandidate& candidate : kFormatCandidates) {
        if (SUCCEEDED(m_direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                    m_presentParameters.BackBufferFormat, 0, D3DRTYPE_TEXTURE,
                                                    candidate.format))) {
            Front().AddTextureFormat(MakeFormat(candidate));
        }
    }
}

// Throws to leave at the first unmet requirement and catches it here, so the caller sees only
// false and the log holds the reason.
bool CGraphics_D3D8::CheckDriver()
{
    CLogSection section("D3D8::CheckDriver", kLogSectionLevel);
    try {
        const int32_t minimum = Front().GetMinimumVideoMemory();
        // A minimum of -1 switches the test off, and unknown free memory passes. Otherwise free
        // memory equal to the minimum is enough, and one less is refused.
        if (minimum != -1 && m_freeVideoMemory != kVideoMemoryUnknown &&
            m_freeVideoMemory < static_cast<uint32_t>(minimum)) {
            ThrowException("Not enough free video memory (Free : %d, Minimum : %d, Total : %d)",
                           static_cast<int>(m_freeVideoMemory), minimum, static_cast<int>(m_totalVideoMemory));
        }
        D3DCAPS8 caps{};
        // If the caps cannot be read, the table is skipped rather than the driver refused.
        if (SUCCEEDED(m_direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps))) {
            for (const SCapCheck& check : kCapChecks) {
                if ((caps.*check.field & check.bit) == 0) {
                    throw CException(check.failure);
                }
            }
        }
        if (Front().GetTextureFormatCount() == 0) {
            throw CException("There are no available texture formats");
        }
        CGraphics& front = Front();
        const CDisplayMode& mode = front.GetDisplayMode();
        // Asks for the closest match to a format with alpha at the mode's total depth, for example
        // 16 + 0 = 16 bits. The match may lack alpha, as R5G6B5 does, so the result is checked for
        // alpha bits as well as for null.
        const int index = front.AdjustTextureFormat(PixelFormatA8B8G8R8, mode.colourBits + mode.alphaBits, 1, nullptr);
        if (front.GetTextureFormat(index) == nullptr || front.GetTextureFormat(index)->GetPixelFormat().m_ABits == 0) {
            throw CException("There are no available alpha texture formats");
        }
    } catch (const CException& exception) {
        LogError("%s", exception.What());
        return false;
    }
    return true;
}

// Tries the real creation paths with throwaway objects: a vertex buffer of 1024 * 28 = 28672
// bytes, 1024 indices and a 256x256 texture. The references end with the try block, so the test
// objects are let go before the verdict is logged. A CException counts as a failed test.
bool CGraphics_D3D8::RunDeviceTest()
{
    CLogSection section("DirectX8 Test", kLogSectionLevel);
    bool passed = true;
    try {
        constexpr int32_t kVertices = 1024;
        constexpr int32_t kStride = 28;
        ref_ptr<CVertexBuffer> vertices =
            CreateVertexBuffer(kVertices, kStride, VertexTransformedPosition | VertexPosition | VertexDiffuse |
                                                       VertexTexCoord1,
                               true);
        ref_ptr<CIndexBuffer> indices = CreateIndexBuffer(Index16, 1024, 0);
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(256, 256);
        STextureDescription description;
        description.image = bitmap;
        description.mipmap = false;
        description.freeAfterUpload = false;
        const ref_ptr<CHardwareTexture> texture = CreateHardwareTexture(description);
        passed = texture != nullptr;
        vertices->Lock(0, kVertices * kStride, true);
        vertices->Unlock();
        // Lock stands left of && so that it runs even when the texture already failed; the Unlock
        // below is unconditional and needs its partner.
        passed = indices->Lock() && passed;
        indices->Unlock();
    } catch (const CException&) {
        passed = false;
    }
    LogWriteLine("Pass : %s", passed ? "OK" : "FAILED");
    return passed;
}

void CGraphics_D3D8::SetDefaultRenderStates()
{
    // Direct3D 8 starts with lighting on, which would replace the vertices' own colours with
    // computed ones.
    m_device->SetRenderState(D3DRS_LIGHTING, 0);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // Blending is off for now; once enabled, these factors give the usual transparency. A source
    // alpha of 0.25 mixes a quarter of the new colour with three quarters of the old.
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (DWORD stage = 0; stage < kTextureStages; ++stage) {
        m_device->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        m_device->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        m_device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_POINT);
        m_device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        m_device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        // Multiplies the two arguments set below, texture and diffuse colour. The device's own
        // default disables every stage but the first, so the loop sets all eight.
        m_device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    }
    // Hides the cursor Direct3D itself would draw; SetCursorState works through the window
    // instead.
    m_device->ShowCursor(0);
}

// Children go before their parents: surfaces and the quad index buffer hold references to the
// device, and the device holds one to the Direct3D object. The logged numbers are the references
// left after each Release, so a value above 0 shows that something still holds on. Cleared
// pointers make a repeated call skip both.
void CGraphics_D3D8::ReleaseDevice()
{
    m_defaultTarget->ReleaseSurfaces();
    ReleaseQuadIndexBuffer();
    if (m_device != nullptr) {
        LogWriteLine("m_pd3dDevice->Release() : %d", static_cast<int>(m_device->Release()));
        m_device = nullptr;
    }
    if (m_direct3D != nullptr) {
        LogWriteLine("m_pd3d->Release() : %d", static_cast<int>(m_direct3D->Release()));
        m_direct3D = nullptr;
    }
}

void CGraphics_D3D8::Destroy()
{
    if (m_window == nullptr) {
        return;
    }
    {
        CLogSection section("D3D8::Destroy()", kLogSectionLevel);
        // Skipped after a failed Create, because CreateDevice has already released what it made
        // and the application had no OnGraphicsCreate to answer.
        if (Front().IsGraphicsCreated()) {
            {
                CLogSection hook("Application::OnDestroy()", kLogSectionLevel);
                if (Front().GetApplication() != nullptr) {
                    // The device is still alive here, so the application can let go of its own
                    // graphics objects before the rest is released.
                    Front().GetApplication()->OnGraphicsDestroy();
                }
            }
            Front().ReleaseDeviceObjects();
            ReleaseQuadIndexBuffer();
            Front().DisableDirtyRects();
            ReleaseDevice();
            SetGraphicsCreated(false);
        }
        m_windowProcedure.Detach();
        LogWriteLine("D3D8::WM_DESTROY()");
        m_window.reset();
    }
}

// Without a window the request is dropped, not remembered.
void CGraphics_D3D8::SetCursorState(bool show, bool /*shownBefore*/, int cursorKind, bool /*inside*/)
{
    if (m_window != nullptr) {
        m_window->SetCursor(cursorKind, show);
    }
}

bool CGraphics_D3D8::ProcessMessages(bool wait)
{
    return m_windowProcedure.ProcessMessages(wait);
}

// Showing the last frame is an extra step: Paint still goes on to HandleMessage like any other
// message. Without an application, nothing is presented from here.
void CGraphics_D3D8::CWindowProcedure_D3D8::Dispatch(const Platform::SWindowMessage& message)
{
    IWindowApplication* application = GetApplication();
    if (message.type == Platform::EWindowMessage::Paint && application != nullptr && !application->IsActive()) {
        // The last frame is shown again while the game does not draw.
        m_owner.gFlipBuffers();
    }
    HandleMessage(message);
}

} // namespace Ostrel::Graphics
