#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/DeviceObject.h"

// The device objects of the recording back end: buffers keep their bytes in memory, and every
// operation that a device would carry out is written to the graphics' call log under the object's
// name ("vb1", "ib1", "tex1", "rt1", ...).
namespace Ostrel::Graphics {

class CRecordingDevice;

// The name under which an object appears in the call log.
class CRecordedName {
public:
    explicit CRecordedName(std::string name) : m_name(std::move(name)) {}
    const std::string& GetRecordName() const noexcept { return m_name; }

private:
    std::string m_name;
};

// "null" for no object, the object's name otherwise.
std::string RecordNameOf(const CDeviceObject* object);

class CRecordingVertexBuffer final : public CVertexBuffer, public CRecordedName {
public:
    CRecordingVertexBuffer(CRecordingDevice& owner, std::string name, int32_t vertexCount, int32_t stride,
                           int32_t vertexFormat, bool dynamic);

    void ReleaseDeviceResources() override;
    void Restore() override;
    // Throws when the range leaves the buffer. A discarding lock while recording fills the whole
    // buffer with kDiscardedByte, so that reading back what was discarded shows.
    void* Lock(int32_t byteOffset, int32_t byteSize, bool discard) override;
    void Unlock() override;
    void* GetLockedData() override;
    // Null while recording: a discarding lock then clears the buffer.
    void* GetWriteAhead(int32_t byteOffset, int32_t byteSize) override;

    const std::vector<uint8_t>& GetMemory() const noexcept { return m_memory; }
    bool IsLocked() const noexcept { return m_lockedData != nullptr; }

    static constexpr uint8_t kDiscardedByte = 0xDD;

private:
    std::vector<uint8_t> m_memory;
    uint8_t* m_lockedData = nullptr;
};

class CRecordingIndexBuffer final : public CIndexBuffer, public CRecordedName {
public:
    CRecordingIndexBuffer(CRecordingDevice& owner, std::string name, int32_t indexKind, int32_t indexCount,
                          int32_t usage);

    bool Lock() override;
    void Unlock() override;
    void* GetLockedData() override { return m_memory.data(); }

private:
    std::vector<uint8_t> m_memory;
};

class CRecordingHardwareTexture final : public CHardwareTexture, public CRecordedName {
public:
    CRecordingHardwareTexture(CRecordingDevice& owner, std::string name);

    void ReleaseDeviceResources() override;
    void Restore() override;
    void Upload(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void Unload() override;
};

class CRecordingRenderTarget final : public CRenderTarget, public CRecordedName {
public:
    CRecordingRenderTarget(CRecordingDevice& owner, std::string name);

    void ReleaseDeviceResources() override;
    void Restore() override;
    // The texture is the smallest power of two not below each side.
    bool Create(int32_t width, int32_t height, CTextureFormat* format) override;
    void CopyRects() override;
    void CopyFromBackBuffer() override;
};

} // namespace Ostrel::Graphics
