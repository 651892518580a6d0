/*
 * Shares sprite files between resource sets by pairing each load with one use in the graphics'
 * manager and one listing in the local set. Loads go from the local manager to the shared one,
 * which reads a file only when no used copy is found; releases take back the use and the listing
 * together. After a device reset the shared manager walks its files in two groups, chosen by their
 * restore-first flag.
 */
#include "engine/sprite/SprFileManager.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/sprite/SprFileDelayedLoader.h"

namespace Ostrel::Graphics {

ref_ptr<SprFile::CSprFile> CSprFileManager::LoadSprFile(const char* name, bool noTextures)
{
    // A file that is found but has no uses left is not handed out; it is read again.
    if (ref_ptr<SprFile::CSprFile> loaded = Find(name); loaded && loaded->GetRefCount() > 0) {
        Register(loaded.get());
        return loaded;
    }
    CFile file;
    if (name == nullptr || !file.Open(name)) {
        ThrowException("Unable to open .spr file '%s'", name != nullptr ? name : "");
    }
    CArchive archive(file, false);
    ref_ptr<SprFile::CSprFile> loaded(new SprFile::CSprFile(*m_graphics, name));
    // Even without textures the document is read and the records are built, so sprites can be
    // looked up before the delayed loader runs. Registration waits until this has succeeded.
    loaded->Read(archive, !noTextures);
    Register(loaded.get());
    file.Close();
    return loaded;
}

ref_ptr<SprFile::CSprFile> CSprFileManager::GetSprFile(const char* name) const
{
    ref_ptr<SprFile::CSprFile> found = Find(name);
    if (!found || found->GetRefCount() <= 0) {
        ThrowException("Couln't find spr file '%s'", name != nullptr ? name : "");
    }
    return found;
}

int CSprFileManager::ReloadBitmaps(int group, ProgressCallback callback, void* context)
{
    const CLogSection section("Reload Bitmaps", 2);
    int visited = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const ref_ptr<SprFile::CSprFile> file = GetObjectAt(i);
        // The flag converts to 0 or 1, so any other group visits nothing and the answer is 0.
        if (!file || static_cast<int>(file->IsRestoreFirst()) != group) {
            continue;
        }
        LogWriteLine("Reload: '%s'", file->GetName().c_str());
        // The running count numbers entries across files: with files of 3 and 2 entries the
        // callback gets 0 to 2, then 3 and 4, and the answer is 5.
        file->Reload(callback, context, visited);
        visited += file->GetBitmapEntryCount();
    }
    return visited;
}

int CSprFileManager::CountReloadBitmaps() const
{
    int count = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const ref_ptr<SprFile::CSprFile> file = GetObjectAt(i);
        if (file && !file->IsRestoreFirst()) {
            count += file->GetBitmapEntryCount();
        }
    }
    return count;
}

bool CSprFileManager::CreateAllTextures()
{
    bool allCreated = true;
    for (int i = 0; i < GetCount(); ++i) {
        const ref_ptr<SprFile::CSprFile> file = GetObjectAt(i);
        allCreated = file->CreateTextures() && allCreated;
    }
    return allCreated;
}

ref_ptr<IDelayedLoader> CSprFileManager::CreateDelayedLoader()
{
    return ref_ptr<IDelayedLoader>(new CSprFileDelayedLoader(*this));
}

ref_ptr<CSprFileManager> GetSprFileManager(CGraphics& graphics)
{
    if (auto* manager = dynamic_cast<CSprFileManager*>(graphics.GetSprFileManager().get())) {
        return ref_ptr<CSprFileManager>(manager);
    }
    ref_ptr<CSprFileManager> manager(new CSprFileManager(graphics));
    // The call sets all three managers at once, so the other two are passed back unchanged.
    graphics.SetFileManagers(manager, graphics.GetPlaceFileManager(), graphics.GetMapFileManager());
    return manager;
}

CSprFileLocalManager::~CSprFileLocalManager()
{
    // Uses are counted in the shared manager, so they must be returned there; this needs the
    // graphics to be still alive.
    ReleaseAll();
}

ref_ptr<SprFile::CSprFile> CSprFileLocalManager::LoadSprFile(const char* name, bool delayed)
{
    ref_ptr<SprFile::CSprFile> file = GetSprFileManager(*m_graphics)->LoadSprFile(name, delayed);
    // Loading the same name twice lists the file twice, and each listing needs its own
    // RemoveSprFile.
    AddObject(file.get());
    return file;
}

ref_ptr<SprFile::CSprFile> CSprFileLocalManager::GetSprFile(const char* name) const
{
    return GetSprFileManager(*m_graphics)->GetSprFile(name);
}

void CSprFileLocalManager::RemoveSprFile(SprFile::CSprFile* file)
{
    // The caller's pointer may be the list's own reference.
    const ref_ptr<SprFile::CSprFile> held(file);
    GetSprFileManager(*m_graphics)->Unregister(file);
    RemoveObject(file);
}

void CSprFileLocalManager::ReleaseAll()
{
    // Each removal shortens the list, so the loop takes the front entry again instead of
    // iterating.
    while (!GetUses().empty()) {
        RemoveSprFile(GetUses().front().get());
    }
}

bool CSprFileLocalManager::CreateTextures()
{
    bool allCreated = true;
    for (const ref_ptr<SprFile::CSprFile>& file : GetUses()) {
        allCreated = file->CreateTextures() && allCreated;
    }
    return allCreated;
}

void CSprFileLocalManager::MarkRestoreFirst()
{
    // The flag sits on the shared file, so it also counts for other sets using that file; files
    // loaded into this set later are not marked.
    for (const ref_ptr<SprFile::CSprFile>& file : GetUses()) {
        file->SetRestoreFirst(true);
    }
}

} // namespace Ostrel::Graphics
