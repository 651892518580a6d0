#include "engine/graphics/BufferedSprites.h"

#include <algorithm>

namespace Ostrel::Graphics {

void CBufferedSpritesContainer::AddQuads(const SSpriteVertex* vertices, int quadCount, CTexture* texture,
                                         const SQuadBlendState& blend)
{
    CSpriteRenderingContextWithHashValue record;
    record.texture = texture;
    record.blend = blend;
    for (int quad = 0; quad < quadCount; ++quad) {
        std::copy_n(vertices + quad * kVerticesPerQuad, kVerticesPerQuad, record.vertices);
        m_records.push_back(record);
    }
}

} // namespace Ostrel::Graphics
