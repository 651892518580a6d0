/*
 * Lets the particle runtime draw through the engine's renderer by turning its device calls into
 * CGraphics calls. The Create methods hand out wrappers around counted engine objects; these come
 * back to SetTexture and DrawPrimitive, which cast them to the wrapper type to reach the engine
 * object. Flags and blend factors pass through small tables on the way. Commands return 0 even
 * when they ignore a request.
 */
#include "engine/particles/ParticleDevice.h"

#include <cstring>

#include "engine/graphics/GraphicsTypes.h"

namespace Ostrel::Particles {

namespace GG = GlintParticles::GlintGraphics;

CGlintTexture_Engine::~CGlintTexture_Engine()
{
    // Locking gives null once the list's last owner is gone, and otherwise keeps the list alive
    // until Remove returns.
    const std::shared_ptr<Graphics::CTextureList> textureList = m_textureList.lock();
    if (m_texture && textureList) {
        textureList->Remove(m_texture.get());
    }
}

int32_t CGlintVertexBuffer_Engine::Restore()
{
    if (m_buffer) {
        m_buffer->Restore();
    }
    return 0;
}

int32_t CGlintVertexBuffer_Engine::ReleaseDeviceResources()
{
    if (m_buffer) {
        m_buffer->ReleaseDeviceResources();
    }
    return 0;
}

int32_t CGlintVertexBuffer_Engine::CopyData(const void* data, int32_t byteOffset, int32_t byteSize, bool discard)
{
    // The sum is taken in 64 bits because a large offset plus a size could overflow int32_t. A
    // range may end exactly at the buffer's end: with 4096 bytes, offset 4000 takes 96 bytes but
    // not 97.
    if (!m_buffer || byteOffset < 0 || byteSize <= 0 ||
        int64_t{byteOffset} + byteSize > m_buffer->GetByteSize()) {
        return 0;
    }
    void* target = m_buffer->Lock(byteOffset, byteSize, discard);
    // Bytes written ahead into the buffer's own memory are already in place.
    if (target != nullptr && target != data) {
        std::memcpy(target, data, static_cast<size_t>(byteSize));
    }
    m_buffer->Unlock();
    return 0;
}

// A caller can fill this memory and pass the same pointer to CopyData, which skips the memcpy when
// Lock yields that address.
void* CGlintVertexBuffer_Engine::GetWriteAhead(int32_t byteOffset, int32_t byteSize)
{
    return m_buffer ? m_buffer->GetWriteAhead(byteOffset, byteSize) : nullptr;
}

int32_t CGlintGraphics_Engine::SetRenderState(int32_t kind, bool on)
{
    if (kind == GG::RenderStateAlphaBlend) {
        m_graphics.RequestSwitch(Graphics::SwitchAlphaBlend, on);
    }
    return 0;
}

int32_t CGlintGraphics_Engine::TranslateBlendFactor(int32_t factor) noexcept
{
    // The renderer names its factors differently from the runtime's order.
    static constexpr int32_t kFactors[] = {
        Graphics::BlendZero,     Graphics::BlendOne,         Graphics::BlendSrcColor,
        Graphics::BlendInvSrcColor, Graphics::BlendSrcAlpha, Graphics::BlendInvSrcAlpha,
        Graphics::BlendDestAlpha, Graphics::BlendInvDestAlpha, Graphics::BlendDestColor,
    };
    // The index is the runtime's factor, so 4 gives BlendSrcAlpha and 9 is out of range.
    // SetBlendFunc reads 0 as unknown, so no factor in the table may itself be 0.
    if (factor < 0 || factor >= static_cast<int32_t>(std::size(kFactors))) {
        return 0;
    }
    return kFactors[factor];
}

int32_t CGlintGraphics_Engine::SetBlendFunc(int32_t sourceFactor, int32_t destinationFactor)
{
    const int32_t source = TranslateBlendFactor(sourceFactor);
    const int32_t destination = TranslateBlendFactor(destinationFactor);
    if (source != 0 && destination != 0) {
        m_graphics.SetBlendFunc(source, destination);
    }
    return 0;
}

int32_t CGlintGraphics_Engine::TranslateBufferFlags(uint32_t flags) noexcept
{
    static constexpr struct {
        uint32_t from;
        int32_t to;
    } kBits[] = {
        {0x1u, 0x1}, {0x4u, 0x2}, {0x8u, 0x8}, {0x10000u, 0x20}, {0x20000u, 0x40}, {0x40000u, 0x80}, {0x80000u, 0x100},
    };
    int32_t format = 0;
    // Bits map one by one and unlisted ones are dropped: 0x10005 becomes 0x20 | 0x2 | 0x1 = 0x23,
    // while 0x2 alone gives 0.
    for (const auto& bit : kBits) {
        if ((flags & bit.from) != 0) {
            format |= bit.to;
        }
    }
    return format;
}

int32_t CGlintGraphics_Engine::CreateVertexBuffer(std::unique_ptr<GG::IVertexBuffer2>& buffer, int32_t vertexCount,
                                                  int32_t stride, uint32_t flags)
{
    ref_ptr<Graphics::CVertexBuffer> engineBuffer =
        m_graphics.CreateVertexBuffer(vertexCount, stride, TranslateBufferFlags(flags), true);
    // The wrapper is made even around a null buffer; its own checks and the one in DrawPrimitive
    // then turn each use into a no-op.
    buffer = std::make_unique<CGlintVertexBuffer_Engine>(std::move(engineBuffer));
    return 0;
}

int32_t CGlintGraphics_Engine::CreateTexture(std::unique_ptr<GG::ITexture>& texture, const GG::CBitmap& bitmap,
                                             uint32_t /*flags*/)
{
    ref_ptr<Graphics::CBitmap> image = new Graphics::CBitmap;
    image->Create(bitmap.GetWidth(), bitmap.GetHeight());
    const size_t bytes = static_cast<size_t>(bitmap.GetWidth()) * static_cast<size_t>(bitmap.GetHeight()) * 4;
    // Pixels are copied as one block of 4 bytes each (256 x 128 takes 131072), so both bitmaps
    // must share one row layout without padding. If either side has no pixels or the target is too
    // small, the copy is skipped and the texture is still made.
    if (bitmap.GetPixels() != nullptr && image->GetPixels() != nullptr && image->GetPixelsSize() >= bytes) {
        std::memcpy(image->GetPixels(), bitmap.GetPixels(), bytes);
    }
    ref_ptr<Graphics::CTexture> engineTexture = m_textureList->Create(image, Graphics::STextureRequest{});
    texture = std::make_unique<CGlintTexture_Engine>(std::move(engineTexture), std::move(image), m_textureList);
    return 0;
}

int32_t CGlintGraphics_Engine::CreateBitmap(std::unique_ptr<GG::CBitmap>& bitmap, std::unique_ptr<uint8_t[]> pixels,
                                            int32_t width, int32_t height, uint32_t flags)
{
    bitmap = std::make_unique<GG::CBitmap>(std::move(pixels), width, height, flags);
    return 0;
}

int32_t CGlintGraphics_Engine::SetShapeTransform(const float (*/*matrix*/)[4])
{
    return 0;
}

int32_t CGlintGraphics_Engine::SetTexture(int32_t /*stage*/, GG::ITexture* texture)
{
    if (texture == nullptr) {
        m_currentTexture = nullptr;
        m_graphics.SetTextures(0, nullptr);
        return 0;
    }
    // The cast requires a texture made by this device's CreateTexture. The stage argument is
    // ignored: stage 0 is always the one set.
    m_currentTexture = static_cast<CGlintTexture_Engine*>(texture)->GetTexture();
    m_graphics.SetTextures(0, m_currentTexture.get());
    m_graphics.RequestTextureFilter(0, Graphics::FilterLinear, Graphics::FilterLinear, Graphics::kMipFilterNone);
    return 0;
}

int32_t CGlintGraphics_Engine::DrawPrimitive(GG::IVertexBuffer2& buffer, int32_t firstQuad, int32_t quadCount,
                                             uint32_t /*flags*/)
{
    auto& engineBuffer = static_cast<CGlintVertexBuffer_Engine&>(buffer);
    if (engineBuffer.GetBuffer() != nullptr) {
        m_graphics.DrawBufferedQuads(engineBuffer.GetBuffer(), firstQuad, quadCount, nullptr);
    }
    return 0;
}

int32_t CGlintGraphics_Engine::GetColorOrder()
{
    return m_graphics.HasNativeColorOrder() ? 1 : 0;
}

float CGlintGraphics_Engine::GetGlobalAlpha()
{
    return m_graphics.GetGlobalAlpha();
}

} // namespace Ostrel::Particles
