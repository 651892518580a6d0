#include "engine/particles/GlintLibrary.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/String.h"
#include "engine/particles/GlintException.h"

namespace GlintParticles {

CGlintParticleLibrary::~CGlintParticleLibrary()
{
    Done();
}

std::unique_ptr<IGlintFile> CGlintParticleLibrary::LoadGlintFile(IGlintFileIO& source)
{
    CGlintFileIO stream(source);
    Ostrel::CArchive archive(stream, false, false);
    auto file = std::make_unique<CGlintFile>(*this);
    try {
        file->Read(archive);
    } catch (const Ostrel::CException& error) {
        throw CGlintException(error.GetMessage().c_str());
    }
    const int position = stream.Tell();
    if (position != stream.GetSize()) {
        throw CGlintException("Particle file Corrupted");
    }
    return file;
}

std::unique_ptr<IGlintFile> CGlintParticleLibrary::LoadGlintFile(const char* fileName)
{
    Ostrel::CFile stream;
    if (fileName == nullptr || !Ostrel::CFileSystem::GetInstance().OpenFile(stream, fileName)) {
        throw CGlintException(
            Ostrel::FormatString("Can't open particle file '%s'", fileName != nullptr ? fileName : "").c_str());
    }
    Ostrel::CArchive archive(stream, false, false);
    auto file = std::make_unique<CGlintFile>(*this);
    // Loaded the same way as from a byte source: a damaged file is the runtime's error.
    try {
        file->Read(archive);
    } catch (const Ostrel::CException& error) {
        throw CGlintException(error.GetMessage().c_str());
    }
    if (stream.Tell() != stream.GetSize()) {
        throw CGlintException(Ostrel::FormatString("PFX: File Error '%s'", fileName).c_str());
    }
    return file;
}

void CGlintParticleLibrary::Init(GlintGraphics::IDevice* device)
{
    Done();
    m_device = device;
    if (device == nullptr) {
        return;
    }
    const int32_t result = device->CreateVertexBuffer(m_vertexBuffer, kQuadCapacity * 4, GlintGraphics::kVertexStride,
                                                      GlintGraphics::kDynamicBufferFlags);
    if (result < 0) {
        m_vertexBuffer.reset();
        throw GlintGraphics::CGlintGraphicsException("PFX: particles vertex buffer error", result);
    }
    m_staging.assign(static_cast<size_t>(kQuadCapacity) * 4, GlintGraphics::SVertex{});
    m_pendingQuads = 0;
    m_writePosition = 0;
}

void CGlintParticleLibrary::Done()
{
    m_staging.clear();
    m_staging.shrink_to_fit();
    m_pending = nullptr;
    m_vertexBuffer.reset();
    m_pendingQuads = 0;
    m_writePosition = 0;
}

GlintGraphics::SVertex* CGlintParticleLibrary::ReserveQuads(int& room)
{
    if (m_writePosition / 4 + m_pendingQuads >= kQuadCapacity) {
        Flush();
        m_writePosition = 0;
    }
    const int32_t left = kQuadCapacity - m_writePosition / 4;
    if (m_pendingQuads == 0) {
        void* ahead = m_vertexBuffer->GetWriteAhead(m_writePosition * GlintGraphics::kVertexStride,
                                                     left * 4 * GlintGraphics::kVertexStride);
        m_pending = ahead != nullptr ? static_cast<GlintGraphics::SVertex*>(ahead) : m_staging.data();
    }
    room = left - m_pendingQuads;
    return m_pending + static_cast<size_t>(m_pendingQuads) * 4;
}

void CGlintParticleLibrary::Flush()
{
    if (m_pendingQuads == 0 || m_vertexBuffer == nullptr || m_device == nullptr) {
        m_pendingQuads = 0;
        return;
    }
    const int32_t vertices = m_pendingQuads * 4;
    m_pendingQuads = 0;
    const int32_t copied = m_vertexBuffer->CopyData(m_pending, m_writePosition * GlintGraphics::kVertexStride,
                                                    vertices * GlintGraphics::kVertexStride, m_writePosition == 0);
    if (copied < 0) {
        throw GlintGraphics::CGlintGraphicsException("PFX: Vertex buffer copy Error", copied);
    }
    m_device->DrawPrimitive(*m_vertexBuffer, m_writePosition / 4, vertices / 4, 0);
    m_writePosition += vertices;
}

} // namespace GlintParticles
