/*
 * Implements textures, render targets and vertex and index buffers on OpenGL. Textures and targets
 * own GL names that ReleaseDeviceResources deletes and Restore makes again, textures from their
 * bitmap and targets from pixels saved by CopyRects. Before a texture's contents change or are
 * released, OnTextureChanging is called so that quads already recorded are drawn first. Targets
 * use framebuffer objects where the extension exists; otherwise they are drawn in the window and
 * copied to their texture when another target is activated. The buffers are plain memory, so
 * locking them makes no GL call.
 */
#include "engine/graphics/opengl/DeviceObjectsOGL.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <memory>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/image/BitmapIO.h"

namespace Ostrel::Graphics {

namespace {

bool IsRgba32(const CPixelFormat& format)
{
    return format == PixelFormatA8B8G8R8;
}

} // namespace

CHardwareTexture_OGL::CHardwareTexture_OGL(CGraphics_OGL& owner) : CHardwareTexture(owner.Front()) {}

CHardwareTexture_OGL::~CHardwareTexture_OGL()
{
    DeleteTexture();
}

CGraphics_OGL& CHardwareTexture_OGL::Graphics() const
{
    // Needs an owner, so code that may run without one tests GetOwner() first. The cast relies on
    // the constructor, which takes the front of a CGraphics_OGL.
    return static_cast<CGraphics_OGL&>(GetOwner()->Device());
}

void CHardwareTexture_OGL::DeleteTexture() noexcept
{
    // Without an owner the name is just forgotten, with no GL call.
    if (m_name != kNoTexture && GetOwner() != nullptr) {
        const GLuint name = m_name;
        glDeleteTextures(1, &name);
    }
    m_name = kNoTexture;
}

void CHardwareTexture_OGL::ReleaseDeviceResources()
{
    // The notice has to come before the delete, while the name is still valid. The bitmap is kept,
    // so Restore can upload the same pixels again.
    if (m_name != kNoTexture && GetOwner() != nullptr) {
        Graphics().OnTextureChanging(this);
    }
    DeleteTexture();
}

void CHardwareTexture_OGL::Unload()
{
    // The quads the kept frame recorded with the texture are drawn while it still is.
    if (m_name != kNoTexture && GetOwner() != nullptr) {
        Graphics().OnTextureChanging(this);
    }
    DeleteTexture();
    // Unlike ReleaseDeviceResources this gives up the bitmap too, so a Restore without a new one
    // makes an empty texture.
    SetBitmap(nullptr);
}

void CHardwareTexture_OGL::Restore()
{
    // A texture that has a name is left alone, so a second Restore does not upload again.
    if (m_name != kNoTexture || GetOwner() == nullptr) {
        return;
    }
    // What the kept frame recorded before the texture's pixels arrive is drawn with none.
    Graphics().OnTextureChanging(this);
    GLuint name = 0;
    glGenTextures(1, &name);
    m_name = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // The sizes stay 0 if a step below gives up. The name is kept all the same, so Upload then
    // finds an empty rectangle, and Restore does not try again until the name is deleted.
    m_textureWidth = 0;
    m_textureHeight = 0;
    const CBitmap* bitmap = GetBitmap().get();
    if (bitmap == nullptr || bitmap->GetPixels() == nullptr) {
        // The image's pixels were given up after the first upload: the texture stays empty.
        LogWriteLine("WARNING: Texture: \"%s\" has no pixels to restore from", m_description.name.c_str());
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    // A width of 300 becomes 512, and with a maximum of 256 it then drops to 256. A maximum of 0
    // or less sets no limit.
    if (!RoundUpToPowerOfTwo(bitmap->GetWidth(), width) || !RoundUpToPowerOfTwo(bitmap->GetHeight(), height)) {
        LogWriteLine("WARNING: Texture: \"%s\" is too large", m_description.name.c_str());
        return;
    }
    const int32_t maximum = Graphics().GetMaxTextureSize();
    if (maximum > 0) {
        width = std::min(width, maximum);
        height = std::min(height, maximum);
    }
    LogWriteLine("Texture: \"%s\"", m_description.name.c_str());
    // Declared at this level because pixels may point into it until the upload is done.
    CBitmapIO resampled;
    CPixelFormat sourceFormat = bitmap->GetFormat();
    const uint8_t* pixels = bitmap->GetPixels();
    if (width != bitmap->GetWidth() || height != bitmap->GetHeight()) {
        LogWriteLine("Resizing bitmap from (%d, %d) to (%d, %d)", bitmap->GetWidth(), bitmap->GetHeight(), width,
                     height);
        if (!ResampleBitmap(*bitmap, width, height, resampled)) {
            LogWriteLine("WARNING: Texture: \"%s\" could not be resized", m_description.name.c_str());
            return;
        }
        sourceFormat = resampled.GetFormat();
        pixels = resampled.GetPixels();
    }
    m_textureWidth = width;
    m_textureHeight = height;
    // The mipmap path handles 32-bit RGBA alone; other formats get a single level even if mipmaps
    // were asked for. Rows of four-byte pixels meet GL's default unpack alignment at any width, so
    // it is not set here.
    if (m_description.mipmap && !sourceFormat.IsCompressed() && IsRgba32(sourceFormat)) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        UploadLevelZero(sourceFormat, pixels, width, height);
    }
    if (m_description.freeAfterUpload && GetBitmap() != nullptr) {
        GetBitmap()->FreePixels();
    }
}

// Uploads the pixels as one level in the texture format that the front picks, converting them
// first if theirs differs. When it gives up, the texture keeps its name but gets no image.
void CHardwareTexture_OGL::UploadLevelZero(const CPixelFormat& sourceFormat, const uint8_t* pixels, int32_t width,
                                           int32_t height)
{
    CGraphics_OGL& graphics = Graphics();
    // A negative value leaves the alpha depth open, and 8 bits are then asked for.
    const int32_t alphaBits = m_description.alphaBits < 0 ? 8 : m_description.alphaBits;
    CGraphics& front = graphics.Front();
    const int index = front.AdjustTextureFormat(
        sourceFormat, front.GetDisplayMode().colourBits + front.GetDisplayMode().alphaBits, alphaBits, this);
    const ref_ptr<CTextureFormat> chosen = front.GetTextureFormat(index);
    const auto* format = dynamic_cast<const CTextureFormat_OGL*>(chosen.get());
    if (format == nullptr) {
        LogWriteLine("WARNING: Texture: \"%s\" has no texture format", m_description.name.c_str());
        return;
    }
    // Owns the converted pixels until GL has copied them. data points either into it or at the
    // caller's pixels.
    std::unique_ptr<uint8_t[]> converted;
    const uint8_t* data = pixels;
    if (!format->GetPixelFormat().IsEqual(sourceFormat)) {
        LogWriteLine("From: %s To: %s", GetPixelFormatName(sourceFormat).c_str(), format->GetName().c_str());
        size_t bytes = 0;
        if (!ComputePixelBytes(width, height, format->GetPixelFormat().m_BitsPerPixel, bytes)) {
            return;
        }
        converted.reset(new uint8_t[bytes]);
        // Pitches are in bytes, without padding: 256 pixels take 1024 bytes at 4 bytes each and
        // 512 at 2.
        const int32_t sourcePitch = width * sourceFormat.BytesPerPixel();
        const int32_t destinationPitch = width * format->GetPixelFormat().BytesPerPixel();
        if (!format->ConvertPixelsTo(sourceFormat, pixels, sourcePitch, width, height, converted.get(),
                                     destinationPitch, m_description.colorDither, m_description.alphaDither)) {
            LogWriteLine("WARNING: Texture: \"%s\" could not be converted", m_description.name.c_str());
            return;
        }
        data = converted.get();
    }
    // Rows are tightly packed. At GL's default alignment of 4, a row of one 2-byte pixel would be
    // taken to be 4 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const CPixelFormat& deviceFormat = format->GetPixelFormat();
    if (deviceFormat.IsCompressed()) {
        if (graphics.GetExtensions().compressedTexImage2D != nullptr) {
            // At 4 bits a pixel, 64 by 64 takes 4 * 64 * 64 / 8 = 2048 bytes. The product is
            // formed in 64 bits because the number of bits can pass the range of int.
            const auto bytes = static_cast<GLsizei>(int64_t{deviceFormat.m_BitsPerPixel} * width * height / 8);
            graphics.GetExtensions().compressedTexImage2D(GL_TEXTURE_2D, 0, format->GetInternalFormat(), width, height,
                                                          0, bytes, data);
        }
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format->GetInternalFormat()), width, height, 0,
                     format->GetUploadFormat(), format->GetDataType(), data);
    }
    // GL's default minifying filter expects mipmaps, and a texture with level zero alone would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Copies a rectangle of the bitmap into the existing texture; right and bottom are exclusive.
void CHardwareTexture_OGL::Upload(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const CBitmap* bitmap = GetBitmap().get();
    if (m_name == kNoTexture || bitmap == nullptr || bitmap->GetPixels() == nullptr) {
        return;
    }
    if (!IsRgba32(bitmap->GetFormat())) {
        LogWriteLine("WARNING: Texture: \"%s\" : Upload needs 32-bit RGBA pixels", m_description.name.c_str());
        return;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    // Clamped to both sizes, since the texture can be smaller than the bitmap when the maximum
    // size applies, and is 0 by 0 when Restore gave up.
    right = std::min({right, bitmap->GetWidth(), m_textureWidth});
    bottom = std::min({bottom, bitmap->GetHeight(), m_textureHeight});
    if (right <= left || bottom <= top) {
        return;
    }
    // What the kept frame recorded before the new pixels is drawn with the old ones.
    Graphics().OnTextureChanging(this);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Makes GL step by the bitmap's full width from row to row although the rectangle may be
    // narrower.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap->GetWidth());
    // With a bitmap 256 pixels wide, top 2 and left 16 give (512 + 16) * 4 = 2112 bytes.
    const uint8_t* start = bitmap->GetPixels() + (static_cast<size_t>(top) * bitmap->GetWidth() + left) * 4;
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE, start);
    // The setting outlasts the call, and the other uploads here count on rows as wide as their
    // image.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

CRenderTarget_OGL::CRenderTarget_OGL(CGraphics_OGL& owner) : CRenderTarget(owner.Front()) {}

CRenderTarget_OGL::~CRenderTarget_OGL()
{
    ReleaseDeviceResources();
}

CGraphics_OGL& CRenderTarget_OGL::Graphics() const
{
    return static_cast<CGraphics_OGL&>(GetOwner()->Device());
}

bool CRenderTarget_OGL::Create(int32_t width, int32_t height, CTextureFormat* format)
{
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    // Checked before anything is released, so a size that cannot be rounded up leaves the old
    // target as it was.
    if (!RoundUpToPowerOfTwo(width, textureWidth) || !RoundUpToPowerOfTwo(height, textureHeight)) {
        return false;
    }
    ReleaseDeviceResources();
    // The saved pixels fit the old size and format, and Restore would upload them into the new
    // texture.
    m_savedPixels.reset();
    m_width = width;
    m_height = height;
    // Without an OpenGL format Restore makes no texture, and Activate then treats the target as
    // the window itself.
    m_format = dynamic_cast<CTextureFormat_OGL*>(format);
    // The texture is square with the longer side: 640 by 480 rounds up to 1024 by 512 and becomes
    // 1024 by 1024. m_width and m_height keep the size asked for.
    m_textureWidth = std::max(textureWidth, textureHeight);
    m_textureHeight = m_textureWidth;
    Restore();
    return true;
}

void CRenderTarget_OGL::Restore()
{
    if (m_format == nullptr || HasTexture() || GetOwner() == nullptr) {
        return;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    m_textureName = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Pixels kept by CopyRects come back here. With none, the null pointer reserves the texture
    // and leaves its contents undefined.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_format->GetInternalFormat()), m_textureWidth,
                 m_textureHeight, 0, m_format->GetUploadFormat(), m_format->GetDataType(), m_savedPixels.get());
    const OpenGL::SGLExtensions& extensions = Graphics().GetExtensions();
    if (extensions.HasFramebufferObjects()) {
        GLuint framebuffer = 0;
        extensions.genFramebuffers(1, &framebuffer);
        m_framebuffer = framebuffer;
        extensions.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer);
        extensions.framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, name, 0);
        // Attaching the texture needed a bind, so the framebuffer in use is bound again and
        // Restore does not switch the target being drawn to.
        extensions.bindFramebuffer(GL_FRAMEBUFFER_EXT, Graphics().GetCurrentFramebuffer());
    }
}

void CRenderTarget_OGL::ReleaseDeviceResources()
{
    if (GetOwner() == nullptr) {
        m_framebuffer = 0;
        m_textureName = kNoTexture;
        return;
    }
    if (m_framebuffer != 0) {
        const GLuint framebuffer = m_framebuffer;
        Graphics().GetExtensions().deleteFramebuffers(1, &framebuffer);
        m_framebuffer = 0;
    }
    if (HasTexture()) {
        const GLuint name = m_textureName;
        glDeleteTextures(1, &name);
        m_textureName = kNoTexture;
    }
}

void CRenderTarget_OGL::FreeResources() noexcept
{
    ReleaseDeviceResources();
    // Gives up the saved picture too, which ReleaseDeviceResources alone keeps for the next
    // Restore.
    m_savedPixels.reset();
}

void CRenderTarget_OGL::CopyRects()
{
    if (!HasTexture() || m_format == nullptr) {
        return;
    }
    size_t bytes = 0;
    if (!ComputePixelBytes(m_textureWidth, m_textureHeight, m_format->GetPixelFormat().m_BitsPerPixel, bytes)) {
        return;
    }
    // The buffer can be used again because its size follows from the texture size and format, and
    // Create drops it when it sets those.
    if (m_savedPixels == nullptr) {
        m_savedPixels.reset(new uint8_t[bytes]);
    }
    glBindTexture(GL_TEXTURE_2D, m_textureName);
    // The buffer was sized without row padding, so GL must not add any while writing into it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, m_format->GetUploadFormat(), m_format->GetDataType(), m_savedPixels.get());
}

void CRenderTarget_OGL::CopyWindowArea()
{
    glBindTexture(GL_TEXTURE_2D, m_textureName);
    // GL counts window rows from the bottom, while the target is drawn at the top left of the
    // game's area. With a game height of 480 and a target height of 256, the copy starts at row
    // 224.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, Graphics().Front().GetDisplayMode().gameHeight - m_height, m_width,
                        m_height);
}

void CRenderTarget_OGL::CopyFromBackBuffer()
{
    if (HasTexture()) {
        CopyWindowArea();
    }
}

// previous is the target that was active until now, or null. It matters in the path without
// framebuffer objects alone.
void CRenderTarget_OGL::Activate(CRenderTarget_OGL* previous)
{
    CGraphics_OGL& graphics = Graphics();
    const OpenGL::SGLExtensions& extensions = graphics.GetExtensions();
    if (extensions.HasFramebufferObjects()) {
        // Framebuffer 0 is the window's own, so a target without a framebuffer object leads
        // drawing back to the window.
        extensions.bindFramebuffer(GL_FRAMEBUFFER_EXT, m_framebuffer);
        graphics.SetCurrentFramebuffer(m_framebuffer);
        if (m_framebuffer != 0) {
            graphics.SetViewport(0, 0, m_width, m_height);
        } else {
            graphics.Front().ResetViewport();
        }
        return;
    }
    // Here the previous target's picture exists in the window alone, so it is copied to its
    // texture before new drawing covers it.
    if (previous != nullptr && previous->HasTexture()) {
        graphics.Front().ResetViewport();
        previous->CopyWindowArea();
    }
    if (HasTexture()) {
        // The same rectangle that CopyWindowArea reads, so the two have to be changed together.
        graphics.SetViewport(0, graphics.Front().GetDisplayMode().gameHeight - m_height, m_width, m_height);
    } else {
        graphics.Front().ResetViewport();
    }
}

// At least one byte is allocated, even for a buffer without vertices. GetByteSize can be called
// here because the base class is built first.
CVertexBuffer_OGL::CVertexBuffer_OGL(CGraphics_OGL& owner, int32_t vertexCount, int32_t stride, int32_t vertexFormat,
                                     bool dynamic)
    : CVertexBuffer(owner.Front(), vertexCount, stride, vertexFormat, dynamic),
      m_memory(new uint8_t[static_cast<size_t>(std::max<int64_t>(GetByteSize(), 1))])
{
}

void* CVertexBuffer_OGL::Lock(int32_t byteOffset, int32_t byteSize, bool /*discard*/)
{
    // The sum is taken in 64 bits, so a large offset and size cannot wrap round and pass the
    // check.
    if (byteOffset < 0 || byteSize < 0 || int64_t{byteOffset} + byteSize > GetByteSize()) {
        ThrowException("CVertexBuffer_OGL::Lock(%d, %d) : outside the buffer of %lld bytes", byteOffset, byteSize,
                       static_cast<long long>(GetByteSize()));
    }
    // Points straight into the buffer. The discard flag is ignored, so the old contents remain
    // until overwritten.
    m_lockedData = m_memory.get() + byteOffset;
    return m_lockedData;
}

// Draws read the buffer's memory when they are made, and a lock neither clears nor moves it.
void* CVertexBuffer_OGL::GetWriteAhead(int32_t byteOffset, int32_t byteSize)
{
    // Callers must check for null, which they get while a lock is open or when the range does not
    // fit.
    if (m_lockedData != nullptr || byteOffset < 0 || byteSize < 0 || int64_t{byteOffset} + byteSize > GetByteSize()) {
        return nullptr;
    }
    return m_memory.get() + byteOffset;
}

void CVertexBuffer_OGL::Unlock()
{
    m_lockedData = nullptr;
}

void* CVertexBuffer_OGL::GetLockedData()
{
    // Without a lock this gives the start of the buffer, so the result does not tell whether a
    // lock is held.
    return m_lockedData != nullptr ? m_lockedData : m_memory.get();
}

CIndexBuffer_OGL::CIndexBuffer_OGL(CGraphics_OGL& owner, int32_t indexKind, int32_t indexCount, int32_t usage)
    : CIndexBuffer(owner.Front(), indexKind, usage), m_indexCount(std::max(indexCount, 0))
{
    // A negative count was turned into 0, and room for one index is allocated even then. Both
    // factors are widened before the multiplication, so it is not done in 32-bit int.
    m_memory.reset(new uint8_t[static_cast<size_t>(std::max(m_indexCount, 1)) * static_cast<size_t>(GetIndexSize())]);
}

bool CIndexBuffer_OGL::Lock()
{
    // Marks the state and cannot fail, as the indices lie in plain memory.
    m_locked = true;
    return true;
}

} // namespace Ostrel::Graphics
