#pragma once

#include <cstdint>

#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/TextureFormat.h"
#include "platform/d3d8/D3D8.h"

// The device objects of the Direct3D 8 back end: textures made from system-memory images (kept by
// the device across resets), render targets whose content can be saved before a reset, dynamic vertex
// buffers and index buffers.
namespace Ostrel::Graphics {

class CGraphics_D3D8;

// A texture format with the Direct3D format that holds it.
class CTextureFormat_D3D8 final : public CTextureFormat {
public:
    CTextureFormat_D3D8(const CPixelFormat& format, D3DFORMAT d3dFormat) : CTextureFormat(format), m_format(d3dFormat)
    {
    }

    D3DFORMAT GetD3DFormat() const noexcept { return m_format; }

private:
    D3DFORMAT m_format;
};

class CHardwareTexture_D3D8 final : public CHardwareTexture {
public:
    explicit CHardwareTexture_D3D8(CGraphics_D3D8& owner);
    ~CHardwareTexture_D3D8() override;

    // The texture lives in the managed pool, which the device keeps across a reset: it stays, so that
    // a texture whose image gave up its pixels is never lost.
    void ReleaseDeviceResources() override {}
    void Restore() override;
    // Converts the rectangle's size of pixels from the image's top-left corner into the texture's
    // top-left corner, limited to what both hold.
    void Upload(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void Unload() override;

    // Builds the texture of that size from the image; throws CException when the image has no pixels
    // or the device refuses.
    void CreateTexture(int32_t width, int32_t height);

    IDirect3DTexture8* GetTexture() const noexcept { return m_texture; }
    int32_t GetTextureWidth() const noexcept { return m_textureWidth; }
    int32_t GetTextureHeight() const noexcept { return m_textureHeight; }

private:
    CGraphics_D3D8& Graphics() const;
    void ReleaseTexture() noexcept;
    // The texture format chosen for a source format, logged by the graphics.
    const CTextureFormat_D3D8& ChooseFormat(const CPixelFormat& source);

    IDirect3DTexture8* m_texture = nullptr;
    // The format the texture was made in; uploads convert into it.
    ref_ptr<CTextureFormat_D3D8> m_format;
    // The image the texture was made from; only compared, never read.
    const CBitmap* m_uploadedImage = nullptr;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
};

class CRenderTarget_D3D8 final : public CRenderTarget {
public:
    explicit CRenderTarget_D3D8(CGraphics_D3D8& owner);
    ~CRenderTarget_D3D8() override;

    void ReleaseDeviceResources() override;
    void Restore() override;
    bool Create(int32_t width, int32_t height, CTextureFormat* format) override;
    // Saves the content in a system-memory surface, put back at the next Restore.
    void CopyRects() override;
    void CopyFromBackBuffer() override;

    // The back buffer as a target, after the device was created.
    void CreateDefault();
    // Makes this target the one drawn into, with a viewport over its used size.
    void SetActive();
    // Gives back every surface, the saved content too.
    void ReleaseSurfaces() noexcept;

    bool IsDefault() const noexcept { return m_isDefault; }
    IDirect3DTexture8* GetTexture() const noexcept { return m_texture; }

private:
    CGraphics_D3D8& Graphics() const;
    void CreateTextureAndSurface(const char* createFailure);
    void ReleaseDeviceSurfaces() noexcept;

    IDirect3DSurface8* m_surface = nullptr;
    IDirect3DTexture8* m_texture = nullptr;
    IDirect3DSurface8* m_depthStencil = nullptr;
    IDirect3DSurface8* m_restoreSurface = nullptr;
    D3DFORMAT m_format = D3DFMT_A8R8G8B8;
    bool m_isDefault = false;
};

class CVertexBuffer_D3D8 final : public CVertexBuffer {
public:
    CVertexBuffer_D3D8(CGraphics_D3D8& owner, int32_t vertexCount, int32_t stride, int32_t vertexFormat,
                       bool dynamic);
    ~CVertexBuffer_D3D8() override;

    void ReleaseDeviceResources() override;
    void Restore() override;
    // Throws CException when the range leaves the buffer or the device refuses.
    void* Lock(int32_t byteOffset, int32_t byteSize, bool discard) override;
    void Unlock() override;
    void* GetLockedData() override { return m_lockedData; }

    IDirect3DVertexBuffer8* GetBuffer() const noexcept { return m_buffer; }

private:
    CGraphics_D3D8& Graphics() const;
    void CreateBuffer();

    IDirect3DVertexBuffer8* m_buffer = nullptr;
    void* m_lockedData = nullptr;
    bool m_locked = false;
};

class CIndexBuffer_D3D8 final : public CIndexBuffer {
public:
    CIndexBuffer_D3D8(CGraphics_D3D8& owner, int32_t indexKind, int32_t indexCount, int32_t usage);
    ~CIndexBuffer_D3D8() override;

    // A managed buffer survives a reset: release and restore do nothing.
    bool Lock() override;
    void Unlock() override;
    void* GetLockedData() override { return m_lockedData; }

    IDirect3DIndexBuffer8* GetBuffer() const noexcept { return m_buffer; }
    int32_t GetIndexCount() const noexcept { return m_indexCount; }

private:
    CGraphics_D3D8& Graphics() const;

    IDirect3DIndexBuffer8* m_buffer = nullptr;
    void* m_lockedData = nullptr;
    int32_t m_indexCount;
    bool m_locked = false;
};

} // namespace Ostrel::Graphics
