#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/particles/GlintGraphics.h"

// The small scene of mesh shapes an effect file carries, and the shape lists through which particle
// layers pick a mesh for each new particle.
namespace GlintParticles {

class CGlintReader;
struct CGlintParticle;

namespace CGlintAse {

class CScene;

struct CBitmapEntry {
    uint32_t id = 0;
    std::vector<uint8_t> data;
    std::unique_ptr<GlintGraphics::CBitmap> bitmap;
};

struct CMap {
    float values[5] = {};
    CBitmapEntry* bitmap = nullptr;
};

struct CMaterial {
    uint32_t id = 0;
    float values[13] = {};
    std::unique_ptr<CMap> firstMap;
    std::unique_ptr<CMap> secondMap;
};

class CObject {
public:
    explicit CObject(CScene& scene) : m_scene(scene) {}
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    virtual uint32_t GetType() const = 0;
    virtual void Read(CGlintReader& reader) = 0;

    uint32_t GetId() const noexcept { return m_id; }

protected:
    CScene& m_scene;
    uint32_t m_id = 0;
    float m_transform[3][4] = {};
};

struct CTexChannel {
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<uint32_t, 3>> faces;
};

struct CMesh {
    static constexpr uint32_t kMaxTexChannels = 128;

    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<CTexChannel> texChannels;
    std::unique_ptr<GlintGraphics::IVertexBuffer2> vertexBuffer;
};

class CGeomObject : public CObject {
public:
    static constexpr uint32_t kType = 1;

    using CObject::CObject;

    uint32_t GetType() const override { return kType; }
    // Refuses indices outside the vertex and UV arrays and more texture channels than the mesh holds.
    void Read(CGlintReader& reader) override;
    // The mesh as triangles of {position, white, UV of channel 0}.
    void BuildVertexBuffer(GlintGraphics::IDevice& device);

    const CMesh& GetMesh() const noexcept { return m_mesh; }
    const CMaterial* GetMaterial() const noexcept { return m_material; }

private:
    CMesh m_mesh;
    const CMaterial* m_material = nullptr;
};

struct CNode {
    uint32_t id = 0;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    CObject* object = nullptr;
};

class CScene {
public:
    CScene() = default;
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    void Read(CGlintReader& reader);
    void BuildVertexBuffers(GlintGraphics::IDevice& device);
    void CreateBitmaps(GlintGraphics::IDevice& device);

    // The first entry of that id in file order, or null.
    CBitmapEntry* FindBitmap(uint32_t id);
    const CMaterial* FindMaterial(uint32_t id) const;
    CObject* FindObject(uint32_t id) const;
    const CNode* FindNode(uint32_t id) const;

    const std::vector<CNode>& GetNodes() const noexcept { return m_nodes; }
    const std::vector<std::unique_ptr<CBitmapEntry>>& GetBitmaps() const noexcept { return m_bitmaps; }

private:
    std::unique_ptr<CMap> ReadMap(CGlintReader& reader);

    std::vector<std::unique_ptr<CBitmapEntry>> m_bitmaps;
    std::vector<std::unique_ptr<CMaterial>> m_materials;
    std::vector<std::unique_ptr<CObject>> m_objects;
    std::vector<CNode> m_nodes;
};

} // namespace CGlintAse

struct CGlintShapeItem {
    const CGlintAse::CNode* node = nullptr;
    uint32_t weight = 0;
    float scale = 1.0f;
    bool randomAxis = false;
};

class CGlintShapeList {
public:
    void Read(CGlintReader& reader, const CGlintAse::CScene& scene);
    // Fills the particle's shape node, mesh axis, angle and scale.
    void Pick(CGlintParticle& particle) const;

    int32_t GetCount() const noexcept { return static_cast<int32_t>(m_items.size()); }
    uint32_t GetTotalWeight() const noexcept { return m_totalWeight; }

private:
    std::vector<CGlintShapeItem> m_items;
    uint32_t m_totalWeight = 0;
};

} // namespace GlintParticles
