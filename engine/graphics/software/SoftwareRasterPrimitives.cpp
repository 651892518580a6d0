/*
 * Walks a batch of quads, triangle lists, strips or fans and hands each primitive to the
 * rasteriser call that suits it. SoftwareDrawPrimitives builds a CVertexReader over the buffers,
 * checks with Covers that the whole batch lies inside them, and only then lets a CPrimitiveDrawer
 * work through it. The drawer reads the corners, skips a primitive it cannot use, and chooses
 * between fill, blit, stretch and triangles. Reader and drawer borrow the caller's structures and
 * live for one call, so nothing carries over between batches.
 */
#include "engine/graphics/software/SoftwareRasterPrimitives.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/VertexLayout.h"
#include "engine/graphics/software/SoftwareRaster.h"
#include "engine/graphics/software/SoftwareRaster_local.h"

namespace Ostrel::Graphics {

namespace {

// A textured rectangle whose size differs from its texel area by less than this is copied 1:1.
constexpr float kBlitTolerance = 0.03f;

struct SDrawVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint32_t color = kSoftwareNoModulation;
};

// Reads vertices by their place in the batch, through the indices when there are any; every place
// and every index is checked against its buffer.
class CVertexReader {
public:
    CVertexReader(const SSoftwareVertexData& vertices, const SSoftwareIndexData* indices) noexcept
        : m_vertices(vertices), m_indices(indices)
    {
        // The stride must hold the whole decoded layout, so that the reads in Read stay within one
        // vertex. A negative offset marks an attribute the format lacks; a missing colour or
        // texture coordinate does not make the reader invalid.
        const SVertexLayout layout = DecodeVertexLayout(vertices.format);
        m_colorOffset = layout.diffuse;
        m_texCoordOffset = layout.texCoords[0];
        m_valid = layout.position >= 0 && vertices.data != nullptr && vertices.vertexCount >= 0 &&
                  layout.size <= vertices.stride &&
                  (indices == nullptr || (indices->data != nullptr && indices->indexCount >= 0 &&
                                          (indices->indexSize == 2 || indices->indexSize == 4)));
    }

    bool IsValid() const noexcept { return m_valid; }
    bool HasTexCoords() const noexcept { return m_texCoordOffset >= 0; }

    // Whether the places [first, first + count) all lie inside the buffer they are read from.
    bool Covers(int64_t first, int64_t count) const noexcept
    {
        // With indices, places are counted against the index buffer; the vertex each index names
        // is tested later, in Read.
        const int64_t available = m_indices != nullptr ? m_indices->indexCount : m_vertices.vertexCount;
        return first >= 0 && count >= 0 && first + count <= available;
    }

    // False when the index leads past the vertices.
    bool Read(int64_t place, SDrawVertex& vertex) const noexcept
    {
        // An indexed place must already have passed Covers, since only the resulting vertex number
        // is tested below. 64 bits keep an index such as 4294967295 positive, so it fails the
        // upper bound instead of turning into -1.
        int64_t index = place;
        if (m_indices != nullptr) {
            const uint8_t* at = m_indices->data + place * m_indices->indexSize;
            if (m_indices->indexSize == 2) {
                uint16_t value = 0;
                std::memcpy(&value, at, sizeof(value));
                index = value;
            } else {
                uint32_t value = 0;
                std::memcpy(&value, at, sizeof(value));
                index = value;
            }
        }
        if (index < 0 || index >= m_vertices.vertexCount) {
            return false;
        }
        const uint8_t* at = m_vertices.data + index * m_vertices.stride;
        std::memcpy(&vertex.x, at, sizeof(float));
        std::memcpy(&vertex.y, at + 4, sizeof(float));
        // Defaults are written on each read, so a reused vertex keeps nothing from an earlier one.
        vertex.color = kSoftwareNoModulation;
        if (m_colorOffset >= 0) {
            std::memcpy(&vertex.color, at + m_colorOffset, sizeof(uint32_t));
        }
        vertex.u = 0.0f;
        vertex.v = 0.0f;
        if (m_texCoordOffset >= 0) {
            std::memcpy(&vertex.u, at + m_texCoordOffset, sizeof(float));
            std::memcpy(&vertex.v, at + m_texCoordOffset + 4, sizeof(float));
        }
        return true;
    }

private:
    const SSoftwareVertexData& m_vertices;
    const SSoftwareIndexData* m_indices;
    int32_t m_colorOffset = -1;
    int32_t m_texCoordOffset = -1;
    bool m_valid = false;
};

// Next covers a skipped primitive as well as a drawn one.
enum class EPrimitiveResult {
    Next,
    StopBatch,
};

class CPrimitiveDrawer {
public:
    // A bound texture counts only if the vertices carry texture coordinates; without them the
    // batch is drawn as plain colour.
    CPrimitiveDrawer(const SSoftwareDrawState& state, const CVertexReader& reader) noexcept
        : m_state(state), m_reader(reader), m_textured(state.texture != nullptr && reader.HasTexCoords())
    {
    }

    bool IsTextured() const noexcept { return m_textured; }

    // Expects the corners in order around the quad; a rectangle must start at the top left and go
    // on to the top right.
    EPrimitiveResult DrawQuad(int64_t place) const
    {
        SDrawVertex quad[4];
        for (int k = 0; k < 4; ++k) {
            if (!m_reader.Read(place + k, quad[k]) || !IsFinite(quad[k])) {
                return EPrimitiveResult::Next;
            }
        }
        // A textured quad needs upright texture coordinates too. A mirrored one, with u running
        // from 1 to 0, goes on to the triangles.
        if (IsScreenRectangle(quad) && (!m_textured || IsTexelRectangle(quad))) {
            DrawRectangle(quad);
            return EPrimitiveResult::Next;
        }
        // DrawTriangle dereferences the texture, so untextured quads must leave before it.
        if (!m_textured) {
            return EPrimitiveResult::StopBatch;
        }
        // Both halves start at corner 0, which gives them the same colour, because a triangle
        // takes its colour from its first corner.
        DrawTriangle(quad[0], quad[1], quad[2]);
        DrawTriangle(quad[0], quad[2], quad[3]);
        return EPrimitiveResult::Next;
    }

    // Call only when IsTextured holds, as DrawTriangle needs a texture.
    void DrawTriangleAt(int64_t place0, int64_t place1, int64_t place2) const
    {
        SDrawVertex corners[3];
        if (!m_reader.Read(place0, corners[0]) || !m_reader.Read(place1, corners[1]) ||
            !m_reader.Read(place2, corners[2])) {
            return;
        }
        if (IsFinite(corners[0]) && IsFinite(corners[1]) && IsFinite(corners[2])) {
            DrawTriangle(corners[0], corners[1], corners[2]);
        }
    }

private:
    bool IsFinite(const SDrawVertex& vertex) const noexcept
    {
        // Texture coordinates are ignored in an untextured draw, so bad values there do not drop
        // the primitive.
        const bool position = std::isfinite(vertex.x) && std::isfinite(vertex.y);
        return position && (!m_textured || (std::isfinite(vertex.u) && std::isfinite(vertex.v)));
    }

    static bool IsScreenRectangle(const SDrawVertex (&quad)[4]) noexcept
    {
        // The comparison is exact: (0,0), (10,0), (10,5), (0,5) passes, while a slight tilt or the
        // same corners listed from (10,0) fails. Zero width or height still passes, and the
        // rectangle calls then draw nothing.
        return quad[0].x == quad[3].x && quad[0].y == quad[1].y && quad[1].x == quad[2].x && quad[2].y == quad[3].y &&
               quad[2].x >= quad[0].x && quad[2].y >= quad[0].y;
    }

    static bool IsTexelRectangle(const SDrawVertex (&quad)[4]) noexcept
    {
        return quad[0].u == quad[3].u && quad[0].v == quad[1].v && quad[1].u == quad[2].u && quad[2].v == quad[3].v &&
               quad[2].u >= quad[0].u && quad[2].v >= quad[0].v;
    }

    // A texture coordinate as a 16.16 texel position, held within the 32-bit range.
    static int32_t FixedTexel(float coordinate, int32_t size) noexcept
    {
        // For example, 0.5 on a 64-texel side is texel 32, or 2097152 in 16.16.
        const float texels = coordinate * static_cast<float>(size);
        return static_cast<int32_t>(SoftwareRaster::TruncatePosition(static_cast<double>(texels) * 65536.0));
    }

    void DrawRectangle(const SDrawVertex (&quad)[4]) const
    {
        const SSoftwareTarget& target = m_state.target;
        const uint32_t color = quad[0].color;
        if (!m_textured) {
            SoftwareFillRect(target, quad[0].x, quad[0].y, quad[2].x, quad[2].y, m_state.mode, color, m_state.path);
            return;
        }
        const SSoftwareTexture& texture = *m_state.texture;
        const float texelWidth = std::fabs(quad[2].u - quad[0].u) * static_cast<float>(texture.width);
        const float texelHeight = std::fabs(quad[2].v - quad[0].v) * static_cast<float>(texture.height);
        const int32_t tu0 = FixedTexel(quad[0].u, texture.width);
        const int32_t tv0 = FixedTexel(quad[0].v, texture.height);
        // Half of a 128-texel width is 64 texels: on 64 pixels the difference is 0 and the blit
        // runs if the height agrees too; on 65 pixels it is 1 and the stretch runs. The blit is
        // given only the starting texel, as it moves one texel a pixel.
        if (std::fabs((quad[2].x - quad[0].x) - texelWidth) < kBlitTolerance &&
            std::fabs((quad[2].y - quad[0].y) - texelHeight) < kBlitTolerance) {
            SoftwareBlitRect(target, texture, quad[0].x, quad[0].y, quad[2].x, quad[2].y, tu0, tv0, m_state.mode, color,
                             m_state.path);
            return;
        }
        SoftwareStretchRect(target, texture, quad[0].x, quad[0].y, quad[2].x, quad[2].y, tu0, tv0,
                            FixedTexel(quad[2].u, texture.width), FixedTexel(quad[2].v, texture.height),
                            m_state.mode, color, m_state.path);
    }

    // Scales the coordinates to texels, the unit SoftwareDrawTriangle takes; its conversion to
    // 16.16 comes later.
    void DrawTriangle(const SDrawVertex& a, const SDrawVertex& b, const SDrawVertex& c) const
    {
        const SSoftwareTexture& texture = *m_state.texture;
        const auto width = static_cast<float>(texture.width);
        const auto height = static_cast<float>(texture.height);
        const SSoftwareVertex p0{a.x, a.y, a.u * width, a.v * height};
        const SSoftwareVertex p1{b.x, b.y, b.u * width, b.v * height};
        const SSoftwareVertex p2{c.x, c.y, c.u * width, c.v * height};
        SoftwareDrawTriangle(m_state.target, texture, p0, p1, p2, a.color, m_state.mode, m_state.path);
    }

    const SSoftwareDrawState& m_state;
    const CVertexReader& m_reader;
    bool m_textured;
};

} // namespace

// Matches exact pairs that exclude one another, so the order of the pair tests does not matter.
int32_t SoftwareBlendMode(bool blendEnabled, int32_t sourceFactor, int32_t destinationFactor) noexcept
{
    if (!blendEnabled) {
        return SoftwareBlendCopy;
    }
    if (sourceFactor == BlendOne && destinationFactor == BlendOne) {
        return SoftwareBlendAdd;
    }
    if (sourceFactor == BlendOne && destinationFactor == BlendInvSrcAlpha) {
        return SoftwareBlendPremultiplied;
    }
    if (sourceFactor == BlendSrcAlpha && destinationFactor == BlendInvSrcAlpha) {
        return SoftwareBlendAlpha;
    }
    if (sourceFactor == BlendSrcAlpha && destinationFactor == BlendOne) {
        return SoftwareBlendAdditiveAlpha;
    }
    return SoftwareBlendCopy;
}

bool SoftwareDrawPrimitives(const SSoftwareDrawState& state, int32_t primitiveType, const SSoftwareVertexData& vertices,
                            const SSoftwareIndexData* indices, int32_t first, int32_t count)
{
    const CVertexReader reader(vertices, indices);
    // Tested before the empty batch, so a bad layout gives false even when count is 0.
    if (!reader.IsValid() || first < 0 || count < 0) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    const CPrimitiveDrawer drawer(state, reader);
    const int64_t n = count;
    switch (primitiveType) {
    case PrimitiveQuadList: {
        // Widened before multiplying, as first * 4 would overflow 32 bits from 536870912 on.
        const int64_t base = static_cast<int64_t>(first) * 4;
        // The whole batch is tested before the first quad, so a false result leaves the target
        // untouched.
        if (!reader.Covers(base, n * 4)) {
            return false;
        }
        for (int64_t p = 0; p < n; ++p) {
            if (drawer.DrawQuad(base + p * 4) == EPrimitiveResult::StopBatch) {
                break;
            }
        }
        return true;
    }
    case PrimitiveTriangleList: {
        const int64_t base = static_cast<int64_t>(first) * 3;
        if (!reader.Covers(base, n * 3)) {
            return false;
        }
        for (int64_t p = 0; p < n && drawer.IsTextured(); ++p) {
            drawer.DrawTriangleAt(base + p * 3, base + p * 3 + 1, base + p * 3 + 2);
        }
        return true;
    }
    case PrimitiveTriangleStrip:
    case PrimitiveTriangleFan: {
        // Joined triangles share corners, so n of them use n + 2 places, and first is itself a
        // place here: 5 triangles from 3 use places 3 to 9.
        if (n > 0 && !reader.Covers(first, n + 2)) {
            return false;
        }
        for (int64_t p = 0; p < n && drawer.IsTextured(); ++p) {
            // For first 10 and p 2 a strip reads places 12, 13, 14 and a fan 10, 13, 14. Odd strip
            // triangles need no reordering, because SoftwareDrawTriangle sorts its corners and
            // draws either winding. The pivot also supplies the colour, so a fan has one colour
            // throughout.
            const int64_t pivot = primitiveType == PrimitiveTriangleStrip ? first + p : first;
            drawer.DrawTriangleAt(pivot, first + p + 1, first + p + 2);
        }
        return true;
    }
    default:
        // Points and lines have no area to fill.
        return true;
    }
}

} // namespace Ostrel::Graphics
