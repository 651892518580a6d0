#include "engine/graphics/VertexLayout.h"

#include "engine/graphics/GraphicsTypes.h"

namespace Ostrel::Graphics {

SVertexLayout DecodeVertexLayout(int32_t format) noexcept
{
    SVertexLayout layout;
    int32_t offset = 0;
    const auto take = [&](int32_t flag, int32_t bytes) {
        if ((format & flag) == 0) {
            return -1;
        }
        const int32_t at = offset;
        offset += bytes;
        return at;
    };
    layout.position = take(VertexPosition, 12);
    take(VertexTransformedPosition, 4);
    layout.normal = take(VertexNormal, 12);
    layout.diffuse = take(VertexDiffuse, 4);
    layout.specular = take(VertexSpecular, 4);
    for (int stage = 0; stage < SVertexLayout::kTexCoordStages; ++stage) {
        layout.texCoords[stage] = take(VertexTexCoord1 << stage, 8);
    }
    layout.size = offset;
    return layout;
}

} // namespace Ostrel::Graphics
