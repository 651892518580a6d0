/*
 * Creates, fills, saves and rebuilds the Direct3D 8 resources behind the engine's textures, render
 * targets, vertex buffers and index buffers. The memory pool decides the life cycle: textures and
 * index buffers are managed and stay through a device reset, while render targets and vertex
 * buffers live in the default pool, so ReleaseDeviceResources has to run before the reset and
 * Restore after it. The objects reach the device through their owner, and a null COM pointer tells
 * Restore that something has to be made again. When creation fails, the pointer is set back to
 * null before the exception leaves.
 */
#include "engine/graphics/d3d8/DeviceObjectsD3D8.h"

#include <algorithm>
#include <limits>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/d3d8/D3D8Mapping.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"
#include "engine/image/BitmapIO.h"
#include "platform/d3d8/D3DX8.h"

namespace Ostrel::Graphics {

namespace {

constexpr int kLogSectionLevel = 2;

// Releases a COM object and forgets it; answers the count the release left.
template <typename T>
ULONG ReleaseInterface(T*& object) noexcept
{
    if (object == nullptr) {
        return 0;
    }
    const ULONG remaining = object->Release();
    // Clearing the caller's pointer makes a second release do nothing and lets the null tests
    // elsewhere see that the object is gone.
    object = nullptr;
    return remaining;
}

// Releases the object with the line "<name>->Release() : <count left>".
template <typename T>
void ReleaseLogged(T*& object, const char* name) noexcept
{
    if (object != nullptr) {
        // The release happens while the arguments are evaluated, so the line shows the count after
        // it; 0 means this was the last reference.
        LogWriteLine("%s->Release() : %d", name, static_cast<int>(ReleaseInterface(object)));
    }
}

// The square power-of-two side a texture of that size takes; false when a side is out of range.
bool SquareSide(int32_t width, int32_t height, int32_t& side) noexcept
{
    int32_t roundedWidth = 0;
    int32_t roundedHeight = 0;
    if (!RoundUpToPowerOfTwo(width, roundedWidth) || !RoundUpToPowerOfTwo(height, roundedHeight)) {
        return false;
    }
    // Both sides take the larger rounded value: 300 x 200 rounds to 512 and 256 and gives a side
    // of 512.
    side = std::max(roundedWidth, roundedHeight);
    return true;
}

// Each lower level of a 32-bit mip chain is the 2 x 2 average of the level above.
void FillLowerMipLevels(IDirect3DTexture8* texture)
{
    const DWORD levels = texture->GetLevelCount();
    // Levels go from large to small because each one reads the level written just before it.
    for (DWORD level = 1; level < levels; ++level) {
        D3DSURFACE_DESC above{};
        D3DSURFACE_DESC below{};
        if (FAILED(texture->GetLevelDesc(level - 1, &above)) || FAILED(texture->GetLevelDesc(level, &below))) {
            return;
        }
        // The averaging below assumes four bytes per pixel with one channel in each. Other formats
        // end the work here, with the lower levels left as they are.
        if (above.Format != below.Format ||
            (above.Format != D3DFMT_A8R8G8B8 && above.Format != D3DFMT_X8R8G8B8)) {
            return;
        }
        D3DLOCKED_RECT source{};
        D3DLOCKED_RECT destination{};
        if (FAILED(texture->LockRect(level - 1, &source, nullptr, D3DLOCK_READONLY))) {
            return;
        }
        // Both levels are locked at once, so a failure on the second must give back the first.
        if (FAILED(texture->LockRect(level, &destination, nullptr, 0))) {
            texture->UnlockRect(level - 1);
            return;
        }
        const auto* sourceBytes = static_cast<const uint8_t*>(source.pBits);
        auto* destinationBytes = static_cast<uint8_t*>(destination.pBits);
        for (UINT y = 0; y < below.Height; ++y) {
            // The clamp matters when a side has already shrunk to 1: for a level above of height
            // 1, y0 and y1 are both 0 and the single row counts twice.
            const UINT y0 = std::min(y * 2, above.Height - 1);
            const UINT y1 = std::min(y * 2 + 1, above.Height - 1);
            for (UINT x = 0; x < below.Width; ++x) {
                const UINT x0 = std::min(x * 2, above.Width - 1);
                const UINT x1 = std::min(x * 2 + 1, above.Width - 1);
                for (UINT channel = 0; channel < 4; ++channel) {
                    const uint32_t sum = sourceBytes[y0 * source.Pitch + x0 * 4 + channel] +
                                         sourceBytes[y0 * source.Pitch + x1 * 4 + channel] +
                                         sourceBytes[y1 * source.Pitch + x0 * 4 + channel] +
                                         sourceBytes[y1 * source.Pitch + x1 * 4 + channel];
                    // Adding 2 rounds to nearest: a sum of 7 gives 9 / 4 = 2 instead of 1. Rows
                    // are addressed by Pitch because the driver may pad them.
                    destinationBytes[y * destination.Pitch + x * 4 + channel] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        texture->UnlockRect(level);
        texture->UnlockRect(level - 1);
    }
}

} // namespace

// --- Hardware texture -------------------------------------------------------------------------------

CHardwareTexture_D3D8::CHardwareTexture_D3D8(CGraphics_D3D8& owner) : CHardwareTexture(owner.Front()) {}

CHardwareTexture_D3D8::~CHardwareTexture_D3D8()
{
    ReleaseTexture();
}

CGraphics_D3D8& CHardwareTexture_D3D8::Graphics() const
{
    // Needs a non-null owner whose device is the Direct3D 8 one; the cast is not checked at run
    // time. Callers that may run without an owner test GetOwner() first.
    return static_cast<CGraphics_D3D8&>(GetOwner()->Device());
}

void CHardwareTexture_D3D8::ReleaseTexture() noexcept
{
    // The texture, its format and the image it came from are forgotten together, so a later image
    // is not mistaken for the uploaded one. The bitmap itself stays, unlike in Unload.
    ReleaseInterface(m_texture);
    m_format.reset();
    m_uploadedImage = nullptr;
}

void CHardwareTexture_D3D8::Unload()
{
    ReleaseTexture();
    SetBitmap(nullptr);
}

void CHardwareTexture_D3D8::Restore()
{
    CBitmap* bitmap = GetBitmap().get();
    if (m_texture != nullptr) {
        // A reset kept the texture; the pixels the sprite files reloaded into its image are not needed
        // again. A new image given since keeps its pixels.
        if (m_description.freeAfterUpload && bitmap != nullptr && bitmap == m_uploadedImage) {
            bitmap->FreePixels();
        }
        return;
    }
    if (GetOwner() == nullptr || Graphics().GetDevice() == nullptr) {
        return;
    }
    CLogSection section("Texture_D3D8::Restore()", kLogSectionLevel);
    int32_t width = bitmap != nullptr ? bitmap->GetWidth() : 0;
    int32_t height = bitmap != nullptr ? bitmap->GetHeight() : 0;
    D3DCAPS8 caps{};
    if (SUCCEEDED(Graphics().GetDevice()->GetDeviceCaps(&caps))) {
        // The limits are compared as DWORD before the cast, so a very large reported limit cannot
        // turn negative. If the caps cannot be read, the image size is used unchanged.
        width = std::min(width, static_cast<int32_t>(std::min<DWORD>(caps.MaxTextureWidth, kMaxTextureSide)));
        height = std::min(height, static_cast<int32_t>(std::min<DWORD>(caps.MaxTextureHeight, kMaxTextureSide)));
    }
    int32_t side = 0;
    if (!SquareSide(width, height, side)) {
        ThrowException("Texture_D3D8::Restore() : no texture of (%d, %d)", width, height);
    }
    // The texture is square, so an image of another shape is stretched to fill it: 600 x 300
    // becomes 1024 x 1024 if the limits allow it.
    CreateTexture(side, side);
    // The pixels may go only after the upload has succeeded. The managed pool holds its own copy,
    // so a reset does not need them again.
    if (m_description.freeAfterUpload && bitmap != nullptr) {
        bitmap->FreePixels();
    }
}

const CTextureFormat_D3D8& CHardwareTexture_D3D8::ChooseFormat(const CPixelFormat& source)
{
    CGraphics_D3D8& graphics = Graphics();
    // A negative alphaBits in the description means no preference and counts as 8.
    const int32_t alphaBits = m_description.alphaBits < 0 ? 8 : m_description.alphaBits;
    const CDisplayMode& mode = graphics.Front().GetDisplayMode();
    const int index = graphics.Front().AdjustTextureFormat(source, mode.colourBits + mode.alphaBits, alphaBits, this);
    // m_format holds a reference to the chosen format, so the reference returned below is valid
    // until m_format is reset or replaced. An entry of another type makes the cast null and
    // throws.
    m_format = dynamic_cast<CTextureFormat_D3D8*>(graphics.Front().GetTextureFormat(index).get());
    if (m_format == nullptr) {
        throw CException("ERROR: Could not adjust right texture format!");
    }
    return *m_format;
}

void CHardwareTexture_D3D8::CreateTexture(int32_t width, int32_t height)
{
    const CBitmap* bitmap = GetBitmap().get();
    if (bitmap == nullptr || bitmap->GetPixels() == nullptr) {
        ThrowException("Texture_D3D8::Bitmap is not loaded (%d, %d)", bitmap != nullptr ? bitmap->GetWidth() : 0,
                       bitmap != nullptr ? bitmap->GetHeight() : 0);
    }
    CPixelFormat sourceFormat = bitmap->GetFormat();
    const uint8_t* pixels = bitmap->GetPixels();
    CBitmapIO resampled;
    // The texture is filled at exactly the requested size, so any difference is resampled first.
    // `resampled` is declared outside this block because `pixels` points into it until the
    // conversion is done.
    if (width != bitmap->GetWidth() || height != bitmap->GetHeight()) {
        LogWriteLine("Resizing Bitmap from (%d, %d) to (%d, %d)", bitmap->GetWidth(), bitmap->GetHeight(), width,
                     height);
        if (!ResampleBitmap(*bitmap, width, height, resampled)) {
            ThrowException("Texture_D3D8::Bitmap is not loaded (%d, %d)", bitmap->GetWidth(), bitmap->GetHeight());
        }
        sourceFormat = resampled.GetFormat();
        pixels = resampled.GetPixels();
    }
    const CTextureFormat_D3D8& format = ChooseFormat(sourceFormat);
    CGraphics_D3D8& graphics = Graphics();
    // The old texture is dropped only now: missing pixels or a failed resampling throw earlier and
    // leave it in place.
    ReleaseInterface(m_texture);
    // D3DX_DEFAULT asks for the full mip chain; a side of 256 gives 9 levels, from 256 down to 1.
    const UINT levels = m_description.mipmap ? D3DX_DEFAULT : 1;
    HRESULT result = D3DXCreateTexture(graphics.GetDevice(), static_cast<UINT>(width), static_cast<UINT>(height),
                                       levels, 0, format.GetD3DFormat(), D3DPOOL_MANAGED, &m_texture);
    if (FAILED(result)) {
        m_texture = nullptr;
        ThrowException("D3D8HardwareTexture::CreateTexture() : %s : %s", "D3DPOOL_MANAGED",
                       graphics.ResultName(result));
    }
    D3DSURFACE_DESC description{};
    // D3DXCreateTexture may adjust the size it was asked for, so the real one is read back, used
    // to limit the conversion and stored for later uploads.
    result = m_texture->GetLevelDesc(0, &description);
    if (FAILED(result)) {
        ReleaseInterface(m_texture);
        ThrowException("D3D8Texture::GetLevelDesc ERROR : %s", graphics.ResultName(result));
    }
    D3DLOCKED_RECT locked{};
    result = m_texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(result)) {
        ReleaseInterface(m_texture);
        ThrowException("D3D8Texture::LockRect ERROR : %s", graphics.ResultName(result));
    }
    if (locked.pBits == nullptr) {
        ReleaseInterface(m_texture);
        throw CException("D3D8Texture::LockRect: FAILED");
    }
    const int32_t convertWidth = std::min(width, static_cast<int32_t>(description.Width));
    const int32_t convertHeight = std::min(height, static_cast<int32_t>(description.Height));
    // The source pitch takes rows as tightly packed, with `width` equal to the source width after
    // any resampling. A failed conversion is only logged, and the texture is kept.
    if (!format.ConvertPixelsTo(sourceFormat, pixels, width * sourceFormat.BytesPerPixel(), convertWidth,
                                convertHeight, locked.pBits, locked.Pitch, m_description.colorDither,
                                m_description.alphaDither)) {
        LogError("WARNING: Texture: \"%s\" could not be converted to %s", m_description.name.c_str(),
                 format.GetName().c_str());
    }
    result = m_texture->UnlockRect(0);
    if (FAILED(result)) {
        ReleaseInterface(m_texture);
        ThrowException("D3D8HardwareTexture::UnlockRect(...) : %s", graphics.ResultName(result));
    }
    // Runs after level 0 is unlocked, because FillLowerMipLevels locks that level itself to read
    // it.
    if (m_description.mipmap) {
        FillLowerMipLevels(m_texture);
    }
    m_textureWidth = static_cast<int32_t>(description.Width);
    m_textureHeight = static_cast<int32_t>(description.Height);
    // Restore compares this pointer to tell whether reloaded pixels belong to the image already on
    // the device.
    m_uploadedImage = bitmap;
}

void CHardwareTexture_D3D8::Upload(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (m_texture == nullptr || GetOwner() == nullptr) {
        return;
    }
    CGraphics_D3D8& graphics = Graphics();
    D3DLOCKED_RECT locked{};
    HRESULT result = m_texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(result)) {
        // The texture is given up before throwing, so a later Restore builds a new one rather than
        // keeping one that cannot be locked.
        ReleaseTexture();
        ThrowException("D3D8::Texture_LockRect: %s", graphics.ResultName(result));
    }
    if (locked.pBits == nullptr) {
        ReleaseTexture();
        throw CException("D3D8::Texture_LockRect: FAILED");
    }
    const CBitmap* bitmap = GetBitmap().get();
    const bool hasPixels = bitmap != nullptr && bitmap->GetPixels() != nullptr;
    if (hasPixels && m_format != nullptr) {
        const CPixelFormat& source = bitmap->GetFormat();
        // A differing format is only logged here; the conversion below runs in either case.
        if (!m_format->GetPixelFormat().IsEqual(source)) {
            CLogSection section("Convert Format", kLogSectionLevel);
            LogWriteLine("Texture: \"%s\"", m_description.name.c_str());
            LogWriteLine("From: %s To: %s", GetPixelFormatName(source).c_str(), m_format->GetName().c_str());
        }
        // The rectangle's size, limited to what the image and the texture both hold.
        const int32_t width = std::min({right - left, bitmap->GetWidth(), m_textureWidth});
        const int32_t height = std::min({bottom - top, bitmap->GetHeight(), m_textureHeight});
        // Only the rectangle's size counts: (10, 20)-(74, 52) asks for 64 x 32 pixels, and an
        // image 48 wide cuts that to 48 x 32. An empty or inverted rectangle writes nothing but
        // still reaches the unlock.
        if (width > 0 && height > 0) {
            // The source pitch is the whole image's row, not the copied width: 100 pixels of 24
            // bits make 300 bytes.
            const int32_t pitch = bitmap->GetWidth() * source.m_BitsPerPixel / 8;
            m_format->ConvertPixelsTo(source, bitmap->GetPixels(), pitch, width, height, locked.pBits, locked.Pitch,
                                      m_description.colorDither, m_description.alphaDither);
        }
    } else if (!hasPixels) {
        LogError("WARNING: Texture: \"%s\" has no pixels to upload", m_description.name.c_str());
    }
    result = m_texture->UnlockRect(0);
    if (FAILED(result)) {
        ReleaseTexture();
        ThrowException("D3D8TextureUnlockRect() : %s", graphics.ResultName(result));
    }
}

// --- Render target ----------------------------------------------------------------------------------

CRenderTarget_D3D8::CRenderTarget_D3D8(CGraphics_D3D8& owner) : CRenderTarget(owner.Front()) {}

CRenderTarget_D3D8::~CRenderTarget_D3D8()
{
    ReleaseSurfaces();
}

CGraphics_D3D8& CRenderTarget_D3D8::Graphics() const
{
    return static_cast<CGraphics_D3D8&>(GetOwner()->Device());
}

void CRenderTarget_D3D8::CreateTextureAndSurface(const char* createFailure)
{
    IDirect3DDevice8* device = Graphics().GetDevice();
    // A render target texture has to be in the default pool, so its content does not survive a
    // reset; CopyRects saves it beforehand. The single level is the one drawn into.
    if (device == nullptr ||
        FAILED(D3DXCreateTexture(device, static_cast<UINT>(m_textureWidth), static_cast<UINT>(m_textureHeight), 1,
                                 D3DUSAGE_RENDERTARGET, m_format, D3DPOOL_DEFAULT, &m_texture))) {
        m_texture = nullptr;
        throw CException(createFailure);
    }
    // GetSurfaceLevel adds a reference of its own, so the surface and the texture are released
    // separately.
    if (FAILED(m_texture->GetSurfaceLevel(0, &m_surface))) {
        m_surface = nullptr;
        ReleaseInterface(m_texture);
        throw CException("D3D8RenderTarget : GetSurfaceLevel : FAILED");
    }
}

bool CRenderTarget_D3D8::Create(int32_t width, int32_t height, CTextureFormat* format)
{
    const auto* d3dFormat = dynamic_cast<const CTextureFormat_D3D8*>(format);
    int32_t side = 0;
    if (d3dFormat == nullptr || !SquareSide(width, height, side)) {
        throw CException("D3D8RenderTarget : Create : FAILED");
    }
    // Arguments are checked first, so a bad call leaves the old target intact. This also drops the
    // saved copy, whose size and format would no longer fit.
    ReleaseSurfaces();
    m_format = d3dFormat->GetD3DFormat();
    // Format and side are set before the creation because CreateTextureAndSurface reads them, and
    // Restore reuses them after a reset. The requested size is kept apart: a 300 x 200 target has
    // a 512 x 512 texture but a 300 x 200 viewport.
    m_textureWidth = side;
    m_textureHeight = side;
    CreateTextureAndSurface("D3D8RenderTarget : Create : FAILED");
    m_width = width;
    m_height = height;
    return true;
}

void CRenderTarget_D3D8::CreateDefault()
{
    m_isDefault = true;
    IDirect3DDevice8* device = Graphics().GetDevice();
    // The device hands out a counted reference to its back buffer, which has to be released before
    // a reset like any other. The default target has no texture, so m_texture stays null.
    if (device == nullptr || FAILED(device->GetRenderTarget(&m_surface))) {
        m_surface = nullptr;
        throw CException("D3D8RenderTarget::CreateDefault() : FAILED");
    }
    m_format = Graphics().GetPresentParameters().BackBufferFormat;
    // A device without a depth buffer is accepted here; Restore insists on one only when the
    // present parameters ask for it.
    if (FAILED(device->GetDepthStencilSurface(&m_depthStencil))) {
        m_depthStencil = nullptr;
    }
}

void CRenderTarget_D3D8::Restore()
{
    if (m_texture != nullptr || GetOwner() == nullptr || Graphics().GetDevice() == nullptr) {
        return;
    }
    IDirect3DDevice8* device = Graphics().GetDevice();
    if (m_isDefault) {
        // The null tests keep a repeated Restore from taking a second reference and losing the
        // first.
        if (m_surface == nullptr && FAILED(device->GetRenderTarget(&m_surface))) {
            m_surface = nullptr;
            throw CException("D3D8RenderTarget::GetRenderTarget() : FAILED");
        }
        if (Graphics().GetPresentParameters().EnableAutoDepthStencil && m_depthStencil == nullptr &&
            FAILED(device->GetDepthStencilSurface(&m_depthStencil))) {
            m_depthStencil = nullptr;
            throw CException("D3D8RenderTarget : GetDepthStencilSurface : FAILED");
        }
    } else {
        // No side has been set, so Create has not got far enough for anything to be rebuilt.
        if (m_textureWidth <= 0) {
            return;
        }
        CreateTextureAndSurface("D3D8RenderTarget::D3DXCreateTexture : FAILED");
    }
    // The saved copy is kept after this, so a later rebuild without a new CopyRects puts the same
    // content back. A failed copy is only logged, and the target remains usable.
    if (m_restoreSurface != nullptr) {
        const RECT source{0, 0, m_textureWidth, m_textureHeight};
        const POINT origin{0, 0};
        if (FAILED(device->CopyRects(m_restoreSurface, &source, 1, m_surface, &origin))) {
            LogWriteLine("RenderTargetD3D8 : CopyRects : FAILED");
        }
    }
}

void CRenderTarget_D3D8::CopyRects()
{
    IDirect3DDevice8* device = GetOwner() != nullptr ? Graphics().GetDevice() : nullptr;
    if (device == nullptr || m_surface == nullptr) {
        return;
    }
    // The surface is made once and reused by later saves. CreateImageSurface places it in system
    // memory, outside the reach of a reset.
    if (m_restoreSurface == nullptr &&
        FAILED(device->CreateImageSurface(static_cast<UINT>(m_textureWidth), static_cast<UINT>(m_textureHeight),
                                          m_format, &m_restoreSurface))) {
        m_restoreSurface = nullptr;
        throw CException("D3D8RenderTarget::CreateImageSurface() : FAILED");
    }
    const RECT source{0, 0, m_textureWidth, m_textureHeight};
    const POINT origin{0, 0};
    if (FAILED(device->CopyRects(m_surface, &source, 1, m_restoreSurface, &origin))) {
        // Dropping the surface keeps the next Restore from putting back outdated or unfilled
        // content.
        ReleaseLogged(m_restoreSurface, "m_pd3dRestoreSurface");
        throw CException("D3D8RenderTarget::CopyRects(): FAILED");
    }
}

void CRenderTarget_D3D8::CopyFromBackBuffer()
{
    IDirect3DDevice8* device = GetOwner() != nullptr ? Graphics().GetDevice() : nullptr;
    CRenderTarget_D3D8* backBuffer = GetOwner() != nullptr ? Graphics().GetDefaultTargetD3D8() : nullptr;
    if (device == nullptr || backBuffer == nullptr || backBuffer->m_surface == nullptr || m_surface == nullptr) {
        return;
    }
    // Null rectangles with a count of 0 copy the whole surface.
    device->CopyRects(backBuffer->m_surface, nullptr, 0, m_surface, nullptr);
}

void CRenderTarget_D3D8::SetActive()
{
    CGraphics_D3D8& graphics = Graphics();
    // Skips the device calls when the target is already current. This method does not record the
    // change itself; the active target is kept by the graphics object.
    if (graphics.GetActiveTargetD3D8() == this) {
        return;
    }
    IDirect3DDevice8* device = graphics.GetDevice();
    // Only the default target ever gets a depth surface, so drawing into a created target runs
    // without a depth buffer.
    if (device == nullptr || FAILED(device->SetRenderTarget(m_surface, m_depthStencil))) {
        throw CException("D3D8RenderTarget::SetActive() : FAILED");
    }
    // The viewport must follow SetRenderTarget, which resets it to the whole surface. It starts at
    // (0, 0) and covers only the used part of a larger square texture.
    D3DVIEWPORT8 viewport{};
    viewport.Width = static_cast<DWORD>(m_isDefault ? graphics.Front().GetDisplayMode().gameWidth : m_width);
    viewport.Height = static_cast<DWORD>(m_isDefault ? graphics.Front().GetDisplayMode().gameHeight : m_height);
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    if (FAILED(device->SetViewport(&viewport))) {
        throw CException("D3D8RenderTarget : SetViewport : FAILED");
    }
}

void CRenderTarget_D3D8::ReleaseDeviceSurfaces() noexcept
{
    ReleaseLogged(m_depthStencil, "m_pd3dZBuffer");
    ReleaseLogged(m_surface, "m_pd3dSurface");
    ReleaseLogged(m_texture, "m_pd3dTexture");
}

void CRenderTarget_D3D8::ReleaseDeviceResources()
{
    // The saved copy and the default flag are kept on purpose of the next Restore, which needs
    // them to choose its path and refill the target.
    ReleaseDeviceSurfaces();
}

void CRenderTarget_D3D8::ReleaseSurfaces() noexcept
{
    ReleaseLogged(m_restoreSurface, "m_pd3dRestoreSurface");
    ReleaseDeviceSurfaces();
    // With the flag cleared the object is an ordinary target again, until CreateDefault marks it
    // anew.
    m_isDefault = false;
}

// --- Vertex buffer ----------------------------------------------------------------------------------

CVertexBuffer_D3D8::CVertexBuffer_D3D8(CGraphics_D3D8& owner, int32_t vertexCount, int32_t stride,
                                       int32_t vertexFormat, bool dynamic)
    : CVertexBuffer(owner.Front(), vertexCount, stride, vertexFormat, dynamic)
{
    CreateBuffer();
}

CVertexBuffer_D3D8::~CVertexBuffer_D3D8()
{
    ReleaseInterface(m_buffer);
}

CGraphics_D3D8& CVertexBuffer_D3D8::Graphics() const
{
    return static_cast<CGraphics_D3D8&>(GetOwner()->Device());
}

void CVertexBuffer_D3D8::CreateBuffer()
{
    IDirect3DDevice8* device = GetOwner() != nullptr ? Graphics().GetDevice() : nullptr;
    // The size is held in 64 bits so that a value too large for the device's UINT is refused
    // instead of being cut off by the cast.
    const int64_t bytes = GetByteSize();
    // Every vertex buffer is dynamic and write-only: the sprite path rewrites them each frame.
    if (device == nullptr || bytes <= 0 || bytes > std::numeric_limits<UINT>::max() ||
        FAILED(device->CreateVertexBuffer(static_cast<UINT>(bytes), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          Direct3D8::GetFVF(GetVertexFormat()), D3DPOOL_DEFAULT, &m_buffer))) {
        m_buffer = nullptr;
        throw CException("D3D8::CreateVertexBuffer() : FAILED");
    }
}

void CVertexBuffer_D3D8::ReleaseDeviceResources()
{
    // A buffer may still be locked when the device is about to be reset, so it is unlocked before
    // its release. Pointers from an earlier Lock are invalid afterwards.
    if (m_locked && m_buffer != nullptr) {
        m_buffer->Unlock();
    }
    m_locked = false;
    m_lockedData = nullptr;
    ReleaseInterface(m_buffer);
}

void CVertexBuffer_D3D8::Restore()
{
    if (m_buffer == nullptr) {
        // The new buffer has no defined content; its vertices have to be written again before
        // drawing.
        CreateBuffer();
    }
}

void* CVertexBuffer_D3D8::Lock(int32_t byteOffset, int32_t byteSize, bool discard)
{
    // The sum is formed in 64 bits: offset 2000000000 plus size 1000000000 would overflow int32_t
    // and could pass the test. A range ending exactly at the buffer's end is allowed.
    if (byteOffset < 0 || byteSize < 0 || int64_t{byteOffset} + byteSize > GetByteSize()) {
        ThrowException("D3D8VertexBuffer::Lock() : %s", "D3DERR_INVALIDCALL");
    }
    if (m_buffer == nullptr) {
        ThrowException("D3D8VertexBuffer::Lock() : %s", "D3DERR_INVALIDCALL");
    }
    BYTE* data = nullptr;
    // Discard gives fresh memory and abandons the old content. Without it the caller promises not
    // to touch vertices that earlier draws may still be using, which spares waiting for the
    // device.
    const HRESULT result = m_buffer->Lock(static_cast<UINT>(byteOffset), static_cast<UINT>(byteSize), &data,
                                          discard ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE);
    if (FAILED(result)) {
        ThrowException("D3D8VertexBuffer::Lock() : %s", Graphics().ResultName(result));
    }
    m_locked = true;
    m_lockedData = data;
    return data;
}

void CVertexBuffer_D3D8::Unlock()
{
    // Unlocking without a lock, or after the buffer was released, only clears the state.
    if (m_buffer != nullptr && m_locked) {
        m_buffer->Unlock();
    }
    m_locked = false;
    m_lockedData = nullptr;
}

// --- Index buffer -----------------------------------------------------------------------------------

CIndexBuffer_D3D8::CIndexBuffer_D3D8(CGraphics_D3D8& owner, int32_t indexKind, int32_t indexCount, int32_t usage)
    : CIndexBuffer(owner.Front(), indexKind, usage), m_indexCount(std::max(indexCount, 0))
{
    IDirect3DDevice8* device = owner.GetDevice();
    const int64_t bytes = static_cast<int64_t>(m_indexCount) * GetIndexSize();
    // A negative count was raised to 0 above, so it ends here as an empty buffer and throws. Once
    // construction succeeds m_buffer stays non-null until the destructor, which is why Lock and
    // Unlock use it untested.
    if (device == nullptr || bytes <= 0 || bytes > std::numeric_limits<UINT>::max() ||
        FAILED(device->CreateIndexBuffer(static_cast<UINT>(bytes), 0,
                                         indexKind == Index32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &m_buffer))) {
        m_buffer = nullptr;
        throw CException("D3D8IndexBuffer::CreateIndexBuffer : FAILED");
    }
}

CIndexBuffer_D3D8::~CIndexBuffer_D3D8()
{
    if (m_locked && m_buffer != nullptr) {
        m_buffer->Unlock();
    }
    ReleaseInterface(m_buffer);
}

CGraphics_D3D8& CIndexBuffer_D3D8::Graphics() const
{
    return static_cast<CGraphics_D3D8&>(GetOwner()->Device());
}

bool CIndexBuffer_D3D8::Lock()
{
    BYTE* data = nullptr;
    // An offset and size of 0 lock the whole buffer. Unlike the vertex buffer, failure is logged
    // and answered with false, so callers must check the result before using GetLockedData.
    const HRESULT result = m_buffer->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LogWriteLine("D3D8IndexBuffer::Lock() : %s",
                     GetOwner() != nullptr ? Graphics().ResultName(result) : "Unknown HRESULT");
        return false;
    }
    m_locked = true;
    m_lockedData = data;
    return true;
}

void CIndexBuffer_D3D8::Unlock()
{
    if (m_locked) {
        m_buffer->Unlock();
    }
    m_locked = false;
    m_lockedData = nullptr;
}

} // namespace Ostrel::Graphics
