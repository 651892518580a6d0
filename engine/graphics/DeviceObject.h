#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/image/Bitmap.h"

namespace Ostrel {
class CBitmapIO;
}

// Everything a back end allocates on the device registers itself with its graphics, so that the
// graphics can free the device memory of every live object before a device reset or a mode change
// and re-create it afterwards without the owners of the objects noticing.
namespace Ostrel::Graphics {

class CGraphics;
class CTextureFormat;

class CDeviceObject : public CReferenced {
public:
    explicit CDeviceObject(CGraphics& owner);
    CDeviceObject(const CDeviceObject&) = delete;
    CDeviceObject& operator=(const CDeviceObject&) = delete;
    ~CDeviceObject() override;

    // Frees device memory that does not survive a reset.
    virtual void ReleaseDeviceResources() {}
    // Re-creates what ReleaseDeviceResources freed.
    virtual void Restore() {}

    // Objects restored early are back before the sprite files reload after a reset.
    bool IsRestoreEarly() const noexcept { return m_restoreEarly; }
    void SetRestoreEarly(bool early) noexcept { m_restoreEarly = early; }

    // Null once the graphics has gone while this object was still alive.
    CGraphics* GetOwner() const noexcept { return m_owner; }

private:
    friend class CGraphics;

    bool m_restoreEarly = false;
    CGraphics* m_owner;
};

// Common base of textures and render targets.
class CBaseHardwareTexture : public CDeviceObject {
public:
    using CDeviceObject::CDeviceObject;
};

// Dither modes used when pixels are converted to a format with fewer bits.
enum EDither : int32_t {
    DitherNo = 0,
    DitherPattern = 1,
    DitherDiffusion = 2,
};

// "No", "Pattern" or "Diffusion" for the log.
const char* GetDitherName(int32_t dither) noexcept;

// A copy of the bitmap's pixels resampled to width x height into `resampled`, for textures whose
// size differs from their image; false when the resampler refuses the sizes.
bool ResampleBitmap(const CBitmap& bitmap, int32_t width, int32_t height, CBitmapIO& resampled);

struct STextureDescription {
    ref_ptr<CBitmap> image;
    bool mipmap = false;
    // The image's pixel memory is released once the texture holds it.
    bool freeAfterUpload = true;
    // -1 means 8 when the format is chosen.
    int32_t alphaBits = -1;
    int32_t colorDither = DitherPattern;
    int32_t alphaDither = DitherNo;
    // Used in log lines.
    CString name;
    int32_t spare = 0;
};

class CHardwareTexture : public CBaseHardwareTexture {
public:
    using CBaseHardwareTexture::CBaseHardwareTexture;

    // Copies a rectangle of the texture's image into the texture, converting the pixels.
    virtual void Upload(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // Takes the description, then restores the texture from it.
    virtual bool SetDescription(const STextureDescription& description);
    // Releases the device texture and, when the texture holds its image, the image reference.
    virtual void Unload() = 0;

    const STextureDescription& GetDescription() const noexcept { return m_description; }
    const ref_ptr<CBitmap>& GetBitmap() const noexcept { return m_description.image; }
    void SetBitmap(ref_ptr<CBitmap> image) noexcept { m_description.image = std::move(image); }

protected:
    STextureDescription m_description;
};

class CRenderTarget : public CBaseHardwareTexture {
public:
    using CBaseHardwareTexture::CBaseHardwareTexture;

    // Creates the target's texture and surfaces for its size.
    virtual bool Create(int32_t width, int32_t height, CTextureFormat* format) = 0;
    // Reads the target back into memory.
    virtual void CopyRects() = 0;
    // Copies the back buffer into the target's colour surface.
    virtual void CopyFromBackBuffer() = 0;

    // The texture coordinates of the used part of the texture; an axis whose texture size is 0 gives 0.
    SRectF GetTexCoordRect() const noexcept;

    int32_t GetWidth() const noexcept { return m_width; }
    int32_t GetHeight() const noexcept { return m_height; }
    int32_t GetTextureWidth() const noexcept { return m_textureWidth; }
    int32_t GetTextureHeight() const noexcept { return m_textureHeight; }

protected:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
};

class CVertexBuffer : public CDeviceObject {
public:
    CVertexBuffer(CGraphics& owner, int32_t vertexCount, int32_t stride, int32_t vertexFormat, bool dynamic)
        : CDeviceObject(owner), m_vertexCount(vertexCount), m_stride(stride), m_vertexFormat(vertexFormat),
          m_dynamic(dynamic)
    {
    }

    // Discard throws the whole contents away; otherwise the locked range must not be in use.
    virtual void* Lock(int32_t byteOffset, int32_t byteSize, bool discard) = 0;
    virtual void Unlock() = 0;
    virtual void* GetLockedData() = 0;
    // Where the bytes of a later Lock of this range may be written before it, when the buffer keeps
    // them in memory of its own that such a Lock hands back untouched; null otherwise. Writers that
    // only learn how much they wrote afterwards fill it first and lock the part they used.
    virtual void* GetWriteAhead(int32_t /*byteOffset*/, int32_t /*byteSize*/) { return nullptr; }

    int32_t GetVertexCount() const noexcept { return m_vertexCount; }
    int32_t GetStride() const noexcept { return m_stride; }
    int32_t GetVertexFormat() const noexcept { return m_vertexFormat; }
    bool IsDynamic() const noexcept { return m_dynamic; }
    int64_t GetByteSize() const noexcept { return static_cast<int64_t>(m_vertexCount) * m_stride; }

private:
    int32_t m_vertexCount;
    int32_t m_stride;
    int32_t m_vertexFormat;
    bool m_dynamic;
};

enum EIndexKind : int32_t {
    Index16 = 2,
    Index32 = 3,
};

class CIndexBuffer : public CDeviceObject {
public:
    CIndexBuffer(CGraphics& owner, int32_t indexKind, int32_t usage)
        : CDeviceObject(owner), m_indexKind(indexKind), m_indexSize(indexKind == Index16 ? 2 : 4), m_usage(usage)
    {
    }

    // Locks the whole buffer; false when the back end could not.
    virtual bool Lock() = 0;
    virtual void Unlock() = 0;
    virtual void* GetLockedData() = 0;

    int32_t GetIndexKind() const noexcept { return m_indexKind; }
    int32_t GetIndexSize() const noexcept { return m_indexSize; }
    int32_t GetUsage() const noexcept { return m_usage; }

private:
    int32_t m_indexKind;
    int32_t m_indexSize;
    int32_t m_usage;
};

// Placeholders that every back end registers for resets and otherwise leaves empty.
class CPixelShader : public CDeviceObject {
public:
    using CDeviceObject::CDeviceObject;
};

class CVertexShader : public CDeviceObject {
public:
    using CDeviceObject::CDeviceObject;
};

} // namespace Ostrel::Graphics
