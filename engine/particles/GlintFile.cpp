#include "engine/particles/GlintFile.h"

#include <cstring>

#include "engine/foundation/String.h"
#include "engine/particles/GlintException.h"
#include "engine/particles/GlintImage.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/particles/GlintReader.h"

namespace GlintParticles {

namespace {

constexpr uint32_t kMinimumTextureBytes = 19;
constexpr uint32_t kMinimumFrameBytes = 12;
constexpr uint32_t kMinimumEmitterBytes = 200;

} // namespace

void CGlintTexture::Read(CGlintReader& reader)
{
    const uint32_t frameCount = reader.ReadCount(kMinimumFrameBytes);
    reader.ReadString();
    m_id = reader.ReadUInt32();
    m_frames.resize(frameCount);
    for (CGlintTextureFrame& frame : m_frames) {
        frame.data = reader.ReadBlock(reader.ReadUInt32());
        frame.width = reader.ReadFloat();
        frame.height = reader.ReadFloat();
    }
    m_playCount = reader.ReadInt32();
    m_frameRate = reader.ReadFloat();
    m_reverse = reader.ReadByteFlag();
    m_pingPong = reader.ReadByteFlag();
    if (frameCount == 0) {
        throw CGlintException("PFX: Texture without frames");
    }
}

bool CGlintTexture::CreateTextures(GlintGraphics::IDevice& device)
{
    for (CGlintTextureFrame& frame : m_frames) {
        if (frame.texture != nullptr) {
            continue;
        }
        std::unique_ptr<uint8_t[]> pixels;
        int32_t width = 0;
        int32_t height = 0;
        if (!DecodeImage32(frame.data, pixels, width, height)) {
            return false;
        }
        std::unique_ptr<GlintGraphics::CBitmap> bitmap;
        const int32_t bitmapResult = device.CreateBitmap(bitmap, std::move(pixels), width, height, 0);
        if (bitmapResult < 0) {
            throw GlintGraphics::CGlintGraphicsException("PFX: shape bitmap error", bitmapResult);
        }
        if (bitmap == nullptr) {
            return false;
        }
        const int32_t textureResult = device.CreateTexture(frame.texture, *bitmap, 0);
        if (textureResult < 0) {
            throw GlintGraphics::CGlintGraphicsException("PFX: shape texture error", textureResult);
        }
    }
    return true;
}

void CGlintTexture::DestroyTextures() noexcept
{
    for (CGlintTextureFrame& frame : m_frames) {
        frame.texture.reset();
    }
}

void CGlintTexture::RestoreTextures()
{
    for (CGlintTextureFrame& frame : m_frames) {
        if (frame.texture != nullptr) {
            frame.texture->ReleaseDeviceResources();
        }
    }
}

int32_t CGlintTexture::GetFrameIndex(float seconds) const noexcept
{
    const uint32_t count = static_cast<uint32_t>(m_frames.size());
    if (count <= 1) {
        return 0;
    }
    const float frames = m_frameRate * seconds;
    // Out of the integer range (or NaN) the animation stands on its first frame.
    const int32_t whole = (frames > -2.0e9f && frames < 2.0e9f) ? static_cast<int32_t>(frames) : 0;
    const uint32_t k = static_cast<uint32_t>(whole);
    const uint32_t cycle = m_pingPong ? count - 1 : count;
    uint32_t pass = k / cycle;
    const uint32_t step = k % cycle;
    bool forward = true;
    if (m_pingPong) {
        forward = (pass & 1u) == 0;
        pass /= 2;
    }
    if (m_playCount != 0 && pass >= static_cast<uint32_t>(m_playCount)) {
        return 0;
    }
    uint32_t index = forward ? step : count - step - 1;
    if (m_reverse) {
        index = count - index - 1;
    }
    return static_cast<int32_t>(index);
}

CGlintFile::~CGlintFile()
{
    // Templates hold pointers into the textures and the scene: they go first.
    m_emitters.clear();
    m_textures.clear();
}

void CGlintFile::Read(Ostrel::CArchive& archive)
{
    CGlintReader reader(archive);
    char magic[4] = {};
    archive.Read(magic, 4);
    if (std::memcmp(magic, "VPFX", 4) != 0) {
        throw CGlintException("Invalid Particle File ID");
    }
    const uint32_t version = reader.ReadUInt32();
    if (version < kVersion) {
        throw CGlintException("You have old file version.");
    }
    if (version > kVersion) {
        throw CGlintException("ParticleFX File Version Error");
    }
    m_scene.Read(reader);
    const uint32_t textureCount = reader.ReadCount(kMinimumTextureBytes);
    m_textures.reserve(textureCount);
    for (uint32_t i = 0; i < textureCount; ++i) {
        auto texture = std::make_unique<CGlintTexture>();
        texture->Read(reader);
        m_textures.push_back(std::move(texture));
    }
    const uint32_t emitterCount = reader.ReadCount(kMinimumEmitterBytes);
    m_emitters.reserve(emitterCount);
    for (uint32_t i = 0; i < emitterCount; ++i) {
        m_emitters.push_back(CGlintParticleEmitter::ReadTemplate(reader, *this, &m_library, 0));
    }
    if (!m_scene.GetNodes().empty()) {
        if (m_library.GetDevice() == nullptr) {
            throw CGlintException("PFX: Shape meshes need an initialised library");
        }
        m_scene.BuildVertexBuffers(*m_library.GetDevice());
    }
}

void CGlintFile::CreateTextures()
{
    GlintGraphics::IDevice* device = m_library.GetDevice();
    if (device == nullptr) {
        return;
    }
    for (const auto& texture : m_textures) {
        texture->CreateTextures(*device);
    }
    m_scene.CreateBitmaps(*device);
}

void CGlintFile::DestroyTextures()
{
    for (const auto& texture : m_textures) {
        texture->DestroyTextures();
    }
}

std::unique_ptr<IGlintParticleEmitter> CGlintFile::CreateEmitter(const char* name)
{
    IGlintParticleEmitter* found = FindEmitter(name);
    if (found == nullptr) {
        throw CGlintException(Ostrel::FormatString("Can't find Emitter '%s'", name != nullptr ? name : "").c_str());
    }
    return static_cast<CGlintParticleEmitter*>(found)->CreateInstance();
}

IGlintParticleEmitter* CGlintFile::FindEmitter(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    for (const auto& emitter : m_emitters) {
        if (emitter->GetDesc().name == name) {
            return emitter.get();
        }
    }
    return nullptr;
}

IGlintParticleEmitter* CGlintFile::GetEmitter(int index) const
{
    if (index < 0 || index >= GetNumEmitters()) {
        return nullptr;
    }
    return m_emitters[static_cast<size_t>(index)].get();
}

void CGlintFile::RestoreTextures()
{
    for (const auto& texture : m_textures) {
        texture->RestoreTextures();
    }
}

CGlintTexture* CGlintFile::FindTexture(uint32_t id) const
{
    for (const auto& texture : m_textures) {
        if (texture->GetId() == id) {
            return texture.get();
        }
    }
    return nullptr;
}

} // namespace GlintParticles
