#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/TextureManager.h"

// Under dirty-rectangle tracking the sprite flush and DrawBufferedQuads do not draw: they record
// every quad of the frame, with its texture and blend state, for the end-of-frame comparison.
namespace Ostrel::Graphics {

// The blend state a quad is recorded with.
struct SQuadBlendState {
    int32_t sourceFactor = BlendOne;
    int32_t destinationFactor = BlendOne;
    uint32_t alphaBlend = 0;
};

// One recorded quad: top-left, top-right, bottom-right, bottom-left.
struct CSpriteRenderingContextWithHashValue {
    SSpriteVertex vertices[kVerticesPerQuad];
    ref_ptr<CTexture> texture;
    SQuadBlendState blend;
};

// The quads of one frame in draw order.
class CBufferedSpritesContainer : public CReferenced {
public:
    void AddRecord(const CSpriteRenderingContextWithHashValue& record) { m_records.push_back(record); }
    // Records quad after quad (96 bytes each) with the texture and blend state.
    void AddQuads(const SSpriteVertex* vertices, int quadCount, CTexture* texture, const SQuadBlendState& blend);
    void Clear() noexcept { m_records.clear(); }

    const std::vector<CSpriteRenderingContextWithHashValue>& GetRecords() const noexcept { return m_records; }

private:
    std::vector<CSpriteRenderingContextWithHashValue> m_records;
};

} // namespace Ostrel::Graphics
