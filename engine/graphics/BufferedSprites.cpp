/*
 * Collects a frame's quads in draw order and indexes the distinct ones by content hash. AddRecord
 * packs a record into a fixed key, hashes it and files its position in a bucket; Contains takes
 * the same route from hash to bucket and then compares contents. The buckets hold positions in
 * m_records, so the two vectors have to be changed, cleared and swapped together.
 */
#include "engine/graphics/BufferedSprites.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Ostrel::Graphics {

bool CSpriteRenderingContextWithHashValue::HasSameContent(
    const CSpriteRenderingContextWithHashValue& other) const noexcept
{
    // The vertices are compared as bytes, so 0.0f and -0.0f count as different.
    return std::memcmp(vertices, other.vertices, sizeof(vertices)) == 0 && texture.get() == other.texture.get() &&
           blend == other.blend;
}

CFrameRecordKey MakeFrameRecordKey(const CSpriteRenderingContextWithHashValue& record) noexcept
{
    static_assert(sizeof(record.vertices) == 24 * sizeof(uint32_t));
    // Word 31 is never assigned and relies on this zero fill. It rounds the key up to eight whole
    // blocks of four, which the hash loop needs because it reads up to block + 3.
    CFrameRecordKey key{};
    std::memcpy(key.data(), record.vertices, sizeof(record.vertices));
    const auto textureId = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record.texture.get()));
    key[24] = static_cast<uint32_t>(textureId);
    key[25] = static_cast<uint32_t>(textureId >> 32);
    key[26] = static_cast<uint32_t>(record.blend.sourceFactor);
    key[27] = static_cast<uint32_t>(record.blend.destinationFactor);
    key[28] = record.blend.alphaBlend;
    key[29] = record.blend.filter;
    key[30] = record.blend.switches;
    return key;
}

uint32_t HashFrameRecordKey(const CFrameRecordKey& key) noexcept
{
    uint32_t hash = 0;
    for (size_t block = 0; block < key.size(); block += 4) {
        hash = std::rotr(hash + key[block], 21) ^ key[block + 3] ^ std::rotr(key[block + 2], 7) ^
               std::rotr(key[block + 1], 14);
    }
    return hash;
}

namespace {

// The record hash keeps float bits in its high bits, so that on its own it fills few of the low bits
// a bucket is chosen by: quads of a regular grid fell into 8 of 512 buckets. The bucket comes from
// the hash spread over all 32 bits.
uint32_t BucketOf(uint32_t hash) noexcept
{
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash % CBufferedSpritesContainer::kBucketCount;
}

} // namespace

CBufferedSpritesContainer::CBufferedSpritesContainer() : m_buckets(kBucketCount) {}

void CBufferedSpritesContainer::AddRecord(const CSpriteRenderingContextWithHashValue& record)
{
    m_records.push_back(record);
    CSpriteRenderingContextWithHashValue& added = m_records.back();
    added.hash = HashFrameRecordKey(MakeFrameRecordKey(added));
    // The new record is already in m_records but not yet in a bucket, so the search cannot find
    // the record itself. Adding A, B, A stores three records but files only positions 0 and 1.
    if (!Contains(added)) {
        std::vector<int32_t>& bucket = m_buckets[BucketOf(added.hash)];
        if (bucket.capacity() == 0) {
            bucket.reserve(8);
        }
        bucket.push_back(static_cast<int32_t>(m_records.size() - 1));
    }
}

void CBufferedSpritesContainer::AddQuads(const SSpriteVertex* vertices, int quadCount, CTexture* texture,
                                         const SQuadBlendState& blend)
{
    CSpriteRenderingContextWithHashValue record;
    record.texture = texture;
    record.blend = blend;
    for (int quad = 0; quad < quadCount; ++quad) {
        // Only the vertices change from quad to quad. AddRecord stores a copy, so the same record
        // can be refilled.
        std::copy_n(vertices + quad * kVerticesPerQuad, kVerticesPerQuad, record.vertices);
        AddRecord(record);
    }
}

void CBufferedSpritesContainer::Clear() noexcept
{
    m_records.clear();
    // The buckets are emptied one by one rather than removed, because BucketOf needs all
    // kBucketCount of them. Their capacity stays for the next frame.
    for (std::vector<int32_t>& bucket : m_buckets) {
        bucket.clear();
    }
}

bool CBufferedSpritesContainer::Contains(const CSpriteRenderingContextWithHashValue& record) const noexcept
{
    const std::vector<int32_t>& bucket = m_buckets[BucketOf(record.hash)];
    return std::any_of(bucket.begin(), bucket.end(), [&](int32_t index) {
        const CSpriteRenderingContextWithHashValue& held = m_records[static_cast<size_t>(index)];
        // Comparing hashes first skips most of the content comparisons; the full comparison then
        // settles records whose hashes collide.
        return held.hash == record.hash && held.HasSameContent(record);
    });
}

void CBufferedSpritesContainer::Swap(CBufferedSpritesContainer& other) noexcept
{
    m_records.swap(other.m_records);
    m_buckets.swap(other.m_buckets);
}

} // namespace Ostrel::Graphics
