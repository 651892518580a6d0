#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/spr/SpriteLib.h"

#include <algorithm>
#include <ctime>

#include "engine/sdk/base/PlaceException.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/place/PlaceStreams_local.h"

namespace PlaceSDK {

namespace {

using Ostrel::CArchive;
using Ostrel::CFileChunk;

constexpr int32_t DOCUMENT_HEADER_WORD = 100000;
constexpr int32_t LAYER_RESERVED_CHUNK_ID = 0;
constexpr int32_t LAYER_RESERVED_CHUNK_VERSION = 1;
constexpr int32_t SPRITE_LIBRARY_CHUNK_ID = 0x9090;
constexpr int32_t SPRITE_LIBRARY_CHUNK_VERSION = 0x1002;
constexpr int32_t EMITTER_RESERVED_CHUNK_ID = 0x1A09;
constexpr int32_t EMITTER_RESERVED_CHUNK_VERSION = 0x101;

// Least bytes of a stored layer, ruler and object.
constexpr int64_t MIN_LAYER_BYTES = CFileChunk::HEADER_SIZE;
constexpr int64_t RULER_BYTES = CFileChunk::HEADER_SIZE + 8;
constexpr int64_t MIN_OBJECT_BYTES = 4 + CFileChunk::HEADER_SIZE;

constexpr uint32_t Bit(bool value, int bit) noexcept
{
    return value ? (1u << bit) : 0u;
}

constexpr bool HasBit(uint32_t word, int bit) noexcept
{
    return (word & (1u << bit)) != 0;
}

// The one factory of documents made without one.
CPlaceFileFactory& DefaultFactory()
{
    static CPlaceFileFactory factory;
    return factory;
}

// Deletes a layer through the factory unless it was handed on.
class CLayerGuard {
public:
    CLayerGuard(CPlaceFileFactory* factory, CPlaceLayer* layer) noexcept : m_factory(factory), m_layer(layer) {}
    ~CLayerGuard()
    {
        if (m_layer != nullptr) {
            m_factory->DeleteLayer(m_layer);
        }
    }
    CLayerGuard(const CLayerGuard&) = delete;
    CLayerGuard& operator=(const CLayerGuard&) = delete;
    CPlaceLayer* Get() const noexcept { return m_layer; }
    CPlaceLayer* Release() noexcept { return std::exchange(m_layer, nullptr); }

private:
    CPlaceFileFactory* m_factory;
    CPlaceLayer* m_layer;
};

// An empty name is shown as the formatter shows a null text.
const char* NameOrNull(const Ostrel::CString& name) noexcept
{
    return name.IsEmpty() ? "(null)" : name.c_str();
}

} // namespace

// ---- CPlaceLayer ----

CPlaceLayer::CPlaceLayer(CPlaceDoc* document) : m_values(&document->GetDefinitions()), m_document(document) {}

CPlaceLayer::~CPlaceLayer()
{
    // From the back: each object takes itself out of the list as it goes.
    while (!m_objects.empty()) {
        CPlaceObject* object = m_objects.back();
        m_document->DeleteObject(object);
        if (!m_objects.empty() && m_objects.back() == object) {
            m_objects.pop_back();
        }
    }
    m_document->DetachLayer(this);
    if (m_loadedId != 0) {
        auto& ids = m_document->GetLayerIdMap();
        const auto entry = ids.find(m_loadedId);
        if (entry != ids.end() && entry->second == this) {
            ids.erase(entry);
        }
    }
    m_values.Clear();
}

void CPlaceLayer::Serialize(CArchive& archive, int32_t docVersion)
{
    if (archive.IsWriting()) {
        CPlaceWriter writer(archive, m_document->GetSpriteLibrary(), CPlaceWriter::EIds::Document);
        Write(writer);
    } else {
        CPlaceReader reader(archive);
        Read(reader, docVersion);
    }
}

void CPlaceLayer::Write(CPlaceWriter& writer) const
{
    CArchive& archive = writer.GetArchive();
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    writer.WriteUInt(writer.IdOf(this));
    archive.WriteString(m_name);
    writer.WriteInt(1);
    writer.WriteInt(m_flagL1 ? 1 : 0);
    writer.WriteUInt(Bit(m_flagL2, 1) | Bit(m_sortedDrawing, 2));
    writer.WriteUInt(Bit(m_flagL0, 0) | Bit(!m_flagL4, 1) | Bit(m_flagL3, 2));
    archive.BeginChunk(CFileChunk(LAYER_RESERVED_CHUNK_ID, LAYER_RESERVED_CHUNK_VERSION));
    writer.WriteInt(0);
    archive.EndChunk();
    m_values.Write(archive);
    writer.WriteInt(static_cast<int32_t>(m_objects.size()));
    for (CPlaceObject* object : m_objects) {
        object->Write(writer);
    }
    archive.EndChunk();
}

void CPlaceLayer::Read(CPlaceReader& reader, int32_t docVersion)
{
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
        throw CPlaceException(" Layer Serialize:Error Chunk ! ");
    }
    reader.Enter(chunk, "Layer");
    if (chunk.GetVersion() > VERSION_WITHOUT_ID) {
        const int32_t savedId = reader.ReadInt();
        if (savedId != 0) {
            m_document->GetLayerIdMap()[savedId] = this;
            m_loadedId = savedId;
        }
        m_savedId = savedId;
    }
    m_name = reader.ReadString("Layer");
    reader.ReadInt();
    m_flagL1 = reader.ReadInt() != 0;
    const uint32_t first = reader.ReadUInt();
    m_flagL2 = HasBit(first, 1);
    m_sortedDrawing = HasBit(first, 2);
    const uint32_t second = reader.ReadUInt();
    m_flagL0 = HasBit(second, 0);
    m_flagL4 = !HasBit(second, 1);
    m_flagL3 = HasBit(second, 2);
    CFileChunk reserved;
    reader.ReadHeader(reserved);
    reader.ReadInt();
    m_values.Read(reader);
    const uint32_t count = reader.ReadCount(MIN_OBJECT_BYTES, "Layer");
    CPlaceFileFactory* factory = m_document->GetFactory();
    for (uint32_t i = 0; i < count; ++i) {
        factory->AddObjectToLayer(this, ReadPlaceObject(m_document, reader, docVersion));
    }
    reader.Leave("Layer");
}

void CPlaceLayer::AddObject(CPlaceObject* object)
{
    if (object == nullptr || object->GetLayer() == this) {
        return;
    }
    CPlaceFileFactory* factory = m_document->GetFactory();
    if (object->GetParent() != nullptr && object->GetParent()->IsGroup()) {
        factory->RemoveObjectFromGroup(object);
    } else if (object->GetLayer() != nullptr) {
        factory->RemoveObjectFromLayer(object);
        object->SetLayer(nullptr);
    }
    // An object is in a layer's list exactly while its layer is that layer, and it has just left
    // every other one: no search of the list is needed to keep it listed once.
    object->SetLayer(this);
    m_objects.push_back(object);
}

void CPlaceLayer::RemoveObject(CPlaceObject* object)
{
    object->ClearLinksTo();
    // Objects are listed once, and the last ones leave first when a layer is emptied.
    const auto entry = std::find(m_objects.rbegin(), m_objects.rend(), object);
    if (entry != m_objects.rend()) {
        m_objects.erase(std::next(entry).base());
    }
}

// ---- CPlaceView ----

uint32_t CPlaceView::GetFlagsWord() const noexcept
{
    return Bit(m_flags[1], 4) | Bit(!m_flags[2], 5) | Bit(!m_flags[3], 6) | Bit(m_flags[4], 7) | Bit(m_flags[5], 8) |
           Bit(!m_flags[6], 9) | Bit(!m_flags[7], 10) | Bit(!m_flags[8], 11) | Bit(!m_flags[9], 12) |
           Bit(!m_flags[10], 13) | Bit(m_flags[11], 14);
}

void CPlaceView::SetFlagsWord(uint32_t flags) noexcept
{
    m_flags[1] = HasBit(flags, 4);
    m_flags[2] = !HasBit(flags, 5);
    m_flags[3] = !HasBit(flags, 6);
    m_flags[4] = HasBit(flags, 7);
    m_flags[5] = HasBit(flags, 8);
    m_flags[6] = !HasBit(flags, 9);
    m_flags[7] = !HasBit(flags, 10);
    m_flags[8] = !HasBit(flags, 11);
    m_flags[9] = !HasBit(flags, 12);
    m_flags[10] = !HasBit(flags, 13);
    m_flags[11] = HasBit(flags, 14);
}

void CPlaceView::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        CPlaceWriter writer(archive, nullptr, CPlaceWriter::EIds::Document);
        Write(writer);
    } else {
        CPlaceReader reader(archive);
        Read(reader);
    }
}

void CPlaceView::Write(CPlaceWriter& writer) const
{
    CArchive& archive = writer.GetArchive();
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    writer.WriteInt(m_valueA);
    writer.WriteInt(m_valueB);
    writer.WriteInt(m_valueC);
    writer.WriteUInt(GetFlagsWord());
    writer.WriteInt(m_valueD);
    writer.WriteInt(m_valueE);
    writer.WriteInt(m_valueF);
    writer.WriteUInt(m_valueG);
    writer.WriteUInt(m_valueH);
    archive.Write(m_cameraPosition, sizeof(m_cameraPosition));
    writer.WriteFloat(m_fieldOfView);
    writer.WriteFloat(m_cameraDistance);
    archive.Write(m_orientation, sizeof(m_orientation));
    writer.WriteUInt(writer.IdOf(m_camera));
    writer.WriteInt(m_valueI);
    archive.EndChunk();
}

void CPlaceView::Read(CPlaceReader& reader)
{
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
        throw CPlaceException();
    }
    reader.Enter(chunk, "View");
    const int32_t version = chunk.GetVersion();
    if (version < VERSION_WITH_CAMERA) {
        reader.ReadInt();
    }
    m_valueA = reader.ReadInt();
    m_valueB = reader.ReadInt();
    m_valueC = reader.ReadInt();
    SetFlagsWord(reader.ReadUInt());
    m_valueD = reader.ReadInt();
    m_valueE = reader.ReadInt();
    m_valueF = reader.ReadInt();
    m_valueG = reader.ReadUInt();
    m_valueH = reader.ReadUInt();
    if (version >= VERSION_WITH_CAMERA) {
        reader.GetArchive().Read(m_cameraPosition, sizeof(m_cameraPosition));
        m_fieldOfView = reader.ReadFloat();
        m_cameraDistance = reader.ReadFloat();
        reader.GetArchive().Read(m_orientation, sizeof(m_orientation));
        m_pendingCameraId = reader.ReadInt();
    } else {
        m_cameraPosition[0] = 0.0f;
        m_cameraPosition[1] = 0.0f;
        m_cameraPosition[2] = -100.0f;
        m_fieldOfView = 0.7853982f;
        m_cameraDistance = 100.0f;
        m_orientation[0] = m_orientation[1] = m_orientation[2] = 0.0f;
        m_orientation[3] = 1.0f;
        reader.ReadInt();
        reader.ReadInt();
    }
    if (version >= CHUNK_VERSION) {
        m_valueI = reader.ReadInt();
    }
    reader.Leave("View");
}

void CPlaceView::ResolveCamera()
{
    CPlaceObject* found = m_pendingCameraId != 0 && m_document != nullptr ? m_document->FindObjectById(m_pendingCameraId)
                                                                         : nullptr;
    m_camera = found != nullptr && found->GetKind() == PlaceObjectCamera ? dynamic_cast<CPlaceCameraObject*>(found)
                                                                         : nullptr;
    m_pendingCameraId = 0;
}

// ---- CPlaceSnap ----

void CPlaceSnap::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        Write(archive);
    } else {
        CPlaceReader reader(archive);
        Read(reader);
    }
}

void CPlaceSnap::Write(CArchive& archive) const
{
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    archive.SerializeIntValue(m_value1);
    archive.SerializeIntValue(m_flags);
    for (const int32_t value : m_values) {
        archive.SerializeIntValue(value);
    }
    const auto stored = std::count_if(m_rulers.begin(), m_rulers.end(),
                                      [](const std::unique_ptr<CPlaceRuler>& ruler) { return !ruler->m_transient; });
    archive.SerializeIntValue(static_cast<int32_t>(stored));
    for (const auto& ruler : m_rulers) {
        if (ruler->m_transient) {
            continue;
        }
        archive.BeginChunk(CFileChunk(CPlaceRuler::CHUNK_ID, CPlaceRuler::CHUNK_VERSION));
        archive.SerializeIntValue(ruler->m_value1);
        archive.SerializeIntValue(ruler->m_value2);
        archive.EndChunk();
    }
    archive.EndChunk();
}

void CPlaceSnap::Read(CPlaceReader& reader)
{
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
        throw CPlaceException();
    }
    reader.Enter(chunk, "Snap");
    m_value1 = reader.ReadInt();
    if (chunk.GetVersion() > 0x101) {
        m_flags = reader.ReadInt();
    } else {
        uint8_t oldFlags[4];
        reader.GetArchive().Read(oldFlags, sizeof(oldFlags));
    }
    for (int32_t& value : m_values) {
        value = reader.ReadInt();
    }
    const uint32_t count = reader.ReadCount(RULER_BYTES, "Snap");
    for (uint32_t i = 0; i < count; ++i) {
        CFileChunk rulerChunk;
        if (!reader.TryReadHeader(rulerChunk) || rulerChunk.GetId() != CPlaceRuler::CHUNK_ID) {
            throw CPlaceException();
        }
        reader.Enter(rulerChunk, "Ruler");
        auto ruler = std::make_unique<CPlaceRuler>();
        ruler->m_value1 = reader.ReadInt();
        ruler->m_value2 = reader.ReadInt();
        reader.Leave("Ruler");
        m_rulers.push_back(std::move(ruler));
    }
    reader.Leave("Snap");
}

// ---- CPlaceDoc ----

CPlaceDoc::CPlaceDoc(CPlaceFileFactory* factory, SprSDK::CSprSpriteLib* sprites, IPlaceEmitterLibrary* emitters)
    : SprSDK::CSpriteLibDoc(sprites),
      m_random(static_cast<uint32_t>(std::clock())),
      m_factory(factory != nullptr ? factory : &DefaultFactory()),
      m_values(&m_definitions),
      m_emitterLibrary(emitters),
      m_view(this),
      m_snap(this)
{
    m_settings.document = this;
}

CPlaceDoc::~CPlaceDoc()
{
    // The library clears itself through its document: it must not reach this one once it is gone.
    if (m_emitterLibrary != nullptr && m_emitterLibrary->GetDocument() == this) {
        m_emitterLibrary->SetDocument(nullptr);
    }
    Clear();
    m_snap.m_rulers.clear();
}

void CPlaceDoc::Report(const char* text)
{
    m_factory->Log(text);
}

void CPlaceDoc::VisitSprites(SprSDK::CSprSpriteVisitor& visitor)
{
    for (CPlaceLayer* layer : m_layers) {
        for (CPlaceObject* object : layer->GetObjects()) {
            object->VisitSprites(visitor);
        }
    }
}

void CPlaceDoc::OnSpriteDeleted(SprSDK::CSprSprite* sprite)
{
    CPlaceObjectIterator walk(this);
    while (walk.Next()) {
        if (auto* spriteObject = dynamic_cast<CPlaceSpriteObject*>(walk.GetObject())) {
            if (spriteObject->GetSprite() == sprite) {
                spriteObject->SetSprite(nullptr);
            }
        }
    }
}

std::vector<SprSDK::ISprSpritesContainer*> CPlaceDoc::CollectSpriteUsers(SprSDK::CSprSprite* sprite)
{
    CPlaceSprSpriteObjectNamesVisitor visitor(sprite);
    VisitSprites(visitor);
    return std::move(visitor.m_objects);
}

Ostrel::CString CPlaceDoc::DescribeSpriteUse(SprSDK::CSprSprite* sprite)
{
    Ostrel::CString text;
    bool first = true;
    for (SprSDK::ISprSpritesContainer* user : CollectSpriteUsers(sprite)) {
        const auto* object = dynamic_cast<const CPlaceObject*>(user);
        if (object == nullptr) {
            continue;
        }
        if (!first) {
            text += " ";
        }
        first = false;
        const CPlaceLayer* layer = object->FindLayer();
        const Ostrel::CString entry =
            Ostrel::FormatString("(Layer: '%s', Object: '%s')", layer != nullptr ? NameOrNull(layer->m_name) : "(null)",
                                 NameOrNull(object->m_name));
        if (!entry.IsEmpty()) {
            text += entry;
        }
    }
    return text;
}

void CPlaceDoc::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        Write(archive);
    } else {
        Read(archive);
    }
}

void CPlaceDoc::Write(CArchive& archive)
{
    CPlaceWriter writer(archive, GetSpriteLibrary(), CPlaceWriter::EIds::Fresh);
    writer.WriteUInt(MAGIC);
    writer.WriteInt(FORMAT_VERSION);
    archive.BeginChunk(CFileChunk(static_cast<int32_t>(MAGIC), FORMAT_VERSION));
    writer.WriteInt(DOCUMENT_HEADER_WORD);
    archive.BeginChunk(CFileChunk(SPlaceSettings::CHUNK_ID, SPlaceSettings::CHUNK_VERSION));
    writer.WriteFloat(m_settings.factor);
    writer.WriteUInt(m_settings.secondColor);
    writer.WriteUInt(m_settings.firstColor);
    archive.EndChunk();
    m_view.Write(writer);
    if (m_emitterLibrary != nullptr) {
        m_emitterLibrary->Serialize(archive);
    } else {
        // The chunk of an empty library.
        archive.BeginChunk(CFileChunk(IPlaceEmitterLibrary::CHUNK_ID, IPlaceEmitterLibrary::CHUNK_VERSION));
        writer.WriteInt(0);
        writer.WriteInt(0);
        archive.BeginChunk(CFileChunk(EMITTER_RESERVED_CHUNK_ID, EMITTER_RESERVED_CHUNK_VERSION));
        archive.EndChunk();
        writer.WriteInt(0);
        archive.EndChunk();
    }
    m_definitions.Write(archive);
    m_values.Write(archive);
    if (SprSDK::CSprSpriteLib* sprites = GetSpriteLibrary()) {
        sprites->Serialize(archive);
    } else {
        archive.BeginChunk(CFileChunk(SPRITE_LIBRARY_CHUNK_ID, SPRITE_LIBRARY_CHUNK_VERSION));
        writer.WriteInt(0);
        archive.EndChunk();
    }
    writer.WriteInt(static_cast<int32_t>(m_layers.size()));
    for (const CPlaceLayer* layer : m_layers) {
        layer->Write(writer);
    }
    m_snap.Write(archive);
    archive.EndChunk();
    // Every layer and object was written, so each has its number.
    for (CPlaceLayer* layer : m_layers) {
        layer->SetSavedId(static_cast<int32_t>(writer.IdOf(layer)));
    }
    CPlaceObjectIterator walk(this);
    while (walk.Next()) {
        walk.GetObject()->SetSavedId(static_cast<int32_t>(writer.IdOf(walk.GetObject())));
    }
}

void CPlaceDoc::Read(CArchive& archive)
{
    CPlaceReader reader(archive);
    const uint32_t magic = reader.ReadUInt();
    const int32_t formatVersion = reader.ReadInt();
    if (magic != MAGIC) {
        throw CPlaceException("Wrong File Format!");
    }
    if (formatVersion > FORMAT_VERSION) {
        throw CPlaceException("PlaceSDK is outdated");
    }
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != static_cast<int32_t>(MAGIC)) {
        throw CPlaceException();
    }
    reader.Enter(chunk, "Document");
    const int32_t docVersion = chunk.GetVersion();
    reader.ReadInt();

    CFileChunk settings;
    if (!reader.TryReadHeader(settings) || settings.GetId() != SPlaceSettings::CHUNK_ID) {
        throw CPlaceException();
    }
    reader.Enter(settings, "Settings");
    m_settings.factor = reader.ReadFloat();
    m_settings.secondColor = reader.ReadUInt();
    m_settings.firstColor = reader.ReadUInt();
    reader.Leave("Settings");

    m_view.Read(reader);
    if (static_cast<uint32_t>(docVersion) > static_cast<uint32_t>(VERSION_WITHOUT_EMITTERS)) {
        if (m_emitterLibrary != nullptr) {
            m_emitterLibrary->Serialize(archive);
            reader.CheckWithin("Emitter library");
        } else {
            CFileChunk emitters;
            if (!reader.TryReadHeader(emitters) || emitters.GetId() != IPlaceEmitterLibrary::CHUNK_ID) {
                throw CPlaceException();
            }
            reader.SkipTo(emitters, "Emitter library");
        }
    }
    m_definitions.Read(reader);
    m_values.Read(reader);
    if (SprSDK::CSprSpriteLib* sprites = GetSpriteLibrary()) {
        sprites->Serialize(archive);
        reader.CheckWithin("Sprite library");
    } else {
        CFileChunk library;
        if (!reader.TryReadHeader(library) || library.GetId() != SPRITE_LIBRARY_CHUNK_ID) {
            throw CPlaceException();
        }
        reader.SkipTo(library, "Sprite library");
    }

    const uint32_t count = reader.ReadCount(MIN_LAYER_BYTES, "Document");
    for (uint32_t i = 0; i < count; ++i) {
        CLayerGuard guard(m_factory, m_factory->CreateLayer(this));
        guard.Get()->Read(reader, docVersion);
        m_factory->AddLayer(this, guard.Release());
    }
    m_snap.Read(reader);
    m_view.ResolveCamera();
    reader.Leave("Document");
}

void CPlaceDoc::FinishLoading()
{
    CPlaceObjectIterator walk(this);
    while (walk.Next()) {
        walk.GetObject()->ResolveReferences();
    }
    m_objectIds.clear();
    m_layerIds.clear();
}

void CPlaceDoc::RemoveLayer(int index)
{
    if (index < 0 || index >= static_cast<int>(m_layers.size())) {
        return;
    }
    CPlaceLayer* layer = m_layers[static_cast<size_t>(index)];
    m_layers.erase(m_layers.begin() + index);
    CPlaceObjectIterator walk(this);
    while (walk.Next()) {
        if (auto* camera = dynamic_cast<CPlaceCameraObject*>(walk.GetObject())) {
            const auto entry = std::find(camera->m_layers.begin(), camera->m_layers.end(), layer);
            if (entry != camera->m_layers.end()) {
                camera->m_layers.erase(entry);
            }
        }
    }
    m_factory->DeleteLayer(layer);
}

void CPlaceDoc::Clear()
{
    while (!m_layers.empty()) {
        RemoveLayer(0);
    }
    m_values.Clear();
    m_definitions.Clear();
    GetSpriteIdMap().clear();
    m_objectIds.clear();
    m_layerIds.clear();
}

void CPlaceDoc::DetachLayer(CPlaceLayer* layer)
{
    const auto entry = std::find(m_layers.begin(), m_layers.end(), layer);
    if (entry != m_layers.end()) {
        m_layers.erase(entry);
    }
}

void CPlaceDoc::DeleteObject(CPlaceObject* object)
{
    if (object != nullptr && m_view.GetCamera() == object) {
        m_view.SetCamera(nullptr);
    }
    m_factory->DeleteObject(object);
}

CPlaceObject* CPlaceDoc::FindObjectById(int32_t id) const
{
    if (id == 0) {
        return nullptr;
    }
    const auto entry = m_objectIds.find(id);
    return entry == m_objectIds.end() ? nullptr : entry->second;
}

CPlaceLayer* CPlaceDoc::FindLayerById(int32_t id) const
{
    const auto entry = m_layerIds.find(id);
    return entry == m_layerIds.end() ? nullptr : entry->second;
}

// ---- The object walk ----

bool CPlaceObjectIterator::Next()
{
    const std::vector<CPlaceLayer*>& layers = m_document->GetLayers();
    if (m_layerIndex >= static_cast<int>(layers.size())) {
        return false;
    }
    if (m_descend && !m_stack.empty()) {
        while (!m_stack.empty()) {
            auto& [group, childIndex] = m_stack.back();
            if (childIndex != static_cast<int>(group->GetChildren().size()) - 1) {
                break;
            }
            m_stack.pop_back();
        }
        if (!m_stack.empty()) {
            auto& [group, childIndex] = m_stack.back();
            ++childIndex;
            m_object = group->GetChildren()[static_cast<size_t>(childIndex)];
            if (m_object->IsGroup()) {
                m_stack.emplace_back(m_object, -1);
            }
            return true;
        }
    }
    ++m_objectIndex;
    while (m_objectIndex >= static_cast<int>(layers[static_cast<size_t>(m_layerIndex)]->GetObjects().size())) {
        if (m_currentLayerOnly) {
            return false;
        }
        if (++m_layerIndex >= static_cast<int>(layers.size())) {
            return false;
        }
        m_objectIndex = 0;
    }
    m_object = layers[static_cast<size_t>(m_layerIndex)]->GetObjects()[static_cast<size_t>(m_objectIndex)];
    if (m_descend && m_object->IsGroup() && !m_object->GetChildren().empty() && (m_descendAll || m_object->m_descend)) {
        m_stack.emplace_back(m_object, -1);
    }
    return true;
}

void CPlaceSprSpriteObjectNamesVisitor::Visit(SprSDK::CSprSprite*& sprite, SprSDK::ISprSpritesContainer* holder)
{
    if (sprite == m_sprite) {
        m_objects.push_back(holder);
    }
}

} // namespace PlaceSDK
