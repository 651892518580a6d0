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
#include "engine/place/SceneGeneratedClass.h"
#include "engine/scene/ReferenceTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneChunks.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sprite/SprSDKSpriteLib.h"

// One loaded `.place` layout: its document with a view per layer and object, its sprite and
// particle libraries, and the scene that animates it. Place files are read and shared by the
// place-file manager.
namespace Ostrel::Graphics::PlaceFile {

// One read of a place file's scene: the scene reader's state and the document whose objects the
// animated wrappers link themselves to by saved id. The loader attaches it to the archive it reads
// the scene from, so that loads on other threads, or one inside another, keep to their own.
class CPlaceSceneLoad : public Scene::CSceneArchiveContext {
public:
    explicit CPlaceSceneLoad(PlaceSDK::CPlaceDoc* document) noexcept : m_document(document) {}

    PlaceSDK::CPlaceDoc* GetDocument() const noexcept { return m_document; }

private:
    PlaceSDK::CPlaceDoc* m_document;
};

// The document a wrapper read from this archive links to: that of the place-scene load attached to
// the archive, else this thread's current document (below), else null.
PlaceSDK::CPlaceDoc* FindLoadingPlaceDoc(const CArchive& archive) noexcept;

// For code that reads a document and its scene by hand, without a place-scene load: the document
// published on this thread, for the animated wrappers; null at all other times. The place files'
// own loads never publish theirs here.
PlaceSDK::CPlaceDoc* GetCurrentPlaceDoc() noexcept;

// Publishes a document as this thread's current one for its lifetime and puts back what it found,
// also when reading the scene throws.
class CCurrentPlaceDocScope {
public:
    explicit CCurrentPlaceDocScope(PlaceSDK::CPlaceDoc* document) noexcept;
    ~CCurrentPlaceDocScope();
    CCurrentPlaceDocScope(const CCurrentPlaceDocScope&) = delete;
    CCurrentPlaceDocScope& operator=(const CCurrentPlaceDocScope&) = delete;

private:
    PlaceSDK::CPlaceDoc* m_previous;
};

class CSceneObject;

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
    // Once, after the file was read: with generated classes enabled, the class registered for the
    // name (as requested) evaluates every later animation, starting at time 0 now. False when there
    // is none, or when the class does not accept the scene (one warning names the file and the
    // first difference); the scene's own evaluation is used then.
    bool AssignGeneratedClass(const char* fileName);
    CSceneGeneratedClass* GetGeneratedClass() const noexcept { return m_generatedClass; }

    // A player of the sub-scene of exactly that name at a time of its own. Throws CException
    // "CreateScenecObject: SceneObject Name: %s - NotFound".
    ref_ptr<CSceneObject> CreateScenecObject(const char* subSceneName);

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
    CSceneGeneratedClass* m_generatedClass = nullptr;
};

} // namespace Ostrel::Graphics::PlaceFile
