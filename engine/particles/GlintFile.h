#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/particles/GlintEmitter.h"
#include "engine/particles/GlintGraphics.h"
#include "engine/particles/GlintScene.h"

// A loaded effect file: its textures, its emitter templates and its shape scene.
namespace GlintParticles {

class CGlintParticleLibrary;

// The byte source a file is loaded from.
class IGlintFileIO {
public:
    virtual ~IGlintFileIO() = default;
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual int Seek(int offset, int origin) = 0;
    virtual int Tell() = 0;
};

// The engine file view of an IGlintFileIO, for the chunk archive.
class CGlintFileIO : public Ostrel::CAbstractFile {
public:
    explicit CGlintFileIO(IGlintFileIO& source) : m_source(source) {}

    int Read(void* buffer, int count) override { return m_source.Read(buffer, count); }
    int Write(const void* buffer, int count) override { return m_source.Write(buffer, count); }
    int Seek(int offset, int origin) override { return m_source.Seek(offset, origin); }
    int Tell() override { return m_source.Tell(); }

private:
    IGlintFileIO& m_source;
};

struct CGlintTextureFrame {
    std::vector<uint8_t> data;
    float width = 0.0f;
    float height = 0.0f;
    std::unique_ptr<GlintGraphics::ITexture> texture;
};

class CGlintTexture {
public:
    // A record without frames is refused (CGlintException).
    void Read(CGlintReader& reader);
    // False when a frame does not decode: it and the later frames stay without texture.
    bool CreateTextures(GlintGraphics::IDevice& device);
    void DestroyTextures() noexcept;
    void RestoreTextures();
    // The animation frame shown `seconds` after a particle's birth.
    int32_t GetFrameIndex(float seconds) const noexcept;

    uint32_t GetId() const noexcept { return m_id; }
    int32_t GetFrameCount() const noexcept { return static_cast<int32_t>(m_frames.size()); }
    const CGlintTextureFrame& GetFrame(int32_t index) const { return m_frames[static_cast<size_t>(index)]; }
    float GetFrameRate() const noexcept { return m_frameRate; }

private:
    uint32_t m_id = 0;
    float m_frameRate = 0.0f;
    bool m_pingPong = false;
    bool m_reverse = false;
    int32_t m_playCount = 0;
    std::vector<CGlintTextureFrame> m_frames;
};

class IGlintFile {
public:
    virtual ~IGlintFile() = default;
    virtual void CreateTextures() = 0;
    virtual void DestroyTextures() = 0;
    // Throws CGlintException "Can't find Emitter '%s'" when no template has that name.
    virtual std::unique_ptr<IGlintParticleEmitter> CreateEmitter(const char* name) = 0;
    virtual int GetNumEmitters() const = 0;
    virtual IGlintParticleEmitter* FindEmitter(const char* name) const = 0;
    virtual IGlintParticleEmitter* GetEmitter(int index) const = 0;
    virtual void RestoreTextures() = 0;
};

class CGlintFile : public IGlintFile {
public:
    static constexpr uint32_t kVersion = 0x102030;

    explicit CGlintFile(CGlintParticleLibrary& library) : m_library(library) {}
    ~CGlintFile() override;

    // The file body; a short read throws the archive's CException.
    void Read(Ostrel::CArchive& archive);

    void CreateTextures() override;
    void DestroyTextures() override;
    std::unique_ptr<IGlintParticleEmitter> CreateEmitter(const char* name) override;
    int GetNumEmitters() const override { return static_cast<int>(m_emitters.size()); }
    IGlintParticleEmitter* FindEmitter(const char* name) const override;
    IGlintParticleEmitter* GetEmitter(int index) const override;
    void RestoreTextures() override;

    // The first texture of that id, or null.
    CGlintTexture* FindTexture(uint32_t id) const;
    const CGlintAse::CScene& GetScene() const noexcept { return m_scene; }
    int GetTextureCount() const noexcept { return static_cast<int>(m_textures.size()); }
    const CGlintTexture& GetTexture(int index) const { return *m_textures[static_cast<size_t>(index)]; }

private:
    CGlintAse::CScene m_scene;
    CGlintParticleLibrary& m_library;
    std::vector<std::unique_ptr<CGlintTexture>> m_textures;
    std::vector<std::unique_ptr<CGlintParticleEmitter>> m_emitters;
};

} // namespace GlintParticles
