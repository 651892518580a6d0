#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Random.h"
#include "engine/foundation/String.h"
#include "engine/sdk/place/CustomProperties.h"
#include "engine/sdk/place/PlaceEmitterLibrary.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/sdk/spr/SpriteLibDoc.h"

// The place document: a layout of layers holding placed objects, with its view, custom properties,
// snap settings and rulers, and the libraries of sprites and particle emitters it refers to.
namespace PlaceSDK {

class CPlaceFileFactory;
class CPlaceReader;
class CPlaceWriter;

class CPlaceLayer : public CUserDataProvider {
public:
    static constexpr int32_t CHUNK_ID = 0x2222;
    static constexpr int32_t CHUNK_VERSION = 0x102;
    // Layers of this version and older store no saved id.
    static constexpr int32_t VERSION_WITHOUT_ID = 0x101;

    explicit CPlaceLayer(CPlaceDoc* document);
    // Deletes its objects and leaves the document's list.
    virtual ~CPlaceLayer();
    CPlaceLayer(const CPlaceLayer&) = delete;
    CPlaceLayer& operator=(const CPlaceLayer&) = delete;

    // Writing on its own stores the saved ids the layer and its objects stand under in the
    // document's numbering (see CPlaceObject::GetSavedId), and throws CPlaceException when one has
    // none: the document was not saved since it was made.
    void Serialize(Ostrel::CArchive& archive, int32_t docVersion);
    void Write(CPlaceWriter& writer) const;
    void Read(CPlaceReader& reader, int32_t docVersion);

    // Takes the object from its group or layer first; nothing when it is in this layer already.
    void AddObject(CPlaceObject* object);
    void RemoveObject(CPlaceObject* object);

    CPlaceDoc* GetDocument() const noexcept { return m_document; }
    // As CPlaceObject::GetSavedId.
    int32_t GetSavedId() const noexcept { return m_savedId; }
    void SetSavedId(int32_t id) noexcept { m_savedId = id; }
    const std::vector<CPlaceObject*>& GetObjects() const noexcept { return m_objects; }
    CCustomPropertyValues& GetPropertyValues() noexcept { return m_values; }

    bool m_flagL0 = false;
    bool m_flagL1 = false;
    bool m_flagL2 = false;
    bool m_flagL3 = false;
    Ostrel::CString m_name;
    bool m_sortedDrawing = false;
    bool m_flagL4 = true;

private:
    std::vector<CPlaceObject*> m_objects;
    CCustomPropertyValues m_values;
    CPlaceDoc* m_document;
    int32_t m_loadedId = 0;
    int32_t m_savedId = 0;
};

class CPlaceView {
public:
    static constexpr int32_t CHUNK_ID = 0xAAAA;
    static constexpr int32_t CHUNK_VERSION = 0x103;
    static constexpr int32_t VERSION_WITH_CAMERA = 0x102;

    explicit CPlaceView(CPlaceDoc* document) noexcept : m_document(document) {}
    virtual ~CPlaceView() = default;

    // Writing on its own stores the camera's saved id in the document's numbering, as
    // CPlaceLayer::Serialize does.
    void Serialize(Ostrel::CArchive& archive);
    void Write(CPlaceWriter& writer) const;
    void Read(CPlaceReader& reader);
    // Turns the stored camera id into the camera object, or none.
    void ResolveCamera();

    uint32_t GetFlagsWord() const noexcept;
    void SetFlagsWord(uint32_t flags) noexcept;

    CPlaceCameraObject* GetCamera() const noexcept { return m_camera; }
    void SetCamera(CPlaceCameraObject* camera) noexcept { m_camera = camera; }

    int32_t m_valueI = 0;
    // Flags 0 to 11; flag 0 is not stored.
    bool m_flags[12] = {true, true, true, true, false, false, true, true, true, true, true, false};
    int32_t m_valueA = -1;
    int32_t m_valueD = 0;
    float m_scale = 1.0f;
    uint32_t m_valueG = 0;
    uint32_t m_valueH = 0;
    int32_t m_valueB = 2;
    int32_t m_valueC = 0;
    int32_t m_valueE = 0;
    int32_t m_valueF = 0;
    float m_cameraPosition[3] = {0.0f, 0.0f, -100.0f};
    float m_fieldOfView = 0.7853982f;
    float m_cameraDistance = 100.0f;
    float m_orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_projectionFactor = 0.0241421f;
    int32_t m_pendingCameraId = 0;

private:
    CPlaceDoc* m_document;
    CPlaceCameraObject* m_camera = nullptr;
};

class CPlaceRuler {
public:
    static constexpr int32_t CHUNK_ID = 0x1515;
    static constexpr int32_t CHUNK_VERSION = 0x101;

    virtual ~CPlaceRuler() = default;

    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
    // Not stored.
    bool m_transient = false;
};

class CPlaceSnap {
public:
    static constexpr int32_t CHUNK_ID = 0xA1A1;
    static constexpr int32_t CHUNK_VERSION = 0x102;

    explicit CPlaceSnap(CPlaceDoc* document) noexcept : m_document(document) {}
    virtual ~CPlaceSnap() = default;

    void Serialize(Ostrel::CArchive& archive);
    void Write(Ostrel::CArchive& archive) const;
    void Read(CPlaceReader& reader);

    CPlaceDoc* GetDocument() const noexcept { return m_document; }

    std::vector<std::unique_ptr<CPlaceRuler>> m_rulers;
    int32_t m_flags = 31;
    int32_t m_value1 = 10;
    int32_t m_values[4] = {50, 50, 0, 0};

private:
    CPlaceDoc* m_document;
};

struct SPlaceSettings {
    static constexpr int32_t CHUNK_ID = 0xEBACB;
    static constexpr int32_t CHUNK_VERSION = 0x110;

    uint32_t firstColor = 0x808080;
    uint32_t secondColor = 0xFFFFFF;
    float factor = 0.75f;
    CPlaceDoc* document = nullptr;
};

class CPlaceDoc : public SprSDK::CSpriteLibDoc, public CUserDataProvider {
public:
    static constexpr uint32_t MAGIC = 0x61636C70;
    static constexpr int32_t FORMAT_VERSION = DOC_VERSION_CURRENT;
    // Documents up to this version have no emitter library.
    static constexpr int32_t VERSION_WITHOUT_EMITTERS = 0x1010;

    // Neither the factory nor the libraries are owned.
    CPlaceDoc(CPlaceFileFactory* factory, SprSDK::CSprSpriteLib* sprites, IPlaceEmitterLibrary* emitters);
    ~CPlaceDoc() override;

    void Report(const char* text) override;
    void VisitSprites(SprSDK::CSprSpriteVisitor& visitor) override;
    // Every sprite object showing the sprite loses it.
    void OnSpriteDeleted(SprSDK::CSprSprite* sprite) override;
    // "(Layer: '%s', Object: '%s')" for every object that shows the sprite, separated by blanks.
    Ostrel::CString DescribeSpriteUse(SprSDK::CSprSprite* sprite) override;

    // Writing numbers the layers and objects afresh and leaves each one standing under the id it
    // was written with (GetSavedId), so that the scene saved after the document refers to them by
    // the same numbering.
    void Serialize(Ostrel::CArchive& archive);
    // Resolves the saved ids that could not be resolved while reading, then forgets them.
    void FinishLoading();

    // The index must lie within the layer list.
    void RemoveLayer(int index);
    void Clear();
    void DetachLayer(CPlaceLayer* layer);
    void DeleteObject(CPlaceObject* object);
    CPlaceObject* FindObjectById(int32_t id) const;
    CPlaceLayer* FindLayerById(int32_t id) const;
    std::vector<SprSDK::ISprSpritesContainer*> CollectSpriteUsers(SprSDK::CSprSprite* sprite);

    CPlaceFileFactory* GetFactory() const noexcept { return m_factory; }
    IPlaceEmitterLibrary* GetEmitterLibrary() const noexcept { return m_emitterLibrary; }
    Ostrel::CRandomGenerator& GetRandom() noexcept { return m_random; }
    CCustomDocProperty& GetDefinitions() noexcept { return m_definitions; }
    CCustomPropertyValues& GetPropertyValues() noexcept { return m_values; }
    std::vector<CPlaceLayer*>& GetLayers() noexcept { return m_layers; }
    const std::vector<CPlaceLayer*>& GetLayers() const noexcept { return m_layers; }
    CPlaceView& GetView() noexcept { return m_view; }
    SPlaceSettings& GetSettings() noexcept { return m_settings; }
    CPlaceSnap& GetSnap() noexcept { return m_snap; }

    // Saved id -> object or layer, while a document is being loaded.
    std::map<int32_t, CPlaceObject*>& GetObjectIdMap() noexcept { return m_objectIds; }
    std::map<int32_t, CPlaceLayer*>& GetLayerIdMap() noexcept { return m_layerIds; }

    // Objects whose link is set; the link walks are skipped while there are none.
    int& LinkCount() noexcept { return m_linkCount; }

private:
    void Write(Ostrel::CArchive& archive);
    void Read(Ostrel::CArchive& archive);

    Ostrel::CRandomGenerator m_random;
    CPlaceFileFactory* m_factory;
    CCustomDocProperty m_definitions;
    CCustomPropertyValues m_values;
    IPlaceEmitterLibrary* m_emitterLibrary;
    std::vector<CPlaceLayer*> m_layers;
    std::map<int32_t, CPlaceObject*> m_objectIds;
    std::map<int32_t, CPlaceLayer*> m_layerIds;
    CPlaceView m_view;
    SPlaceSettings m_settings;
    CPlaceSnap m_snap;
    int m_linkCount = 0;
};

// The depth-first walk over every object of a document: each layer's objects in order, each group
// followed by its descendants in pre-order.
class CPlaceObjectIterator {
public:
    explicit CPlaceObjectIterator(const CPlaceDoc* document) noexcept : m_document(document) {}

    // False when the walk is over.
    bool Next();
    CPlaceObject* GetObject() const noexcept { return m_object; }

    // Walk only the layer the walk starts in.
    bool m_currentLayerOnly = false;
    // Enter groups at all.
    bool m_descend = true;
    // Enter top-level groups whatever their own descend field says.
    bool m_descendAll = true;
    int m_layerIndex = 0;

private:
    const CPlaceDoc* m_document;
    int m_objectIndex = -1;
    CPlaceObject* m_object = nullptr;
    std::vector<std::pair<CPlaceObject*, int>> m_stack;
};

// Collects the objects that show one sprite.
class CPlaceSprSpriteObjectNamesVisitor : public SprSDK::CSprSpriteVisitor {
public:
    explicit CPlaceSprSpriteObjectNamesVisitor(SprSDK::CSprSprite* sprite) noexcept : m_sprite(sprite) {}
    void Visit(SprSDK::CSprSprite*& sprite, SprSDK::ISprSpritesContainer* holder) override;

    SprSDK::CSprSprite* m_sprite;
    std::vector<SprSDK::ISprSpritesContainer*> m_objects;
};

} // namespace PlaceSDK
