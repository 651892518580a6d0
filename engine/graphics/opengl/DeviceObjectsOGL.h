#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/TextureFormat.h"

// The device objects of the OpenGL back end: textures made from system-memory images, render targets
// drawn into through a frame-buffer object (or copied from the window without one), and vertex and
// index buffers kept in memory and drawn as client arrays.
namespace Ostrel::Graphics {

class CGraphics_OGL;

// A texture format with the values glTexImage2D takes for it.
class CTextureFormat_OGL final : public CTextureFormat {
public:
    CTextureFormat_OGL(const CPixelFormat& format, uint32_t uploadFormat, uint32_t internalFormat, uint32_t dataType)
        : CTextureFormat(format), m_uploadFormat(uploadFormat), m_internalFormat(internalFormat), m_dataType(dataType)
    {
    }

    uint32_t GetUploadFormat() const noexcept { return m_uploadFormat; }
    uint32_t GetInternalFormat() const noexcept { return m_internalFormat; }
    uint32_t GetDataType() const noexcept { return m_dataType; }

private:
    uint32_t m_uploadFormat;
    uint32_t m_internalFormat;
    uint32_t m_dataType;
};

inline constexpr uint32_t kNoTexture = 0xFFFFFFFFu;

class CHardwareTexture_OGL final : public CHardwareTexture {
public:
    explicit CHardwareTexture_OGL(CGraphics_OGL& owner);
    ~CHardwareTexture_OGL() override;

    void ReleaseDeviceResources() override;
    // Builds the texture from the image; without pixels it stays an empty texture, with a warning.
    void Restore() override;
    // Copies the rectangle (clamped to the image and the texture) of a 32-bit RGBA image into the
    // texture at its place; other images are refused with a warning.
    void Upload(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void Unload() override;

    uint32_t GetName() const noexcept { return m_name; }
    int32_t GetTextureWidth() const noexcept { return m_textureWidth; }
    int32_t GetTextureHeight() const noexcept { return m_textureHeight; }

private:
    CGraphics_OGL& Graphics() const;
    void DeleteTexture() noexcept;
    // Uploads the pixels of w x h in the format of the source, converting them when the device format
    // differs.
    void UploadLevelZero(const CPixelFormat& sourceFormat, const uint8_t* pixels, int32_t width, int32_t height);

    uint32_t m_name = kNoTexture;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
};

class CRenderTarget_OGL final : public CRenderTarget {
public:
    explicit CRenderTarget_OGL(CGraphics_OGL& owner);
    ~CRenderTarget_OGL() override;

    void ReleaseDeviceResources() override;
    void Restore() override;
    bool Create(int32_t width, int32_t height, CTextureFormat* format) override;
    void CopyRects() override;
    void CopyFromBackBuffer() override;

    // Makes this target the one drawn into; `previous` is the target being left.
    void Activate(CRenderTarget_OGL* previous);
    // The window's target gives back what it holds when the context goes.
    void FreeResources() noexcept;

    uint32_t GetTextureName() const noexcept { return m_textureName; }
    uint32_t GetFramebuffer() const noexcept { return m_framebuffer; }
    bool HasTexture() const noexcept { return m_textureName != kNoTexture; }

private:
    CGraphics_OGL& Graphics() const;
    // The used area of the window goes into the texture's corner.
    void CopyWindowArea();

    uint32_t m_textureName = kNoTexture;
    uint32_t m_framebuffer = 0;
    std::unique_ptr<uint8_t[]> m_savedPixels;
    ref_ptr<CTextureFormat_OGL> m_format;
};

class CVertexBuffer_OGL final : public CVertexBuffer {
public:
    CVertexBuffer_OGL(CGraphics_OGL& owner, int32_t vertexCount, int32_t stride, int32_t vertexFormat, bool dynamic);

    // Throws CException when the range leaves the buffer.
    void* Lock(int32_t byteOffset, int32_t byteSize, bool discard) override;
    void Unlock() override;
    void* GetLockedData() override;
    void* GetWriteAhead(int32_t byteOffset, int32_t byteSize) override;

    const uint8_t* GetMemory() const noexcept { return m_memory.get(); }

private:
    std::unique_ptr<uint8_t[]> m_memory;
    uint8_t* m_lockedData = nullptr;
};

class CIndexBuffer_OGL final : public CIndexBuffer {
public:
    CIndexBuffer_OGL(CGraphics_OGL& owner, int32_t indexKind, int32_t indexCount, int32_t usage);

    bool Lock() override;
    void Unlock() override { m_locked = false; }
    void* GetLockedData() override { return m_memory.get(); }

    const uint8_t* GetMemory() const noexcept { return m_memory.get(); }
    int32_t GetIndexCount() const noexcept { return m_indexCount; }

private:
    std::unique_ptr<uint8_t[]> m_memory;
    int32_t m_indexCount;
    bool m_locked = false;
};

} // namespace Ostrel::Graphics
