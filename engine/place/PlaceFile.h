#pragma once

#include <memory>

#include "engine/foundation/Archive.h"
#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileFactory.h"
#include "engine/place/PlaceGlint.h"
#include "engine/place/PlaceViews.h"
#include "engine/scene/ReferenceTarget.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sprite/SprSDKSpriteLib.h"

// One loaded `.place` layout: its document with a view per layer and object, its sprite and
// particle libraries, and the scene that animates it. Place files are read and shared by the
// place-file manager.
namespace Ostrel::Graphics::PlaceFile {

// The document whose scene is being read, for the animated wrappers that link themselves to its
// objects by saved id; null at all other times.
PlaceSDK::CPlaceDoc* GetCurrentPlaceDoc() noexcept;

// Publishes a document as the current one for its lifetime and puts back what it found, also when
// reading the scene throws.
class CCurrentPlaceDocScope {
public:
    explicit CCurrentPlaceDocScope(PlaceSDK::CPlaceDoc* document) noexcept;
    ~CCurrentPlaceDocScope();
    CCurrentPlaceDocScope(const CCurrentPlaceDocScope&) = delete;
    CCurrentPlaceDocScope& operator=(const CCurrentPlaceDocScope&) = delete;

private:
    PlaceSDK::CPlaceDoc* m_previous;
};

// The process-wide switch by which layout files bind the generated scene class of their name; the
// game turns it on at start.
extern bool GeneratedSceneClassesEnabled;

class CPlaceFile : public CManagedObject {
public:
    // The key is the normalised name; the name is kept as requested. Without a particle-file
    // manager the file's particle objects never get engine files.
    CPlaceFile(CGraphics& graphics, const char* fileName, Particles::CGlintFileManager* particleFiles);
    ~CPlaceFile() override;
    CPlaceFile(const CPlaceFile&) = delete;
    CPlaceFile& operator=(const CPlaceFile&) = delete;

    // Reads the document, two unused words, a chunk header of any id and the scene; a writing
    // archive writes nothing.
    void Serialize(CArchive& archive);
    // Once per file: loads the sprite files and gives every sprite object its own CSprite.
    void CreateSprites(bool delayed);
    // Once per file, now or from the delayed loader.
    void CreateParticleTextures();
    // Destroys every layer view, with its layer and objects.
    void ClearLayers();

    CPlaceLayer* FindLayer(const char* name) const;
    // Throws CException "Can't find layer '%s' in place file '%s'".
    CPlaceLayer* GetLayer(const char* name) const;
    // The index must lie in [0, layer count).
    CPlaceLayer* GetLayerAt(int index) const;
    int GetLayerCount() const noexcept { return static_cast<int>(m_document->GetLayers().size()); }
    // Searches only the first layer of that name.
    CPlaceObject* FindObject(const char* layerName, const char* objectName) const;

    // The sub-scene of exactly that name, else the whole scene, at the time; true unless a
    // sub-scene's animation is over.
    bool Animate(const char* subSceneName, double time);
    // Whether the sub-scene's animation still runs at the time; always true for index -1.
    bool AnimateSubScene(int index, double time);
    // No generated scene classes exist yet: always false.
    bool AssignGeneratedClass(const char* fileName);

    ref_ptr<Scene::CScene> GetScene() const { return m_scene; }
    ref_ptr<Particles::CGlintFileLocalManager> GetParticleFiles() const { return m_particleFiles; }
    PlaceSDK::CPlaceDoc& GetDocument() const noexcept { return *m_document; }
    CGGlintLibrary& GetParticleLibrary() const noexcept { return *m_particleLibrary; }
    SprFile::CSprSDKSpriteLib& GetSpriteLibrary() const noexcept { return *m_spriteLibrary; }
    CGraphics& GetGraphics() const noexcept { return *m_graphics; }
    const CString& GetFileName() const noexcept { return m_fileName; }
    bool AreSpritesCreated() const noexcept { return m_spritesCreated; }
    bool AreParticleTexturesCreated() const noexcept { return m_particleTexturesCreated; }

private:
    CGraphics* m_graphics;
    CString m_fileName;
    std::unique_ptr<CGGlintLibrary> m_particleLibrary;
    std::unique_ptr<CPlaceSDKFileFactory> m_factory;
    std::unique_ptr<SprFile::CSprSDKSpriteLib> m_spriteLibrary;
    std::unique_ptr<PlaceSDK::CPlaceDoc> m_document;
    bool m_spritesCreated = false;
    bool m_particleTexturesCreated = false;
    ref_ptr<Scene::CReferenceTarget> m_sceneHolder;
    ref_ptr<Scene::CScene> m_scene;
    ref_ptr<Particles::CGlintFileLocalManager> m_particleFiles;
    CPlaceNameIndex<PlaceSDK::CPlaceLayer> m_layerIndex;
};

} // namespace Ostrel::Graphics::PlaceFile
