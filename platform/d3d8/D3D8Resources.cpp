/*
 * Builds textures as a chain of level surfaces over one OpenGL texture, and keeps vertex and index
 * buffers in plain memory. Lock calls on a texture go to the level surface, which hands changed
 * memory back through UploadLevel. Buffers share one range check and lock count, and the index
 * buffer also remembers how much of it follows the quad pattern. Work that alters what held-back
 * quads would read flushes them first, and code that binds a texture directly tells the device to
 * invalidate its state. Once the device has orphaned a resource, the resource makes no more OpenGL
 * calls of its own.
 */
#include "platform/d3d8/D3D8Device_local.h"
#include "platform/d3d8/D3D8Objects_local.h"

#include <algorithm>

namespace D3D8Substitute {

namespace {

inline constexpr UINT kMaxTextureSize = 4096;

// Counts the halvings of the longer side down to 1, plus the top level: 256 × 64 gives 9 levels
// and 5 × 3 gives 3 (5, 2, 1). A zero size gives 1, which does no harm as Create refuses that size
// itself.
UINT FullChainLevels(UINT width, UINT height)
{
    UINT levels = 1;
    for (UINT side = std::max(width, height); side > 1; side /= 2) {
        ++levels;
    }
    return levels;
}

} // namespace

CTexture8::CTexture8(CDevice8* device, DWORD usage, D3DPOOL pool)
    : CDeviceChild(device, true), m_usage(usage), m_pool(pool)
{
}

// FreeGL is called from here because the base destructor can no longer reach this override. With
// the owner gone, the OpenGL objects were already freed by Orphan. The levels have no count of
// their own, so they are deleted directly, orphaned first so that their destructors do not touch
// the device.
CTexture8::~CTexture8()
{
    if (GetOwner() != nullptr) {
        FreeGL();
    }
    // The levels are counted with the texture and go with it.
    for (CSurface8* level : m_levels) {
        level->Orphan();
        delete level;
    }
}

// Zero levels asks for the full chain. `result` holds the failure code from the start, so the
// early return needs no assignment. A texture that is returned carries one reference, owned by the
// caller.
CTexture8* CTexture8::Create(CDevice8* device, UINT width, UINT height, UINT levels, DWORD usage,
                             const SFormatInfo& format, D3DPOOL pool, HRESULT& result)
{
    result = D3DERR_INVALIDCALL;
    const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    const UINT maxLevels = FullChainLevels(width, height);
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || levels > maxLevels ||
        !format.IsColour() || pool == D3DPOOL_SYSTEMMEM ||
        (renderTarget && (pool != D3DPOOL_DEFAULT || RenderableInternalFormat(format.format) == 0))) {
        return nullptr;
    }
    // Held-back quads are drawn before the bind below changes the texture they would be drawn
    // with.
    device->FlushPendingQuads();
    auto* texture = new CTexture8(device, usage, pool);
    const auto storage = renderTarget ? CSurface8::EStorage::GLColour : CSurface8::EStorage::Memory;
    const UINT levelCount = levels == 0 ? maxLevels : levels;
    glGenTextures(1, &texture->m_glTexture);
    glBindTexture(GL_TEXTURE_2D, texture->m_glTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit OpenGL would expect a chain down to 1 × 1 and treat a shorter one as
    // incomplete under mipmapped filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levelCount - 1));
    for (UINT level = 0; level < levelCount; ++level) {
        // Sides halve separately and stop at 1: 8 × 2 is followed by 4 × 1, 2 × 1 and 1 × 1.
        const UINT levelWidth = std::max(width >> level, 1u);
        const UINT levelHeight = std::max(height >> level, 1u);
        // The level must be in the list before UploadLevel, which finds it there by index. Memory
        // levels start zero-filled, so that upload both allocates the OpenGL level and clears it.
        texture->m_levels.push_back(
            new CSurface8(texture, level, storage, format, levelWidth, levelHeight, usage, pool));
        if (renderTarget) {
            AllocateRenderedLevel(format.format, static_cast<GLint>(level), levelWidth, levelHeight);
        } else {
            texture->UploadLevel(level);
        }
    }
    device->InvalidateState();
    if (glGetError() != GL_NO_ERROR) {
        // Drops the one reference the texture was created with, so the destructor frees the levels
        // and the OpenGL texture.
        texture->Release();
        result = D3DERR_OUTOFVIDEOMEMORY;
        return nullptr;
    }
    result = D3D_OK;
    return texture;
}

// Orphan calls this before it clears the owner, so the device can still be reached. The levels go
// first: their framebuffers are attached to the texture deleted below.
void CTexture8::FreeGL()
{
    if (GetOwner() != nullptr) {
        GetOwner()->FlushPendingQuads();
    }
    for (CSurface8* level : m_levels) {
        level->Orphan();
    }
    if (m_glTexture != 0) {
        glDeleteTextures(1, &m_glTexture);
        m_glTexture = 0;
    }
}

// The device is handed out with a reference added, which the caller must release.
HRESULT CTexture8::GetDevice(IDirect3DDevice8** device)
{
    if (device == nullptr || GetOwner() == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    GetOwner()->AddRef();
    *device = GetOwner();
    return D3D_OK;
}

HRESULT CTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= m_levels.size()) {
        return D3DERR_INVALIDCALL;
    }
    return m_levels[level]->GetDesc(desc);
}

// A level passes AddRef on to its texture, so holding the returned surface keeps the whole texture
// alive.
HRESULT CTexture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (surface == nullptr || level >= m_levels.size() || GetOwner() == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    m_levels[level]->AddRef();
    *surface = m_levels[level];
    return D3D_OK;
}

HRESULT CTexture8::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    if (level >= m_levels.size()) {
        return D3DERR_INVALIDCALL;
    }
    return m_levels[level]->LockRect(lockedRect, rect, flags);
}

HRESULT CTexture8::UnlockRect(UINT level)
{
    if (level >= m_levels.size()) {
        return D3DERR_INVALIDCALL;
    }
    return m_levels[level]->UnlockRect();
}

// Sends the whole level, whatever part of it changed. Levels rendered by OpenGL have no memory to
// send and are skipped, as is a texture whose device has gone.
void CTexture8::UploadLevel(UINT level)
{
    CSurface8& surface = *m_levels[level];
    const SFormatInfo& format = surface.GetFormat();
    if (GetOwner() == nullptr || surface.GetStorage() != CSurface8::EStorage::Memory) {
        return;
    }
    // Quads still held back must be drawn with the old texels.
    GetOwner()->FlushPendingQuads();
    glBindTexture(GL_TEXTURE_2D, m_glTexture);
    // Together these make OpenGL read rows with no padding between them, so the level's memory
    // must be packed the same way.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const auto width = static_cast<GLsizei>(surface.GetWidth());
    const auto height = static_cast<GLsizei>(surface.GetHeight());
    const std::vector<uint8_t>& memory = surface.GetMemory();
    if (format.IsCompressed()) {
        GetOwner()->GL().CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), format.glInternalFormat,
                                              width, height, 0, static_cast<GLsizei>(memory.size()),
                                              memory.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format.glInternalFormat), width,
                     height, 0, format.glFormat, format.glType, memory.data());
    }
    GetOwner()->InvalidateState();
}

// Works on whichever texture is bound, so this one must be bound first. The remembered values
// start at -1, which matches none of OpenGL's wrap or filter values, so the first call sets all
// four.
void CTexture8::ApplySampling(GLint wrapS, GLint wrapT, GLint minFilter, GLint magFilter)
{
    const GLint wanted[4] = {wrapS, wrapT, minFilter, magFilter};
    const GLenum names[4] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER};
    for (int index = 0; index < 4; ++index) {
        if (m_sampling[index] != wanted[index]) {
            glTexParameteri(GL_TEXTURE_2D, names[index], wanted[index]);
            m_sampling[index] = wanted[index];
        }
    }
}

CBuffer8::CBuffer8(CDevice8* device, UINT length, DWORD usage, D3DPOOL pool)
    : CDeviceChild(device, true), m_usage(usage), m_pool(pool), m_data(length, 0)
{
}

HRESULT CBuffer8::LockRange(UINT offset, UINT size, BYTE** data)
{
    // The offset is tested first so that the subtraction cannot wrap. A size of 0 means up to the
    // end: offset 40 in a 100-byte buffer covers 60 bytes.
    if (data == nullptr || GetOwner() == nullptr || offset > m_data.size() || size > m_data.size() - offset) {
        return D3DERR_INVALIDCALL;
    }
    // Held-back quads read the stream and the indices when they are drawn: before their bytes change.
    GetOwner()->FlushPendingQuadsReading(*this, offset, size == 0 ? static_cast<UINT>(m_data.size()) - offset : size);
    // Locks are counted, so they may overlap; each needs its own unlock.
    ++m_locks;
    *data = m_data.data() + offset;
    return D3D_OK;
}

HRESULT CBuffer8::UnlockRange()
{
    if (m_locks == 0) {
        return D3DERR_INVALIDCALL;
    }
    --m_locks;
    return D3D_OK;
}

CVertexBuffer8::CVertexBuffer8(CDevice8* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : CBuffer8(device, length, usage, pool), m_fvf(fvf)
{
}

HRESULT CVertexBuffer8::GetDevice(IDirect3DDevice8** device)
{
    if (device == nullptr || GetOwner() == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    GetOwner()->AddRef();
    *device = GetOwner();
    return D3D_OK;
}

// The flags are ignored, so a read-only lock flushes held-back quads like any other.
HRESULT CVertexBuffer8::Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD)
{
    return LockRange(offsetToLock, sizeToLock, data);
}

HRESULT CVertexBuffer8::Unlock()
{
    return UnlockRange();
}

HRESULT CVertexBuffer8::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_usage, m_pool, GetLength(), m_fvf};
    return D3D_OK;
}

CIndexBuffer8::CIndexBuffer8(CDevice8* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : CBuffer8(device, length, usage, pool), m_format(format)
{
}

HRESULT CIndexBuffer8::GetDevice(IDirect3DDevice8** device)
{
    if (device == nullptr || GetOwner() == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    GetOwner()->AddRef();
    *device = GetOwner();
    return D3D_OK;
}

HRESULT CIndexBuffer8::Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD)
{
    // The caller may change indices through the pointer, so the remembered count is dropped. If
    // the lock then fails, the cost is one more count.
    m_quadPatternKnown = false;
    return LockRange(offsetToLock, sizeToLock, data);
}

HRESULT CIndexBuffer8::Unlock()
{
    return UnlockRange();
}

HRESULT CIndexBuffer8::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = {m_format, D3DRTYPE_INDEXBUFFER, m_usage, m_pool, GetLength()};
    return D3D_OK;
}

uint32_t CIndexBuffer8::GetIndex(UINT position) const noexcept
{
    // Indices are put together byte by byte, low byte first: bytes 34 12 (hex) read as 0x1234. The
    // top byte of a 32-bit index is widened before its shift, which could otherwise reach the sign
    // bit of an int.
    const uint8_t* bytes = m_data.data() + size_t{position} * GetIndexSize();
    if (m_format == D3DFMT_INDEX32) {
        return static_cast<uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) | (uint32_t{bytes[3]} << 24);
    }
    return static_cast<uint32_t>(bytes[0] | (bytes[1] << 8));
}

UINT CIndexBuffer8::GetQuadPatternQuads() noexcept
{
    // While a lock is open the bytes can change between calls, so the count is made afresh and not
    // stored.
    if (m_locks > 0) {
        return CountQuadPatternQuads();
    }
    if (!m_quadPatternKnown) {
        m_quadPatternQuads = CountQuadPatternQuads();
        m_quadPatternKnown = true;
    }
    return m_quadPatternQuads;
}

// Counts matching quads from the start and stops at the first index that differs. Quad 1 must read
// 4, 6, 7, 4, 5, 6. Leftover indices are ignored, so 14 indices hold at most 2 quads. A 16-bit
// buffer cannot pass 16384 quads, as the next would need index 65536.
UINT CIndexBuffer8::CountQuadPatternQuads() const noexcept
{
    static constexpr uint32_t kCorners[6] = {0, 2, 3, 0, 1, 2};
    const UINT quads = GetIndexCount() / 6;
    for (UINT quad = 0; quad < quads; ++quad) {
        for (UINT corner = 0; corner < 6; ++corner) {
            if (GetIndex(quad * 6 + corner) != quad * 4 + kCorners[corner]) {
                return quad;
            }
        }
    }
    return quads;
}

} // namespace D3D8Substitute
