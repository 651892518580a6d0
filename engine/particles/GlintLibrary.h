#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/particles/GlintFile.h"
#include "engine/particles/GlintGraphics.h"

// The particle runtime's entry point: loads effect files and owns the vertex buffer every emitter
// draws its quads through.
namespace GlintParticles {

class IGlintParticleLibrary {
public:
    virtual ~IGlintParticleLibrary() = default;
    virtual std::unique_ptr<IGlintFile> LoadGlintFile(IGlintFileIO& source) = 0;
    virtual std::unique_ptr<IGlintFile> LoadGlintFile(const char* fileName) = 0;
    virtual void Init(GlintGraphics::IDevice* device) = 0;
    virtual void Done() = 0;
    virtual int GetMaxParticles() const = 0;
};

class CGlintParticleLibrary : public IGlintParticleLibrary {
public:
    static constexpr int kQuadCapacity = 512;

    CGlintParticleLibrary() = default;
    ~CGlintParticleLibrary() override;
    CGlintParticleLibrary(const CGlintParticleLibrary&) = delete;
    CGlintParticleLibrary& operator=(const CGlintParticleLibrary&) = delete;

    std::unique_ptr<IGlintFile> LoadGlintFile(IGlintFileIO& source) override;
    std::unique_ptr<IGlintFile> LoadGlintFile(const char* fileName) override;
    void Init(GlintGraphics::IDevice* device) override;
    void Done() override;
    int GetMaxParticles() const override { return kQuadCapacity; }

    GlintGraphics::IDevice* GetDevice() const noexcept { return m_device; }
    bool CanDraw() const noexcept { return m_device != nullptr && m_vertexBuffer != nullptr; }
    // Room for quads at the end of the batch, four vertices each; `room` is set to how many fit (at
    // least one). A full buffer is drawn first and refilled from its start. The quads written join
    // the batch with CommitQuads, before the next ReserveQuads or Flush.
    GlintGraphics::SVertex* ReserveQuads(int& room);
    void CommitQuads(int count) noexcept { m_pendingQuads += count; }
    // Draws the pending quads and moves the write position past them.
    void Flush();
    int32_t GetWritePosition() const noexcept { return m_writePosition; }

private:
    GlintGraphics::IDevice* m_device = nullptr;
    std::unique_ptr<GlintGraphics::IVertexBuffer2> m_vertexBuffer;
    std::vector<GlintGraphics::SVertex> m_staging;
    // Where the pending quads are: the staging memory, or the buffer's own memory when it lets
    // them be written there before the copy.
    GlintGraphics::SVertex* m_pending = nullptr;
    int32_t m_pendingQuads = 0;
    // In vertices.
    int32_t m_writePosition = 0;
};

} // namespace GlintParticles
