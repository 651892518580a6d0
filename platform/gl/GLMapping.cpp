/*
 * Translates the renderer's numeric state codes into OpenGL enums and vertex ranges, and checks
 * driver versions and index data. The functions are pure: they make no GL calls and keep no
 * changing state, so they can run without a context. Codes outside the known ranges fall back to a
 * fixed result instead of failing.
 */
#include "platform/gl/GLMapping.h"

#include <cstring>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

namespace Ostrel::Platform::GL {

uint32_t MapCompare(int compare) noexcept
{
    // The table order must follow ECompareCode, whose codes start at 1. Code 3, CompareLessEqual,
    // reads entry 2, GL_LEQUAL.
    static const uint32_t kCompares[] = {GL_NEVER,   GL_LESS,     GL_LEQUAL, GL_EQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return compare >= 1 && compare <= 8 ? kCompares[compare - 1] : 0;
}

uint32_t MapBlendSource(int factor) noexcept
{
    switch (factor) {
    case BlendOne:
        return GL_ONE;
    case BlendDestColor:
        return GL_DST_COLOR;
    case BlendInvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendSrcAlpha:
        return GL_SRC_ALPHA;
    case BlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendDestAlpha:
        return GL_DST_ALPHA;
    case BlendInvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case BlendSrcAlphaSaturated:
        return GL_SRC_ALPHA_SATURATE;
    // The source colour factors are not accepted on this side, so BlendSrcColor ends here as
    // GL_ZERO, like BlendZero and unknown codes.
    default:
        return GL_ZERO;
    }
}

uint32_t MapBlendDestination(int factor) noexcept
{
    switch (factor) {
    case BlendOne:
        return GL_ONE;
    case BlendSrcAlpha:
    case BlendInvSrcAlpha:
    case BlendDestAlpha:
    case BlendInvDestAlpha:
        // The alpha factors mean the same on both sides, so they share one mapping. The
        // destination colour and saturated factors are left to the default, GL_ZERO.
        return MapBlendSource(factor);
    case BlendSrcColor:
        return GL_SRC_COLOR;
    case BlendInvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    default:
        return GL_ZERO;
    }
}

uint32_t MapStencilOp(int operation) noexcept
{
    // Entries follow EStencilCode. Codes 3 and 5 clamp at the ends of the stencil range, while 7
    // and 8 wrap around.
    static const uint32_t kOperations[] = {GL_KEEP,   GL_ZERO,   GL_INCR,          GL_REPLACE,
                                           GL_DECR,   GL_INVERT, GL_INCR_WRAP,     GL_DECR_WRAP};
    return operation >= 1 && operation <= 8 ? kOperations[operation - 1] : GL_KEEP;
}

uint32_t MapTextureAddress(int mode) noexcept
{
    switch (mode) {
    case AddressWrap:
        return GL_REPEAT;
    case AddressMirror:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

namespace {

bool IsKnownFilter(int filter) noexcept
{
    return filter >= FilterPoint && filter <= FilterAnisotropic;
}

} // namespace

uint32_t MapMinFilter(int minFilter, int magFilter, int mipFilter) noexcept
{
    if (mipFilter == 2 || mipFilter == 3) {
        if (!IsKnownFilter(minFilter) || !IsKnownFilter(magFilter)) {
            return GL_NEAREST;
        }
        // The magnification filter, not mipFilter, decides whether two mip levels are blended.
        // Linear minification with point magnification gives GL_LINEAR_MIPMAP_NEAREST.
        const bool linearLevel = magFilter != FilterPoint;
        if (minFilter == FilterPoint) {
            return linearLevel ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
        }
        return linearLevel ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    }
    if (mipFilter == kMipFilterNone) {
        return minFilter == FilterLinear || minFilter == FilterAnisotropic ? GL_LINEAR : GL_NEAREST;
    }
    // Any other mip code, 0 included, gives nearest even when minFilter is linear.
    return GL_NEAREST;
}

uint32_t MapMagFilter(int magFilter) noexcept
{
    return magFilter == FilterLinear || magFilter == FilterAnisotropic ? GL_LINEAR : GL_NEAREST;
}

// The cull mode names the winding to discard, while OpenGL wants a face, so the answer depends on
// which winding is front. CullCounterClockwise with GL_CCW in front discards GL_FRONT. A result of
// 0 is no GL face: the caller has to turn culling off instead.
uint32_t MapCullFace(int mode, uint32_t frontFace) noexcept
{
    switch (mode) {
    case CullNone:
        return 0;
    case CullCounterClockwise:
        return frontFace == GL_CCW ? GL_FRONT : GL_BACK;
    default:
        return frontFace == GL_CW ? GL_FRONT : GL_BACK;
    }
}

SDrawRange MapPrimitives(int primitiveType, int first, int count) noexcept
{
    // For lists, `first` counts primitives and is scaled to vertices; for strips and fans it is
    // already a vertex. Triangle list 2 with count 4 covers 12 vertices from vertex 6, while a
    // strip of 4 triangles needs 6 vertices. Widening to 64 bits before multiplying keeps large
    // counts from overflowing.
    SDrawRange range;
    switch (primitiveType) {
    case PrimitiveLineList:
        range = {GL_LINES, int64_t{first} * 2, int64_t{count} * 2, true};
        break;
    case PrimitiveLineStrip:
        range = {GL_LINE_STRIP, first, int64_t{count} + 1, false};
        break;
    case PrimitiveTriangleList:
        range = {GL_TRIANGLES, int64_t{first} * 3, int64_t{count} * 3, false};
        break;
    case PrimitiveTriangleStrip:
        range = {GL_TRIANGLE_STRIP, first, int64_t{count} + 2, false};
        break;
    case PrimitiveTriangleFan:
        range = {GL_TRIANGLE_FAN, first, int64_t{count} + 2, false};
        break;
    case PrimitiveQuadList:
        range = {GL_QUADS, int64_t{first} * 4, int64_t{count} * 4, false};
        break;
    default:
        range = {GL_POINTS, first, count, false};
        break;
    }
    return range;
}

bool IsDriverVersionSupported(const char* version) noexcept
{
    int major = 0;
    int minor = 0;
    // Text after the two numbers is ignored, so "1.2.1" reads as 1.2 and is refused. A null or
    // unreadable version is let through.
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
        return true;
    }
    return major > 1 || (major == 1 && minor >= 3);
}

// `first` is a position in indices, not bytes, and the buffer must hold `first + count` of them.
// An empty range passes.
bool AreIndicesWithin(const uint8_t* indices, int32_t indexSize, int64_t first, int64_t count,
                      int64_t vertexCount) noexcept
{
    for (int64_t position = first; position < first + count; ++position) {
        int64_t value = 0;
        if (indexSize == 2) {
            uint16_t index = 0;
            // Copying bytes avoids a misaligned read, as `indices` carries no alignment guarantee.
            std::memcpy(&index, indices + position * 2, sizeof(index));
            value = index;
        } else {
            uint32_t index = 0;
            std::memcpy(&index, indices + position * 4, sizeof(index));
            // The unsigned index is widened to 64 bits, so 0xFFFFFFFF stays a large value and
            // fails the test instead of turning into -1.
            value = index;
        }
        if (value >= vertexCount) {
            return false;
        }
    }
    return true;
}

} // namespace Ostrel::Platform::GL
