#include "engine/place/PlaceFileManager.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics::PlaceFile {

ref_ptr<CPlaceFile> CPlaceFileManager::LoadPlaceFile(const char* name, bool delayed)
{
    const char* requested = name != nullptr ? name : "";
    if (ref_ptr<CPlaceFile> loaded = Find(requested); loaded && loaded->GetRefCount() > 0) {
        Register(loaded.get());
        return loaded;
    }
    CFile stream;
    if (!CFileSystem::GetInstance().OpenFile(stream, requested)) {
        ThrowException("Unable to open .place file '%s'", requested);
    }
    ref_ptr<CPlaceFile> file = new CPlaceFile(*m_graphics, requested, m_particleFiles.get());
    {
        CArchive archive(stream, false);
        file->Serialize(archive);
    }
    const int position = stream.Tell();
    const int size = stream.GetSize();
    if (position != size) {
        ThrowException("Invalid or corrupted .place file '%s' (Position = %d, Expected = %d)", requested, position,
                       size);
    }
    Register(file.get());
    try {
        if (!delayed && !file->AreParticleTexturesCreated()) {
            file->CreateParticleTextures();
        }
        file->CreateSprites(delayed);
        if (!file->AssignGeneratedClass(requested)) {
            file->GetScene()->ResetSubScenes();
        }
    } catch (...) {
        // Nobody would ever release this request.
        Unregister(file.get());
        throw;
    }
    stream.Close();
    return file;
}

CPlaceFile* CPlaceFileManager::GetPlaceFile(const char* name) const
{
    const char* requested = name != nullptr ? name : "";
    const ref_ptr<CPlaceFile> file = Find(requested);
    if (!file || file->GetRefCount() <= 0) {
        ThrowException("Couldn't find place file '%s'", requested);
    }
    return file.get();
}

ref_ptr<IDelayedLoader> CPlaceFileManager::CreateDelayedLoader()
{
    return ref_ptr<IDelayedLoader>(new CPlaceFileDelayedLoader(*this));
}

ref_ptr<CPlaceFileManager> GetPlaceFileManager(CGraphics& graphics)
{
    if (auto* manager = dynamic_cast<CPlaceFileManager*>(graphics.GetPlaceFileManager().get())) {
        return ref_ptr<CPlaceFileManager>(manager);
    }
    ref_ptr<CPlaceFileManager> manager(new CPlaceFileManager(graphics));
    graphics.SetFileManagers(graphics.GetSprFileManager(), manager, graphics.GetMapFileManager());
    return manager;
}

CPlaceFileLocalManager::~CPlaceFileLocalManager()
{
    const std::vector<ref_ptr<CPlaceFile>> uses = GetUses();
    for (const ref_ptr<CPlaceFile>& file : uses) {
        m_manager->ReleasePlaceFile(file.get());
    }
    for (const ref_ptr<CPlaceFile>& file : uses) {
        RemoveObject(file.get());
    }
}

ref_ptr<CPlaceFile> CPlaceFileLocalManager::LoadPlaceFile(const char* name, bool delayed)
{
    ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile(name, delayed);
    AddObject(file.get());
    return file;
}

void CPlaceFileDelayedLoader::Prepare()
{
    m_count = 0;
    for (int index = 0; index < m_manager->GetCount(); ++index) {
        const ref_ptr<CPlaceFile> file = m_manager->GetObjectAt(index);
        if (file && !file->AreParticleTexturesCreated()) {
            ++m_count;
        }
    }
}

void CPlaceFileDelayedLoader::LoadItem(int /*index*/)
{
    for (int index = 0; index < m_manager->GetCount(); ++index) {
        const ref_ptr<CPlaceFile> file = m_manager->GetObjectAt(index);
        if (file && !file->AreParticleTexturesCreated()) {
            file->CreateParticleTextures();
            return;
        }
    }
}

} // namespace Ostrel::Graphics::PlaceFile
