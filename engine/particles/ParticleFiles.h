#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/particles/GlintEmitter.h"
#include "engine/particles/GlintFile.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/particles/ParticleDevice.h"

// The engine's side of particle effects: loaded effect files shared by name, the per-screen lists
// of files, and the emitter handles that owners drive every frame.
namespace Ostrel::Particles {

class CGlintFile;

// An emitter instance held by an owner. A handle whose file has gone does nothing.
class CGlintParticleEmitter : public CReferenced {
public:
    CGlintParticleEmitter(std::unique_ptr<GlintParticles::IGlintParticleEmitter> instance, CGlintFile& file,
                          float value);
    ~CGlintParticleEmitter() override;
    CGlintParticleEmitter(const CGlintParticleEmitter&) = delete;
    CGlintParticleEmitter& operator=(const CGlintParticleEmitter&) = delete;

    // The runtime instance, or null once the file is gone.
    GlintParticles::IGlintParticleEmitter* GetEmitter() const noexcept { return m_instance.get(); }
    CGlintFile* GetFile() const noexcept { return m_file; }

    // Move then Update at the handle's position with its emit flag.
    void Advance(float time, float dt);
    bool HasParticles() const;

    void SetPosition(float x, float y, float z) noexcept;
    const float* GetPosition() const noexcept { return m_position; }
    void SetEmitting(bool emitting) noexcept { m_emitting = emitting; }
    bool IsEmitting() const noexcept { return m_emitting; }
    void SetRemove(bool remove) noexcept { m_remove = remove; }
    bool IsRemove() const noexcept { return m_remove; }
    bool IsDrawn() const noexcept { return m_drawn; }
    float GetValue() const noexcept { return m_values[0]; }

private:
    friend class CGlintFile;

    // The file is going: the instance goes with it.
    void Detach() noexcept;

    std::unique_ptr<GlintParticles::IGlintParticleEmitter> m_instance;
    CGlintFile* m_file;
    bool m_remove = false;
    float m_values[2] = {};
    bool m_drawn = false;
    float m_position[3] = {};
    bool m_emitting = true;
};

// One loaded effect file.
class CGlintFile : public CManagedObject {
public:
    CGlintFile(const char* path, std::unique_ptr<GlintParticles::IGlintFile> runtimeFile);
    ~CGlintFile() override;

    // Throws CGlintException "Can't find Emitter '%s'".
    ref_ptr<CGlintParticleEmitter> CreateEmitter(const char* emitterName, float value);
    // Draws the handle when it is one of this file's; returns the number of particles drawn.
    int RenderEmitter(CGlintParticleEmitter& handle);
    // Releases every handle whose remove flag is set.
    void PurgeEmitters();

    GlintParticles::IGlintFile* GetRuntimeFile() const noexcept { return m_runtimeFile.get(); }
    const CString& GetPath() const noexcept { return m_path; }
    const std::vector<ref_ptr<CGlintParticleEmitter>>& GetEmitters() const noexcept { return m_handles; }

private:
    friend class CGlintParticleEmitter;

    void ForgetHandle(CGlintParticleEmitter* handle) noexcept;

    std::unique_ptr<GlintParticles::IGlintFile> m_runtimeFile;
    CString m_path;
    std::vector<ref_ptr<CGlintParticleEmitter>> m_handles;
    // Every live handle made from this file, listed or purged: each loses its instance with the file.
    std::vector<CGlintParticleEmitter*> m_liveHandles;
};

class CParticleSystem;

class CGlintFileManager : public CReferenced, public CObjectManager<CGlintFile> {
public:
    CGlintFileManager(CParticleSystem& system, Graphics::CGraphics& graphics);
    ~CGlintFileManager() override;

    // One more use of a loaded file, or the file loaded now. Throws CException
    // "File::Open() : FAILED : Can't open the file '%s'"; format errors pass as CGlintException.
    ref_ptr<CGlintFile> LoadGlintFile(const char* fileName);
    // Throws CException "Couln't find particle file '%s'".
    ref_ptr<CGlintFile> GetGlintFile(const char* fileName) const;
    // One use fewer; the file goes with its last use.
    void ReleaseGlintFile(CGlintFile* file) { Unregister(file); }

    CGlintGraphics_Engine& GetDevice() noexcept { return *m_device; }
    Graphics::CTextureList& GetTextureList() noexcept { return *m_textureList; }
    // Shutdown: every file's textures, then the textures the device made.
    void DestroyAllTextures();

private:
    CParticleSystem& m_system;
    // Shared with the device's textures, which must not give anything back once the list is gone.
    std::shared_ptr<Graphics::CTextureList> m_textureList;
    std::unique_ptr<CGlintGraphics_Engine> m_device;
};

// The files one screen or level has loaded, released together.
class CGlintFileLocalManager : public CReferenced, public CLocalObjectManager<CGlintFile> {
public:
    explicit CGlintFileLocalManager(CGlintFileManager& manager) : m_manager(&manager) {}
    ~CGlintFileLocalManager() override;

    ref_ptr<CGlintFile> LoadGlintFile(const char* fileName, bool createTextures);
    // A file of this list by its normalised name, else the manager's.
    ref_ptr<CGlintFile> GetGlintFile(const char* fileName) const;

private:
    ref_ptr<CGlintFileManager> m_manager;
};

// Sees each particle born in an instance: {x, y, z, direction x, y, z, rotation}, which it may change.
class IGlintParticleEmitterCreationDelegate {
public:
    virtual void OnCreateParticle(float record[7]) = 0;
    virtual ~IGlintParticleEmitterCreationDelegate() = default;
};

// Lets the delegate see every particle born in the instance; null removes it.
void SetCreationDelegate(GlintParticles::IGlintParticleEmitter& emitter,
                         IGlintParticleEmitterCreationDelegate* delegate);

// The runtime's byte source over an engine file.
class CEngineGlintFileIO : public GlintParticles::IGlintFileIO {
public:
    explicit CEngineGlintFileIO(CAbstractFile& file) : m_file(file) {}

    int Read(void* buffer, int count) override { return m_file.Read(buffer, count); }
    int Write(const void* buffer, int count) override { return m_file.Write(buffer, count); }
    int Seek(int offset, int origin) override { return m_file.Seek(offset, origin); }
    int Tell() override { return m_file.Tell(); }

private:
    CAbstractFile& m_file;
};

// What the application owns for particle effects: the runtime library, the drawing device and the
// manager of loaded files.
class CParticleSystem {
public:
    explicit CParticleSystem(Graphics::CGraphics& graphics);
    // Shuts down when the application did not.
    ~CParticleSystem();
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    // The library's Init with the device.
    void Init();
    // A runtime file from a byte source, wrapped and named.
    ref_ptr<CGlintFile> LoadRuntimeFile(GlintParticles::IGlintFileIO& source, const char* fileName);
    // Textures of every file, the library, the textures the device made and the manager, in that order.
    void Shutdown();

    GlintParticles::CGlintParticleLibrary* GetLibrary() const noexcept { return m_library.get(); }
    CGlintFileManager* GetManager() const noexcept { return m_manager.get(); }

private:
    std::unique_ptr<GlintParticles::CGlintParticleLibrary> m_library;
    ref_ptr<CGlintFileManager> m_manager;
};

} // namespace Ostrel::Particles
