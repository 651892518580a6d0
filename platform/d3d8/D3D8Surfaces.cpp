/*
 * Implements surfaces, whose pixels live either in memory or in OpenGL storage, along with the
 * base that ties resources to their device. Pixels pass between the two kinds as D3DCOLOR arrays
 * through ReadColours and WriteColours, and LockRect and UnlockRect use that path to give rendered
 * surfaces a temporary copy in memory. A surface that belongs to a texture shares the texture's
 * reference count and OpenGL texture, and sends changed memory on through it. Work that touches
 * pixels or OpenGL objects flushes the device's held-back quads first, so that they are drawn
 * against the old contents.
 */
#include "platform/d3d8/D3D8Device_local.h"
#include "platform/d3d8/D3D8Objects_local.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace D3D8Substitute {

namespace {

// Right and bottom are exclusive, and empty rectangles are refused. The signs are tested before
// the casts: with left at least 0 and right above it, right cannot be negative. On a 640 × 480
// surface {0, 0, 640, 480} passes and {0, 0, 0, 0} does not.
bool IsInside(const RECT& rect, UINT width, UINT height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<UINT>(rect.right) <= width && static_cast<UINT>(rect.bottom) <= height;
}

} // namespace

int& LiveObjectCount()
{
    // Being local, the counter is ready whenever the first object is made. It is returned by
    // reference so that constructors and destructors can change it.
    static int count = 0;
    return count;
}

GLenum RenderableInternalFormat(D3DFORMAT format)
{
    switch (format) {
    // Unsized, with B, G, R, A bytes given, the driver stores the bytes in Direct3D's order, the
    // one its software rasteriser draws rectangles fast into; a sized format would store R, G, B.
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return GL_RGBA;
    case D3DFMT_R5G6B5:
        return GL_RGB565;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return GL_RGB5_A1;
    case D3DFMT_A4R4G4B4:
        return GL_RGBA4;
    default:
        return 0;
    }
}

bool KeepsAlphaAtOne(D3DFORMAT format) noexcept
{
    // This format shares GL_RGBA with A8R8G8B8, so its storage has an alpha byte that drawing and
    // uploads could change.
    return format == D3DFMT_X8R8G8B8;
}

void AllocateRenderedLevel(D3DFORMAT format, GLint level, UINT width, UINT height)
{
    const auto internalFormat = static_cast<GLint>(RenderableInternalFormat(format));
    const auto glWidth = static_cast<GLsizei>(width);
    const auto glHeight = static_cast<GLsizei>(height);
    if (!KeepsAlphaAtOne(format)) {
        // With no data given the new level's contents are undefined until something is drawn or
        // written there.
        glTexImage2D(GL_TEXTURE_2D, level, internalFormat, glWidth, glHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        return;
    }
    // The level is filled with opaque black, since storage with undefined contents could hold any
    // alpha.
    const std::vector<D3DCOLOR> opaqueBlack(size_t{width} * height, 0xFF000000u);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, level, internalFormat, glWidth, glHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 opaqueBlack.data());
}

// Runs before the derived object is built, so Register may store the pointer but must not call its
// virtual methods.
CDeviceChild::CDeviceChild(CDevice8* device, bool registered) : m_device(device), m_registered(registered)
{
    if (m_registered && m_device != nullptr) {
        m_device->Register(this);
    }
}

// After Orphan the device pointer is null, so a resource that outlives its device does not reach
// back to it. The derived part is already gone here, which is why derived destructors free their
// OpenGL objects themselves.
CDeviceChild::~CDeviceChild()
{
    if (m_registered && m_device != nullptr) {
        m_device->Unregister(this);
    }
}

// Keeps a pointer to the format, so the format entry must outlive the surface. Memory surfaces are
// complete and zeroed after this; the OpenGL kinds still need CreateStorage.
CSurface8::CSurface8(CDevice8* device, EStorage storage, const SFormatInfo& format, UINT width, UINT height,
                     DWORD usage, D3DPOOL pool)
    : CDeviceChild(device, true), m_storage(storage), m_format(&format), m_width(width), m_height(height),
      m_usage(usage), m_pool(pool)
{
    ++LiveObjectCount();
    if (m_storage == EStorage::Memory) {
        m_pitch = RowPitch(format, width);
        m_memory.assign(SurfaceBytes(format, width, height), 0);
    }
}

// Takes the device from the container and stays off the device's list, as the texture frees its
// levels. The pitch of a rendered level stays 0 until its first lock.
CSurface8::CSurface8(CTexture8* container, UINT level, EStorage storage, const SFormatInfo& format, UINT width,
                     UINT height, DWORD usage, D3DPOOL pool)
    : CDeviceChild(container->GetOwner(), false), m_container(container), m_level(level), m_storage(storage),
      m_format(&format), m_width(width), m_height(height), m_usage(usage), m_pool(pool)
{
    ++LiveObjectCount();
    if (m_storage == EStorage::Memory) {
        m_pitch = RowPitch(format, width);
        m_memory.assign(SurfaceBytes(format, width, height), 0);
    }
}

CSurface8::~CSurface8()
{
    // Levels of a texture arrive here already orphaned, with their OpenGL objects freed.
    if (GetOwner() != nullptr) {
        FreeGL();
    }
    --LiveObjectCount();
}

ULONG CSurface8::AddRef()
{
    if (m_container != nullptr) {
        return m_container->AddRef();
    }
    return ++m_references;
}

ULONG CSurface8::Release()
{
    if (m_container != nullptr) {
        // This may delete the texture and this surface with it, so no member may be used
        // afterwards.
        return m_container->Release();
    }
    // The count is copied to a local because the member is gone once the object has been deleted.
    const ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

CDevice8* CSurface8::GetDevice() const noexcept
{
    return GetOwner();
}

// References to a level are held by its texture, so counts must be read from and booked on that
// object.
CDeviceChild& CSurface8::GetCounted() noexcept
{
    if (m_container != nullptr) {
        return *m_container;
    }
    return *this;
}

HRESULT CSurface8::GetDevice(IDirect3DDevice8** device)
{
    if (device == nullptr || GetOwner() == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    GetOwner()->AddRef();
    *device = GetOwner();
    return D3D_OK;
}

HRESULT CSurface8::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    desc->Format = m_format->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->Size = SurfaceBytes(*m_format, m_width, m_height);
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = m_width;
    desc->Height = m_height;
    return D3D_OK;
}

// Needs a living device, which it does not test for. After a failure the names already made stay
// in the members, and the destructor frees them.
bool CSurface8::CreateStorage()
{
    GetOwner()->FlushPendingQuads();
    const SGLFunctions& gl = GetOwner()->GL();
    if (m_storage == EStorage::GLDepth) {
        gl.GenRenderbuffers(1, &m_renderbuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(m_width),
                               static_cast<GLsizei>(m_height));
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        return glGetError() == GL_NO_ERROR;
    }
    if (m_storage == EStorage::GLColour) {
        const GLenum internalFormat = RenderableInternalFormat(m_format->format);
        if (internalFormat == 0) {
            return false;
        }
        glGenTextures(1, &m_colourTexture);
        glBindTexture(GL_TEXTURE_2D, m_colourTexture);
        // There is a single level, and without this limit the texture would count as incomplete
        // under mipmapped filters.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        AllocateRenderedLevel(m_format->format, 0, m_width, m_height);
        GetOwner()->InvalidateState();
        // The framebuffer is made at once, so a format the driver cannot render into fails here
        // and not at the first draw.
        return glGetError() == GL_NO_ERROR && GetFramebuffer() != 0;
    }
    // Memory surfaces were allocated by the constructor.
    return true;
}

GLuint CSurface8::GetGLTexture() const noexcept
{
    return m_container != nullptr ? m_container->GetGLTexture() : m_colourTexture;
}

// Returns 0 for surfaces that are not rendered, for orphaned ones, and when the driver finds the
// framebuffer incomplete. In that last case the name is deleted again, so a later call makes a new
// attempt.
GLuint CSurface8::GetFramebuffer()
{
    if (m_storage != EStorage::GLColour || GetOwner() == nullptr) {
        return 0;
    }
    if (m_framebuffer == 0) {
        const SGLFunctions& gl = GetOwner()->GL();
        gl.GenFramebuffers(1, &m_framebuffer);
        // GL_FRAMEBUFFER replaces both the draw and the read binding, so the device is asked to
        // restore its own once the check is done.
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GetGLTexture(),
                                static_cast<GLint>(m_level));
        const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        GetOwner()->RestoreDrawFramebuffer();
        if (!complete) {
            gl.DeleteFramebuffers(1, &m_framebuffer);
            m_framebuffer = 0;
        }
    }
    return m_framebuffer;
}

// Callers make sure the device is still there. Names are set to 0 once deleted, so a second call
// finds nothing to do. For a texture level the colour texture member stays 0: the container
// deletes the texture they share.
void CSurface8::FreeGL()
{
    GetOwner()->FlushPendingQuads();
    const SGLFunctions& gl = GetOwner()->GL();
    if (m_framebuffer != 0) {
        gl.DeleteFramebuffers(1, &m_framebuffer);
        m_framebuffer = 0;
    }
    if (m_renderbuffer != 0) {
        gl.DeleteRenderbuffers(1, &m_renderbuffer);
        m_renderbuffer = 0;
    }
    if (m_colourTexture != 0) {
        glDeleteTextures(1, &m_colourTexture);
        m_colourTexture = 0;
    }
}

bool CSurface8::ReadColours(const RECT& rect, std::vector<D3DCOLOR>& colours)
{
    if (!IsInside(rect, m_width, m_height) || !m_format->IsConvertible() || GetOwner() == nullptr) {
        return false;
    }
    GetOwner()->FlushPendingQuads();
    const auto width = static_cast<UINT>(rect.right - rect.left);
    const auto height = static_cast<UINT>(rect.bottom - rect.top);
    colours.resize(size_t{width} * height);
    if (m_storage == EStorage::Memory) {
        for (UINT row = 0; row < height; ++row) {
            // The start of a row is found from the pitch, not the width: with a pitch of 64 and 4
            // bytes a pixel, left 3 and top 2 start at 2 × 64 + 3 × 4 = 140.
            const uint8_t* source = m_memory.data() + size_t{m_pitch} * (rect.top + row) +
                                    size_t{m_format->bytesPerPixel} * rect.left;
            DecodePixels(*m_format, source, width, colours.data() + size_t{width} * row);
        }
        return true;
    }
    const GLuint framebuffer = GetFramebuffer();
    if (m_storage != EStorage::GLColour || framebuffer == 0) {
        return false;
    }
    // Rows are stored top row first, so OpenGL's row order is Direct3D's.
    const SGLFunctions& gl = GetOwner()->GL();
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Pixels are 4 bytes each, so rows arrive without gaps and fill the vector exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(rect.left, rect.top, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                 GL_UNSIGNED_BYTE, colours.data());
    GetOwner()->RestoreDrawFramebuffer();
    // OpenGL may return any alpha the storage holds; formats without alpha must read as opaque, as
    // they do from memory.
    if (!m_format->hasAlpha) {
        for (D3DCOLOR& colour : colours) {
            colour |= 0xFF000000u;
        }
    }
    return true;
}

bool CSurface8::WriteColours(const RECT& rect, const std::vector<D3DCOLOR>& colours)
{
    const auto width = static_cast<UINT>(rect.right - rect.left);
    const auto height = static_cast<UINT>(rect.bottom - rect.top);
    // IsInside comes first because the sizes worked out above mean nothing for a reversed
    // rectangle. The vector may hold more colours than needed, but not fewer.
    if (!IsInside(rect, m_width, m_height) || !m_format->IsConvertible() || GetOwner() == nullptr ||
        colours.size() < size_t{width} * height) {
        return false;
    }
    GetOwner()->FlushPendingQuads();
    if (m_storage == EStorage::Memory) {
        for (UINT row = 0; row < height; ++row) {
            uint8_t* destination = m_memory.data() + size_t{m_pitch} * (rect.top + row) +
                                   size_t{m_format->bytesPerPixel} * rect.left;
            EncodePixels(*m_format, colours.data() + size_t{width} * row, width, destination);
        }
        // The OpenGL texture is a copy of this memory, so a change must be sent on. Image surfaces
        // have no such copy.
        if (m_container != nullptr) {
            m_container->UploadLevel(m_level);
        }
        return true;
    }
    if (m_storage != EStorage::GLColour) {
        return false;
    }
    const D3DCOLOR* pixels = colours.data();
    std::vector<D3DCOLOR> opaque;
    if (KeepsAlphaAtOne(m_format->format)) {
        // The caller's colours are const, so alpha is set in a copy, cut to the pixels that will
        // be written.
        opaque.assign(colours.begin(), colours.begin() + static_cast<std::ptrdiff_t>(size_t{width} * height));
        for (D3DCOLOR& colour : opaque) {
            colour |= 0xFF000000u;
        }
        pixels = opaque.data();
    }
    glBindTexture(GL_TEXTURE_2D, GetGLTexture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(m_level), rect.left, rect.top, static_cast<GLsizei>(width),
                    static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    GetOwner()->InvalidateState();
    return true;
}

HRESULT CSurface8::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    // A surface takes one lock at a time, and depth-stencil surfaces take none.
    if (lockedRect == nullptr || GetOwner() == nullptr || m_locked || m_storage == EStorage::GLDepth) {
        return D3DERR_INVALIDCALL;
    }
    const RECT whole{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)};
    const RECT area = rect != nullptr ? *rect : whole;
    if (!IsInside(area, m_width, m_height)) {
        return D3DERR_INVALIDCALL;
    }
    // Compressed memory is addressed in 4 × 4 blocks, so a lock has to start on a block's corner.
    if (m_format->IsCompressed() && (area.left % 4 != 0 || area.top % 4 != 0)) {
        return D3DERR_INVALIDCALL;
    }
    if (m_storage == EStorage::GLColour) {
        // Rendered surfaces are read into memory for the lock and written back on unlock.
        std::vector<D3DCOLOR> colours;
        // The whole surface is read even for a small rectangle, because UnlockRect writes all of
        // it back.
        if (!ReadColours(whole, colours)) {
            return D3DERR_INVALIDCALL;
        }
        m_pitch = RowPitch(*m_format, m_width);
        m_memory.resize(SurfaceBytes(*m_format, m_width, m_height));
        for (UINT row = 0; row < m_height; ++row) {
            EncodePixels(*m_format, colours.data() + size_t{m_width} * row, m_width,
                         m_memory.data() + size_t{m_pitch} * row);
        }
    }
    // For compressed formats a memory row is a row of blocks: left 8 and top 4 with 16-byte blocks
    // give one pitch plus 2 × 16 bytes.
    const size_t rowOffset = size_t{m_pitch} * (m_format->IsCompressed() ? area.top / 4 : area.top);
    const size_t columnOffset = m_format->IsCompressed() ? size_t{m_format->blockBytes} * (area.left / 4)
                                                         : size_t{m_format->bytesPerPixel} * area.left;
    lockedRect->Pitch = static_cast<INT>(m_pitch);
    lockedRect->pBits = m_memory.data() + rowOffset + columnOffset;
    // Set last, so that a refused lock leaves the surface unlocked.
    m_locked = true;
    m_lockReadOnly = (flags & D3DLOCK_READONLY) != 0;
    return D3D_OK;
}

HRESULT CSurface8::UnlockRect()
{
    if (!m_locked || GetOwner() == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    m_locked = false;
    // Nothing is sent to OpenGL after a read-only lock. Bytes changed under one in a rendered
    // surface are lost, since the next lock reads the surface again.
    if (m_lockReadOnly) {
        return D3D_OK;
    }
    if (m_storage == EStorage::GLColour) {
        // All rows go back, not just the locked rectangle; those outside it hold what LockRect
        // read.
        std::vector<D3DCOLOR> colours(size_t{m_width} * m_height);
        for (UINT row = 0; row < m_height; ++row) {
            DecodePixels(*m_format, m_memory.data() + size_t{m_pitch} * row, m_width,
                         colours.data() + size_t{m_width} * row);
        }
        const RECT whole{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)};
        return WriteColours(whole, colours) ? D3D_OK : D3DERR_INVALIDCALL;
    }
    if (m_container != nullptr) {
        m_container->UploadLevel(m_level);
    }
    return D3D_OK;
}

} // namespace D3D8Substitute
