/*
 * Loads a scene of bitmaps, materials, mesh objects and nodes, makes device resources from it, and
 * picks shapes for new particles. Records refer to earlier ones by id, and the ids are resolved to
 * plain pointers while reading, so the sections must be read in their fixed order.
 * BuildVertexBuffers and CreateBitmaps work on what CScene::Read has stored. Shape lists are read
 * against a loaded scene and point into its nodes, as do the particles that Pick fills, so the
 * scene must outlive both.
 */
#include "engine/particles/GlintScene.h"

#include <cmath>

#include "engine/particles/GlintException.h"
#include "engine/particles/GlintImage.h"
#include "engine/particles/GlintParticle.h"
#include "engine/particles/GlintReader.h"

namespace GlintParticles {

namespace CGlintAse {

namespace {

// Smallest records, for checking counts before allocating.
constexpr uint32_t kBitmapRecordBytes = 9;
// The id, 13 floats and two map flags: 64 bytes when neither map is present.
constexpr uint32_t kMaterialRecordBytes = 4 + 13 * 4 + 8;
// The kind, the id, one byte for the shortest name and 48 for the transform; the last 16 are the
// vertex, face and channel counts and the material id.
constexpr uint32_t kObjectRecordBytes = 4 + 4 + 1 + 48 + 16;
constexpr uint32_t kNodeRecordBytes = 20;
constexpr uint32_t kShapeItemBytes = 16;
constexpr double kTwoPi = 6.283185307179586;

[[noreturn]] void ThrowGraphics(const char* message, int32_t code)
{
    throw GlintGraphics::CGlintGraphicsException(message, code);
}

} // namespace

void CGeomObject::Read(CGlintReader& reader)
{
    m_id = reader.ReadUInt32();
    // The string is not kept, but it must be read to reach the fields behind it.
    reader.ReadString();
    for (auto& row : m_transform) {
        for (float& value : row) {
            value = reader.ReadFloat();
        }
    }
    m_mesh.vertices.resize(reader.ReadCount(12));
    for (auto& vertex : m_mesh.vertices) {
        for (float& value : vertex) {
            value = reader.ReadFloat();
        }
    }
    m_mesh.faces.resize(reader.ReadCount(12));
    for (auto& face : m_mesh.faces) {
        for (uint32_t& index : face) {
            index = reader.ReadUInt32();
            // Checked once here so that BuildVertexBuffer can index without checks. With no
            // vertices, any index is refused.
            if (index >= m_mesh.vertices.size()) {
                throw CGlintException("PFX: Mesh vertex index out of range");
            }
        }
    }
    const uint32_t channelCount = reader.ReadUInt32();
    // This count is read plainly rather than through ReadCount, so the fixed limit is what bounds
    // the resize below.
    if (channelCount > CMesh::kMaxTexChannels) {
        throw CGlintException("PFX: Too many texture channels");
    }
    m_mesh.texChannels.resize(channelCount);
    for (CTexChannel& channel : m_mesh.texChannels) {
        channel.uvs.resize(reader.ReadCount(8));
        for (auto& uv : channel.uvs) {
            uv[0] = reader.ReadFloat();
            uv[1] = reader.ReadFloat();
        }
        channel.faces.resize(reader.ReadCount(12));
        for (auto& face : channel.faces) {
            for (uint32_t& index : face) {
                index = reader.ReadUInt32();
                if (index >= channel.uvs.size()) {
                    throw CGlintException("PFX: Mesh texture index out of range");
                }
            }
        }
    }
    const uint32_t materialId = reader.ReadUInt32();
    // Id 0 means no material, and an id not found also gives null. The scene has read its
    // materials before its objects, so the lookup sees all of them.
    m_material = materialId != 0 ? m_scene.FindMaterial(materialId) : nullptr;
}

void CGeomObject::BuildVertexBuffer(GlintGraphics::IDevice& device)
{
    // Each face gets three vertices of its own, because positions and UVs are indexed separately
    // and one position may carry different UVs. Two triangles sharing an edge therefore take 6
    // vertices, not 4.
    const size_t vertexCount = m_mesh.faces.size() * 3;
    std::unique_ptr<GlintGraphics::IVertexBuffer2> buffer;
    const int32_t created = device.CreateVertexBuffer(buffer, static_cast<int32_t>(vertexCount),
                                                      GlintGraphics::kVertexStride, GlintGraphics::kDynamicBufferFlags);
    if (created < 0) {
        ThrowGraphics("PFX: Vertex Buffer Error", created);
    }
    // A mesh without UVs for a face draws that face at UV (0, 0).
    const CTexChannel* channel = m_mesh.texChannels.empty() ? nullptr : &m_mesh.texChannels[0];
    std::vector<GlintGraphics::SVertex> vertices(vertexCount);
    for (size_t face = 0; face < m_mesh.faces.size(); ++face) {
        for (size_t corner = 0; corner < 3; ++corner) {
            GlintGraphics::SVertex& vertex = vertices[face * 3 + corner];
            const auto& position = m_mesh.vertices[m_mesh.faces[face][corner]];
            vertex.x = position[0];
            vertex.y = position[1];
            vertex.z = position[2];
            vertex.color = 0xFFFFFFFFu;
            // The channel has its own face count, which may be smaller than the mesh's, so it is
            // tested for each face.
            if (channel != nullptr && face < channel->faces.size()) {
                const auto& uv = channel->uvs[channel->faces[face][corner]];
                vertex.u = uv[0];
                vertex.v = uv[1];
            }
        }
    }
    if (buffer != nullptr && !vertices.empty()) {
        const int32_t copied = buffer->CopyData(vertices.data(), 0,
                                                static_cast<int32_t>(vertices.size() * sizeof(GlintGraphics::SVertex)), true);
        if (copied < 0) {
            ThrowGraphics("PFX: Copy buffer Error", copied);
        }
    }
    // The buffer is handed over after the copy has succeeded; if an error is thrown above, the
    // mesh keeps the buffer it had.
    m_mesh.vertexBuffer = std::move(buffer);
}

void CScene::Read(CGlintReader& reader)
{
    const uint32_t bitmapCount = reader.ReadCount(kBitmapRecordBytes);
    m_bitmaps.reserve(bitmapCount);
    for (uint32_t i = 0; i < bitmapCount; ++i) {
        // Entries are allocated singly, so the pointers that maps hold to them stay valid when the
        // vector moves its elements.
        auto entry = std::make_unique<CBitmapEntry>();
        entry->id = reader.ReadUInt32();
        reader.ReadString();
        entry->data = reader.ReadBlock(reader.ReadUInt32());
        m_bitmaps.push_back(std::move(entry));
    }
    const uint32_t materialCount = reader.ReadCount(kMaterialRecordBytes);
    m_materials.reserve(materialCount);
    for (uint32_t i = 0; i < materialCount; ++i) {
        auto material = std::make_unique<CMaterial>();
        material->id = reader.ReadUInt32();
        for (float& value : material->values) {
            value = reader.ReadFloat();
        }
        // Each map follows its own flag directly, so the second flag can be read only after the
        // first map. A zero flag leaves the pointer null.
        if (reader.ReadFlag()) {
            material->firstMap = ReadMap(reader);
        }
        if (reader.ReadFlag()) {
            material->secondMap = ReadMap(reader);
        }
        m_materials.push_back(std::move(material));
    }
    const uint32_t objectCount = reader.ReadCount(kObjectRecordBytes);
    m_objects.reserve(objectCount);
    for (uint32_t i = 0; i < objectCount; ++i) {
        const uint32_t kind = reader.ReadUInt32();
        // The record gives no length to skip by, so an unknown kind ends the loading.
        if (kind != CGeomObject::kType) {
            throw CGlintException("");
        }
        auto object = std::make_unique<CGeomObject>(*this);
        object->Read(reader);
        m_objects.push_back(std::move(object));
    }
    // Nodes are stored by value and FindNode returns addresses inside this vector, so it must not
    // be resized once shape lists have been read.
    m_nodes.resize(reader.ReadCount(kNodeRecordBytes));
    for (CNode& node : m_nodes) {
        node.id = reader.ReadUInt32();
        // An unknown id leaves the node without an object, and BuildVertexBuffers passes over it.
        node.object = FindObject(reader.ReadUInt32());
        for (float& value : node.scale) {
            value = reader.ReadFloat();
        }
    }
}

std::unique_ptr<CMap> CScene::ReadMap(CGlintReader& reader)
{
    auto map = std::make_unique<CMap>();
    for (float& value : map->values) {
        value = reader.ReadFloat();
    }
    map->bitmap = FindBitmap(reader.ReadUInt32());
    return map;
}

void CScene::BuildVertexBuffers(GlintGraphics::IDevice& device)
{
    // Goes by the nodes, so an object that no node refers to gets no buffer. The type test is what
    // makes the downcast valid.
    for (const CNode& node : m_nodes) {
        if (node.object != nullptr && node.object->GetType() == CGeomObject::kType) {
            static_cast<CGeomObject*>(node.object)->BuildVertexBuffer(device);
        }
    }
}

void CScene::CreateBitmaps(GlintGraphics::IDevice& device)
{
    for (const auto& entry : m_bitmaps) {
        // Entries that already have a bitmap are kept, so a repeated call creates just the missing
        // ones.
        if (entry->bitmap != nullptr) {
            continue;
        }
        std::unique_ptr<uint8_t[]> pixels;
        int32_t width = 0;
        int32_t height = 0;
        // An image that cannot be decoded is no error: its entry keeps a null bitmap. A failure of
        // the device, in contrast, throws.
        if (!DecodeImage32(entry->data, pixels, width, height)) {
            continue;
        }
        const int32_t created = device.CreateBitmap(entry->bitmap, std::move(pixels), width, height, 0);
        if (created < 0) {
            ThrowGraphics("Can't create Particle bitmap", created);
        }
    }
}

CBitmapEntry* CScene::FindBitmap(uint32_t id)
{
    for (const auto& entry : m_bitmaps) {
        if (entry->id == id) {
            return entry.get();
        }
    }
    return nullptr;
}

const CMaterial* CScene::FindMaterial(uint32_t id) const
{
    for (const auto& material : m_materials) {
        if (material->id == id) {
            return material.get();
        }
    }
    return nullptr;
}

CObject* CScene::FindObject(uint32_t id) const
{
    for (const auto& object : m_objects) {
        if (object->GetId() == id) {
            return object.get();
        }
    }
    return nullptr;
}

const CNode* CScene::FindNode(uint32_t id) const
{
    for (const CNode& node : m_nodes) {
        if (node.id == id) {
            return &node;
        }
    }
    return nullptr;
}

} // namespace CGlintAse

void CGlintShapeList::Read(CGlintReader& reader, const CGlintAse::CScene& scene)
{
    m_items.resize(reader.ReadCount(CGlintAse::kShapeItemBytes));
    // Reset before summing, so reading the list again does not add to the old total.
    m_totalWeight = 0;
    for (CGlintShapeItem& item : m_items) {
        // An unknown node id gives a null node, but the item keeps its weight and can still be
        // picked.
        item.node = scene.FindNode(reader.ReadUInt32());
        item.weight = reader.ReadUInt32();
        item.scale = reader.ReadFloat();
        item.randomAxis = reader.ReadFlag();
        m_totalWeight += item.weight;
    }
}

void CGlintShapeList::Pick(CGlintParticle& particle) const
{
    // Set before any return, so particles without a random axis get the z axis and no turn, not
    // values left from earlier use.
    particle.meshAxis[0] = 0.0f;
    particle.meshAxis[1] = 0.0f;
    particle.meshAxis[2] = 1.0f;
    particle.meshAngle = 0.0f;
    if (m_items.empty()) {
        particle.shapeNode = nullptr;
        particle.meshScale = 1.0f;
        return;
    }
    // The last item is the fallback. The weighted loop stops before it, and a list of one item
    // uses no random number.
    const CGlintShapeItem* picked = &m_items.back();
    if (m_items.size() > 1 && m_totalWeight != 0) {
        // Walks the weights, subtracting each one passed. With weights 2, 3 and 5 the total is 10;
        // r = 4 passes the first item, becomes 2, and picks the second because 3 > 2. So 0 to 1
        // pick the first, 2 to 4 the second and 5 to 9 the last.
        uint32_t r = GetGlintRandom().Next() % m_totalWeight;
        for (size_t i = 0; i + 1 < m_items.size(); ++i) {
            if (m_items[i].weight > r) {
                picked = &m_items[i];
                break;
            }
            r -= m_items[i].weight;
        }
    } else if (m_items.size() > 1) {
        // All weights are zero here, so each item gets an equal share instead of a modulo by zero.
        picked = &m_items[GetGlintRandom().Next() % m_items.size()];
    }
    particle.shapeNode = picked->node;
    particle.meshScale = picked->scale;
    if (picked->randomAxis) {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        // Draws again while the squared length is below 0.1, so the division below never meets a
        // length near zero; the accepted vector is at least about 0.316 long.
        do {
            x = RandSym();
            y = RandSym();
            z = RandSym();
        } while (x * x + y * y + z * z < 0.1f);
        const float length = std::sqrt(x * x + y * y + z * z);
        particle.meshAxis[0] = x / length;
        particle.meshAxis[1] = y / length;
        particle.meshAxis[2] = z / length;
        // The angle is a random part of a full turn, in radians.
        particle.meshAngle = Rand01() * static_cast<float>(CGlintAse::kTwoPi);
    }
}

} // namespace GlintParticles
