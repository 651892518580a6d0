#pragma once

#include <cstdint>

#include "engine/graphics/software/SoftwareRaster.h"

// Turns a batch of primitives from a vertex buffer (and an optional index buffer) into rasteriser
// calls: quads that are screen rectangles become fills, blits and stretches, everything else textured
// triangles.
namespace Ostrel::Graphics {

// The vertex buffer's bytes: vertexCount vertices of stride bytes laid out as the format flags say.
struct SSoftwareVertexData {
    const uint8_t* data = nullptr;
    int32_t vertexCount = 0;
    int32_t stride = 0;
    int32_t format = 0;
};

// 16-bit (size 2) or 32-bit (size 4) indices.
struct SSoftwareIndexData {
    const uint8_t* data = nullptr;
    int32_t indexCount = 0;
    int32_t indexSize = 2;
};

struct SSoftwareDrawState {
    SSoftwareTarget target;
    // Null: the draw is untextured.
    const SSoftwareTexture* texture = nullptr;
    int32_t mode = SoftwareBlendCopy;
    ESoftwarePixelPath path = ESoftwarePixelPath::Table;
};

// The blend mode of the blend switch and the factor pair (1 one, 5 source alpha, 6 inverse source
// alpha); pairs without a mode of their own copy.
int32_t SoftwareBlendMode(bool blendEnabled, int32_t sourceFactor, int32_t destinationFactor) noexcept;

// Draws count primitives of the type, starting at primitive first. Points and lines are not drawn;
// strips and fans are drawn as strips and fans. Returns false, drawing nothing, when the batch reads
// past the end of a buffer or the vertex layout does not fit the stride. A primitive with a
// non-finite coordinate or an index past the vertices is skipped. An untextured primitive that is not
// a screen rectangle ends the batch.
bool SoftwareDrawPrimitives(const SSoftwareDrawState& state, int32_t primitiveType, const SSoftwareVertexData& vertices,
                            const SSoftwareIndexData* indices, int32_t first, int32_t count);

} // namespace Ostrel::Graphics
