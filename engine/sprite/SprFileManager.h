#pragma once

#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "engine/graphics/GraphicsServices.h"
#include "engine/sprite/SprFile.h"

// Sprite files are loaded once per normalised name and shared with a use count. The renderer owns
// one CSprFileManager; each resource set lists what it uses in a CSprFileLocalManager and gives
// it all back together.
namespace Ostrel::Graphics {

class CGraphics;

class CSprFileManager : public ISprFileReloader, public CDelayedLoadingObjectManager<SprFile::CSprFile> {
public:
    explicit CSprFileManager(CGraphics& graphics) noexcept : m_graphics(&graphics) {}

    // The loaded file of that name (one more use), or the file read now. With noTextures the
    // images are left for the loading screen's delayed loader. Throws CException "Unable to open
    // .spr file '%s'" or the reader's exception; a file that fails is not registered.
    ref_ptr<SprFile::CSprFile> LoadSprFile(const char* name, bool noTextures);
    // Throws CException "Couln't find spr file '%s'" for a name that is not loaded.
    ref_ptr<SprFile::CSprFile> GetSprFile(const char* name) const;

    // Reloads the images of every file whose restore-first flag equals the group, in name order;
    // answers the number of bitmap entries visited.
    int ReloadBitmaps(int group, ProgressCallback callback, void* context) override;
    // The bitmap entries of the files reloaded after the restore-first group.
    int CountReloadBitmaps() const override;
    // Makes the missing textures of every file; false when any could not be made.
    bool CreateAllTextures();
    ref_ptr<IDelayedLoader> CreateDelayedLoader() override;

    CGraphics& GetGraphics() const noexcept { return *m_graphics; }

private:
    CGraphics* m_graphics;
};

// The graphics' sprite-file manager, made and handed to the graphics on first use.
ref_ptr<CSprFileManager> GetSprFileManager(CGraphics& graphics);

class CSprFileLocalManager : public CReferenced, public CLocalObjectManager<SprFile::CSprFile> {
public:
    explicit CSprFileLocalManager(CGraphics& graphics) noexcept : m_graphics(&graphics) {}
    CSprFileLocalManager(const CSprFileLocalManager&) = delete;
    CSprFileLocalManager& operator=(const CSprFileLocalManager&) = delete;
    // Gives every file back.
    ~CSprFileLocalManager() override;

    // Loads through the graphics' manager (for the loading screen when delayed) and lists the file.
    ref_ptr<SprFile::CSprFile> LoadSprFile(const char* name, bool delayed);
    ref_ptr<SprFile::CSprFile> LoadSprFileNow(const char* name) { return LoadSprFile(name, false); }
    ref_ptr<SprFile::CSprFile> LoadSprFileDelayed(const char* name) { return LoadSprFile(name, true); }
    // Any loaded file of the graphics, not only this set's.
    ref_ptr<SprFile::CSprFile> GetSprFile(const char* name) const;
    // Gives one use of the file back.
    void RemoveSprFile(SprFile::CSprFile* file);
    void ReleaseAll();
    // Makes the missing textures of every listed use (a file listed twice is visited twice).
    bool CreateTextures();
    // The set's files come back first after a device reset (the loading screen's own set).
    void MarkRestoreFirst();

private:
    CGraphics* m_graphics;
};

} // namespace Ostrel::Graphics
