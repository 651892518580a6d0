#pragma once

#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFile.h"

// Place files are read once and shared by their normalised name: the renderer's manager counts the
// requests, each screen's local manager returns its own when it goes, and the loading screen makes
// the particle textures of files requested behind it one file per step.
namespace Ostrel::Graphics::PlaceFile {

class CPlaceFileManager : public CReferenced, public CDelayedLoadingObjectManager<CPlaceFile> {
public:
    explicit CPlaceFileManager(CGraphics& graphics) noexcept : m_graphics(&graphics) {}

    // The registered file of that name with one more request, or the file read now. Throws
    // CException "Unable to open .place file '%s'", "Invalid or corrupted .place file '%s'
    // (Position = %d, Expected = %d)" or the reader's exception; nothing stays registered then.
    ref_ptr<CPlaceFile> LoadPlaceFile(const char* name, bool delayed);
    // Throws CException "Couldn't find place file '%s'" for a name not registered.
    CPlaceFile* GetPlaceFile(const char* name) const;
    // One request fewer; the file leaves the registry with the last.
    void ReleasePlaceFile(CPlaceFile* file) { Unregister(file); }

    ref_ptr<IDelayedLoader> CreateDelayedLoader() override;

    // Where new place files load their particle files; none until the application has particles.
    void SetParticleFiles(ref_ptr<Particles::CGlintFileManager> manager) { m_particleFiles = std::move(manager); }
    Particles::CGlintFileManager* GetParticleFiles() const noexcept { return m_particleFiles.get(); }
    CGraphics& GetGraphics() const noexcept { return *m_graphics; }

private:
    CGraphics* m_graphics;
    ref_ptr<Particles::CGlintFileManager> m_particleFiles;
};

// The renderer's place-file manager, made on first use.
ref_ptr<CPlaceFileManager> GetPlaceFileManager(CGraphics& graphics);

// The place files one screen's resources declared, released together when it goes.
class CPlaceFileLocalManager : public CReferenced, public CLocalObjectManager<CPlaceFile> {
public:
    explicit CPlaceFileLocalManager(CGraphics& graphics) : m_manager(GetPlaceFileManager(graphics)) {}
    // One release per load.
    ~CPlaceFileLocalManager() override;

    ref_ptr<CPlaceFile> LoadPlaceFile(const char* name, bool delayed);
    // Any loaded file, whichever local manager loaded it. Throws as the manager does.
    CPlaceFile* GetPlaceFile(const char* name) const { return m_manager->GetPlaceFile(name); }

private:
    ref_ptr<CPlaceFileManager> m_manager;
};

// Makes the particle textures of the registered files that lack them, one file per item in key order.
class CPlaceFileDelayedLoader : public IDelayedLoader {
public:
    explicit CPlaceFileDelayedLoader(CPlaceFileManager& manager) noexcept : m_manager(&manager) {}

    void Prepare() override;
    int GetCount() override { return m_count; }
    void LoadItem(int index) override;

private:
    CPlaceFileManager* m_manager;
    int m_count = 0;
};

} // namespace Ostrel::Graphics::PlaceFile
