/*
 * Keeps the software back end's textures, render targets and buffers in system memory. A texture
 * is converted from its system bitmap into a software bitmap in plain A8B8G8R8, then red and blue
 * are swapped if the wanted order asks for it. A render target owns its pixels or borrows them,
 * and a vertex buffer hands out pointers into its own bytes after a range check.
 */
#include "engine/graphics/software/DeviceObjectsSFTW.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/graphics/software/GraphicsSFTW.h"
#include "engine/image/ConvertPixels.h"
#include "engine/image/PixelFormat.h"

namespace Ostrel::Graphics {

namespace {

// A render target of 2^30 pixels or more cannot be addressed with 32-bit byte offsets.
constexpr int64_t kMaxTargetPixels = int64_t{1} << 30;

// Exchanges red and blue of a rectangle of 32-bit pixels.
void SwapRedBlueInRect(CBitmap& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // No edge is checked here, so the rectangle must already lie inside the bitmap; Upload clips
    // it first. Rows have no padding: in a bitmap 10 pixels wide, pixel (3, 2) starts at byte 2 *
    // 40 + 3 * 4 = 92.
    const size_t pitch = static_cast<size_t>(bitmap.GetWidth()) * 4;
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t* pixel = bitmap.GetPixels() + static_cast<size_t>(y) * pitch + static_cast<size_t>(left) * 4;
        for (int32_t x = left; x < right; ++x, pixel += 4) {
            std::swap(pixel[0], pixel[2]);
        }
    }
}

} // namespace

CHardwareTexture_SFTW::CHardwareTexture_SFTW(CGraphics_SFTW& owner)
    : CHardwareTexture(owner.Front()), m_softwareBitmap(new CBitmap())
{
    m_description.colorDither = DitherPattern;
    m_description.alphaDither = DitherNo;
}

void CHardwareTexture_SFTW::ReleaseDeviceResources()
{
    // The software bitmap is the only copy when the system bitmap's pixels are gone: keep it then, so
    // that a mode change never loses a texture.
    const ref_ptr<CBitmap>& system = GetBitmap();
    if (system == nullptr || system->GetPixels() == nullptr) {
        return;
    }
    m_softwareBitmap->Clear();
}

void CHardwareTexture_SFTW::Restore()
{
    // Existing pixels are taken as current, so a caller that wants a rebuild must clear them
    // first, as Upload does.
    if (m_softwareBitmap->GetPixels() != nullptr) {
        return;
    }
    const ref_ptr<CBitmap>& system = GetBitmap();
    if (system == nullptr || system->GetPixels() == nullptr || system->GetWidth() <= 0 || system->GetHeight() <= 0) {
        return;
    }
    m_softwareBitmap->Create(system->GetWidth(), system->GetHeight());
    m_softwareBitmap->SetFormat(PixelFormatA8B8G8R8);
    // ConvertPixels writes the plain order, so the flag must say so before the comparison below
    // decides on a swap.
    m_softwareBitmap->SetRedBlueSwapped(false);
    ConvertPixels(system->GetWidth(), system->GetHeight(), system->GetFormat(), system->GetPixels(), 0,
                  PixelFormatA8B8G8R8, m_softwareBitmap->GetPixels(), 0, m_description.colorDither,
                  m_description.alphaDither);
    // The system copy is kept whatever the discard flag says: it is what rebuilds the texture after a
    // mode change.
    if (m_softwareBitmap->IsRedBlueSwapped() != m_wantedOrder) {
        m_softwareBitmap->SwapRedBlue();
    }
}

void CHardwareTexture_SFTW::Upload(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const ref_ptr<CBitmap>& system = GetBitmap();
    if (system == nullptr || system->GetPixels() == nullptr) {
        return;
    }
    if (m_softwareBitmap->GetPixels() == nullptr || m_softwareBitmap->GetWidth() != system->GetWidth() ||
        m_softwareBitmap->GetHeight() != system->GetHeight() || system->GetFormat().IsCompressed()) {
        // Nothing to update in place (or blocks that cannot be cut): rebuild the whole texture.
        m_softwareBitmap->Clear();
        Restore();
        return;
    }
    // On a 64 x 64 texture, (-8, 10, 20, 100) is clipped to (0, 10, 20, 64). A rectangle wholly
    // outside ends up empty and is dropped.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, system->GetWidth());
    bottom = std::min(bottom, system->GetHeight());
    if (left >= right || top >= bottom) {
        return;
    }
    const int32_t bytesPerPixel = system->GetFormat().BytesPerPixel();
    const int32_t sourcePitch = system->GetWidth() * bytesPerPixel;
    const int32_t targetPitch = m_softwareBitmap->GetWidth() * 4;
    // The two bitmaps share coordinates but not pixel sizes: with a width of 64 and 2 bytes per
    // source pixel, (8, 10) is byte 1296 in the source and 2592 in the target.
    const uint8_t* source =
        system->GetPixels() + static_cast<size_t>(top) * sourcePitch + static_cast<size_t>(left) * bytesPerPixel;
    uint8_t* target =
        m_softwareBitmap->GetPixels() + static_cast<size_t>(top) * targetPitch + static_cast<size_t>(left) * 4;
    ConvertPixels(right - left, bottom - top, system->GetFormat(), source, sourcePitch, PixelFormatA8B8G8R8, target,
                  targetPitch, m_description.colorDither, m_description.alphaDither);
    // Only the new rectangle is in the bitmap's plain order; the rest already has the wanted one.
    if (m_softwareBitmap->IsRedBlueSwapped()) {
        SwapRedBlueInRect(*m_softwareBitmap, left, top, right, bottom);
    }
}

void CHardwareTexture_SFTW::Unload()
{
    // Unlike ReleaseDeviceResources, this drops both copies, so Restore has nothing to convert
    // until a system bitmap is set again.
    m_softwareBitmap->Clear();
    SetBitmap(nullptr);
}

void CHardwareTexture_SFTW::SetWantedOrder(bool redBlueSwapped)
{
    // The order is remembered even without pixels; Restore applies it after the next conversion.
    m_wantedOrder = redBlueSwapped;
    if (m_softwareBitmap->GetPixels() != nullptr && m_softwareBitmap->IsRedBlueSwapped() != redBlueSwapped) {
        m_softwareBitmap->SwapRedBlue();
    }
}

CRenderTarget_SFTW::CRenderTarget_SFTW(CGraphics_SFTW& owner) : CRenderTarget(owner.Front()) {}

CRenderTarget_SFTW::~CRenderTarget_SFTW() = default;

bool CRenderTarget_SFTW::Create(int32_t width, int32_t height, CTextureFormat* /*format*/)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Multiplied in 64 bits, since the product can overflow 32. 32768 x 32768 is exactly 2^30 and
    // is already refused.
    if (static_cast<int64_t>(width) * height >= kMaxTargetPixels) {
        throw std::bad_alloc();
    }
    // The old block goes before the new one is allocated, so both are never held at once. If the
    // allocation throws, the target has no pixels and IsDrawable is false.
    FreeOwnedPixels();
    // The new pixels are uninitialised, so they must be drawn or cleared before they are read.
    m_ownedPixels = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(width) * height * 4);
    m_pixels = m_ownedPixels.get();
    m_borrowed = false;
    m_width = width;
    m_height = height;
    m_textureWidth = width;
    m_textureHeight = height;
    m_pitch = width * 4;
    return true;
}

void CRenderTarget_SFTW::BorrowPixels(uint8_t* pixels, int32_t width, int32_t height, int32_t pitch) noexcept
{
    FreeOwnedPixels();
    m_pixels = pixels;
    m_borrowed = true;
    // All or nothing: a null pointer, an empty size or a pitch shorter than a row leaves no pixels
    // and zero sizes. A width of 100 needs a pitch of at least 400.
    const bool valid = pixels != nullptr && width > 0 && height > 0 && pitch >= width * 4;
    m_width = valid ? width : 0;
    m_height = valid ? height : 0;
    m_textureWidth = m_width;
    m_textureHeight = m_height;
    m_pitch = valid ? pitch : 0;
    if (!valid) {
        m_pixels = nullptr;
    }
}

void CRenderTarget_SFTW::FreeOwnedPixels() noexcept
{
    m_ownedPixels.reset();
    m_pixels = nullptr;
}

CVertexBuffer_SFTW::CVertexBuffer_SFTW(CGraphics_SFTW& owner, int32_t vertexCount, int32_t stride,
                                       int32_t vertexFormat, bool dynamic)
    : CVertexBuffer(owner.Front(), std::max(vertexCount, 0), std::max(stride, 0), vertexFormat, dynamic),
      m_data(std::make_unique<uint8_t[]>(static_cast<size_t>(GetByteSize())))
{
}

void* CVertexBuffer_SFTW::Lock(int32_t byteOffset, int32_t byteSize, bool /*discard*/)
{
    // The sum is taken in 64 bits so that it cannot wrap. In a buffer of 100 bytes, offset 60 with
    // size 40 passes and size 41 gives null, leaving the lock state as it was.
    if (byteOffset < 0 || byteSize < 0 || static_cast<int64_t>(byteOffset) + byteSize > GetByteSize()) {
        return nullptr;
    }
    m_lockPointer = m_data.get() + byteOffset;
    m_locked = true;
    return m_lockPointer;
}

// The rasteriser reads the buffer's bytes when it draws, and a lock neither clears nor moves them.
void* CVertexBuffer_SFTW::GetWriteAhead(int32_t byteOffset, int32_t byteSize)
{
    // Same range test as Lock, but refused during a lock, and it records no lock itself.
    if (m_locked || byteOffset < 0 || byteSize < 0 || static_cast<int64_t>(byteOffset) + byteSize > GetByteSize()) {
        return nullptr;
    }
    return m_data.get() + byteOffset;
}

void CVertexBuffer_SFTW::Unlock()
{
    m_locked = false;
    m_lockPointer = nullptr;
}

CIndexBuffer_SFTW::CIndexBuffer_SFTW(CGraphics_SFTW& owner, int32_t indexKind, int32_t indexCount, int32_t usage)
    : CIndexBuffer(owner.Front(), indexKind, usage), m_indexCount(std::max(indexCount, 0))
{
    // Allocated in the body because m_data is declared before m_indexCount: as a member
    // initialiser it would read the count before it is set.
    m_data = std::make_unique<uint8_t[]>(static_cast<size_t>(m_indexCount) * static_cast<size_t>(GetIndexSize()));
}

bool CIndexBuffer_SFTW::Lock()
{
    m_locked = true;
    return true;
}

} // namespace Ostrel::Graphics
