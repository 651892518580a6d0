#include "engine/place/PlaceFile.h"

#include <cstring>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/SceneObject.h"
#include "engine/sdk/base/ChunkReading.h"
#include "engine/sprite/Sprite.h"

namespace Ostrel::Graphics::PlaceFile {

namespace {

thread_local PlaceSDK::CPlaceDoc* g_currentPlaceDoc = nullptr;

} // namespace

PlaceSDK::CPlaceDoc* FindLoadingPlaceDoc(const CArchive& archive) noexcept
{
    if (const auto* load = dynamic_cast<const CPlaceSceneLoad*>(archive.GetContext())) {
        return load->GetDocument();
    }
    return g_currentPlaceDoc;
}

PlaceSDK::CPlaceDoc* GetCurrentPlaceDoc() noexcept
{
    return g_currentPlaceDoc;
}

CCurrentPlaceDocScope::CCurrentPlaceDocScope(PlaceSDK::CPlaceDoc* document) noexcept : m_previous(g_currentPlaceDoc)
{
    g_currentPlaceDoc = document;
}

CCurrentPlaceDocScope::~CCurrentPlaceDocScope()
{
    g_currentPlaceDoc = m_previous;
}

CPlaceFile::CPlaceFile(CGraphics& graphics, const char* fileName, Particles::CGlintFileManager* particleFiles)
    : m_graphics(&graphics), m_fileName(fileName != nullptr ? fileName : "")
{
    SetName(NormalizeFileName(m_fileName.c_str()));
    m_particleLibrary = std::make_unique<CGGlintLibrary>(this);
    m_factory = std::make_unique<CPlaceSDKFileFactory>(this);
    m_spriteLibrary = std::make_unique<SprFile::CSprSDKSpriteLib>(graphics);
    m_document = std::make_unique<PlaceSDK::CPlaceDoc>(m_factory.get(), m_spriteLibrary.get(), m_particleLibrary.get());
    m_document->SetUserData(this);
    m_particleLibrary->SetDocument(m_document.get());
    if (particleFiles != nullptr) {
        m_particleFiles = new Particles::CGlintFileLocalManager(*particleFiles);
    }
    m_sceneHolder = new Scene::CReferenceTarget();
    m_scene = new Scene::CScene();
    m_sceneHolder->AddReference(m_scene.get(), 0);
}

CPlaceFile::~CPlaceFile()
{
    if (m_scene) {
        m_sceneHolder->ReleaseSubAnims();
        while (m_scene->GetNumSubScenes() > 0) {
            m_scene->RemoveSubScene(0);
        }
    }
    m_scene = nullptr;
    m_sceneHolder = nullptr;
    ClearLayers();
    m_particleFiles = nullptr;
    // The emitter library walks the document when it clears: it must not once the document is gone.
    m_particleLibrary->SetDocument(nullptr);
    m_document.reset();
    m_spriteLibrary.reset();
    m_factory.reset();
    m_particleLibrary.reset();
}

void CPlaceFile::ClearLayers()
{
    std::vector<PlaceSDK::CPlaceLayer*>& layers = m_document->GetLayers();
    while (!layers.empty()) {
        PlaceSDK::CPlaceLayer* layer = layers.front();
        if (CPlaceLayer* view = CPlaceLayer::ViewOf(layer)) {
            delete view;
        } else {
            m_document->RemoveLayer(0);
        }
    }
}

void CPlaceFile::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        return;
    }
    ClearLayers();
    m_document->Serialize(archive);
    uint32_t unused = 0;
    archive.Read(&unused, sizeof(unused));
    archive.Read(&unused, sizeof(unused));
    CFileChunk header;
    if (!archive.ReadChunkHeader(header, 0)) {
        ChunkReading::ThrowShortRead(CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    {
        CPlaceSceneLoad load(m_document.get());
        const CArchiveContextScope attached(archive, &load);
        m_scene->Serialize(archive);
    }
    m_document->FinishLoading();
}

void CPlaceFile::CreateSprites(bool delayed)
{
    if (m_spritesCreated) {
        return;
    }
    m_spriteLibrary->LoadAll(delayed);
    PlaceSDK::CPlaceObjectIterator walk(m_document.get());
    while (walk.Next()) {
        PlaceSDK::CPlaceObject* object = walk.GetObject();
        if (object->GetKind() != PlaceSDK::PlaceObjectSprite) {
            continue;
        }
        auto* spriteObject = dynamic_cast<PlaceSDK::CPlaceSpriteObject*>(object);
        auto* view = dynamic_cast<CPlaceSpriteObject*>(CPlaceObject::ViewOf(object));
        if (spriteObject == nullptr || view == nullptr || view->m_sprite != nullptr) {
            continue;
        }
        SprSDK::CSprSprite* record = spriteObject->GetSprite();
        auto* file = record != nullptr ? dynamic_cast<SprFile::CSprSDKSpriteFile*>(record->GetFile()) : nullptr;
        SprFile::CSprFile* engineFile = file != nullptr ? file->GetEngineFile() : nullptr;
        if (engineFile == nullptr) {
            continue;
        }
        SprFile::CSpriteRecord* spriteRecord = engineFile->FindSpriteRecord(record->GetName().c_str());
        if (spriteRecord == nullptr) {
            continue;
        }
        // The stored frame is read before the view has a sprite, which then holds the frame.
        const int32_t frame = spriteObject->GetFrameIndex();
        view->m_sprite = engineFile->CreateSprite(*spriteRecord);
        view->m_sprite->SetFrameIndex(frame);
    }
    m_spritesCreated = true;
}

void CPlaceFile::CreateParticleTextures()
{
    if (m_particleTexturesCreated) {
        return;
    }
    m_particleLibrary->CreateTextures();
    m_particleTexturesCreated = true;
}

CPlaceLayer* CPlaceFile::FindLayer(const char* name) const
{
    return CPlaceLayer::ViewOf(m_layerIndex.Find(m_document->GetLayers(), name));
}

CPlaceLayer* CPlaceFile::GetLayer(const char* name) const
{
    CPlaceLayer* layer = FindLayer(name);
    if (layer == nullptr) {
        ThrowException("Can't find layer '%s' in place file '%s'", name != nullptr ? name : "(null)",
                       GetName().c_str());
    }
    return layer;
}

CPlaceLayer* CPlaceFile::GetLayerAt(int index) const
{
    const std::vector<PlaceSDK::CPlaceLayer*>& layers = m_document->GetLayers();
    if (index < 0 || index >= static_cast<int>(layers.size())) {
        return nullptr;
    }
    return CPlaceLayer::ViewOf(layers[static_cast<size_t>(index)]);
}

CPlaceObject* CPlaceFile::FindObject(const char* layerName, const char* objectName) const
{
    CPlaceLayer* layer = FindLayer(layerName);
    return layer != nullptr ? layer->FindObject(objectName) : nullptr;
}

bool CPlaceFile::Animate(const char* subSceneName, double time)
{
    if (subSceneName != nullptr) {
        for (int32_t index = 0; index < m_scene->GetNumSubScenes(); ++index) {
            const ref_ptr<Scene::CSubSceneBase> subScene = m_scene->GetSubScene(index);
            const char* name = subScene ? subScene->GetName() : nullptr;
            if (name != nullptr && std::strcmp(name, subSceneName) == 0) {
                return AnimateSubScene(index, time);
            }
        }
    }
    if (m_generatedClass != nullptr) {
        double mapped = m_scene->GetTimeRange().MapTime(time);
        m_generatedClass->Evaluate(m_scene, &mapped, -1);
    } else {
        m_scene->SetTime(time, -1);
    }
    return true;
}

bool CPlaceFile::AnimateSubScene(int index, double time)
{
    if (m_generatedClass != nullptr) {
        double mapped = m_scene->GetTimeRange().MapTime(time);
        m_generatedClass->Evaluate(m_scene, &mapped, index);
    } else {
        m_scene->SetTime(time, index);
    }
    if (index < 0) {
        return true;
    }
    return m_scene->GetSubSceneDurationByIndex(index) > time;
}

bool CPlaceFile::AssignGeneratedClass(const char* fileName)
{
    if (!AreGeneratedClassesEnabled()) {
        return false;
    }
    CSceneGeneratedClass* generatedClass = CSceneGeneratedClass::FindByPlaceFile(fileName);
    if (generatedClass == nullptr) {
        return false;
    }
    // A layout that differs from the one the class was made from keeps the scene's own time
    // setting: the class would reach objects and controllers that are not there.
    const std::string mismatch = generatedClass->FindSceneMismatch(m_scene.get());
    if (!mismatch.empty()) {
        LogError("WARNING: Generated class for '%s' does not match its scene (%s); the scene animates it", fileName,
                 mismatch.c_str());
        return false;
    }
    m_generatedClass = generatedClass;
    double start = m_scene->GetTimeRange().MapTime(0.0);
    m_generatedClass->Evaluate(m_scene, &start, -1);
    LogDetailText("Assigning generated class for '%s' : ", fileName);
    LogDetailLineNoTime("OK");
    return true;
}

ref_ptr<CSceneObject> CPlaceFile::CreateScenecObject(const char* subSceneName)
{
    for (int32_t index = 0; subSceneName != nullptr && index < m_scene->GetNumSubScenes(); ++index) {
        ref_ptr<Scene::CSubSceneBase> subScene = m_scene->GetSubScene(index);
        const char* name = subScene ? subScene->GetName() : nullptr;
        if (name != nullptr && std::strcmp(name, subSceneName) == 0) {
            return ref_ptr<CSceneObject>(new CSceneObject(this, std::move(subScene), index));
        }
    }
    ThrowException("CreateScenecObject: SceneObject Name: %s - NotFound", subSceneName != nullptr ? subSceneName : "(null)");
}

} // namespace Ostrel::Graphics::PlaceFile
