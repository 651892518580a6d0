#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"
#include "engine/sdk/base/Spline.h"
#include "engine/reflection/Geometry.h"

// Masks of a sprite-file document: named outlines that frames refer to through mask references.
// The engine keeps them as read.
namespace AnimSDK {

class CAnimMaskManager;

class CAnimMask {
public:
    static constexpr int32_t CHUNK_ID = 0x4444;
    static constexpr int32_t CHUNK_VERSION = 1;

    CAnimMask() : m_spline(std::make_unique<PlaceSDK::CSpline>()) {}

    // Reads the mask record and refills the point list from the spline's control points.
    void Read(Ostrel::CArchive& archive);

    int32_t m_id = 0;
    Ostrel::CString m_name;
    std::unique_ptr<PlaceSDK::CSpline> m_spline;
    // The position of every control point, z 0.
    std::vector<Ostrel::Geometry::CVector3> m_points;
};

class CAnimMaskRef {
public:
    static constexpr int32_t CHUNK_ID = 0x3333;
    static constexpr int32_t CHUNK_VERSION = 1;

    CAnimMaskRef(int32_t key, CAnimMaskManager& manager) noexcept : m_key(key), m_manager(&manager) {}

    // Reads the reference record, looking each mask id up among the manager's masks.
    void Read(Ostrel::CArchive& archive);

    int32_t m_key;
    int32_t m_selectedIndex = -1;
    CAnimMaskManager* m_manager;
    // Not owned; null where a stored id named no mask.
    std::vector<CAnimMask*> m_masks;
};

class CAnimMaskManager {
public:
    static constexpr int32_t CHUNK_ID = 0xACDE;
    static constexpr int32_t CHUNK_VERSION = 1;

    CAnimMaskManager() = default;
    CAnimMaskManager(const CAnimMaskManager&) = delete;
    CAnimMaskManager& operator=(const CAnimMaskManager&) = delete;
    virtual ~CAnimMaskManager();

    // Reads the mask-manager chunk; a wrong chunk id throws CException
    // "CAnimMaskManager::Serialize: Wrong Chunk ID".
    void Read(Ostrel::CArchive& archive);

    // The first mask with the id, or null.
    CAnimMask* FindMask(int32_t id) const noexcept;
    // The reference stored under the key, or null.
    CAnimMaskRef* FindReference(int32_t key) const noexcept;

    int GetMaskCount() const noexcept { return static_cast<int>(m_masks.size()); }
    const CAnimMask& GetMask(int index) const { return *m_masks[static_cast<size_t>(index)]; }
    int GetReferenceCount() const noexcept { return static_cast<int>(m_references.size()); }

    uint32_t m_valueA = 0;
    uint32_t m_valueB = 0;

private:
    std::vector<std::unique_ptr<CAnimMask>> m_masks;
    // The first mask of each id.
    std::map<int32_t, CAnimMask*> m_masksById;
    std::map<int32_t, std::unique_ptr<CAnimMaskRef>> m_references;
};

} // namespace AnimSDK
