#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/foundation/Exception.h"
#include "engine/particles/GlintException.h"
#include "engine/particles/GlintLibrary.h"

// The .pfx reader's fuzz entry, shared by the libFuzzer target and the corpus replay test.
namespace OstrelFuzz {

// A byte source over a block of memory.
class CPfxMemoryIO : public GlintParticles::IGlintFileIO {
public:
    CPfxMemoryIO(const uint8_t* data, size_t size) : m_data(data), m_size(static_cast<int>(std::min<size_t>(size, 0x7FFFFFFF))) {}

    int Read(void* buffer, int count) override
    {
        const int available = std::max(0, std::min(count, m_size - m_position));
        if (available > 0) {
            std::memcpy(buffer, m_data + m_position, static_cast<size_t>(available));
            m_position += available;
        }
        return available;
    }
    int Write(const void* /*buffer*/, int /*count*/) override { return 0; }
    int Seek(int offset, int origin) override
    {
        const int64_t base = origin == 0 ? 0 : origin == 1 ? m_position : m_size;
        m_position = static_cast<int>(std::clamp<int64_t>(base + (origin == 2 ? 0 : offset), 0, m_size));
        return m_position;
    }
    int Tell() override { return m_position; }

private:
    const uint8_t* m_data;
    int m_size;
    int m_position = 0;
};

// A device that makes every object and draws nothing.
class CPfxNullDevice : public GlintParticles::GlintGraphics::IDevice {
public:
    class CBuffer : public GlintParticles::GlintGraphics::IVertexBuffer2 {
    public:
        int32_t CopyData(const void*, int32_t, int32_t, bool) override { return 0; }
    };
    class CTexture : public GlintParticles::GlintGraphics::ITexture {};

    int32_t SetRenderState(int32_t, bool) override { return 0; }
    int32_t SetBlendFunc(int32_t, int32_t) override { return 0; }
    int32_t CreateVertexBuffer(std::unique_ptr<GlintParticles::GlintGraphics::IVertexBuffer2>& buffer, int32_t,
                               int32_t, uint32_t) override
    {
        buffer = std::make_unique<CBuffer>();
        return 0;
    }
    int32_t CreateTexture(std::unique_ptr<GlintParticles::GlintGraphics::ITexture>& texture,
                          const GlintParticles::GlintGraphics::CBitmap&, uint32_t) override
    {
        texture = std::make_unique<CTexture>();
        return 0;
    }
    int32_t CreateBitmap(std::unique_ptr<GlintParticles::GlintGraphics::CBitmap>& bitmap,
                         std::unique_ptr<uint8_t[]> pixels, int32_t width, int32_t height, uint32_t flags) override
    {
        bitmap = std::make_unique<GlintParticles::GlintGraphics::CBitmap>(std::move(pixels), width, height, flags);
        return 0;
    }
    int32_t SetShapeTransform(const float (*)[4]) override { return 0; }
    int32_t SetTexture(int32_t, GlintParticles::GlintGraphics::ITexture*) override { return 0; }
    int32_t DrawPrimitive(GlintParticles::GlintGraphics::IVertexBuffer2&, int32_t, int32_t, uint32_t) override
    {
        return 0;
    }
    int32_t GetColorOrder() override { return 1; }
};

inline constexpr int PFX_FUZZ_FRAMES = 12;
inline constexpr float PFX_FUZZ_FRAME_TIME = 1.0f / 30.0f;

// A few frames as the game runs them: emitting while it moves, so that the emission, ageing and
// nested-emitter paths all see the file's values; then drawn.
inline void RunEmitter(GlintParticles::IGlintParticleEmitter& emitter)
{
    float time = 0.0f;
    for (int frame = 0; frame < PFX_FUZZ_FRAMES; ++frame) {
        emitter.Update(time, PFX_FUZZ_FRAME_TIME, 2.0f * static_cast<float>(frame), 1.0f, 0.0f,
                       frame < PFX_FUZZ_FRAMES - 2);
        time += PFX_FUZZ_FRAME_TIME;
    }
    emitter.Render();
    emitter.Render(3, true);
}

// Loads the bytes as an effect file, makes its textures and an instance of every emitter, runs it. Every
// failure must be one of the runtime's exceptions.
inline int RunPfxEntry(const uint8_t* data, size_t size)
{
    CPfxNullDevice device;
    GlintParticles::CGlintParticleLibrary library;
    library.Init(&device);
    CPfxMemoryIO source(data, size);
    try {
        std::unique_ptr<GlintParticles::IGlintFile> file = library.LoadGlintFile(source);
        file->CreateTextures();
        for (int i = 0; i < file->GetNumEmitters(); ++i) {
            const char* name = file->GetEmitter(i)->GetName();
            std::unique_ptr<GlintParticles::IGlintParticleEmitter> instance = file->CreateEmitter(name);
            RunEmitter(*instance);
        }
        file->DestroyTextures();
    } catch (const GlintParticles::CGlintException&) {
        return 0;
    }
    return 0;
}

} // namespace OstrelFuzz
