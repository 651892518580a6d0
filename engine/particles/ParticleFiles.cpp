/*
 * Loads particle effect files, shares them by name and hands out emitter handles that survive
 * their file. A load goes from a screen's local manager to the shared manager, which reuses a
 * loaded file or has CParticleSystem parse a new one through the runtime library. File and handle
 * point at each other without counting in the handle's direction, so whichever goes first tells
 * the other. CParticleSystem owns the library and the manager and takes them down in a fixed
 * order.
 */
#include "engine/particles/ParticleFiles.h"

#include <algorithm>

#include "engine/foundation/Exception.h"
#include "engine/particles/GlintException.h"

namespace Ostrel::Particles {

// The file pointer is not counted, so holding a handle does not keep its file loaded.
CGlintParticleEmitter::CGlintParticleEmitter(std::unique_ptr<GlintParticles::IGlintParticleEmitter> instance,
                                             CGlintFile& file, float value)
    : m_instance(std::move(instance)), m_file(&file), m_values{value, value}
{
}

CGlintParticleEmitter::~CGlintParticleEmitter()
{
    // A detached handle has a null file and skips this; otherwise the file would keep a dangling
    // pointer in its live list.
    if (m_file != nullptr) {
        m_file->ForgetHandle(this);
    }
}

void CGlintParticleEmitter::Detach() noexcept
{
    m_instance.reset();
    m_file = nullptr;
    m_drawn = false;
}

void CGlintParticleEmitter::Advance(float time, float dt)
{
    if (m_instance == nullptr) {
        return;
    }
    m_instance->Move(time, dt);
    m_instance->Update(time, dt, m_position[0], m_position[1], m_position[2], m_emitting);
}

bool CGlintParticleEmitter::HasParticles() const
{
    return m_instance != nullptr && m_instance->HasParticles();
}

void CGlintParticleEmitter::SetPosition(float x, float y, float z) noexcept
{
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
}

CGlintFile::CGlintFile(const char* path, std::unique_ptr<GlintParticles::IGlintFile> runtimeFile)
    : m_runtimeFile(std::move(runtimeFile)), m_path(path)
{
    // The manager name is the normalised path; m_path keeps the path as it was given.
    SetName(NormalizeFileName(path));
}

CGlintFile::~CGlintFile()
{
    m_runtimeFile->DestroyTextures();
    // Handles may be held elsewhere: none may keep an instance whose curves and textures go now.
    for (CGlintParticleEmitter* handle : m_liveHandles) {
        // Detach also clears the handle's file pointer, so handles destroyed by the clear below do
        // not call back into ForgetHandle. The instances must go before the runtime file is reset.
        handle->Detach();
    }
    m_liveHandles.clear();
    m_handles.clear();
    m_runtimeFile.reset();
}

ref_ptr<CGlintParticleEmitter> CGlintFile::CreateEmitter(const char* emitterName, float value)
{
    ref_ptr<CGlintParticleEmitter> handle = new CGlintParticleEmitter(m_runtimeFile->CreateEmitter(emitterName), *this, value);
    // The live list holds a plain pointer and m_handles a counted one. Purging drops only the
    // counted one, so a handle still owned elsewhere can be detached later.
    m_liveHandles.push_back(handle.get());
    m_handles.push_back(handle);
    return handle;
}

int CGlintFile::RenderEmitter(CGlintParticleEmitter& handle)
{
    // A purged handle is no longer drawn even if its owner still holds it, though Advance keeps
    // moving it. On this path m_drawn keeps its last value.
    if (handle.m_instance == nullptr ||
        std::find(m_handles.begin(), m_handles.end(), &handle) == m_handles.end()) {
        return 0;
    }
    const int drawn = handle.m_instance->Render();
    handle.m_drawn = drawn > 0;
    return drawn;
}

void CGlintFile::PurgeEmitters()
{
    // Purged handles are moved here so that their destructors run after m_handles has been erased
    // and is consistent again. The partition is stable, so the remaining handles keep their order.
    std::vector<ref_ptr<CGlintParticleEmitter>> released;
    auto kept = std::stable_partition(m_handles.begin(), m_handles.end(),
                                      [](const ref_ptr<CGlintParticleEmitter>& handle) { return !handle->IsRemove(); });
    released.assign(std::make_move_iterator(kept), std::make_move_iterator(m_handles.end()));
    m_handles.erase(kept, m_handles.end());
}

void CGlintFile::ForgetHandle(CGlintParticleEmitter* handle) noexcept
{
    std::erase(m_liveHandles, handle);
}

CGlintFileManager::CGlintFileManager(CParticleSystem& system, Graphics::CGraphics& graphics)
    : m_system(system), m_textureList(std::make_shared<Graphics::CTextureList>(graphics)),
      m_device(std::make_unique<CGlintGraphics_Engine>(graphics, m_textureList))
{
}

CGlintFileManager::~CGlintFileManager()
{
    m_textureList->Clear();
}

ref_ptr<CGlintFile> CGlintFileManager::LoadGlintFile(const char* fileName)
{
    // Each load of a known name adds a use without reading the file again: two loads need two
    // ReleaseGlintFile calls.
    if (ref_ptr<CGlintFile> loaded = Find(fileName); loaded && loaded->GetRefCount() > 0) {
        Register(loaded.get());
        return loaded;
    }
    CFile stream;
    if (!CFileSystem::GetInstance().OpenFile(stream, fileName)) {
        ThrowException("File::Open() : FAILED : Can't open the file '%s'", fileName);
    }
    CEngineGlintFileIO source(stream);
    ref_ptr<CGlintFile> file = m_system.LoadRuntimeFile(source, fileName);
    // Registered only after parsing succeeds, so a load that throws leaves no entry behind.
    Register(file.get());
    stream.Close();
    return file;
}

ref_ptr<CGlintFile> CGlintFileManager::GetGlintFile(const char* fileName) const
{
    ref_ptr<CGlintFile> file = Find(fileName);
    if (!file || file->GetRefCount() <= 0) {
        ThrowException("Couln't find particle file '%s'", fileName);
    }
    return file;
}

void CGlintFileManager::DestroyAllTextures()
{
    for (int i = 0; i < GetCount(); ++i) {
        if (ref_ptr<CGlintFile> file = GetObjectAt(i)) {
            file->GetRuntimeFile()->DestroyTextures();
        }
    }
}

CGlintFileLocalManager::~CGlintFileLocalManager()
{
    // A copy is walked because RemoveObject changes the list, and its references keep the files
    // valid during the loop.
    const std::vector<ref_ptr<CGlintFile>> uses = GetUses();
    for (const ref_ptr<CGlintFile>& file : uses) {
        RemoveObject(file.get());
        m_manager->ReleaseGlintFile(file.get());
    }
}

ref_ptr<CGlintFile> CGlintFileLocalManager::LoadGlintFile(const char* fileName, bool createTextures)
{
    ref_ptr<CGlintFile> file = m_manager->LoadGlintFile(fileName);
    // Reached only if the manager's load did not throw, so a failed load adds nothing to this
    // list.
    AddObject(file.get());
    if (createTextures) {
        file->GetRuntimeFile()->CreateTextures();
    }
    return file;
}

ref_ptr<CGlintFile> CGlintFileLocalManager::GetGlintFile(const char* fileName) const
{
    for (const ref_ptr<CGlintFile>& file : GetObjects()) {
        // Compares with the normalised name as it stands; a differently written path falls through
        // to the manager.
        if (file->GetName() == fileName) {
            return file;
        }
    }
    return m_manager->GetGlintFile(fileName);
}

namespace {

void CallCreationDelegate(float record[7], void* user)
{
    static_cast<IGlintParticleEmitterCreationDelegate*>(user)->OnCreateParticle(record);
}

} // namespace

void SetCreationDelegate(GlintParticles::IGlintParticleEmitter& emitter, IGlintParticleEmitterCreationDelegate* delegate)
{
    // The delegate travels as the user pointer and is not owned, so it must live until the
    // callback is replaced or removed.
    emitter.SetCreationCallback(delegate != nullptr ? &CallCreationDelegate : nullptr, delegate);
}

CParticleSystem::CParticleSystem(Graphics::CGraphics& graphics)
    : m_library(std::make_unique<GlintParticles::CGlintParticleLibrary>()),
      m_manager(new CGlintFileManager(*this, graphics))
{
}

CParticleSystem::~CParticleSystem()
{
    Shutdown();
}

void CParticleSystem::Init()
{
    if (m_library && m_manager) {
        m_library->Init(&m_manager->GetDevice());
    }
}

ref_ptr<CGlintFile> CParticleSystem::LoadRuntimeFile(GlintParticles::IGlintFileIO& source, const char* fileName)
{
    if (!m_library) {
        throw GlintParticles::CGlintException("PFX: Particle system is shut down");
    }
    std::unique_ptr<GlintParticles::IGlintFile> runtimeFile = m_library->LoadGlintFile(source);
    return new CGlintFile(fileName, std::move(runtimeFile));
}

void CParticleSystem::Shutdown()
{
    if (!m_manager) {
        return;
    }
    // Files must drop their textures while the library and texture list still exist. Clearing
    // m_manager last makes a second call return early, and a later LoadRuntimeFile throws because
    // the library is gone.
    m_manager->DestroyAllTextures();
    m_library->Done();
    m_library.reset();
    m_manager->GetTextureList().Clear();
    m_manager = nullptr;
}

} // namespace Ostrel::Particles
