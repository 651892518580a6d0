/*
 * Declares the adapters through which the particle runtime reaches the engine's renderer: a
 * device, and the texture and vertex buffer wrappers it creates. The runtime owns the wrappers by
 * unique_ptr, while the engine objects inside are reference counted and can outlive them. The
 * device and its textures also share one texture list, strongly held by the device and weakly by
 * each texture.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/image/Bitmap.h"
#include "engine/particles/GlintGraphics.h"

// The particle runtime's drawing device on the engine's renderer.
namespace Ostrel::Particles {

class CGlintTexture_Engine : public GlintParticles::GlintGraphics::ITexture {
public:
    CGlintTexture_Engine(ref_ptr<Graphics::CTexture> texture, ref_ptr<Graphics::CBitmap> bitmap,
                         std::weak_ptr<Graphics::CTextureList> textureList)
        : m_texture(std::move(texture)), m_bitmap(std::move(bitmap)), m_textureList(std::move(textureList))
    {
    }
    // Gives the texture back to the list, unless the list has already given back all of its own.
    ~CGlintTexture_Engine() override;

    Graphics::CTexture* GetTexture() const noexcept { return m_texture.get(); }

private:
    ref_ptr<Graphics::CTexture> m_texture;
    // Held for as long as the wrapper lives; no method here reads it.
    ref_ptr<Graphics::CBitmap> m_bitmap;
    // Weak, so a texture that the runtime still holds does not prolong the list's life; the
    // destructor checks whether the list is still there.
    std::weak_ptr<Graphics::CTextureList> m_textureList;
};

// Forwards to the engine buffer and does nothing when there is none, so callers of GetBuffer must
// allow for null.
class CGlintVertexBuffer_Engine : public GlintParticles::GlintGraphics::IVertexBuffer2 {
public:
    explicit CGlintVertexBuffer_Engine(ref_ptr<Graphics::CVertexBuffer> buffer) : m_buffer(std::move(buffer)) {}

    int32_t Restore() override;
    int32_t ReleaseDeviceResources() override;
    int32_t CopyData(const void* data, int32_t byteOffset, int32_t byteSize, bool discard) override;
    void* GetWriteAhead(int32_t byteOffset, int32_t byteSize) override;

    Graphics::CVertexBuffer* GetBuffer() const noexcept { return m_buffer.get(); }

private:
    ref_ptr<Graphics::CVertexBuffer> m_buffer;
};

// Wrappers passed back to SetTexture and DrawPrimitive must come from a device of this class,
// since they are cast without a check.
class CGlintGraphics_Engine : public GlintParticles::GlintGraphics::IDevice {
public:
    CGlintGraphics_Engine(Graphics::CGraphics& graphics, std::shared_ptr<Graphics::CTextureList> textureList)
        : m_graphics(graphics), m_textureList(std::move(textureList))
    {
    }

    int32_t SetRenderState(int32_t kind, bool on) override;
    int32_t SetBlendFunc(int32_t sourceFactor, int32_t destinationFactor) override;
    int32_t CreateVertexBuffer(std::unique_ptr<GlintParticles::GlintGraphics::IVertexBuffer2>& buffer,
                               int32_t vertexCount, int32_t stride, uint32_t flags) override;
    int32_t CreateTexture(std::unique_ptr<GlintParticles::GlintGraphics::ITexture>& texture,
                          const GlintParticles::GlintGraphics::CBitmap& bitmap, uint32_t flags) override;
    int32_t CreateBitmap(std::unique_ptr<GlintParticles::GlintGraphics::CBitmap>& bitmap,
                         std::unique_ptr<uint8_t[]> pixels, int32_t width, int32_t height, uint32_t flags) override;
    // Mesh shapes are not drawn by the engine.
    int32_t SetShapeTransform(const float (*matrix)[4]) override;
    int32_t SetTexture(int32_t stage, GlintParticles::GlintGraphics::ITexture* texture) override;
    int32_t DrawPrimitive(GlintParticles::GlintGraphics::IVertexBuffer2& buffer, int32_t firstQuad, int32_t quadCount,
                          uint32_t flags) override;
    int32_t GetColorOrder() override;
    float GetGlobalAlpha() override;

    // The renderer's vertex format bits of the runtime's buffer flags.
    static int32_t TranslateBufferFlags(uint32_t flags) noexcept;
    // The renderer's blend factor of a device factor, or 0 for none.
    static int32_t TranslateBlendFactor(int32_t factor) noexcept;

private:
    // Not owned: the renderer must outlive the device.
    Graphics::CGraphics& m_graphics;
    // A strong reference, so the weak pointers in the textures cannot expire before the device
    // goes.
    std::shared_ptr<Graphics::CTextureList> m_textureList;
    // Keeps the texture object last set alive even if its wrapper is destroyed in the meantime.
    // SetTexture with null drops it.
    ref_ptr<Graphics::CTexture> m_currentTexture;
};

} // namespace Ostrel::Particles
