#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphics/GraphicsTypes.h"

// The small drawing interface the particle runtime talks to. The engine implements it on its
// renderer; tests may implement it on anything. Result codes: 0 or positive success, negative failure.
namespace GlintParticles::GlintGraphics {

// One corner of a particle quad or a mesh triangle: the renderer's sprite vertex, so that particle
// quads go into the same buffers as sprites.
using SVertex = Ostrel::Graphics::SSpriteVertex;

inline constexpr int32_t kVertexStride = static_cast<int32_t>(sizeof(SVertex));
// The flags of the runtime's dynamic vertex buffers.
inline constexpr uint32_t kDynamicBufferFlags = 0x10009;

enum EBlendFactor : int32_t {
    BlendZero = 0,
    BlendOne = 1,
    BlendSrcColor = 2,
    BlendInvSrcColor = 3,
    BlendSrcAlpha = 4,
    BlendInvSrcAlpha = 5,
    BlendDestAlpha = 6,
    BlendInvDestAlpha = 7,
    BlendDestColor = 8,
};

enum ERenderState : int32_t {
    RenderStateAlphaBlend = 0,
};

class IDeviceObject {
public:
    virtual ~IDeviceObject() = default;
    virtual int32_t Restore() { return 0; }
    virtual int32_t ReleaseDeviceResources() { return 0; }
};

class ITexture : public IDeviceObject {};

class IVertexBuffer2 : public IDeviceObject {
public:
    virtual int32_t CopyData(const void* data, int32_t byteOffset, int32_t byteSize, bool discard) = 0;
    // Memory a later CopyData of this range may take its bytes from without copying them, when the
    // buffer keeps its contents in memory of its own; null otherwise.
    virtual void* GetWriteAhead(int32_t /*byteOffset*/, int32_t /*byteSize*/) { return nullptr; }
};

// 32-bit pixels with their size, as the device makes textures of them.
class CBitmap {
public:
    CBitmap(std::unique_ptr<uint8_t[]> pixels, int32_t width, int32_t height, uint32_t flags)
        : m_pixels(std::move(pixels)), m_width(width), m_height(height), m_flags(flags)
    {
    }
    virtual ~CBitmap() = default;

    const uint8_t* GetPixels() const noexcept { return m_pixels.get(); }
    int32_t GetWidth() const noexcept { return m_width; }
    int32_t GetHeight() const noexcept { return m_height; }
    uint32_t GetFlags() const noexcept { return m_flags; }

private:
    std::unique_ptr<uint8_t[]> m_pixels;
    int32_t m_width;
    int32_t m_height;
    uint32_t m_flags;
};

class IDevice {
public:
    virtual ~IDevice() = default;

    virtual int32_t SetRenderState(int32_t kind, bool on) = 0;
    virtual int32_t SetBlendFunc(int32_t sourceFactor, int32_t destinationFactor) = 0;
    virtual int32_t CreateVertexBuffer(std::unique_ptr<IVertexBuffer2>& buffer, int32_t vertexCount, int32_t stride,
                                       uint32_t flags) = 0;
    virtual int32_t CreateTexture(std::unique_ptr<ITexture>& texture, const CBitmap& bitmap, uint32_t flags) = 0;
    // The device bitmap takes over the pixels.
    virtual int32_t CreateBitmap(std::unique_ptr<CBitmap>& bitmap, std::unique_ptr<uint8_t[]> pixels, int32_t width,
                                 int32_t height, uint32_t flags) = 0;
    // The world matrix of a mesh shape about to be drawn; null clears it.
    virtual int32_t SetShapeTransform(const float (*matrix)[4]) = 0;
    virtual int32_t SetTexture(int32_t stage, ITexture* texture) = 0;
    // Quads of four vertices [firstQuad, firstQuad + quadCount) of the buffer.
    virtual int32_t DrawPrimitive(IVertexBuffer2& buffer, int32_t firstQuad, int32_t quadCount, uint32_t flags) = 0;
    // Non-zero when vertex colours are stored red first.
    virtual int32_t GetColorOrder() = 0;
    virtual float GetGlobalAlpha() { return 1.0f; }
};

} // namespace GlintParticles::GlintGraphics
