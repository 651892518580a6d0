#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Formats_local.h"
#include "platform/d3d8/D3D8GL_local.h"

// The objects behind the substitute's interfaces, shared by its source files.
namespace D3D8Substitute {

class CDevice8;
class CTexture8;

// Objects alive, for the leak checks of tests.
int& LiveObjectCount();

// The OpenGL format a colour surface of that format renders into; 0 when it cannot be rendered to.
GLenum RenderableInternalFormat(D3DFORMAT format);
// Rendered surfaces of that format have an alpha byte that the format does not: the device keeps
// it at one, so that blends and samplers read the opaque alpha the format stands for.
bool KeepsAlphaAtOne(D3DFORMAT format) noexcept;
// Allocates one level of rendered colour storage in the bound 2-D texture, its alpha at one where
// the format keeps it so.
void AllocateRenderedLevel(D3DFORMAT format, GLint level, UINT width, UINT height);

// COM-style counting for the objects that own their count.
template <class Interface>
class CCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    ULONG References() const noexcept { return m_references; }

protected:
    CCounted() { ++LiveObjectCount(); }
    ~CCounted() override { --LiveObjectCount(); }

private:
    ULONG m_references = 1;
};

// A resource of a device. The device keeps a list of them: it checks the default pool before a
// reset and frees every resource's OpenGL objects when it goes itself, after which the resource
// only answers D3DERR_INVALIDCALL.
class CDeviceChild {
public:
    CDeviceChild(const CDeviceChild&) = delete;
    CDeviceChild& operator=(const CDeviceChild&) = delete;

    CDevice8* GetOwner() const noexcept { return m_device; }
    virtual D3DPOOL GetPool() const noexcept = 0;
    virtual ULONG GetReferenceCount() const noexcept = 0;
    // References the device itself holds (bindings and ownership), which a reset may drop.
    ULONG& DeviceReferences() noexcept { return m_deviceReferences; }
    ULONG GetOutsideReferences() const noexcept { return GetReferenceCount() - m_deviceReferences; }
    void Orphan()
    {
        if (m_device != nullptr) {
            FreeGL();
        }
        m_device = nullptr;
    }

protected:
    // A registered child is on its device's list; the levels of a texture are not, their texture is.
    CDeviceChild(CDevice8* device, bool registered);
    virtual ~CDeviceChild();
    virtual void FreeGL() {}

private:
    CDevice8* m_device;
    bool m_registered;
    ULONG m_deviceReferences = 0;
};

// A surface: in memory (image surfaces, levels of ordinary textures), in an OpenGL colour texture
// (the back buffer, levels of render-target textures), or a depth-stencil buffer.
class CSurface8 final : public IDirect3DSurface8, public CDeviceChild {
public:
    enum class EStorage { Memory, GLColour, GLDepth };

    // A surface of its own (the back buffer, depth-stencil buffers, image surfaces).
    CSurface8(CDevice8* device, EStorage storage, const SFormatInfo& format, UINT width, UINT height, DWORD usage,
              D3DPOOL pool);
    // A level of a texture, counted with it.
    CSurface8(CTexture8* container, UINT level, EStorage storage, const SFormatInfo& format, UINT width,
              UINT height, DWORD usage, D3DPOOL pool);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    D3DPOOL GetPool() const noexcept override { return m_pool; }
    ULONG GetReferenceCount() const noexcept override { return m_references; }

    // Allocates the OpenGL storage of a surface of its own; false when the driver refuses.
    bool CreateStorage();
    EStorage GetStorage() const noexcept { return m_storage; }
    const SFormatInfo& GetFormat() const noexcept { return *m_format; }
    UINT GetWidth() const noexcept { return m_width; }
    UINT GetHeight() const noexcept { return m_height; }
    CTexture8* GetContainer() const noexcept { return m_container; }
    UINT GetLevel() const noexcept { return m_level; }
    CDevice8* GetDevice() const noexcept;
    // The counted object: the container for a texture level, else the surface.
    CDeviceChild& GetCounted() noexcept;
    // Memory surfaces: the pixels and their row pitch.
    std::vector<uint8_t>& GetMemory() noexcept { return m_memory; }
    UINT GetPitch() const noexcept { return m_pitch; }
    // OpenGL surfaces: the framebuffer that draws into the colour texture level (made on first use)
    // and the depth-stencil renderbuffer.
    GLuint GetFramebuffer();
    GLuint GetRenderbuffer() const noexcept { return m_renderbuffer; }
    GLuint GetGLTexture() const noexcept;

    // D3DCOLOR pixels of a rectangle, top row first, and the reverse; false for formats that do not
    // convert or surfaces that cannot be read.
    bool ReadColours(const RECT& rect, std::vector<D3DCOLOR>& colours);
    bool WriteColours(const RECT& rect, const std::vector<D3DCOLOR>& colours);

protected:
    void FreeGL() override;

private:
    friend class CTexture8;
    ~CSurface8() override;

    CTexture8* m_container = nullptr;
    UINT m_level = 0;
    ULONG m_references = 1;
    EStorage m_storage;
    const SFormatInfo* m_format;
    UINT m_width;
    UINT m_height;
    DWORD m_usage;
    D3DPOOL m_pool;
    UINT m_pitch = 0;
    std::vector<uint8_t> m_memory;
    bool m_locked = false;
    bool m_lockReadOnly = false;
    GLuint m_colourTexture = 0;
    GLuint m_framebuffer = 0;
    GLuint m_renderbuffer = 0;
};

class CTexture8 final : public CCounted<IDirect3DTexture8>, public CDeviceChild {
public:
    // Null (with the reason in `result`) when the size, format or levels are not possible.
    static CTexture8* Create(CDevice8* device, UINT width, UINT height, UINT levels, DWORD usage,
                             const SFormatInfo& format, D3DPOOL pool, HRESULT& result);

    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    D3DPOOL GetPool() const noexcept override { return m_pool; }
    ULONG GetReferenceCount() const noexcept override { return References(); }

    GLuint GetGLTexture() const noexcept { return m_glTexture; }
    bool IsRenderTarget() const noexcept { return (m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    // Copies a memory level into the OpenGL texture.
    void UploadLevel(UINT level);
    // Sets the sampling parameters when they differ from those the texture has.
    void ApplySampling(GLint wrapS, GLint wrapT, GLint minFilter, GLint magFilter);

protected:
    void FreeGL() override;

private:
    CTexture8(CDevice8* device, DWORD usage, D3DPOOL pool);
    ~CTexture8() override;

    DWORD m_usage;
    D3DPOOL m_pool;
    std::vector<CSurface8*> m_levels;
    GLuint m_glTexture = 0;
    GLint m_sampling[4] = {-1, -1, -1, -1};
};

// Vertex and index buffers live in memory; draws hand their vertices to OpenGL as client arrays.
class CBuffer8 : public CDeviceChild {
public:
    const uint8_t* GetData() const noexcept { return m_data.data(); }
    UINT GetLength() const noexcept { return static_cast<UINT>(m_data.size()); }
    D3DPOOL GetPool() const noexcept override { return m_pool; }

protected:
    CBuffer8(CDevice8* device, UINT length, DWORD usage, D3DPOOL pool);
    HRESULT LockRange(UINT offset, UINT size, BYTE** data);
    HRESULT UnlockRange();

    DWORD m_usage;
    D3DPOOL m_pool;
    std::vector<uint8_t> m_data;
    int m_locks = 0;
};

class CVertexBuffer8 final : public CCounted<IDirect3DVertexBuffer8>, public CBuffer8 {
public:
    CVertexBuffer8(CDevice8* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    ULONG GetReferenceCount() const noexcept override { return References(); }

private:
    DWORD m_fvf;
};

class CIndexBuffer8 final : public CCounted<IDirect3DIndexBuffer8>, public CBuffer8 {
public:
    CIndexBuffer8(CDevice8* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    ULONG GetReferenceCount() const noexcept override { return References(); }

    UINT GetIndexSize() const noexcept { return m_format == D3DFMT_INDEX32 ? 4 : 2; }
    UINT GetIndexCount() const noexcept { return GetLength() / GetIndexSize(); }
    // The index at a position below GetIndexCount().
    uint32_t GetIndex(UINT position) const noexcept;
    // Quads from the start of the buffer whose six indices are 4q, 4q+2, 4q+3, 4q, 4q+1, 4q+2: the
    // list the engine draws its quads with, which draws straight from the vertex stream. Looked at
    // again after every lock, and on every call while a lock is open.
    UINT GetQuadPatternQuads() noexcept;

private:
    UINT CountQuadPatternQuads() const noexcept;

    D3DFORMAT m_format;
    UINT m_quadPatternQuads = 0;
    bool m_quadPatternKnown = false;
};

} // namespace D3D8Substitute
