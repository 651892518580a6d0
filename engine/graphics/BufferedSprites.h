#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/TextureManager.h"

// Under dirty-rectangle tracking the sprite flush and DrawBufferedQuads do not draw: they record
// every quad of the frame, with its texture and blend state, for the end-of-frame comparison.
namespace Ostrel::Graphics {

// The blend state a quad is recorded with. A renderer that replays its quads through the render-state
// cache (the OpenGL back end's kept frame) also records the cache's requests: the stage-0 filter and
// every cached switch, packed by CGraphics::GetRequestedQuadState. The software renderer leaves both 0.
struct SQuadBlendState {
    // Set in `switches` on the record of a colour clear, which is replayed as a clear.
    static constexpr uint32_t kClearRecord = 0x80000000u;
    // Set in `switches` on the record of a line segment: its first two vertices are the segment's
    // ends (position and colour), the other two repeat them; it is replayed as a line.
    static constexpr uint32_t kLineRecord = 0x40000000u;

    int32_t sourceFactor = BlendOne;
    int32_t destinationFactor = BlendOne;
    uint32_t alphaBlend = 0;
    uint32_t filter = 0;
    uint32_t switches = 0;

    bool operator==(const SQuadBlendState&) const = default;
};

// One recorded quad: top-left, top-right, bottom-right, bottom-left.
struct CSpriteRenderingContextWithHashValue {
    SSpriteVertex vertices[kVerticesPerQuad];
    ref_ptr<CTexture> texture;
    SQuadBlendState blend;
    // Filled in by CBufferedSpritesContainer::AddRecord.
    uint32_t hash = 0;

    // Vertex bytes, blend state and texture identity; the hash is not part of it.
    bool HasSameContent(const CSpriteRenderingContextWithHashValue& other) const noexcept;
};

// What a record is hashed over: explicit and zero-filled, so that no pointer width or padding byte
// reaches the hash. Vertices, a 64-bit texture id, the two blend factors, the blending switch, the
// recorded filter and switches.
using CFrameRecordKey = std::array<uint32_t, 32>;
CFrameRecordKey MakeFrameRecordKey(const CSpriteRenderingContextWithHashValue& record) noexcept;
// Per 16-byte block {w0, w1, w2, w3}: h = ror(h + w0, 21) ^ w3 ^ ror(w2, 7) ^ ror(w1, 14).
uint32_t HashFrameRecordKey(const CFrameRecordKey& key) noexcept;

// The quads of one frame in draw order, and a hash set of the distinct ones.
class CBufferedSpritesContainer : public CReferenced {
public:
    static constexpr uint32_t kBucketCount = 512;

    CBufferedSpritesContainer();

    // Hashes the record, enters it into the set unless an equal one is there, and appends it to the
    // draw order in any case.
    void AddRecord(const CSpriteRenderingContextWithHashValue& record);
    // Records quad after quad (96 bytes each) with the texture and blend state.
    void AddQuads(const SSpriteVertex* vertices, int quadCount, CTexture* texture, const SQuadBlendState& blend);
    void Clear() noexcept;
    // Whether the set holds a record equal to this one (whose hash must be filled in).
    bool Contains(const CSpriteRenderingContextWithHashValue& record) const noexcept;
    void Swap(CBufferedSpritesContainer& other) noexcept;

    const std::vector<CSpriteRenderingContextWithHashValue>& GetRecords() const noexcept { return m_records; }

private:
    std::vector<CSpriteRenderingContextWithHashValue> m_records;
    // Per bucket, positions in m_records of the distinct records.
    std::vector<std::vector<int32_t>> m_buckets;
};

} // namespace Ostrel::Graphics
