#include "engine/sdk/place/PlaceObjects.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Exception.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "engine/sdk/base/PlaceException.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/place/PlaceStreams_local.h"

namespace PlaceSDK {

namespace {

using Ostrel::CArchive;
using Ostrel::CFileChunk;

// Least bytes a stored object takes: its kind and the header of its record.
constexpr int64_t MIN_OBJECT_BYTES = 4 + CFileChunk::HEADER_SIZE;

constexpr uint32_t Bit(bool value, int bit) noexcept
{
    return value ? (1u << bit) : 0u;
}

constexpr bool HasBit(uint32_t word, int bit) noexcept
{
    return (word & (1u << bit)) != 0;
}

// Deletes an object through its document's factory unless it was handed on.
class CObjectGuard {
public:
    CObjectGuard(CPlaceDoc* document, CPlaceObject* object) noexcept : m_document(document), m_object(object) {}
    ~CObjectGuard()
    {
        if (m_object != nullptr) {
            m_document->GetFactory()->DeleteObject(m_object);
        }
    }
    CObjectGuard(const CObjectGuard&) = delete;
    CObjectGuard& operator=(const CObjectGuard&) = delete;

    CPlaceObject* Release() noexcept { return std::exchange(m_object, nullptr); }

private:
    CPlaceDoc* m_document;
    CPlaceObject* m_object;
};

} // namespace

// ---- CPlaceRect ----

void CPlaceRect::Reset() noexcept
{
    m_Width = m_Height = m_depth = 0.0f;
    m_x = m_y = m_z = 0.0f;
    m_pivotX = 0.5f;
    m_pivotY = 0.5f;
    m_pivotZ = 0.0f;
    m_scaleX = 1.0f;
    m_scaleY = 1.0f;
    m_scaleZ = 0.0f;
    m_angle = 0.0f;
    m_axisX = 0.0f;
    m_axisY = 0.0f;
    m_axisZ = 1.0f;
}

void CPlaceRect::SetFromBounds(float left, float top, float right, float bottom)
{
    Reset();
    m_Width = right - left;
    m_Height = bottom - top;
    m_x = left + m_Width * 0.5f;
    m_y = top + m_Height * 0.5f;
}

void CPlaceRect::Write(CPlaceWriter& writer) const
{
    const float values[13] = {m_Width,  m_Height, m_depth,  m_x,     m_y,     m_z,    m_pivotX,
                              m_pivotY, m_pivotZ, m_axisX, m_axisY, m_axisZ, m_angle};
    writer.GetArchive().Write(values, sizeof(values));
}

void CPlaceRect::Read(CPlaceReader& reader, int32_t docVersion)
{
    if (docVersion <= DOC_VERSION_INTEGER_SIZES) {
        m_Width = static_cast<float>(reader.ReadInt());
        m_Height = static_cast<float>(reader.ReadInt());
        m_depth = 0.0f;
        m_x = reader.ReadFloat();
        m_y = reader.ReadFloat();
        m_z = 0.0f;
        m_pivotX = reader.ReadFloat();
        m_pivotY = reader.ReadFloat();
        m_pivotZ = 0.0f;
    } else {
        float values[9];
        reader.GetArchive().Read(values, sizeof(values));
        m_Width = values[0];
        m_Height = values[1];
        m_depth = values[2];
        m_x = values[3];
        m_y = values[4];
        m_z = values[5];
        m_pivotX = values[6];
        m_pivotY = values[7];
        m_pivotZ = values[8];
    }
    if (docVersion <= DOC_VERSION_NO_AXIS) {
        m_axisX = 0.0f;
        m_axisY = 0.0f;
        m_axisZ = 1.0f;
    } else {
        m_axisX = reader.ReadFloat();
        m_axisY = reader.ReadFloat();
        m_axisZ = reader.ReadFloat();
    }
    m_angle = reader.ReadFloat();
}

// ---- CPlaceObject ----

CPlaceObject::CPlaceObject(CPlaceDoc* document)
    : m_document(document), m_values(&document->GetDefinitions()), m_rect(document->GetFactory()->CreateRect())
{
}

CPlaceObject::~CPlaceObject()
{
    ClearLinksTo();
    SetLink(nullptr);
    CPlaceFileFactory* factory = m_document->GetFactory();
    if (m_loadedId != 0) {
        auto& ids = m_document->GetObjectIdMap();
        const auto entry = ids.find(m_loadedId);
        if (entry != ids.end() && entry->second == this) {
            ids.erase(entry);
        }
    }
    if (CPlaceObject* camera = m_document->GetView().GetCamera(); camera == this) {
        m_document->GetView().SetCamera(nullptr);
    }
    if (m_parent != nullptr) {
        if (m_parent->IsGroup()) {
            factory->RemoveObjectFromGroup(this);
        }
        m_parent = nullptr;
    }
    while (!m_children.empty()) {
        CPlaceObject* child = m_children.back();
        factory->RemoveObjectFromGroup(child);
        if (!m_children.empty() && m_children.back() == child) {
            m_children.pop_back();
            child->m_parent = nullptr;
        }
    }
    if (m_layer != nullptr) {
        factory->RemoveObjectFromLayer(this);
        m_layer = nullptr;
    }
}

void CPlaceObject::VisitSprites(SprSDK::CSprSpriteVisitor& /*visitor*/) {}

bool CPlaceObject::TestFlag2() const
{
    return m_flagBit2;
}

CPlaceObject* CPlaceObject::MatchObject(CPlaceObject* object)
{
    return object == this ? this : nullptr;
}

void CPlaceObject::PrepareEmitterShape() {}

void CPlaceObject::ResolveReferences() {}

void CPlaceObject::Serialize(CArchive& archive, int32_t docVersion)
{
    if (archive.IsWriting()) {
        CPlaceWriter writer(archive, m_document->GetSpriteLibrary(), CPlaceWriter::EIds::Document);
        Write(writer);
    } else {
        CPlaceReader reader(archive);
        Read(reader, docVersion);
    }
}

void CPlaceObject::SetLink(CPlaceObject* link) noexcept
{
    if ((m_link == nullptr) != (link == nullptr)) {
        m_document->LinkCount() += link != nullptr ? 1 : -1;
    }
    m_link = link;
}

void CPlaceObject::ClearLinksTo()
{
    if (m_document->LinkCount() == 0) {
        return;
    }
    CPlaceObjectIterator walk(m_document);
    while (walk.Next()) {
        CPlaceObject* object = walk.GetObject();
        if (object != this && object->m_link == this) {
            object->SetLink(nullptr);
        }
    }
}

void CPlaceObject::EnsureSplineMask()
{
    if (m_splineMask == nullptr) {
        m_splineMask.reset(m_document->GetFactory()->CreateSpline());
    }
}

CPlaceLayer* CPlaceObject::FindLayer() const noexcept
{
    const CPlaceObject* top = this;
    while (top->m_layer == nullptr && top->m_parent != nullptr) {
        top = top->m_parent;
    }
    return top->m_layer;
}

void CPlaceObject::ConvertToLocalSpace(CSpline& spline) const
{
    // p' = S (R(-angle) (p - position) + pivot * size), S scaling x and y by the inverse size.
    const CPlaceRect& rect = *m_rect;
    const float c = std::cos(-rect.m_angle);
    const float s = std::sin(-rect.m_angle);
    const float scaleX = 1.0f / rect.m_Width;
    const float scaleY = 1.0f / rect.m_Height;
    const float matrix[12] = {
        scaleX * c, scaleX * -s, 0.0f, scaleX * (-(c * rect.m_x - s * rect.m_y) + rect.m_pivotX * rect.m_Width),
        scaleY * s, scaleY * c,  0.0f, scaleY * (-(s * rect.m_x + c * rect.m_y) + rect.m_pivotY * rect.m_Height),
        0.0f,       0.0f,        1.0f, -rect.m_z + rect.m_pivotZ * rect.m_depth,
    };
    spline.Transform(matrix);
}

void CPlaceObject::Write(CPlaceWriter& writer)
{
    CArchive& archive = writer.GetArchive();
    writer.WriteInt(m_kind);
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    archive.WriteString(m_name);
    writer.WriteUInt(writer.IdOf(this));
    m_rect->Write(writer);
    writer.WriteUInt(Bit(m_hidden, 0) | Bit(m_flagBit1, 1) | Bit(m_flagBit2, 2) | Bit(m_flipX, 3) | Bit(m_flipY, 4) |
                     Bit(m_flagBit7, 7) | Bit(!m_descend, 8) | Bit(m_flagBit9, 9));
    writer.WriteUInt(m_color);
    writer.WriteUInt(writer.IdOf(m_parent));
    archive.BeginChunk(CFileChunk(MASK_OUTER_CHUNK_ID, MASK_OUTER_CHUNK_VERSION));
    archive.BeginChunk(CFileChunk(MASK_CHUNK_ID, MASK_CHUNK_VERSION));
    if (m_kind != PlaceObjectSpline) {
        if (m_splineMask != nullptr && m_splineMask->GetPointCount() == 0) {
            m_splineMask.reset();
        }
        writer.WriteByte(m_splineMask != nullptr);
        if (m_splineMask != nullptr) {
            m_splineMask->Serialize(archive);
        }
    }
    archive.EndChunk();
    archive.EndChunk();
    m_values.Write(archive);
    archive.EndChunk();
}

void CPlaceObject::Read(CPlaceReader& reader, int32_t docVersion)
{
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
        throw CPlaceException();
    }
    reader.Enter(chunk, "Object");
    m_name = reader.ReadString("Object");
    const int32_t savedId = reader.ReadInt();
    if (savedId != 0) {
        m_document->GetObjectIdMap()[savedId] = this;
        m_loadedId = savedId;
    }
    m_savedId = savedId;
    m_rect->Read(reader, docVersion);
    const uint32_t flags = reader.ReadUInt();
    m_hidden = HasBit(flags, 0);
    m_flagBit1 = HasBit(flags, 1);
    m_flagBit2 = HasBit(flags, 2);
    m_flipX = HasBit(flags, 3);
    m_flipY = HasBit(flags, 4);
    m_flagBit7 = HasBit(flags, 7);
    m_descend = !HasBit(flags, 8);
    m_flagBit9 = HasBit(flags, 9);
    m_color = chunk.GetVersion() >= 258 ? reader.ReadUInt() : 0xFFFFFFFF;
    if (chunk.GetVersion() >= 260) {
        // Members take their parent from the group that reads them, and an object held by a layer
        // has none: the stored parent id could only point at an object that does not list it.
        reader.ReadInt();
    }
    CFileChunk outer;
    reader.ReadHeader(outer);
    if (outer.GetVersion() < MASK_OUTER_CHUNK_VERSION) {
        reader.SkipTo(outer, "Object mask");
    } else {
        reader.Enter(outer, "Object mask");
        CFileChunk mask;
        if (!reader.TryReadHeader(mask) || mask.GetId() != MASK_CHUNK_ID) {
            throw CPlaceException("Can't find SplineMaskChunk");
        }
        if (m_kind == PlaceObjectSpline) {
            reader.SkipTo(mask, "Object mask");
        } else {
            reader.Enter(mask, "Object mask");
            if (reader.ReadByteBool()) {
                EnsureSplineMask();
                m_splineMask->ReadWithin(reader.GetArchive(), reader.GetLimit());
                if (mask.GetVersion() <= 256) {
                    ConvertToLocalSpace(*m_splineMask);
                }
            }
            reader.Leave("Object mask");
        }
        reader.Leave("Object mask");
    }
    m_values.Read(reader);
    reader.Leave("Object");
}

// ---- CPlaceSpriteObject ----

CPlaceSpriteObject::CPlaceSpriteObject(CPlaceDoc* document) : CPlaceObject(document)
{
    SetKind(PlaceObjectSprite);
}

void CPlaceSpriteObject::VisitSprites(SprSDK::CSprSpriteVisitor& visitor)
{
    if (m_sprite != nullptr) {
        visitor.Visit(m_sprite, this);
    }
}

bool CPlaceSpriteObject::TestFlag2() const
{
    return m_flagBit2 || m_blendKind == 4;
}

void CPlaceSpriteObject::Write(CPlaceWriter& writer)
{
    CPlaceObject::Write(writer);
    CArchive& archive = writer.GetArchive();
    Ostrel::CFileChunkEx chunk(archive, CHUNK_ID, CHUNK_VERSION);
    const SprSDK::CSprSpriteLib* library = writer.GetSpriteLibrary();
    const SprSDK::CSprSprite* sprite = GetSprite();
    writer.WriteUInt(sprite != nullptr && library != nullptr ? library->GetSpriteId(sprite) : 0);
    writer.WriteFloat(m_spriteOffsetX);
    writer.WriteFloat(m_spriteOffsetY);
    writer.WriteInt(m_tileX ? 1 : 0);
    writer.WriteInt(m_tileY ? 1 : 0);
    writer.WriteFloat(m_tileCountX);
    writer.WriteFloat(m_tileCountY);
    writer.WriteInt(GetFrameIndex());
    writer.WriteUInt(Bit(m_bit0Switch, 0) | Bit(m_bit1Switch, 1) | (static_cast<uint32_t>(m_blendKind & 0xF) << 8));
}

void CPlaceSpriteObject::Read(CPlaceReader& reader, int32_t docVersion)
{
    CPlaceObject::Read(reader, docVersion);
    Ostrel::CFileChunkEx chunk(reader.GetArchive(), CHUNK_ID, CHUNK_VERSION);
    reader.Enter(chunk, "Sprite");
    m_sprite = GetDocument()->FindSpriteById(reader.ReadInt());
    m_spriteOffsetX = reader.ReadFloat();
    m_spriteOffsetY = reader.ReadFloat();
    m_tileX = reader.ReadInt() != 0;
    m_tileY = reader.ReadInt() != 0;
    m_tileCountX = reader.ReadFloat();
    m_tileCountY = reader.ReadFloat();
    if (chunk.GetVersion() <= 1) {
        m_color = reader.ReadUInt();
    }
    SetFrameIndex(reader.ReadInt());
    const uint32_t flags = reader.ReadUInt();
    m_bit0Switch = HasBit(flags, 0);
    m_bit1Switch = HasBit(flags, 1);
    m_blendKind = static_cast<int32_t>((flags >> 8) & 0xF);
    reader.Leave("Sprite");
}

// ---- CPlaceSplineObject ----

CPlaceSplineObject::CPlaceSplineObject(CPlaceDoc* document) : CPlaceObject(document)
{
    SetKind(PlaceObjectSpline);
}

void CPlaceSplineObject::Write(CPlaceWriter& writer)
{
    CPlaceObject::Write(writer);
    EnsureSplineMask();
    GetSplineMask()->Serialize(writer.GetArchive());
}

void CPlaceSplineObject::Read(CPlaceReader& reader, int32_t docVersion)
{
    CPlaceObject::Read(reader, docVersion);
    EnsureSplineMask();
    GetSplineMask()->ReadWithin(reader.GetArchive(), reader.GetLimit());
    if (docVersion <= DOC_VERSION_INTEGER_SIZES) {
        ConvertToLocalSpace(*GetSplineMask());
    }
}

// ---- CPlaceGroupObject ----

CPlaceGroupObject::CPlaceGroupObject(CPlaceDoc* document) : CPlaceObject(document)
{
    SetKind(PlaceObjectGroup);
}

CPlaceGroupObject::~CPlaceGroupObject()
{
    while (!m_children.empty()) {
        CPlaceObject* member = m_children.front();
        RemoveChild(member);
        GetDocument()->DeleteObject(member);
    }
}

void CPlaceGroupObject::VisitSprites(SprSDK::CSprSpriteVisitor& visitor)
{
    for (CPlaceObject* child : m_children) {
        child->VisitSprites(visitor);
    }
}

void CPlaceGroupObject::Write(CPlaceWriter& writer)
{
    CPlaceObject::Write(writer);
    CArchive& archive = writer.GetArchive();
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    writer.WriteUInt(static_cast<uint32_t>(m_children.size()));
    archive.BeginChunk(CFileChunk(RESERVED_CHUNK_ID, RESERVED_CHUNK_VERSION));
    archive.EndChunk();
    for (CPlaceObject* child : m_children) {
        child->Write(writer);
    }
    archive.EndChunk();
}

void CPlaceGroupObject::Read(CPlaceReader& reader, int32_t docVersion)
{
    CPlaceObject::Read(reader, docVersion);
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
        throw CPlaceException();
    }
    reader.Enter(chunk, "Group");
    const uint32_t count = reader.ReadCount(MIN_OBJECT_BYTES, "Group");
    CFileChunk reserved;
    reader.ReadHeader(reserved);
    reader.SkipTo(reserved, "Group");
    reader.EnterGroup();
    for (uint32_t i = 0; i < count; ++i) {
        CPlaceObject* member = ReadPlaceObject(GetDocument(), reader, docVersion);
        member->SetParent(nullptr);
        member->GetRect().m_parentRect = nullptr;
        AddChild(member);
    }
    reader.LeaveGroup();
    reader.Leave("Group");
}

void CPlaceGroupObject::AddObject(CPlaceObject* object)
{
    if (object == nullptr || object->GetParent() == this) {
        return;
    }
    // A group inside its own member would make the parent chain a loop.
    for (const CPlaceObject* ancestor = this; ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (ancestor == object) {
            return;
        }
    }
    CPlaceFileFactory* factory = GetDocument()->GetFactory();
    if (object->FindLayer() != nullptr) {
        factory->RemoveObjectFromLayer(object);
        object->SetLayer(nullptr);
    }
    if (object->GetParent() != nullptr) {
        factory->RemoveObjectFromGroup(object);
    }
    AddChild(object);
}

void CPlaceGroupObject::AddChild(CPlaceObject* child)
{
    if (std::find(m_children.begin(), m_children.end(), child) != m_children.end()) {
        return;
    }
    child->GetRect().m_parentRect = &GetRect();
    child->SetParent(this);
    const int index = static_cast<int>(m_children.size());
    m_children.push_back(child);
    GetDocument()->GetFactory()->OnObjectAddedToGroup(this, child, index);
}

bool CPlaceGroupObject::RemoveChild(CPlaceObject* object)
{
    const auto entry = std::find(m_children.begin(), m_children.end(), object);
    if (entry == m_children.end()) {
        return false;
    }
    m_children.erase(entry);
    object->SetParent(nullptr);
    object->GetRect().m_parentRect = nullptr;
    return true;
}

// ---- CPlaceCameraObject ----

CPlaceCameraObject::CPlaceCameraObject(CPlaceDoc* document) : CPlaceObject(document)
{
    SetKind(PlaceObjectCamera);
    m_flipY = true;
}

void CPlaceCameraObject::Write(CPlaceWriter& writer)
{
    CPlaceObject::Write(writer);
    CArchive& archive = writer.GetArchive();
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    writer.WriteInt(m_aspect.width);
    writer.WriteInt(m_aspect.height);
    writer.WriteUInt(Bit(!m_cameraFlags[0], 0) | Bit(!m_cameraFlags[1], 1) | Bit(m_cameraFlags[2], 2) |
                     Bit(!m_cameraFlags[3], 3) | Bit(m_cameraFlags[4], 4));
    writer.WriteFloat(m_distance);
    writer.WriteFloat(m_scale);
    writer.WriteFloat(m_angle);
    archive.BeginChunk(CFileChunk(LAYERS_CHUNK_ID, LAYERS_CHUNK_VERSION));
    writer.WriteUInt(static_cast<uint32_t>(m_layers.size()));
    for (const CPlaceLayer* layer : m_layers) {
        writer.WriteUInt(writer.IdOf(layer));
    }
    archive.EndChunk();
    archive.EndChunk();
}

void CPlaceCameraObject::Read(CPlaceReader& reader, int32_t docVersion)
{
    CPlaceObject::Read(reader, docVersion);
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
        throw CPlaceException("Invalid camera chunk");
    }
    reader.Enter(chunk, "Camera");
    const int32_t numerator = reader.ReadInt();
    const int32_t denominator = reader.ReadInt();
    m_aspect.Set(numerator, denominator);
    const uint32_t flags = reader.ReadUInt();
    m_cameraFlags[0] = !HasBit(flags, 0);
    m_cameraFlags[1] = !HasBit(flags, 1);
    m_cameraFlags[2] = HasBit(flags, 2);
    m_cameraFlags[3] = !HasBit(flags, 3);
    m_cameraFlags[4] = HasBit(flags, 4);
    if (chunk.GetVersion() >= 257) {
        m_distance = reader.ReadFloat();
        m_scale = reader.ReadFloat();
        m_angle = reader.ReadFloat();
    }
    if (chunk.GetVersion() < 258) {
        m_flipY = !m_flipY;
    }
    CFileChunk layers;
    if (!reader.TryReadHeader(layers) || layers.GetId() != LAYERS_CHUNK_ID) {
        throw CPlaceException("Invalid camera layers chunk");
    }
    reader.Enter(layers, "Camera layers");
    const uint32_t count = reader.ReadCount(4, "Camera layers");
    m_pendingLayerIds.reserve(m_pendingLayerIds.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        m_pendingLayerIds.push_back(reader.ReadUInt());
    }
    reader.Leave("Camera layers");
    reader.Leave("Camera");
}

void CPlaceCameraObject::ResolveReferences()
{
    std::vector<uint32_t> pending;
    pending.swap(m_pendingLayerIds);
    for (const uint32_t id : pending) {
        if (id == 0) {
            m_layers.push_back(nullptr);
            continue;
        }
        CPlaceLayer* layer = GetDocument()->FindLayerById(static_cast<int32_t>(id));
        if (layer == nullptr) {
            throw CPlaceException(Ostrel::FormatString("Can't find layer by ID : '%d'", static_cast<int32_t>(id)));
        }
        m_layers.push_back(layer);
    }
}

// ---- Emitters and particle objects ----

void CGlintEmitter::SerializeSettings(CArchive& archive)
{
    if (archive.IsWriting()) {
        const uint8_t emitting = m_emitting ? 1 : 0;
        archive.Write(&emitting, 1);
        archive.Write(&m_opacity, sizeof(m_opacity));
        archive.Write(&m_tintColor, sizeof(m_tintColor));
    } else {
        archive.ReadBool(m_emitting);
        archive.Read(&m_opacity, sizeof(m_opacity));
        archive.Read(&m_tintColor, sizeof(m_tintColor));
    }
}

CPlaceGlintObject::CPlaceGlintObject(CPlaceDoc* document) : CPlaceObject(document)
{
    SetKind(PlaceObjectGlint);
}

CPlaceGlintObject::~CPlaceGlintObject() = default;

void CPlaceGlintObject::PrepareEmitterShape()
{
    // Outline emission walks its shape by arc length; area emission keeps triangles only for a
    // real area.
    if (m_emitFromShape && GetSplineMask() != nullptr) {
        if (!m_areaMode) {
            GetSplineMask()->RebuildSamples();
            return;
        }
        if (GetSplineMask()->GetPointCount() > 2) {
            return;
        }
    }
    m_areaTriangles.clear();
    m_totalArea = 0.0f;
}

void CPlaceGlintObject::CheckRestart(float& time, bool alive)
{
    if (m_playOnce) {
        return;
    }
    if (alive) {
        m_lastAliveTime = time;
    }
    const bool over = m_lifetimeMode ? time >= m_minimumAge && time - m_lastAliveTime > m_deadDelay
                                     : time >= m_maximumAge;
    if (over) {
        time = 0.0f;
        m_lastAliveTime = 0.0f;
    }
}

void CPlaceGlintObject::Write(CPlaceWriter& writer)
{
    CPlaceObject::Write(writer);
    CArchive& archive = writer.GetArchive();
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    writer.WriteFloat(m_minimumAge);
    writer.WriteFloat(m_deadDelay);
    writer.WriteFloat(m_maximumAge);
    writer.WriteFloat(m_multipleEmitterCount);
    writer.WriteUInt(Bit(m_lifetimeMode, 0) | Bit(m_cullOffScreen, 1) | Bit(!m_flagP2, 2) |
                     Bit(m_updateOnlyVisible, 3) | Bit(m_localCoordinates, 4) | Bit(m_playOnce, 5) |
                     Bit(m_emitFromShape, 6) | Bit(!m_areaMode, 7) | Bit(m_multipleEmitters, 8));
    if (IPlaceEmitterLibrary* library = GetDocument()->GetEmitterLibrary()) {
        library->WriteEmitterRef(archive, m_emitter.get());
    } else {
        archive.BeginChunk(CFileChunk(IPlaceEmitterLibrary::REFERENCE_CHUNK_ID,
                                      IPlaceEmitterLibrary::REFERENCE_CHUNK_VERSION));
        writer.WriteInt(0);
        archive.EndChunk();
    }
    archive.EndChunk();
}

void CPlaceGlintObject::Read(CPlaceReader& reader, int32_t docVersion)
{
    CPlaceObject::Read(reader, docVersion);
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
        throw CPlaceException();
    }
    reader.Enter(chunk, "Particle object");
    if (chunk.GetVersion() >= 258) {
        m_minimumAge = reader.ReadFloat();
        m_deadDelay = reader.ReadFloat();
        m_maximumAge = reader.ReadFloat();
        if (chunk.GetVersion() >= 259) {
            m_multipleEmitterCount = reader.ReadFloat();
        }
        const uint32_t flags = reader.ReadUInt();
        m_lifetimeMode = HasBit(flags, 0);
        m_cullOffScreen = HasBit(flags, 1);
        m_flagP2 = !HasBit(flags, 2);
        m_updateOnlyVisible = HasBit(flags, 3);
        m_localCoordinates = HasBit(flags, 4);
        m_playOnce = HasBit(flags, 5);
        m_emitFromShape = HasBit(flags, 6);
        m_areaMode = !HasBit(flags, 7);
        m_multipleEmitters = HasBit(flags, 8);
    } else {
        m_minimumAge = 0.0f;
        m_deadDelay = 0.2f;
        m_maximumAge = 3.0f;
        m_lifetimeMode = true;
        m_cullOffScreen = false;
        m_flagP2 = true;
        m_playOnce = false;
        m_updateOnlyVisible = false;
        m_localCoordinates = false;
    }
    if (IPlaceEmitterLibrary* library = GetDocument()->GetEmitterLibrary()) {
        m_emitter.reset(library->ReadEmitterRef(reader.GetArchive()));
        reader.CheckWithin("Emitter reference");
    } else {
        CFileChunk reference;
        if (!reader.TryReadHeader(reference) || reference.GetId() != IPlaceEmitterLibrary::REFERENCE_CHUNK_ID) {
            throw CPlaceException();
        }
        reader.Enter(reference, "Emitter reference");
        const int32_t id = reader.ReadInt();
        if (id != 0) {
            Ostrel::ThrowException("Can't find emitter by ID '%d'", id);
        }
        reader.Leave("Emitter reference");
    }
    GetDocument()->GetFactory()->OnGlintObjectLoaded(this);
    PrepareEmitterShape();
    reader.Leave("Particle object");
}

// ---- Reading an object ----

CPlaceObject* ReadPlaceObject(CPlaceDoc* document, CPlaceReader& reader, int32_t docVersion)
{
    const int32_t kind = reader.ReadInt();
    CPlaceFileFactory* factory = document->GetFactory();
    CPlaceObject* object = nullptr;
    switch (kind) {
    case PlaceObjectSprite:
    case PlaceObjectKind3:
        object = factory->CreateSpriteObject(document);
        break;
    case PlaceObjectSpline:
        object = factory->CreateSplineObject(document);
        break;
    case PlaceObjectGroup:
        object = factory->CreateGroupObject(document);
        break;
    case PlaceObjectPoint:
        object = factory->CreatePointObject(document);
        break;
    case PlaceObjectGlint:
        object = factory->CreateGlintObject(document);
        break;
    case PlaceObjectCamera:
        object = factory->CreateCameraObject(document);
        break;
    default:
        throw CPlaceException(Ostrel::FormatString("Object: unknown kind %d", kind));
    }
    CObjectGuard guard(document, object);
    object->SetKind(kind);
    object->Read(reader, docVersion);
    return guard.Release();
}

CPlaceObject* ReadPlaceObject(CPlaceDoc* document, CArchive& archive, int32_t docVersion)
{
    CPlaceReader reader(archive);
    return ReadPlaceObject(document, reader, docVersion);
}

} // namespace PlaceSDK
