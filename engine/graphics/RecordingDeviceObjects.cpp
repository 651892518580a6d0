/*
 * Implements device objects that render nothing: buffers hand out plain memory, and operations are
 * written as text to the recorder's call log. An object looks up its recorder through its owner at
 * the moment of the call, so one without an owner still works but logs nothing. Vertex data can
 * arrive by an ordinary Lock and Unlock or through a pointer fetched ahead of the lock, and both
 * ways lead to the same bytes.
 */
#include "engine/graphics/RecordingDeviceObjects.h"

#include <cstring>

#include "engine/foundation/Exception.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RecordingDevice.h"
#include "engine/graphics/TextureFormat.h"

namespace Ostrel::Graphics {

namespace {

// The downcast is unchecked and relies on the owner's device being a CRecordingDevice. An object
// without an owner gives null, which the callers test for.
CRecordingDevice* RecorderOf(const CDeviceObject& object) noexcept
{
    return object.GetOwner() != nullptr ? &static_cast<CRecordingDevice&>(object.GetOwner()->Device()) : nullptr;
}

template <typename Object>
void RecordOperation(const Object& object, const char* operation)
{
    if (CRecordingDevice* graphics = RecorderOf(object)) {
        graphics->RecordCall("%s(%s)", operation, object.GetRecordName().c_str());
    }
}

} // namespace

std::string RecordNameOf(const CDeviceObject* object)
{
    // A cross-cast: CRecordedName is a sibling base of CDeviceObject, not a descendant, so the
    // dynamic type has to be asked. A null object comes out as null and is told apart below.
    const auto* named = dynamic_cast<const CRecordedName*>(object);
    if (named == nullptr) {
        return object == nullptr ? "null" : "unnamed";
    }
    return named->GetRecordName();
}

CRecordingVertexBuffer::CRecordingVertexBuffer(CRecordingDevice& owner, std::string name, int32_t vertexCount,
                                               int32_t stride, int32_t vertexFormat, bool dynamic)
    : CVertexBuffer(owner.Front(), vertexCount, stride, vertexFormat, dynamic), CRecordedName(std::move(name)),
      m_memory(static_cast<size_t>(GetByteSize() > 0 ? GetByteSize() : 0))
{
}

void CRecordingVertexBuffer::ReleaseDeviceResources()
{
    RecordOperation(*this, "ReleaseDeviceResources");
}

void CRecordingVertexBuffer::Restore()
{
    RecordOperation(*this, "Restore");
}

void* CRecordingVertexBuffer::Lock(int32_t byteOffset, int32_t byteSize, bool discard)
{
    // The sum is made in 64 bits, as an offset of 2147483647 plus a size of 1 would overflow
    // int32_t. An empty range right at the end, with the offset equal to the byte size, is
    // accepted.
    if (byteOffset < 0 || byteSize < 0 || static_cast<int64_t>(byteOffset) + byteSize > GetByteSize()) {
        ThrowException("%s : Lock(%d, %d) leaves the buffer", GetRecordName().c_str(), byteOffset, byteSize);
    }
    CRecordingDevice* graphics = RecorderOf(*this);
    if (graphics != nullptr && graphics->IsRecording()) {
        graphics->RecordCall("Lock(%s, %d, %d, %s)", GetRecordName().c_str(), byteOffset, byteSize,
                             discard ? "discard" : "keep");
        if (discard) {
            std::memset(m_memory.data(), kDiscardedByte, m_memory.size());
        }
    }
    m_lockedData = m_memory.data() + byteOffset;
    return m_lockedData;
}

void* CRecordingVertexBuffer::GetWriteAhead(int32_t byteOffset, int32_t byteSize)
{
    const CRecordingDevice* graphics = RecorderOf(*this);
    // Writing ahead is refused while recording and inside an open lock. A bad range gives null
    // here, not an exception as in Lock, so the caller can fall back to its own staging memory.
    if ((graphics != nullptr && graphics->IsRecording()) || m_lockedData != nullptr || byteOffset < 0 ||
        byteSize < 0 || static_cast<int64_t>(byteOffset) + byteSize > GetByteSize()) {
        return nullptr;
    }
    return m_memory.data() + byteOffset;
}

void CRecordingVertexBuffer::Unlock()
{
    m_lockedData = nullptr;
    RecordOperation(*this, "Unlock");
}

void* CRecordingVertexBuffer::GetLockedData()
{
    // Without an open lock this is the start of the whole buffer, not null.
    return m_lockedData != nullptr ? m_lockedData : m_memory.data();
}

CRecordingIndexBuffer::CRecordingIndexBuffer(CRecordingDevice& owner, std::string name, int32_t indexKind,
                                             int32_t indexCount, int32_t usage)
    : CIndexBuffer(owner.Front(), indexKind, usage), CRecordedName(std::move(name)),
      m_memory(static_cast<size_t>(indexCount > 0 ? indexCount : 0) * static_cast<size_t>(GetIndexSize()))
{
}

bool CRecordingIndexBuffer::Lock()
{
    RecordOperation(*this, "Lock");
    return true;
}

void CRecordingIndexBuffer::Unlock()
{
    RecordOperation(*this, "Unlock");
}

CRecordingHardwareTexture::CRecordingHardwareTexture(CRecordingDevice& owner, std::string name)
    : CHardwareTexture(owner.Front()), CRecordedName(std::move(name))
{
}

void CRecordingHardwareTexture::ReleaseDeviceResources()
{
    RecordOperation(*this, "ReleaseDeviceResources");
}

void CRecordingHardwareTexture::Restore()
{
    RecordOperation(*this, "Restore");
}

void CRecordingHardwareTexture::Upload(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (CRecordingDevice* graphics = RecorderOf(*this)) {
        graphics->RecordCall("Upload(%s, %d, %d, %d, %d)", GetRecordName().c_str(), left, top, right, bottom);
    }
}

void CRecordingHardwareTexture::Unload()
{
    RecordOperation(*this, "Unload");
    SetBitmap(nullptr);
}

CRecordingRenderTarget::CRecordingRenderTarget(CRecordingDevice& owner, std::string name)
    : CRenderTarget(owner.Front()), CRecordedName(std::move(name))
{
}

void CRecordingRenderTarget::ReleaseDeviceResources()
{
    RecordOperation(*this, "ReleaseDeviceResources");
}

void CRecordingRenderTarget::Restore()
{
    RecordOperation(*this, "Restore");
}

bool CRecordingRenderTarget::Create(int32_t width, int32_t height, CTextureFormat* /*format*/)
{
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    if (!RoundUpToPowerOfTwo(width, textureWidth) || !RoundUpToPowerOfTwo(height, textureHeight)) {
        return false;
    }
    // Sizes are stored only after both sides have been rounded, so a failed call leaves the
    // earlier ones in place. With 100 by 60 the texture becomes 128 by 64. The call appears in the
    // log as Restore.
    m_width = width;
    m_height = height;
    m_textureWidth = textureWidth;
    m_textureHeight = textureHeight;
    Restore();
    return true;
}

void CRecordingRenderTarget::CopyRects()
{
    RecordOperation(*this, "CopyRects");
}

void CRecordingRenderTarget::CopyFromBackBuffer()
{
    RecordOperation(*this, "CopyFromBackBuffer");
}

} // namespace Ostrel::Graphics
