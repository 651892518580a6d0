#pragma once

#include <cstdint>

// Where the parts of a vertex lie in the engine's vertex formats (EVertexFormat bits), in the
// order position (three floats, and a fourth for a transformed position), normal (three floats),
// diffuse and specular colours (four bytes each), then the texture coordinates of up to four stages
// (two floats each). The back ends that read vertices themselves use it.
namespace Ostrel::Graphics {

struct SVertexLayout {
    static constexpr int kTexCoordStages = 4;

    // Byte offsets in a vertex, -1 for a part the format leaves out.
    int32_t position = -1;
    int32_t normal = -1;
    int32_t diffuse = -1;
    int32_t specular = -1;
    int32_t texCoords[kTexCoordStages] = {-1, -1, -1, -1};
    // Bytes the parts take together.
    int32_t size = 0;
};

// A buffer whose stride is below the layout's size cannot be drawn: reading its last vertex would
// leave the buffer.
SVertexLayout DecodeVertexLayout(int32_t format) noexcept;

} // namespace Ostrel::Graphics
