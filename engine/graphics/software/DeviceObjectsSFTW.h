#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/image/Bitmap.h"

// The device objects of the software back end live in system memory: a texture is a 32-bit bitmap in
// the byte order the rasterisers write, a render target a block of 32-bit pixels, the buffers plain
// byte arrays and the shaders empty objects.
namespace Ostrel::Graphics {

class CGraphics_SFTW;

class CHardwareTexture_SFTW final : public CHardwareTexture {
public:
    explicit CHardwareTexture_SFTW(CGraphics_SFTW& owner);

    // Frees the software bitmap's pixels; the system copy stays, so Restore can rebuild them.
    void ReleaseDeviceResources() override;
    // Converts the whole system bitmap into the software bitmap when it has no pixels.
    void Restore() override;
    // Converts the rectangle (clipped to both bitmaps) of the system bitmap into the software bitmap
    // at the same place.
    void Upload(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // Releases the pixels and the system copy.
    void Unload() override;

    // The pixels the rasterisers read: 32-bit, width x height of the system bitmap, tightly packed.
    const ref_ptr<CBitmap>& GetSoftwareBitmap() const noexcept { return m_softwareBitmap; }
    bool GetWantedOrder() const noexcept { return m_wantedOrder; }
    // Brings the software bitmap's red/blue order to the one wanted.
    void SetWantedOrder(bool redBlueSwapped);

private:
    ref_ptr<CBitmap> m_softwareBitmap;
    bool m_wantedOrder = false;
};

class CRenderTarget_SFTW final : public CRenderTarget {
public:
    explicit CRenderTarget_SFTW(CGraphics_SFTW& owner);
    ~CRenderTarget_SFTW() override;

    // Allocates width x height pixels (pitch width x 4) and records the size.
    bool Create(int32_t width, int32_t height, CTextureFormat* format) override;
    void CopyRects() override {}
    void CopyFromBackBuffer() override {}

    // The pixels belong to someone else (the window's back buffer): the target never frees them. A
    // null pointer leaves the target without pixels: nothing is drawn into it.
    void BorrowPixels(uint8_t* pixels, int32_t width, int32_t height, int32_t pitch) noexcept;

    uint8_t* GetPixels() const noexcept { return m_pixels; }
    int32_t GetPitch() const noexcept { return m_pitch; }
    bool IsBorrowed() const noexcept { return m_borrowed; }
    // Pixels to draw into, with a size of at least one pixel.
    bool IsDrawable() const noexcept { return m_pixels != nullptr && m_width > 0 && m_height > 0; }

private:
    void FreeOwnedPixels() noexcept;

    uint8_t* m_pixels = nullptr;
    std::unique_ptr<uint8_t[]> m_ownedPixels;
    bool m_borrowed = false;
    int32_t m_pitch = 0;
};

class CVertexBuffer_SFTW final : public CVertexBuffer {
public:
    CVertexBuffer_SFTW(CGraphics_SFTW& owner, int32_t vertexCount, int32_t stride, int32_t vertexFormat,
                       bool dynamic);

    // A pointer into the buffer's own bytes; null when the range leaves them.
    void* Lock(int32_t byteOffset, int32_t byteSize, bool discard) override;
    void Unlock() override;
    void* GetLockedData() override { return m_lockPointer; }
    void* GetWriteAhead(int32_t byteOffset, int32_t byteSize) override;

    const uint8_t* GetData() const noexcept { return m_data.get(); }
    bool IsLocked() const noexcept { return m_locked; }

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint8_t* m_lockPointer = nullptr;
    bool m_locked = false;
};

class CIndexBuffer_SFTW final : public CIndexBuffer {
public:
    CIndexBuffer_SFTW(CGraphics_SFTW& owner, int32_t indexKind, int32_t indexCount, int32_t usage);

    bool Lock() override;
    void Unlock() override { m_locked = false; }
    // The indices, locked or not.
    void* GetLockedData() override { return m_data.get(); }

    int32_t GetIndexCount() const noexcept { return m_indexCount; }
    bool IsLocked() const noexcept { return m_locked; }

private:
    std::unique_ptr<uint8_t[]> m_data;
    int32_t m_indexCount;
    bool m_locked = false;
};

class CPixelShader_SFTW final : public CPixelShader {
public:
    using CPixelShader::CPixelShader;
};

class CVertexShader_SFTW final : public CVertexShader {
public:
    using CVertexShader::CVertexShader;
};

} // namespace Ostrel::Graphics
