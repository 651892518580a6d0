/*
 * Reads the mask section of a sprite file into owned masks and keyed references to them.
 * CAnimMaskManager::Read drives the work: it checks its chunk, reads the masks and indexes them by
 * id, then reads the references, which turn their stored ids into pointers through FindMask. The
 * masks must therefore come first. The pointers stay valid as the manager's list grows, since it
 * holds each mask in its own allocation.
 */
#include "engine/sdk/anim/AnimMask.h"

#include "engine/foundation/Exception.h"
#include "engine/sdk/base/ChunkReading.h"

namespace AnimSDK {

namespace {

using namespace Ostrel::ChunkReading;

// Least bytes a record takes: a chunk header, the id, an empty name and an empty spline chunk
// (header, count, closed flag, reserved chunk header).
constexpr int64_t MIN_MASK_BYTES = 12 + 4 + 1 + 12 + 4 + 4 + 12;
// The key, a chunk header, the selected index and the id count.
constexpr int64_t MIN_REFERENCE_BYTES = 4 + 12 + 4 + 4;
constexpr int64_t MASK_ID_BYTES = 4;

} // namespace

void CAnimMask::Read(Ostrel::CArchive& archive)
{
    Ostrel::CFileChunk chunk;
    ReadHeader(archive, chunk);
    m_id = ReadInt32(archive);
    m_name = ReadString(archive);
    m_spline->Serialize(archive);
    m_points.clear();
    for (int i = 0; i < m_spline->GetPointCount(); ++i) {
        const Ostrel::Geometry::CVector3& position = m_spline->GetPoint(i).position;
        m_points.push_back({position.x, position.y, 0.0f});
    }
}

void CAnimMaskRef::Read(Ostrel::CArchive& archive)
{
    Ostrel::CFileChunk chunk;
    ReadHeader(archive, chunk);
    m_selectedIndex = ReadInt32(archive);
    const uint32_t count = ReadCount(archive, MASK_ID_BYTES);
    for (uint32_t i = 0; i < count; ++i) {
        // An unknown id is kept as null, so the list has one entry per stored id: ids 5 and 9 with
        // only 5 known give mask 5, then null.
        m_masks.push_back(m_manager->FindMask(ReadInt32(archive)));
    }
    // A negative stored index, such as -1, becomes 0, even when the list is empty.
    if (m_selectedIndex < 0) {
        m_selectedIndex = 0;
    }
}

CAnimMaskManager::~CAnimMaskManager() = default;

void CAnimMaskManager::Read(Ostrel::CArchive& archive)
{
    Ostrel::CFileChunk chunk;
    ReadHeader(archive, chunk);
    if (chunk.GetId() != CHUNK_ID) {
        throw Ostrel::CException("CAnimMaskManager::Serialize: Wrong Chunk ID");
    }
    m_valueA = ReadUInt32(archive);
    m_valueB = ReadUInt32(archive);
    const uint32_t maskCount = ReadCount(archive, MIN_MASK_BYTES);
    for (uint32_t i = 0; i < maskCount; ++i) {
        m_masks.push_back(std::make_unique<CAnimMask>());
        CAnimMask& mask = *m_masks.back();
        mask.Read(archive);
        // The id is known only after Read, and emplace leaves an existing entry alone: two masks
        // with id 7 both stay in the list, but FindMask returns the first.
        m_masksById.emplace(mask.m_id, &mask);
    }
    const uint32_t referenceCount = ReadCount(archive, MIN_REFERENCE_BYTES);
    for (uint32_t i = 0; i < referenceCount; ++i) {
        const int32_t key = ReadInt32(archive);
        // A key stored twice keeps the reference read last.
        std::unique_ptr<CAnimMaskRef>& reference = m_references[key];
        reference = std::make_unique<CAnimMaskRef>(key, *this);
        reference->Read(archive);
    }
}

CAnimMask* CAnimMaskManager::FindMask(int32_t id) const noexcept
{
    const auto found = m_masksById.find(id);
    return found == m_masksById.end() ? nullptr : found->second;
}

CAnimMaskRef* CAnimMaskManager::FindReference(int32_t key) const noexcept
{
    const auto found = m_references.find(key);
    return found == m_references.end() ? nullptr : found->second.get();
}

} // namespace AnimSDK
